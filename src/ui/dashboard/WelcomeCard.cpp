/*
 * Shows a greeting card and small text chips for the dashboards. The card's labels, badge host and
 * button row are created once in the constructor; rebuild() then fills them from m_options, and
 * setOptions() runs the same pass again with new values. Buttons are replaced on each pass and
 * carry only their index, which runAction() looks up in the current options when one is clicked.
 * The card paints its own ground, glow and border, while a chip takes its look from the theme.
 */
#include "ui/dashboard/WelcomeCard.h"

#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Also the icon colour of a primary button, so a change here alters both the card's ground and
// that icon.
constexpr QColor kGround = theme::violetGround;
constexpr QColor kAccent = theme::violetAccent;
constexpr theme::TextLook kOverlineLook{kAccent, 12, 700, 2};
constexpr theme::TextLook kGreetingLook{theme::argb(0xFFFFFFFF), 28};
constexpr theme::TextLook kBadgeLook{kAccent, 12, 700, 1};
constexpr theme::TextLook kSubtitleLook{theme::whiteAt(0.72), 14};
constexpr theme::TextLook kChipLook{theme::cool::grey700, 12, 600};

} // namespace

WelcomeCard::WelcomeCard(const Options& options, QWidget* parent)
    : QFrame(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("WelcomeCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    auto* headText = new QVBoxLayout;
    headText->setSpacing(6);

    m_overline = new QLabel(this);
    theme::setTextLook(m_overline, kOverlineLook);

    // Greeting and name in one label so that both stand on one baseline.
    m_greetingLine = new QLabel(this);
    // Rich text gives the two parts their own weights; rebuild() has to escape both strings
    // because this label interprets markup.
    m_greetingLine->setTextFormat(Qt::RichText);
    theme::setTextLook(m_greetingLine, kGreetingLook);
    m_greetingLine->setWordWrap(true);

    headText->addWidget(m_overline);
    headText->addWidget(m_greetingLine);
    head->addLayout(headText, 1);

    m_badgeHost = new QWidget(this);
    auto* badgeLayout = new QHBoxLayout(m_badgeHost);
    badgeLayout->setContentsMargins(14, 8, 14, 8);
    badgeLayout->setSpacing(8);
    m_badgeIcon = new QLabel(m_badgeHost);
    m_badgeText = new QLabel(m_badgeHost);
    m_badgeText->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_badgeText, kBadgeLook);
    badgeLayout->addWidget(m_badgeIcon);
    badgeLayout->addWidget(m_badgeText);
    m_badgeHost->setObjectName(QStringLiteral("WelcomeBadge"));
    head->addWidget(m_badgeHost, 0, Qt::AlignTop);
    column->addLayout(head);

    column->addSpacing(16);
    m_subtitle = new QLabel(this);
    m_subtitle->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_subtitle, kSubtitleLook);
    m_subtitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column->addWidget(m_subtitle);

    column->addSpacing(24);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(16);
    column->addLayout(m_buttonRow);

    // Has to come last: rebuild() uses the labels, the badge host and the button row without null
    // checks.
    rebuild();
}

void WelcomeCard::setOptions(const Options& options)
{
    m_options = options;
    rebuild();
}

QString WelcomeCard::overlineText() const { return m_overline->text(); }
QString WelcomeCard::greetingText() const { return m_options.greeting; }
QString WelcomeCard::nameText() const { return m_options.name; }
void WelcomeCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Scroll areas lay pages out by size hints, not by height for width: keep the wrapped
    // subtitle's full height as its minimum so no line is cut off.
    if (m_subtitle->isVisible() && m_subtitle->width() > 0) {
        // The minimum follows the width both ways: a narrower card wraps into more lines and
        // raises it, a wider one lowers it again. Setting it only when it differs avoids needless
        // layout passes from inside a resize.
        const int needed = m_subtitle->heightForWidth(m_subtitle->width());
        if (needed > 0 && needed != m_subtitle->minimumHeight())
            m_subtitle->setMinimumHeight(needed);
    }
}

QString WelcomeCard::subtitleText() const { return m_subtitle->text(); }
QString WelcomeCard::badgeText() const
{
    // The label keeps its old text when the badge changes from a pill to another kind, so the kind
    // decides, not the label.
    return m_options.badge.kind == Badge::Kind::Pill ? m_badgeText->text() : QString();
}

void WelcomeCard::rebuild()
{
    const QColor accent(kAccent);
    m_overline->setText(m_options.overline);
    m_overline->setVisible(!m_options.overline.isEmpty());
    // Escaping shows a name such as "A & B <C>" literally, and "pre" keeps the space at the end of
    // the greeting. The two-argument arg() fills both places in one pass, so a "%2" inside the
    // greeting is not taken for a placeholder.
    m_greetingLine->setText(QStringLiteral("<span style=\"font-weight:400; white-space:pre;\">%1</span>"
                                           "<span style=\"font-weight:700; white-space:pre;\">%2</span>")
                                .arg(m_options.greeting.toHtmlEscaped(), m_options.name.toHtmlEscaped()));
    m_greetingLine->setAccessibleName(m_options.greeting + m_options.name);
    m_subtitle->setText(m_options.subtitle);
    // Zero or a negative width means no limit; QWIDGETSIZE_MAX also lifts a limit set by earlier
    // options.
    m_subtitle->setMaximumWidth(m_options.subtitleMaxWidth > 0 ? m_options.subtitleMaxWidth : QWIDGETSIZE_MAX);
    m_subtitle->setVisible(!m_options.subtitle.isEmpty());
    setAccessibleName(m_options.greeting + m_options.name);

    const Badge& badge = m_options.badge;
    // The same badge widgets serve all kinds, so a case has to undo what another one may have
    // left: margins, size limits, look and the text's visibility.
    switch (badge.kind) {
    case Badge::Kind::None:
        m_badgeHost->hide();
        break;
    case Badge::Kind::Icon:
        m_badgeHost->layout()->setContentsMargins(12, 12, 12, 12);
        m_badgeIcon->setPixmap(iconPixmap(badge.icon, accent, 32));
        m_badgeText->hide();
        // The 32 px icon and a 12 px margin on both sides make exactly 56; the hidden text takes
        // no room.
        m_badgeHost->setFixedSize(56, 56);
        theme::setLook(m_badgeHost, "welcome-badge");
        m_badgeHost->setAccessibleName(badge.icon);
        m_badgeHost->show();
        break;
    case Badge::Kind::Pill:
        // The icon case fixes minimum and maximum at 56, so both must be released or a pill after
        // an icon badge would stay a 56 px square.
        m_badgeHost->setMinimumSize(0, 0);
        m_badgeHost->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_badgeHost->layout()->setContentsMargins(14, 8, 14, 8);
        m_badgeIcon->setPixmap(iconPixmap(badge.icon, accent, 18));
        m_badgeText->setText(badge.text.toUpper());
        m_badgeText->show();
        theme::setLook(m_badgeHost, "welcome-pill");
        m_badgeHost->setAccessibleName(badge.text.toUpper());
        m_badgeHost->show();
        break;
    }

    // This may run inside the click of one of these buttons, when its onClick calls setOptions().
    // Deleting the sender at once would crash on return, so deletion waits for the event loop and
    // hide() removes the button from view until then.
    for (QPushButton* b : std::as_const(m_buttons)) {
        m_buttonRow->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    m_buttons.clear();
    // What remains is the stretch of the previous pass. Left in place, it would sit before the new
    // buttons and push them to the right. takeAt() hands the item over, so it is deleted here.
    while (m_buttonRow->count() > 0)
        delete m_buttonRow->takeAt(0);

    for (int i = 0; i < m_options.actions.size(); ++i) {
        const Action& action = m_options.actions.at(i);
        auto* button = new QPushButton(action.label, this);
        button->setAccessibleName(action.label);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        button->setMinimumHeight(44);
        button->setProperty("variant", action.primary ? "welcome-primary" : "welcome");
        button->setIcon(icon(action.icon, action.primary ? kGround : accent, 18));
        // Captures the index, not the action, because setOptions() may replace the list the action
        // lives in.
        connect(button, &QPushButton::clicked, this, [this, i] { runAction(i); });
        m_buttonRow->addWidget(button);
        m_buttons << button;
    }
    m_buttonRow->addStretch();
}

// A set onClick wins over the route; with neither, or with no navigator found, the click does
// nothing.
void WelcomeCard::runAction(int index)
{
    if (index < 0 || index >= m_options.actions.size())
        return;
    const Action action = m_options.actions.at(index); // copy: the action may rebuild the card
    if (action.onClick) {
        action.onClick();
        return;
    }
    if (action.route.isEmpty())
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(action.route);
}

void WelcomeCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the 1 px border inside the widget: at width 400 the path runs
    // from 0.5 to 399.5 and the stroke covers 0 to 400.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 20, 20);
    p.fillPath(path, kGround);
    // Faint violet glow in the top right corner.
    const qreal radius = qMax<qreal>(160, height() * 0.9);
    // The radius grows with the card but not below 160: a height of 200 gives 180, while 150 would
    // give 135 and so uses 160.
    QRadialGradient glow(QPointF(r.right() - 40, r.top() + 20), radius);
    glow.setColorAt(0, theme::withAlpha(kAccent, 0.22));
    glow.setColorAt(1, theme::withAlpha(kAccent, 0.0));
    // Clipping keeps the rectangular glow fill out of the rounded corners. It is switched off
    // before the border, whose outer half lies outside the path and would be cut away.
    p.setClipPath(path);
    p.fillRect(r, glow);
    p.setClipping(false);
    p.setPen(QPen(theme::withAlpha(kAccent, 0.18), 1));
    p.drawPath(path);
}

WelcomeChip::WelcomeChip(const QString& iconName, const QColor& iconColor, const QString& text, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("WelcomeChip"));
    setAttribute(Qt::WA_StyledBackground, true);
    theme::setLook(this, "chip");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 14, 6);
    row->setSpacing(6);
    auto* glyph = new QLabel(this);
    glyph->setPixmap(iconPixmap(iconName, iconColor, 16));
    m_text = new QLabel(text, this);
    m_text->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_text, kChipLook);
    row->addWidget(glyph);
    row->addWidget(m_text);
    setAccessibleName(text);
}

// Updates the accessible name too, so that screen readers don't keep announcing the former text.
void WelcomeChip::setText(const QString& text)
{
    m_text->setText(text);
    setAccessibleName(text);
}

QString WelcomeChip::text() const { return m_text->text(); }

// The leading stretch takes the spare width and so pushes the chips to the right. Adding them to
// the layout makes the row their parent, which then owns them.
QWidget* welcomeChipRow(const QList<WelcomeChip*>& chips, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    for (WelcomeChip* chip : chips)
        layout->addWidget(chip);
    return row;
}

} // namespace brackenloft
