/*
 * Paints an on/off switch over the checked state of QAbstractButton and builds the labelled row
 * around it. Clicks on the row's texts are passed on to click(), so they take the same path as a
 * press on the switch itself and emit the same signals. The paint derives everything from
 * isChecked(), isEnabled() and hasFocus(), with no drawing state of its own.
 */
#include "ui/widgets/Switch.h"

#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace brackenloft {

namespace {
constexpr int kTrackWidth = 52;
constexpr int kTrackHeight = 32;

// The texts of a switch row: a click on them flips the switch.
class SwitchRow : public QWidget {
public:
    SwitchRow(Switch* toggle, QWidget* parent) : QWidget(parent), m_toggle(toggle) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release must land inside the row, so dragging off it before letting go cancels the
        // click.
        if (event->button() == Qt::LeftButton && m_toggle->isEnabled() && rect().contains(event->position().toPoint()))
            m_toggle->click();
    }

private:
    // Not owned through this pointer: switchRow makes the switch a child of the row, which then
    // deletes it.
    Switch* m_toggle;
};
} // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    // Without this click() would not change the state and isChecked() would stay false.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const
{
    return {kTrackWidth, kTrackHeight};
}

void Switch::paintEvent(QPaintEvent*)
{
    const theme::ColorScheme& s = theme::scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 2-pixel border so the stroke is not cut off at the edge; the track becomes
    // 50 by 30 with its left at 1 and its right at 51.
    const QRectF track = QRectF(0, 0, kTrackWidth, kTrackHeight).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    QColor trackColor = on ? s.primary : s.surfaceContainerHighest;
    QColor border = on ? s.primary : s.outline;
    QColor thumbColor = on ? s.onPrimary : s.outline;
    if (!isEnabled()) {
        trackColor = theme::withAlpha(on ? s.onSurface : s.surfaceContainerHighest, on ? 0.12 : 0.12);
        border = theme::withAlpha(s.onSurface, 0.12);
        thumbColor = theme::withAlpha(s.onSurface, 0.38);
    }
    p.setPen(QPen(border, 2));
    p.setBrush(trackColor);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal diameter = on ? 24 : 16;
    // 12 is the radius of the larger thumb, used for both states, and 4 its gap to the track's
    // edge. On, the centre is 51 - 4 - 12 = 35 and the thumb spans 23 to 47; off, it is 1 + 4 + 12
    // = 17 and the smaller thumb spans 9 to 25.
    const qreal cx = on ? track.right() - 4 - 12 : track.left() + 4 + 12;
    const QRectF thumb(cx - diameter / 2, track.center().y() - diameter / 2, diameter, diameter);
    p.setPen(Qt::NoPen);
    p.setBrush(thumbColor);
    p.drawEllipse(thumb);
    if (hasFocus()) {
        p.setPen(QPen(theme::withAlpha(s.primary, 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), height() / 2.0, height() / 2.0);
    }
}

QWidget* switchRow(const QString& title, const QString& subtitle, Switch* toggle, QWidget* parent)
{
    auto* row = new SwitchRow(toggle, parent);
    row->setCursor(Qt::PointingHandCursor);
    // A click anywhere on the row presses the switch, which assistive technology presses itself.
    row->setProperty("pressesChild", true);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(theme::pixelFont(titleLabel->font(), 14, QFont::DemiBold));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, row);
        sub->setWordWrap(true);
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().onSurfaceVariant.name()));
        texts->addWidget(sub);
    }
    // The stretch gives the texts all spare width, which keeps the switch at the row's far end.
    layout->addLayout(texts, 1);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    toggle->setParent(row);
    // The switch carries no text of its own, so the title serves as its name for assistive
    // technology.
    toggle->setAccessibleName(title);
    return row;
}

} // namespace brackenloft
