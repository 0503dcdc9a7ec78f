/*
 * Draws one dashboard figure with its label, hint and icon, and swaps the whole content for a
 * spinner page while loading. The setters store a value and then call applyState, which works out
 * everything shown from the stored fields; only the icon's side and its tinted picture are handled
 * apart, by relayoutIcon and applyColor. The state being left is remembered when loading starts,
 * so that loading can be called off without losing a figure or an error.
 */
#include "ui/dashboard/MetricCard.h"

#include "ui/Icons.h"
#include "ui/widgets/Spinner.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr int kIconBox = 44;
constexpr int kIconSize = 22;

constexpr theme::TextLook kLabelLook{theme::cool::grey500, 11, 700, 0.5};

// A one-line label whose text shrinks (never grows) to fit the width it is given.
class FitLabel : public QLabel {
public:
    using QLabel::QLabel;

    // A colour that wins over the sheet's; invalid: the sheet's.
    void setInk(const QColor& ink)
    {
        m_ink = ink;
        update();
    }

    // Caps the reported minimum width at 24 pixels, so a long text does not by itself demand a
    // wide label; paintEvent scales the text instead.
    QSize minimumSizeHint() const override
    {
        const QSize hint = QLabel::minimumSizeHint();
        return {qMin(hint.width(), 24), hint.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont f = font();
        const QRect area = contentsRect();
        const int full = QFontMetrics(f).horizontalAdvance(text());
        if (full > area.width() && full > 0) {
            // The font shrinks by the ratio of the room to the text's full width: 200 pixels of
            // text in 150 give 0.75, so a 24 pixel font becomes 18. Text that already fits keeps
            // its font. The floors of 6 pixels and 5 points stop the shrinking in very narrow
            // cards.
            const qreal scale = qreal(area.width()) / qreal(full);
            // pixelSize() is -1 for a font set in points, so the size is scaled in the unit the
            // font really uses.
            if (f.pixelSize() > 0)
                f.setPixelSize(qMax(6, int(f.pixelSize() * scale)));
            else
                f.setPointSizeF(qMax(5.0, f.pointSizeF() * scale));
        }
        painter.setFont(f);
        painter.setPen(m_ink.isValid() ? m_ink : palette().color(QPalette::WindowText));
        painter.drawText(area, int(alignment() | Qt::TextSingleLine), text());
    }

private:
    QColor m_ink;
};

} // namespace

QString MetricCard::noFigureText() { return QStringLiteral("—"); }
QString MetricCard::defaultNoFigureHint() { return QStringLiteral("Could not load"); }

MetricCard::MetricCard(const QString& iconName, const QString& label, const QColor& color, QWidget* parent)
    : QFrame(parent)
    , m_iconName(iconName)
    , m_labelText(label)
    , m_color(color)
{
    setObjectName(QStringLiteral("MetricCard"));
    setAttribute(Qt::WA_StyledBackground, true);
    theme::setLook(this, "card");
    setMinimumHeight(84);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_content = new QWidget(this);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(14);

    m_iconBox = new QLabel(m_content);
    m_iconBox->setFixedSize(kIconBox, kIconBox);
    m_iconBox->setAlignment(Qt::AlignCenter);

    m_textColumn = new QWidget(m_content);
    auto* column = new QVBoxLayout(m_textColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(m_textColumn);
    theme::setTextLook(m_label, kLabelLook);
    // The figure and the hint follow the card's state: the application sheet greys the
    // figure and reddens the hint of a card without a figure (property `state`).
    m_valueLabel = new FitLabel(m_textColumn);
    m_valueLabel->setObjectName(QStringLiteral("MetricValue"));
    // With Ignored the layout disregards the text's own width, so a long figure gets what the
    // column has and is shrunk, rather than widening the card.
    m_valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_hintLabel = new QLabel(m_textColumn);
    m_hintLabel->setObjectName(QStringLiteral("MetricHint"));
    m_hintLabel->setWordWrap(true);
    column->addStretch();
    column->addWidget(m_label);
    column->addWidget(m_valueLabel);
    column->addWidget(m_hintLabel);
    column->addStretch();

    // Text first and icon last matches the initial m_iconSide, Right. The two must agree, because
    // setIconSide does nothing when the side is unchanged.
    row->addWidget(m_textColumn, 1);
    row->addWidget(m_iconBox, 0, Qt::AlignVCenter);

    m_loadingPage = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(m_loadingPage);
    m_spinner = new Spinner(20, theme::material::grey, m_loadingPage);
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);

    m_stack->addWidget(m_content);
    m_stack->addWidget(m_loadingPage);
    // These come last because they write to the labels, the icon box and the stack made above. A
    // new card is in the Figure state with an empty value, so it opens on the content page.
    applyColor();
    applyState();
}

void MetricCard::setColor(const QColor& color)
{
    m_color = color;
    applyColor();
    // Needed besides applyColor, since a figure drawn in the card's colour takes its ink from
    // m_color in applyState.
    applyState();
}

void MetricCard::setFigureInColor(bool inColor)
{
    m_figureInColor = inColor;
    applyState();
}

void MetricCard::applyColor()
{
    m_iconBox->setPixmap(iconPixmap(m_iconName, m_color, kIconSize));
    theme::setTint(m_iconBox, theme::withAlpha(m_color, 0.08), 10);
}

void MetricCard::setValue(const QString& valueText)
{
    m_value = valueText;
    // Setting a figure also ends loading: a later setLoading(false) no longer finds the Loading
    // state and leaves the figure alone.
    m_state = State::Figure;
    m_stateBeforeLoading = State::Figure;
    applyState();
}

void MetricCard::setNoFigure(const QString& hint)
{
    // An earlier m_value and m_hint stay stored but are not drawn, since valueText and hintText
    // choose by state. The hint comes back with the next setValue.
    m_noFigureHint = hint.isEmpty() ? defaultNoFigureHint() : hint;
    m_state = State::NoFigure;
    m_stateBeforeLoading = State::NoFigure;
    applyState();
}

void MetricCard::setLoading(bool loading)
{
    if (loading) {
        // A repeated setLoading(true) must not store Loading as the state to return to, or
        // setLoading(false) could not leave the spinner. From NoFigure, the calls true, true,
        // false end in NoFigure again.
        if (m_state != State::Loading)
            m_stateBeforeLoading = m_state;
        m_state = State::Loading;
    } else if (m_state == State::Loading) {
        m_state = m_stateBeforeLoading;
    }
    applyState();
}

void MetricCard::setHint(const QString& hint)
{
    m_hint = hint;
    applyState();
}

void MetricCard::setIconSide(IconSide side)
{
    if (m_iconSide == side)
        return;
    m_iconSide = side;
    relayoutIcon();
}

void MetricCard::setLabelUppercase(bool uppercase)
{
    m_uppercase = uppercase;
    applyState();
}

void MetricCard::setLabel(const QString& label)
{
    m_labelText = label;
    applyState();
}

QString MetricCard::displayedLabel() const
{
    return m_uppercase ? m_labelText.toUpper() : m_labelText;
}

QString MetricCard::valueText() const
{
    switch (m_state) {
    case State::Loading: return {};
    case State::Figure: return m_value;
    case State::NoFigure: return noFigureText();
    }
    return {};
}

QString MetricCard::hintText() const
{
    switch (m_state) {
    case State::Loading: return {};
    case State::Figure: return m_hint;
    case State::NoFigure: return m_noFigureHint;
    }
    return {};
}

// Removing a widget from the layout drops only its layout item; the widget stays a child of
// m_content and can be added again in the other order. The text column keeps stretch 1 on either
// side, so it takes the spare width.
void MetricCard::relayoutIcon()
{
    auto* row = static_cast<QHBoxLayout*>(m_content->layout());
    row->removeWidget(m_iconBox);
    row->removeWidget(m_textColumn);
    if (m_iconSide == IconSide::Left) {
        row->addWidget(m_iconBox, 0, Qt::AlignVCenter);
        row->addWidget(m_textColumn, 1);
    } else {
        row->addWidget(m_textColumn, 1);
        row->addWidget(m_iconBox, 0, Qt::AlignVCenter);
    }
}

void MetricCard::applyState()
{
    m_label->setText(displayedLabel());
    m_valueLabel->setText(valueText());
    // The card's colour is used for a real figure only; the dash gets an invalid colour and so
    // falls back to the sheet's.
    static_cast<FitLabel*>(m_valueLabel)->setInk(m_figureInColor && m_state == State::Figure ? m_color : QColor());
    // Loading counts as "figure" here. Both labels always get the property together, so checking
    // one is enough, and the check avoids restyling them on each call. On the first call the
    // property is unset and matches neither name.
    const QString state = m_state == State::NoFigure ? QStringLiteral("none") : QStringLiteral("figure");
    if (m_valueLabel->property("state").toString() != state) {
        theme::setStyleProperty(m_valueLabel, "state", state);
        theme::setStyleProperty(m_hintLabel, "state", state);
    }
    const QString hint = hintText();
    m_hintLabel->setText(hint);
    m_hintLabel->setVisible(!hint.isEmpty());
    m_stack->setCurrentWidget(m_state == State::Loading ? m_loadingPage : m_content);
    if (m_state == State::NoFigure)
        m_hintLabel->setToolTip(m_noFigureHint);

    // The accessible name takes the label as given, because capitals are only a matter of drawing.
    QString name;
    switch (m_state) {
    case State::Loading: name = m_labelText + QStringLiteral(": loading"); break;
    case State::Figure: name = m_labelText + QStringLiteral(": ") + m_value; break;
    case State::NoFigure: name = m_labelText + QStringLiteral(": unavailable"); break;
    }
    setAccessibleName(name);
}

} // namespace brackenloft
