#pragma once
// The building blocks that the teacher and the student dashboards share below their
// welcome cards: a layout that flows fixed-width cards into wrapping rows, the shortcut
// card of the "Quick Operations" grids, the white panel card with its header and divider,
// an insight row (tinted icon, bold title over a grey text) and the audit trail list.
#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLayout>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace brackenloft::dashboard {

// Lays its items left to right and wraps them onto further rows, hSpacing apart within a
// row and vSpacing between rows. Every item is itemWidth(available width) wide when that
// function is set; else maxItemWidth wide when that is given (less when the row is
// narrower); else its preferred width.
class WrapLayout : public QLayout {
public:
    WrapLayout(QWidget* parent, int hSpacing, int vSpacing);
    ~WrapLayout() override;

    void setItemWidth(std::function<int(int available)> itemWidth) { m_itemWidth = std::move(itemWidth); invalidate(); }
    void setMaxItemWidth(int width) { m_maxItemWidth = width; invalidate(); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The width each item gets in a layout this wide (for tests).
    int widthOf(const QLayoutItem* item, int available) const;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_h;
    int m_v;
    int m_maxItemWidth = 0;
    std::function<int(int)> m_itemWidth;
};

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
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_color;
    QString m_icon;
    QString m_subtitle;
    bool m_hovered = false;
};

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

} // namespace brackenloft::dashboard
