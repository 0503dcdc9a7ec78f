#include "auth/PortalSelectionScreen.h"
#include "ui/Icons.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/widgets/WrappedLabel.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace brackenloft {

namespace {
constexpr int kMaxCardWidth = 240;
constexpr int kSpacing = 20;
constexpr qreal kAspect = 1.05;
constexpr int kLiftPx = 6;
constexpr int kShadowRoom = 14;

// The product panel's texts and marks, on the navy gradient.
constexpr theme::TextLook kWelcomeLook{theme::material::grey600, 14};
constexpr theme::TextLook kHeadingLook{theme::argb(0xFF1A1B20), 28, 700};
constexpr theme::TextLook kBrandLook{theme::argb(0xFFFFFFFF), 28, 800};
constexpr theme::TextLook kTaglineLook{theme::argb(0xFFFFFFFF), 20, 700};
constexpr theme::TextLook kBlurbLook{theme::whiteAt(0.7), 13};
constexpr theme::TextLook kFeatureLook{theme::whiteAt(0.85), 13};
constexpr theme::TextLook kVersionLook{theme::whiteAt(0.5), 12};
constexpr QColor kAccentBar = theme::argb(0xFF64B5F6);
constexpr QColor kFeatureIcon = theme::argb(0xFF90CAF9);

const theme::PageLooks kLooks([] {
    return QStringLiteral("QLabel#PortalFeatureIcon { background: rgba(255,255,255,0.10); border-radius: 8px; }"
                          "#PortalAccent { background: %1; border-radius: 1px; }"
                          "#PortalDivider { background: rgba(255,255,255,0.12); }")
        .arg(kAccentBar.name());
});
} // namespace

PortalCard::PortalCard(PortalEntry entry, QWidget* parent)
    : QAbstractButton(parent), m_entry(std::move(entry)), m_animation(new QVariantAnimation(this))
{
    setText(m_entry.title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(m_entry.title);
    setAccessibleDescription(tr("Portal Access"));
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_lift = v.toReal();
        update();
    });
}

void PortalCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_animation->stop();
    m_animation->setStartValue(m_lift);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
    update();
}

void PortalCard::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void PortalCard::leaveEvent(QEvent*)
{
    setHovered(false);
}

void PortalCard::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Return and Enter open the portal too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

namespace {

// A card's look apart from its colour, as coverage masks: the colour mask holds the soft
// shadow rings and the card's body, the circle mask the white circle behind the icon (over
// the circle's square only). They depend on the card's size, its lift and where the circle
// sits, never on the colour, so the eight cards at rest share one pair: the antialiased rings
// are rasterised once for all of them, not once per card.
struct CardMasks {
    QSize size;
    qreal dpr = 0;
    qreal lift = -1;
    QRectF circle;
    QImage colour;
    QImage circleMask;
    QPoint circleAt; // the circle mask's top left, in the colour mask's pixels
};

QImage maskImage(QSize pixels, qreal dpr)
{
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.setDevicePixelRatio(dpr);
    mask.fill(0);
    return mask;
}

// The card's soft shadow and its body, in one colour: the card's own, or black into a mask.
void drawCardBody(QPainter& p, const QRectF& card, qreal lift, QColor colour)
{
    p.setPen(Qt::NoPen);
    // Soft shadow in the card's colour: 15 % / blur 10 at rest, 35 % / blur 18 when raised.
    const qreal opacity = 0.15 + 0.20 * lift;
    const qreal blur = 10 + 8 * lift;
    const int rings = 8;
    for (int i = rings; i >= 1; --i) {
        const qreal grow = blur * i / rings;
        colour.setAlphaF(opacity / rings * 1.6 * (1.0 - qreal(i - 1) / rings));
        p.setBrush(colour);
        p.drawRoundedRect(card.translated(0, 4).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), 16 + grow / 2,
                          16 + grow / 2);
    }
    colour.setAlpha(255);
    p.setBrush(colour);
    p.drawRoundedRect(card, 16, 16);
}

void drawMasks(CardMasks& m, const QRectF& card)
{
    m.colour = maskImage(m.size * m.dpr, m.dpr);
    {
        QPainter p(&m.colour);
        p.setRenderHint(QPainter::Antialiasing);
        drawCardBody(p, card, m.lift, Qt::black);
    }
    const QRect square = QRectF(m.circle.topLeft() * m.dpr, m.circle.size() * m.dpr).toAlignedRect()
                             .intersected(m.colour.rect());
    m.circleAt = square.topLeft();
    m.circleMask = maskImage(square.size(), m.dpr);
    QPainter p(&m.circleMask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.translate(-QPointF(square.topLeft()) / m.dpr);
    p.drawEllipse(m.circle);
}

// The masks for a card's size, lift and circle (the card's place follows from its size and
// lift): the ones drawn last when they fit, as they do for every card at rest.
const CardMasks& cardMasks(QSize size, qreal dpr, qreal lift, const QRectF& card, const QRectF& circle)
{
    // The cards at rest, and a card rising or falling.
    static CardMasks rest;
    static CardMasks moving;
    CardMasks& slot = lift == 0 ? rest : moving;
    if (slot.size != size || slot.dpr != dpr || slot.lift != lift || slot.circle != circle) {
        slot.size = size;
        slot.dpr = dpr;
        slot.lift = lift;
        slot.circle = circle;
        drawMasks(slot, card);
    }
    return slot;
}

inline uint scale255(uint value, uint alpha)
{
    const uint t = value * alpha + 128;
    return (t + (t >> 8)) >> 8;
}

// Paints the card's face at (0, 0): its colour through the colour mask, then white through
// the circle mask. The face goes out in bands of rows, so that no image of the whole card is
// kept. Only at a whole pixel ratio, where the widget starts on a whole pixel.
void paintFace(QPainter& painter, const CardMasks& m, const QColor& colour)
{
    // The colour at each of the 256 coverages.
    std::array<QRgb, 256> tint;
    const QRgb premultiplied = qPremultiply(colour.rgba());
    for (uint c = 0; c < 256; ++c)
        tint[c] = qRgba(int(scale255(qRed(premultiplied), c)), int(scale255(qGreen(premultiplied), c)),
                        int(scale255(qBlue(premultiplied), c)), int(scale255(qAlpha(premultiplied), c)));
    const int width = m.colour.width();
    const int height = m.colour.height();
    const int bandRows = 16 * qRound(m.dpr);
    QImage band(width, qMin(bandRows, height), QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(m.dpr);
    const QRect circle(m.circleAt, m.circleMask.size());
    for (int top = 0; top < height; top += bandRows) {
        const int rows = qMin(bandRows, height - top);
        for (int y = top; y < top + rows; ++y) {
            const uchar* coverage = m.colour.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(band.scanLine(y - top));
            for (int x = 0; x < width; ++x)
                out[x] = tint[coverage[x]];
            if (y < circle.top() || y > circle.bottom())
                continue;
            const uchar* white = m.circleMask.constScanLine(y - circle.top()) - circle.left();
            for (int x = circle.left(); x <= circle.right(); ++x) {
                const uint w = white[x];
                if (w == 0)
                    continue;
                const uint keep = 255 - w;
                const QRgb under = out[x];
                out[x] = qRgba(int(w + scale255(qRed(under), keep)), int(w + scale255(qGreen(under), keep)),
                               int(w + scale255(qBlue(under), keep)), int(w + scale255(qAlpha(under), keep)));
            }
        }
        painter.drawImage(QPointF(0, top / m.dpr), band, QRectF(0, 0, width, rows));
    }
}

} // namespace

void PortalCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF base = QRectF(rect()).adjusted(kShadowRoom / 2.0, kLiftPx + 2, -kShadowRoom / 2.0, -kShadowRoom);
    const QRectF card = base.translated(0, -kLiftPx * m_lift);

    const qreal circle = qMin(card.width(), card.height()) * 0.36;
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPixelSize(qMax(13, int(card.height() * 0.11)));
    QFont subFont = font();
    subFont.setPixelSize(qMax(10, int(card.height() * 0.07)));
    const qreal titleH = QFontMetricsF(titleFont).height();
    const qreal subH = QFontMetricsF(subFont).height();
    const qreal gap = card.height() * 0.06;
    const qreal total = circle + gap + titleH + 2 + subH;
    qreal y = card.center().y() - total / 2;
    const QRectF circleRect(card.center().x() - circle / 2, y, circle, circle);

    // The shadow, the body and the circle are copied in as pixels, not rasterised again. At a
    // fractional pixel ratio the widget may start between pixels, where copied pixels would
    // land half a pixel off: they are drawn there.
    const qreal dpr = devicePixelRatioF();
    if (dpr == std::round(dpr)) {
        paintFace(p, cardMasks(size(), dpr, m_lift, card, circleRect), m_entry.color);
    } else {
        drawCardBody(p, card, m_lift, m_entry.color);
        p.setBrush(Qt::white);
        p.drawEllipse(circleRect);
    }
    if (m_lift > 0) {
        // Drawn over the circle too: white over white stays white.
        QColor veil(255, 255, 255);
        veil.setAlphaF(0.10 * m_lift);
        p.setPen(Qt::NoPen);
        p.setBrush(veil);
        p.drawRoundedRect(card, 16, 16);
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(4, 4, -4, -4), 12, 12);
    }

    const int iconSize = int(circle * 0.55);
    p.drawPixmap(QPointF(circleRect.center().x() - iconSize / 2.0, circleRect.center().y() - iconSize / 2.0),
                 iconPixmap(m_entry.icon, m_entry.color, iconSize));
    y += circle + gap;

    p.setPen(Qt::white);
    p.setFont(titleFont);
    p.drawText(QRectF(card.left(), y, card.width(), titleH), Qt::AlignCenter, m_entry.title);
    y += titleH + 2;
    p.setFont(subFont);
    p.setPen(QColor(255, 255, 255, 204));
    p.drawText(QRectF(card.left(), y, card.width(), subH), Qt::AlignCenter, tr("Portal Access"));
}

QList<PortalEntry> PortalSelectionScreen::entries()
{
    return {
        {QStringLiteral("Admin"), QStringLiteral("/admin-login"), QColor(0xFF4D3771), QStringLiteral("shield outline")},
        {QStringLiteral("Teacher"), QStringLiteral("/teacher-login"), QColor(0xFF20C997), QStringLiteral("person outline")},
        {QStringLiteral("Parent"), QStringLiteral("/parent-login"), QColor(0xFF0D6EFD), QStringLiteral("group of people outline")},
        {QStringLiteral("Student"), QStringLiteral("/student-login"), QColor(0xFFD63384), QStringLiteral("graduation cap outline")},
        {QStringLiteral("Accountant"), QStringLiteral("/accountant-login"), QColor(0xFF052C65), QStringLiteral("calculator outline")},
        {QStringLiteral("Medical"), QStringLiteral("/medical-login"), QColor(0xFFFD7E14), QStringLiteral("heart outline")},
        {QStringLiteral("Library"), QStringLiteral("/library-login"), QColor(0xFF6F42C1), QStringLiteral("library outline")},
        {QStringLiteral("Hostel"), QStringLiteral("/hostel-login"), QColor(0xFF198754), QStringLiteral("bed outline")},
    };
}

PortalSelectionScreen::PortalSelectionScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PortalSelectionScreen"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftPanel());

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("PortalRight"));
    theme::setLook(right, "canvas");
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(40, 36, 40, 24);
    rightCol->setSpacing(4);
    auto* welcome = new QLabel(tr("Welcome back"), right);
    theme::setTextLook(welcome, kWelcomeLook);
    auto* heading = new QLabel(tr("Select your portal"), right);
    theme::setTextLook(heading, kHeadingLook);
    heading->setAccessibleName(heading->text());
    rightCol->addWidget(welcome);
    rightCol->addWidget(heading);
    rightCol->addSpacing(20);

    auto* scroll = new QScrollArea(right);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::setLook(scroll, "transparent");
    m_grid = new QWidget();
    for (const PortalEntry& e : entries()) {
        auto* card = new PortalCard(e, m_grid);
        connect(card, &QAbstractButton::clicked, this, [this, e] { handleTap(e); });
        m_cards << card;
    }
    scroll->setWidget(m_grid);
    m_grid->installEventFilter(this);
    rightCol->addWidget(scroll, 1);
    row->addWidget(right, 1);
}

QWidget* PortalSelectionScreen::featureItem(const QString& iconName, const QString& text)
{
    auto* w = new QWidget();
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* box = new QLabel();
    box->setFixedSize(32, 32);
    box->setAlignment(Qt::AlignCenter);
    box->setObjectName(QStringLiteral("PortalFeatureIcon"));
    box->setPixmap(iconPixmap(iconName, kFeatureIcon, 18));
    auto* label = new WrappedLabel(text);
    theme::setTextLook(label, kFeatureLook);
    h->addWidget(box, 0, Qt::AlignTop);
    h->addWidget(label, 1);
    return w;
}

QWidget* PortalSelectionScreen::buildLeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PortalLeftPanel"));
    panel->setFixedWidth(340);
    theme::setLook(panel, "navy");
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::setLook(scroll, "transparent");
    // The column goes into the scroll area before it is filled, so that its size is worked
    // out once, when the screen is laid out, instead of for every word-wrapped line now.
    auto* content = new QWidget();
    scroll->setWidget(content);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(32, 40, 32, 24);
    col->setSpacing(14);

    auto* brandRow = new QHBoxLayout();
    auto* logo = new QLabel();
    logo->setPixmap(theme::appLogo(40));
    logo->setAccessibleName(tr("Brackenloft logo"));
    auto* brand = new QLabel(QStringLiteral("Brackenloft"));
    theme::setTextLook(brand, kBrandLook);
    brandRow->addWidget(logo);
    brandRow->addSpacing(8);
    brandRow->addWidget(brand);
    brandRow->addStretch(1);
    col->addLayout(brandRow);

    auto* accent = new QWidget();
    accent->setFixedSize(50, 3);
    accent->setObjectName(QStringLiteral("PortalAccent"));
    accent->setAttribute(Qt::WA_StyledBackground, true);
    col->addWidget(accent);
    col->addSpacing(8);

    auto* tagline = new QLabel(QStringLiteral("Run Your School Smarter,\nFaster & With Full Control"));
    theme::setTextLook(tagline, kTaglineLook);
    col->addWidget(tagline);
    auto* blurb = new WrappedLabel(QStringLiteral("Manage students, staff, finance, exams and more — all in one powerful platform."));
    theme::setTextLook(blurb, kBlurbLook);
    col->addWidget(blurb);
    col->addSpacing(10);

    const QList<QPair<QString, QString>> features = {
        {QStringLiteral("sparkles"), QStringLiteral("AI-Powered Insights & Smart Recommendations")},
        {QStringLiteral("psychology"), QStringLiteral("AI Learning Activities & Performance Tracking")},
        {QStringLiteral("open book"), QStringLiteral("Supports WAEC • NECO • JAMB • Cambridge • BECE")},
        {QStringLiteral("quiz"), QStringLiteral("Practice Tests, CBT Exams & Question Banks")},
        {QStringLiteral("bar chart"), QStringLiteral("Real-time Analytics & Reports")},
        {QStringLiteral("shield"), QStringLiteral("Secure & Role-Based Access")},
    };
    for (const auto& [iconName, text] : features)
        col->addWidget(featureItem(iconName, text));

    col->addStretch(1);
    auto* divider = new QWidget();
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("PortalDivider"));
    divider->setAttribute(Qt::WA_StyledBackground, true);
    col->addWidget(divider);
    auto* version = new QLabel(QStringLiteral("Brackenloft v1.0"));
    theme::setTextLook(version, kVersionLook);
    col->addWidget(version);

    outer->addWidget(scroll);
    return panel;
}

bool PortalSelectionScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

void PortalSelectionScreen::layoutCards()
{
    if (!m_grid)
        return;
    const int avail = qMax(120, m_grid->width());
    const int columns = qMax(1, int(std::ceil(double(avail + kSpacing) / (kMaxCardWidth + kSpacing))));
    const int cardW = (avail - kSpacing * (columns - 1)) / columns;
    const int cardH = int(cardW / kAspect);
    for (int i = 0; i < m_cards.size(); ++i) {
        const int r = i / columns;
        const int c = i % columns;
        // Each card paints inside its cell with room for the lift and the shadow.
        m_cards[i]->setGeometry(c * (cardW + kSpacing), r * (cardH + kSpacing), cardW, cardH + kShadowRoom + kLiftPx);
    }
    const int rows = (int(m_cards.size()) + columns - 1) / columns;
    m_grid->setMinimumHeight(rows * (cardH + kSpacing) + kShadowRoom);
}

void PortalSelectionScreen::handleTap(const PortalEntry& entry)
{
    static const QStringList comingSoon = {QStringLiteral("Accountant"), QStringLiteral("Medical"),
                                           QStringLiteral("Library"), QStringLiteral("Hostel")};
    if (comingSoon.contains(entry.title)) {
        showComingSoon(entry.title);
        return;
    }
    Navigator* nav = Navigator::of(this);
    if (!nav)
        return;
    // The parent portal has no sign-in in this application; its card answers like the
    // other portals that are not available yet.
    if (!nav->routes().contains(entry.route)) {
        showComingSoon(entry.title);
        return;
    }
    nav->pushNamed(entry.route);
}

void PortalSelectionScreen::showComingSoon(const QString& title)
{
    auto* dialog = new ModalDialog(this, {.title = tr("Coming Soon"), .dismissOnBarrier = true, .dismissOnEscape = true});
    dialog->setMessage(title + QStringLiteral(" portal is not available yet on desktop."));
    dialog->addButton(tr("OK"), ModalDialog::Accepted);
    dialog->open();
}

} // namespace brackenloft
