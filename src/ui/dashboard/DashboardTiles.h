#pragma once
// The building blocks of the portal dashboards below their welcome cards: the money
// figures' grid, the shortcut card of the "Quick Operations" grids and the grid itself,
// the white panel card with its header and divider, an insight row (tinted icon, bold
// title over a grey text), the secure-session card and the audit trail list.
#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include "ui/Theme.h"

class QLabel;
class QLayout;
class QVBoxLayout;

namespace brackenloft {

class MetricCard;

namespace dashboard {

// Whether a dashboard section and every widget it stands in are still shown pages (not
// removed from their navigator): a section checks it after each await before it redraws.
bool stillShown(const QPointer<QWidget>& section);

// Empties layout: each widget in it is hidden at once and deleted later (a row list that a
// section builds anew on each redraw).
void removeWidgets(QLayout* layout);

// A label that shows its text as plain text, in the given look.
QLabel* plainLabel(const QString& text, const theme::TextLook& look, QWidget* parent = nullptr);

// The money figures: cards of (width - 32) / 3, never narrower than 260, 16 apart.
QWidget* metricsGrid(const QList<MetricCard*>& cards);

// One shortcut: a tinted icon box, then the title and the subtitle, each on one line and
// cut with an ellipsis. The whole card is the button: a hand pointer and a light hover
// tint in its colour. text() is the title; the subtitle is the accessible description.
class ShortcutCard : public QAbstractButton {
    Q_OBJECT
public:
    ShortcutCard(const QColor& color, const QString& icon, const QString& title, const QString& subtitle,
                 QWidget* parent = nullptr);
    QString subtitle() const { return m_subtitle; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_icon;
    QString m_subtitle;
};

// The shortcut section: a bold heading over the cards, six to a row ((width - 80) / 6
// wide), 16 apart.
QWidget* shortcutSection(const QString& heading, const QList<ShortcutCard*>& cards);

// A white rounded card with a vertical layout (20 px padding) for the side panels.
QFrame* panelCard(QWidget* parent = nullptr);
QVBoxLayout* panelLayout(QFrame* card);
// The card's header row: an icon (none when empty) and a bold title, then the trailing widget.
QWidget* panelHeader(const QString& icon, const QColor& iconColor, const QString& title,
                     QWidget* trailing = nullptr);
// A thin horizontal rule.
QFrame* divider();
// A tinted icon box beside a bold title over a grey text, at most 280 wide.
QWidget* insightRow(const QString& title, const QString& text, const QString& icon, const QColor& color);
// A small filled dot.
QWidget* dot(const QColor& color, int size = 8);

// A panel card of insight rows: the header (icon, title, trailing widget), a divider, then
// the rows flowing 32 apart, each at most 280 wide.
QFrame* insightsCard(const QString& icon, const QColor& iconColor, const QString& title, QWidget* trailing,
                     const QList<QWidget*>& rows);
// The secure-session card: an indigo shield and the title, the text, and a grey strip with a
// green dot, the status label and the status in bold green, and at its right end the note
// in grey italics (none when empty).
QFrame* secureSessionCard(const QString& title, const QString& text, const QString& statusLabel,
                          const QString& status, const QString& note = {});

// The rows of an audit trail: a blue dot, the action above its time in small grey type,
// 16 apart, in the given order and without limit; a centred grey text when there are none.
class ActivityList : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString activity;
        QString time;
        bool operator==(const Entry&) const = default;
    };
    ActivityList(const QString& emptyText, QWidget* parent = nullptr);
    void setEntries(const QList<Entry>& entries);
    const QList<Entry>& entries() const { return m_entries; }

private:
    QString m_emptyText;
    QList<Entry> m_entries;
    bool m_built = false;
    QVBoxLayout* m_rows = nullptr;
};

// A panel card holding an audit trail under its title and a divider; with fillHeight the
// list stands at the top of a card that grows with its row.
QFrame* activityCard(const QString& title, ActivityList* list, bool fillHeight);

// The side panels: rows of cards 24 apart, the cards of a row sharing its width equally.
QWidget* sidePanels(const QList<QList<QWidget*>>& rows);

} // namespace dashboard
} // namespace brackenloft
