#pragma once
// The first screen of every run and the one logout returns to: the product panel on the
// left and one card per portal on the right.
#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QVariantAnimation;
class QGridLayout;

namespace brackenloft {

struct PortalEntry {
    QString title;
    QString route;
    QColor color;
    QString icon;
};

// One portal: the whole card is a button (its text is the portal's title), so a click, the
// keyboard (Space, Return, Enter) and assistive technology's press action all open it.
class PortalCard : public QAbstractButton {
    Q_OBJECT
public:
    PortalCard(PortalEntry entry, QWidget* parent = nullptr);
    const PortalEntry& entry() const { return m_entry; }
    bool isHovered() const { return m_hovered; }
    qreal lift() const { return m_lift; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void setHovered(bool hovered);
    PortalEntry m_entry;
    bool m_hovered = false;
    qreal m_lift = 0;
    QVariantAnimation* m_animation;
};

class PortalSelectionScreen : public QWidget {
    Q_OBJECT
public:
    explicit PortalSelectionScreen(QWidget* parent = nullptr);
    static QList<PortalEntry> entries();
    QList<PortalCard*> cards() const { return m_cards; }
    void showComingSoon(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleTap(const PortalEntry& entry);
    void layoutCards();
    QWidget* buildLeftPanel();
    QWidget* featureItem(const QString& icon, const QString& text);

    QWidget* m_grid = nullptr;
    QList<PortalCard*> m_cards;
};

} // namespace brackenloft
