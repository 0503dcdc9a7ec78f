/*
 * Draws layers that cover a parent widget and cut off what lies beneath: a busy hold, a loading
 * card, an error card with a retry button, and a blurred picture of a source widget. CoverLayer
 * keeps to its parent's size, takes mouse and wheel events itself and leaves the keyboard to one
 * process-wide Shield, which lists the shown layers and filters the application's events while
 * that list has entries. Focus found beneath a layer is remembered on show and handed back on
 * hide. Subclasses place their contents in coverResized(), which runs on show and when the parent
 * is resized.
 */
#include "ui/frame/Overlays.h"

#include "ui/Icons.h"
#include "ui/Painting.h"
#include "ui/platform/AccessibleButtons.h"
#include "ui/widgets/Stacking.h"
#include "ui/widgets/Spinner.h"
#include "ui/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <vector>

namespace brackenloft {

namespace {

constexpr int kLoadingGap = 15;
constexpr int kErrorCardMaxWidth = 450;
constexpr int kErrorIconSize = 65;
constexpr int kHeadingPixelSize = 20;
constexpr double kLoadingTint = 0.25;
constexpr double kErrorTint = 0.15;
constexpr qreal kErrorLineHeight = 1.4;

void addShadow(QWidget* widget, qreal blur, qreal dy, int alpha)
{
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, dy);
    shadow->setColor(QColor(0, 0, 0, alpha));
    // The widget takes ownership of the effect and deletes any effect it had before.
    widget->setGraphicsEffect(shadow);
}

// A white card of `radius` and its shadow as addShadow would draw them, as an image, and
// where the image's corner lies from the card's. The effect blurs its widget again on every
// paint; a card that repaints often (the loading card's spinner) paints this image instead.
QImage cardWithShadow(const QSize& size, int radius, qreal blur, qreal dy, int alpha, qreal dpr, QPoint* corner)
{
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read below.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    }
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(shape));
    auto* shadow = new QGraphicsDropShadowEffect();
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, dy);
    shadow->setColor(QColor(0, 0, 0, alpha));
    item->setGraphicsEffect(shadow);
    // The area takes in the blur and the offset as well as the card, so it begins left of and
    // above the card and the returned corner is negative.
    const QRect area = shadow->boundingRect().toAlignedRect();
    // Allocated in device pixels but drawn in logical ones: an area 300 wide at a ratio of 2 gets
    // 600 pixels, and the ratio set on the image scales the painter.
    QImage out(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        scene.render(&p, QRectF(QPointF(0, 0), QSizeF(area.size())), QRectF(area));
    }
    *corner = area.topLeft();
    return out;
}

// The loading card's shadow: every page's loading layer draws the same card, so the image
// of the last size and ratio asked for is kept for the next layer.
QImage loadingCardShadow(const QSize& size, qreal dpr, QPoint* corner)
{
    struct Kept {
        QSize size;
        qreal dpr = 0;
        QImage image;
        QPoint corner;
    };
    // Holds a single entry, so asking for another size or ratio replaces it. The corner is kept
    // with the image because a caller needs it on a hit too.
    static Kept kept;
    if (kept.image.isNull() || kept.size != size || kept.dpr != dpr) {
        kept.image = cardWithShadow(size, 12, 20, 5, 70, dpr, &kept.corner);
        kept.size = size;
        kept.dpr = dpr;
    }
    *corner = kept.corner;
    return kept.image;
}

// A plain-text paragraph, centred, with a line height of 1.4 times the font's: text()
// stays the plain text so that searches by text find it.
class ParagraphLabel : public QLabel {
public:
    ParagraphLabel(qreal lineHeight, QWidget* parent) : QLabel(parent), m_lineHeight(lineHeight)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setTextFormat(Qt::PlainText);
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Makes layouts ask heightForWidth(), without which the wrapped text would get the height
        // of some other width.
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures with the same layout() that paintEvent() draws with, so both wrap alike. Rounding
    // up keeps the last line from being cut.
    int heightForWidth(int width) const override
    {
        QTextDocument doc;
        layout(doc, width);
        return int(std::ceil(doc.size().height()));
    }
    QSize sizeHint() const override
    {
        QTextDocument doc;
        // A width of -1 sets no text width, so idealWidth() is that of the longest unwrapped
        // paragraph.
        layout(doc, -1);
        const int w = int(std::ceil(doc.idealWidth()));
        return {w, heightForWidth(w)};
    }
    // The minimum width of 0 lets the card shrink. Before the label has a width, 200 stands in to
    // estimate the height.
    QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 200)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QTextDocument doc;
        layout(doc, width());
        QPainter p(this);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette = palette();
        // The document draws with the palette's Text colour, so the label's own foreground colour
        // is copied there.
        ctx.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
        // Centres the text vertically; text taller than the label starts at the top instead of
        // above it.
        const qreal top = qMax(0.0, (height() - doc.size().height()) / 2);
        p.translate(0, top);
        doc.documentLayout()->draw(&p, ctx);
    }

private:
    void layout(QTextDocument& doc, int width) const
    {
        doc.setDocumentMargin(0);
        doc.setDefaultFont(font());
        doc.setPlainText(text());
        QTextCursor cursor(&doc);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        // ProportionalHeight takes a percentage: 1.4 becomes 140. The format is merged after
        // setPlainText() so that it reaches every paragraph.
        block.setLineHeight(m_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(block);
        if (width > 0)
            doc.setTextWidth(width);
    }
    qreal m_lineHeight;
};

// Sizes of three box blurs whose sequence approximates a Gaussian of the given sigma.
std::vector<int> boxSizesForGauss(qreal sigma, int boxes = 3)
{
    // Finds the ideal box width, then mixes the two odd widths around it, odd so that each box has
    // a centre pixel. For sigma 3 and three boxes: ideal is sqrt(37), about 6.08, so lower is 5
    // and upper 7; mIdeal is -36 / -24 = 1.5, rounded to 2, which gives 5, 5, 7.
    const double ideal = std::sqrt(12.0 * sigma * sigma / boxes + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = qMax(1, lower);
    const int upper = lower + 2;
    const double mIdeal = (12.0 * sigma * sigma - boxes * lower * lower - 4.0 * boxes * lower - 3.0 * boxes)
        / (-4.0 * lower - 4.0);
    const int m = int(std::lround(mIdeal));
    std::vector<int> sizes;
    for (int i = 0; i < boxes; ++i)
        sizes.push_back(i < m ? lower : upper);
    return sizes;
}

// One box blur of radius r along lines of n pixels: in[start + i * step], edges extended.
void boxBlurLine(const quint32* in, quint32* out, int n, qsizetype step, int r)
{
    if (n <= 0)
        return;
    const int window = 2 * r + 1;
    // Reads beyond either end return the end pixel. in and out must be separate memory, since
    // pixels already written are read again as the window moves on.
    auto at = [&](int i) { return in[qsizetype(qBound(0, i, n - 1)) * step]; };
    qint64 sum[4] = {0, 0, 0, 0};
    // Fills the window around pixel 0, one sum for each 8-bit channel. With r = 2 the first pixel
    // counts three times, for i = -2, -1 and 0.
    for (int i = -r; i <= r; ++i) {
        const quint32 px = at(i);
        for (int c = 0; c < 4; ++c)
            sum[c] += (px >> (8 * c)) & 0xFF;
    }
    for (int x = 0; x < n; ++x) {
        quint32 px = 0;
        // Adding half the window rounds to nearest: a sum of 13 over 5 pixels gives (13 + 2) / 5 =
        // 3.
        for (int c = 0; c < 4; ++c)
            px |= quint32((sum[c] + window / 2) / window) << (8 * c);
        out[qsizetype(x) * step] = px;
        // Moves the window one pixel on by adding the one that enters and taking off the one that
        // leaves, so the cost per pixel does not grow with the radius.
        const quint32 add = at(x + r + 1);
        const quint32 sub = at(x - r);
        for (int c = 0; c < 4; ++c)
            sum[c] += qint64((add >> (8 * c)) & 0xFF) - qint64((sub >> (8 * c)) & 0xFF);
    }
}

} // namespace

QImage gaussianBlur(const QImage& image, qreal sigma)
{
    // Premultiplied colour lets the channels be averaged separately without transparent pixels
    // tinting their neighbours.
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (a.isNull() || sigma <= 0)
        return a;
    const int w = a.width();
    const int h = a.height();
    QImage b(w, h, QImage::Format_ARGB32_Premultiplied);
    b.setDevicePixelRatio(a.devicePixelRatio());
    // Rows are stepped by the stride in 32-bit pixels, not by the width, as a row may be padded.
    const qsizetype strideA = a.bytesPerLine() / 4;
    const qsizetype strideB = b.bytesPerLine() / 4;
    for (int size : boxSizesForGauss(sigma)) {
        // A box one pixel wide would change nothing and is skipped.
        const int r = (size - 1) / 2;
        if (r <= 0)
            continue;
        const auto* srcA = reinterpret_cast<const quint32*>(a.constBits());
        auto* dstB = reinterpret_cast<quint32*>(b.bits());
        // Rows are blurred from a into b, then columns from b back into a, so a holds the result
        // after each size. For a column, the step is one row of b.
        for (int y = 0; y < h; ++y)
            boxBlurLine(srcA + y * strideA, dstB + y * strideB, w, 1, r);
        const auto* srcB = reinterpret_cast<const quint32*>(b.constBits());
        // bits() detaches a from the caller's image if the two still share pixels, so the caller's
        // copy stays unchanged. The read pointer is therefore fetched again for each size.
        auto* dstA = reinterpret_cast<quint32*>(a.bits());
        for (int x = 0; x < w; ++x)
            boxBlurLine(srcB + x, dstA + x, h, strideB, r);
    }
    return a;
}

// ---------------------------------------------------------------------------------------

// The shown layers, and while there is one the application's filter that keeps the keyboard
// from the widgets beneath them.
class CoverLayer::Shield : public QObject {
public:
    static Shield& get()
    {
        static Shield* shield = new Shield(); // lives as long as the process
        return *shield;
    }

    void add(CoverLayer* layer)
    {
        // A layer can be shown again without having been removed, for example by a show from the
        // window system, and must stay in the list once.
        if (m_shown.contains(layer))
            return;
        m_shown.append(layer);
        if (m_shown.size() == 1)
            qApp->installEventFilter(this);
    }

    void remove(CoverLayer* layer)
    {
        // Runs on hide and again from the destructor; a layer no longer listed is simply not
        // found.
        m_shown.removeAll(layer);
        m_shown.removeAll(nullptr);
        // This object outlives the application object, so qApp may be null here.
        if (m_shown.isEmpty() && qApp)
            qApp->removeEventFilter(this);
    }

    CoverLayer* covering(const QWidget* w) const
    {
        // Returns the first match in the order of showing, which need not be the topmost layer.
        for (const QPointer<CoverLayer>& layer : m_shown)
            if (layer && layer->covers(w))
                return layer;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
            // Returning true swallows the event, so a covered widget gets no key, input method or
            // context menu event.
            return watched->isWidgetType() && covering(static_cast<QWidget*>(watched));
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                if (CoverLayer* layer = covering(w)) {
                    // Moved once the focus change has settled, never inside it.
                    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                    // The layer is the timer's context, so the call is dropped if the layer is
                    // deleted first. The covered widget is held by a QPointer for the same reason.
                    QTimer::singleShot(0, layer, [layer, covered = QPointer<QWidget>(w), reason] {
                        layer->turnFocusAway(covered, reason);
                    });
                }
            }
            return false;
        default:
            return false;
        }
    }

private:
    QList<QPointer<CoverLayer>> m_shown;
};

CoverLayer::CoverLayer(QWidget* parent) : QWidget(parent)
{
    // A reader's press on a button beneath a cover is refused as a click is.
    static const bool readersAsked = (setCoverQuery([](const QWidget* w) { return coveringLayer(w) != nullptr; }), true);
    Q_UNUSED(readersAsked);
    // Follows the first parent here; later ones arrive as ParentChange in event().
    follow(parent);
}

CoverLayer::~CoverLayer()
{
    // Needed for a layer deleted while shown: once this destructor has run, a Hide event no longer
    // reaches the event() of this class.
    Shield::get().remove(this);
}

bool CoverLayer::covers(const QWidget* w) const
{
    // A hidden layer covers nothing, and the layer and its own children stay usable. The parent
    // counts as covered; its other descendants depend on the stacking order.
    const QWidget* parent = parentWidget();
    if (!w || !parent || !isVisible() || w == this || isAncestorOf(w))
        return false;
    if (w == parent)
        return true;
    if (!parent->isAncestorOf(w)) // also false for a widget of another window (a popup)
        return false;
    // The child of the parent that holds w: covered unless it stands above the layer.
    return stacking::below(parent, stacking::childHolding(parent, w), this);
}

WindowHold::WindowHold(QWidget* window)
{
    // Without a window m_cover stays null and the hold does nothing.
    if (!window)
        return;
    m_cover = new CoverLayer(window);
    m_cover->setObjectName(QStringLiteral("WindowHold"));
    m_cover->setCursor(Qt::BusyCursor);
    m_cover->show();
    m_cover->raise();
}

WindowHold::~WindowHold()
{
    // Null without a window, or when the window was deleted first and took the cover, its child,
    // with it. Otherwise hide() must precede the delete, because the destructor alone does not
    // give the focus back.
    if (!m_cover)
        return;
    m_cover->hide(); // the focus goes back where it was
    delete m_cover.data();
}

CoverLayer* CoverLayer::coveringLayer(const QWidget* w)
{
    return Shield::get().covering(w);
}

void CoverLayer::pullFocusFromBeneath()
{
    // The window's own focus widget is asked for, which is known even while the window is not
    // active.
    QWidget* focus = window()->focusWidget();
    if (focus && covers(focus))
        takeFocusFrom(focus);
}

void CoverLayer::takeFocusFrom(QWidget* covered)
{
    // Focus passed on from another layer goes back where that layer would have sent it.
    auto* layer = qobject_cast<CoverLayer*>(covered);
    m_refocus = layer ? layer->m_refocus : QPointer<QWidget>(covered);
    setFocus(Qt::OtherFocusReason);
}

void CoverLayer::giveFocusBack()
{
    // Copied and cleared before setFocus(), so the next showing starts with nothing remembered.
    QPointer<QWidget> target = m_refocus;
    m_refocus.clear();
    QWidget* focus = window()->focusWidget();
    // Focus moves back only if it is still on this layer or nowhere; a widget that has gained it
    // meanwhile keeps it.
    if (target && (!focus || focus == this) && target->window() == window() && target->isVisible()
        && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason); // a layer still covering it takes it again
}

void CoverLayer::turnFocusAway(QWidget* covered, Qt::FocusReason reason)
{
    // Runs from a timer, so everything is tested again: the widget may be gone, the layer hidden
    // or the focus moved on.
    if (!covered || !covers(covered) || covered->window()->focusWidget() != covered)
        return;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
        // On to the next widget along the Tab order that nothing covers.
        const bool forward = reason == Qt::TabFocusReason;
        QWidget* next = covered;
        // The walk normally ends on coming back to the covered widget; the limit bounds it in any
        // case.
        for (int guard = 0; guard < 10000; ++guard) {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
            if (!next || next == covered)
                break;
            // The candidate must be free of every shown layer, not just this one, or the focus
            // would be turned away again.
            if (next->window() == covered->window() && (next->focusPolicy() & Qt::TabFocus) && next->isVisible()
                && next->isEnabled() && !coveringLayer(next)) {
                next->setFocus(reason);
                return;
            }
        }
    }
    // Reached for clicks and other reasons, and when Tab finds no free widget: the layer itself
    // then holds the focus.
    takeFocusFrom(covered);
}

void CoverLayer::follow(QWidget* parent)
{
    // Stops watching the former parent, whose resizes would otherwise still set this layer's size.
    if (m_followed)
        m_followed->removeEventFilter(this);
    m_followed = parent;
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

bool CoverLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_followed && event->type() == QEvent::Resize) {
        setGeometry(m_followed->rect());
        // Called after the geometry is set, as subclasses centre their contents from width() and
        // height().
        coverResized();
    }
    return QWidget::eventFilter(watched, event);
}

bool CoverLayer::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        follow(parentWidget());
        break;
    case QEvent::Show:
        // With this flag the layer stays out of the Shield and leaves the focus alone, while mouse
        // and wheel events are still stopped below.
        if (m_keyboardPasses)
            break;
        Shield::get().add(this);
        // A spontaneous show comes from the window system, such as restoring a minimised window,
        // and leaves the focus where it was. Hide follows the same rule.
        if (!event->spontaneous())
            pullFocusFromBeneath();
        break;
    case QEvent::ZOrderChange: // raised over the widgets it is meant to cover
        if (isVisible() && !m_keyboardPasses)
            pullFocusFromBeneath();
        break;
    case QEvent::Hide:
        Shield::get().remove(this);
        if (!event->spontaneous())
            giveFocusBack();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CoverLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sizes are final only once the style sheet has polished the children.
    coverResized();
}

// These four handlers accept the event because an ignored one would travel on to the parent, the
// very widget being covered.
void CoverLayer::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CoverLayer::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CoverLayer::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CoverLayer::wheelEvent(QWheelEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------------------

LoadingOverlay::LoadingOverlay(const QString& text, QWidget* parent) : CoverLayer(parent)
{
    setObjectName(QStringLiteral("LoadingOverlay"));
    setAccessibleName(text);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("LoadingCard"));
    theme::setLook(m_card, "raised"); // its shadow is painted by the layer (paintEvent)

    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(24, 20, 28, 20);
    row->setSpacing(kLoadingGap);
    m_spinner = new Spinner(28, theme::scheme().primary, m_card);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_label = new QLabel(text, m_card);
    theme::setTextLook(m_label, theme::text::title.withSize(0, 600));
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    // Called directly because follow(), run by the base constructor, sets only the layer's own
    // geometry; the card did not exist then.
    coverResized();
}

QString LoadingOverlay::text() const
{
    return m_label->text();
}

void LoadingOverlay::setText(const QString& text)
{
    m_label->setText(text);
    setAccessibleName(text);
    // A new text changes the card's width, so the card is measured and centred again.
    coverResized();
}

void LoadingOverlay::coverResized()
{
    // The card sits in the middle of whatever part of the page the layer covers.
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

void LoadingOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painting::fillRect(p, rect(), theme::withAlpha(Qt::black, kLoadingTint));
    // The raised card's shadow (elevation 10).
    const qreal dpr = devicePixelRatioF();
    // The spinner causes frequent repaints, so the shadow is fetched again only when the card's
    // size or the screen's ratio changes.
    if (m_shadowFor != m_card->size() || m_shadow.devicePixelRatio() != dpr) {
        m_shadow = loadingCardShadow(m_card->size(), dpr, &m_shadowOffset);
        m_shadowFor = m_card->size();
    }
    // The offset is negative, so the image starts outside the card; the card, a child widget, is
    // painted over its middle.
    painting::drawImage(p, m_card->pos() + m_shadowOffset, m_shadow);
}

// ---------------------------------------------------------------------------------------

ErrorOverlay::ErrorOverlay(QWidget* parent) : CoverLayer(parent)
{
    setObjectName(QStringLiteral("ErrorOverlay"));

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("ErrorCard"));
    theme::setLook(m_card, "raised");
    // A live effect will do here, since nothing on this card is animated.
    addShadow(m_card, 24, 4, 40);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);

    m_icon = new QLabel(m_card);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon);
    column->addSpacing(16);

    m_heading = new QLabel(tr("Unable to Load Data"), m_card);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setWordWrap(true);
    theme::setTextLook(m_heading, theme::text::title.withSize(kHeadingPixelSize, 700));
    column->addWidget(m_heading);
    column->addSpacing(12);

    m_text = new ParagraphLabel(kErrorLineHeight, m_card);
    theme::setTextLook(m_text, theme::text::secondary);
    column->addWidget(m_text);
    column->addSpacing(24);

    m_retry = new QPushButton(tr("Retry"), m_card);
    m_retry->setAccessibleName(tr("Retry"));
    m_retry->setIcon(icon(QStringLiteral("refresh"), theme::scheme().onPrimary, 18));
    m_retry->setIconSize(QSize(18, 18));
    m_retry->setCursor(Qt::PointingHandCursor);
    // Stays disabled until setOnRetry() supplies an action.
    m_retry->setEnabled(false);
    connect(m_retry, &QPushButton::clicked, this, &ErrorOverlay::retry);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);

    // Gives the icon and the texts their first values, so the card is complete before a caller
    // sets a message.
    setMessage(QString());
}

void ErrorOverlay::setMessage(const QString& message)
{
    // Only the kind of failure is kept and shown; the message text itself goes no further.
    m_type = getErrorType(message);
    m_icon->setPixmap(iconPixmap(errorTypeIcon(m_type), theme::material::red, kErrorIconSize));
    m_icon->setAccessibleName(errorTypeText(m_type));
    m_text->setText(errorTypeText(m_type));
    setAccessibleName(tr("Unable to Load Data"));
    setAccessibleDescription(errorTypeText(m_type));
    // The new text may wrap to another number of lines, so the card's height is worked out again.
    coverResized();
}

void ErrorOverlay::setOnRetry(std::function<void()> onRetry)
{
    m_onRetry = std::move(onRetry);
    // An empty function disables the button again.
    m_retry->setEnabled(bool(m_onRetry));
}

QString ErrorOverlay::text() const
{
    return m_text->text();
}

void ErrorOverlay::retry()
{
    // The action may hand the frame a new one while it runs: call a copy.
    if (auto action = m_onRetry)
        action();
}

void ErrorOverlay::coverResized()
{
    // Leaves 16 pixels on either side, up to the maximum: a layer 400 wide gives a card of 368,
    // one 1000 wide gives 450.
    const int w = qMax(0, qMin(kErrorCardMaxWidth, width() - 32));
    // The labels wrap, so the height depends on the width just chosen; the size hint serves only
    // when the layout gives no usable height.
    int h = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(w) : -1;
    if (h <= 0)
        h = m_card->sizeHint().height();
    // A card taller than the layer starts at 0, which keeps its icon and heading in view.
    m_card->setGeometry((width() - w) / 2, qMax(0, (height() - h) / 2), w, h);
}

void ErrorOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painting::fillRect(p, rect(), theme::withAlpha(Qt::black, kErrorTint));
}

// ---------------------------------------------------------------------------------------

BlurLayer::BlurLayer(QWidget* source, QWidget* parent) : CoverLayer(parent), m_source(source)
{
    setObjectName(QStringLiteral("BlurLayer"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BlurLayer::refresh()
{
    // Also cancels a queued refresh, whose timer finds the flag cleared and does nothing.
    m_refreshPending = false;
    // Without a source, or with an empty one, the old picture is dropped and only the veil is
    // painted.
    if (!m_source || m_source->width() <= 0 || m_source->height() <= 0) {
        m_blurred = QPixmap();
        update();
        return;
    }
    const QPixmap shot = m_source->grab();
    const qreal ratio = shot.devicePixelRatio();
    // The grabbed picture is in device pixels, so sigma is scaled to match: a sigma of 4 at a
    // ratio of 2 blurs by 8 pixels and looks the same on screen.
    QImage blurred = gaussianBlur(shot.toImage(), kSigma * ratio);
    blurred.setDevicePixelRatio(ratio);
    m_blurred = QPixmap::fromImage(std::move(blurred));
    update();
}

void BlurLayer::refreshLater()
{
    // Several requests in one turn of the event loop lead to a single grab and blur.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // A layer hidden in the meantime skips the work, as its next show refreshes it anyway. The
        // flag is cleared either way, so that later requests are not blocked.
        if (m_refreshPending && isVisible())
            refresh();
        m_refreshPending = false;
    });
}

void BlurLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done at once, so that the first paint already has a picture.
    refresh();
    // Once more after pending layouts of the source have settled.
    refreshLater();
}

void BlurLayer::coverResized()
{
    if (isVisible())
        refreshLater();
}

void BlurLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_blurred.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF logical = m_blurred.deviceIndependentSize();
        // At equal size the picture is drawn without scaling, which keeps it exact. During a
        // resize the old one is stretched until the queued refresh replaces it.
        if (logical.toSize() == size())
            p.drawPixmap(QPoint(0, 0), m_blurred);
        else
            p.drawPixmap(rect(), m_blurred);
    }
    // Painted in every case, so the layer is visible even when there is no picture.
    painting::fillRect(p, rect(), theme::withAlpha(Qt::white, kVeilOpacity));
}

} // namespace brackenloft
