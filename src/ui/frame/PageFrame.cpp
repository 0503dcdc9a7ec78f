/*
 * Builds two page frames around a caller's body widget and keeps the first of them in step with a
 * single state record. In the portal frame each setter stores its part in m_state and calls
 * apply(), which pushes the whole state to the header, the accessible name and the layers over the
 * content. apply() therefore runs often with little or nothing changed, and must stay harmless to
 * repeat. The error layer is made on demand by errorOverlay(), so other code has to allow for it
 * being null. The second frame is laid out once in its constructor, and fillWithFrame() sets a
 * finished frame into a page.
 */
#include "ui/frame/PageFrame.h"

#include "ui/Icons.h"
#include "ui/frame/Overlays.h"
#include "ui/frame/StandalonePage.h"
#include "ui/Theme.h"
#include "ui/widgets/Stacking.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// The soft shadow under the header, drawn over the sidebar and the content area.
class HeaderShadow : public QWidget {
public:
    static constexpr int kDepth = 6;
    explicit HeaderShadow(QWidget* parent) : QWidget(parent)
    {
        // The strip lies over the top pixels of the sidebar and the content, so without this it
        // would swallow clicks meant for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The gradient spans the widget's current height: black at alpha 22 of 255 (about 9 %) at
        // the top edge, fading to nothing at the bottom.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, 22));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }
};

// Changes only the Window role in a copy of the widget's palette. The auto-fill flag is needed
// too, since a plain child widget otherwise leaves its background unpainted.
void paintBackground(QWidget* widget, const QColor& color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

// The widgets held here belong to their Qt parents; this struct only points at them. Const methods
// can still change its fields, because d itself is all that is const there, and errorOverlay()
// relies on that.
struct PortalScaffold::Private {
    QWidget* content = nullptr;
    BlurLayer* blur = nullptr;
    LoadingOverlay* loading = nullptr;
    ErrorOverlay* error = nullptr; // made when the page first fails (most never do) or is asked for
    HeaderShadow* shadow = nullptr;
    QString shownMessage; // the message the error overlay was last given (it starts with none)
};

// A null body is replaced by an empty widget, so m_body can be used unchecked; header and sidebar
// may be null and then take no space. The layouts reparent the widgets handed in, which makes this
// frame their owner.
PortalScaffold::PortalScaffold(QWidget* header, QWidget* sidebar, QWidget* pageBody, QWidget* parent)
    : QWidget(parent), m_body(pageBody ? pageBody : new QWidget), m_header(header), m_sidebar(sidebar),
      d(new Private)
{
    setObjectName(QStringLiteral("PortalScaffold"));
    paintBackground(this, theme::adminBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_header) {
        m_header->setFixedHeight(kHeaderHeight);
        column->addWidget(m_header);
    }

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (m_sidebar) {
        m_sidebar->setFixedWidth(kSidebarWidth);
        row->addWidget(m_sidebar);
    }

    // The content area: the body beneath, then (when shown) the blur, the loading
    // overlay and the error overlay, each covering the whole area.
    d->content = new QWidget(this);
    d->content->setObjectName(QStringLiteral("ContentArea"));
    paintBackground(d->content, theme::adminBackground);
    auto* contentLayout = new QVBoxLayout(d->content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(m_body);
    // The layers are children of the content area but stay out of its layout, which would
    // otherwise place them below the body instead of over it.
    d->blur = new BlurLayer(m_body, d->content);
    d->loading = new LoadingOverlay(tr("Loading..."), d->content);
    // A load keeps the mouse from the page but not the keyboard (unless the page says so):
    // a search typed while the list loads is not lost.
    d->loading->setKeyboardPassesThrough(true);
    // A child never hidden explicitly would appear together with its parent when the page is first
    // shown.
    d->blur->hide();
    d->loading->hide();
    row->addWidget(d->content, 1);
    column->addLayout(row, 1);

    d->shadow = new HeaderShadow(this);
    d->shadow->setVisible(m_header != nullptr);

    apply();
}

PortalScaffold::~PortalScaffold()
{
    // Frees the struct alone; the widgets go with their parent.
    delete d;
}

void PortalScaffold::setState(const FrameState& state)
{
    // Replaces everything, callbacks included, so a field the caller left at its default
    // overwrites what an earlier setter stored.
    m_state = state;
    apply();
}

void PortalScaffold::setPageTitle(const QString& title)
{
    m_state.pageTitle = title;
    apply();
}

void PortalScaffold::setLoading(bool loading)
{
    m_state.isLoading = loading;
    apply();
}

void PortalScaffold::setKeyboardPassesUnderLoading(bool passes)
{
    m_state.keyboardPassesUnderLoading = passes;
    apply();
}

void PortalScaffold::setErrorMessage(const QString& message)
{
    // An empty message ends the error state. The loading flag is independent, so both layers can
    // be on at once.
    m_state.errorMessage = message;
    apply();
}

void PortalScaffold::setOnRetry(std::function<void()> onRetry)
{
    m_state.onRetry = std::move(onRetry);
    apply();
}

void PortalScaffold::setCounts(int messageCount, int notificationCount)
{
    m_state.messageCount = messageCount;
    m_state.notificationCount = notificationCount;
    apply();
}

void PortalScaffold::setMenuItems(const QList<MenuEntry>& messages, const QList<MenuEntry>& notifications)
{
    m_state.messageItems = messages;
    m_state.notificationItems = notifications;
    apply();
}

void PortalScaffold::setDisplay(const QString& name, const QString& role)
{
    m_state.displayName = name;
    m_state.displayRole = role;
    apply();
}

void PortalScaffold::setHeaderActions(std::function<void()> onViewAllMessages,
                                      std::function<void()> onViewAllNotifications, std::function<void()> onProfile,
                                      std::function<void()> onLogout)
{
    m_state.onViewAllMessages = std::move(onViewAllMessages);
    m_state.onViewAllNotifications = std::move(onViewAllNotifications);
    m_state.onProfile = std::move(onProfile);
    m_state.onLogout = std::move(onLogout);
    apply();
}

void PortalScaffold::apply()
{
    // The header may be any widget: one that is not a FrameHeader, or a null one, yields null here
    // and simply gets no state.
    if (auto* header = dynamic_cast<FrameHeader*>(m_header))
        header->setFrameState(m_state);
    setAccessibleName(m_state.pageTitle);

    // Present and not empty: a message of spaces is an error too.
    const bool failed = !m_state.errorMessage.isEmpty();
    // Once the layer exists it is updated even without a failure, so it keeps no old text or
    // callback. After "x" and then an empty message, it is given the empty message and hidden
    // below.
    if (failed || d->error) {
        ErrorOverlay* error = errorOverlay();
        // Must follow errorOverlay(), which clears shownMessage when it creates the layer; the
        // comparison then matches what the layer really holds.
        if (m_state.errorMessage != d->shownMessage) {
            error->setMessage(m_state.errorMessage);
            d->shownMessage = m_state.errorMessage;
        }
        // Passed on each time because two std::function objects cannot be compared for a change.
        error->setOnRetry(m_state.onRetry);
    }

    // Tested before setVisible() below: a blur that is only now appearing takes its picture on
    // being shown, so only one already on screen needs a new one.
    if (failed && d->blur->isVisible())
        d->blur->refreshLater(); // the body may have changed beneath
    d->blur->setVisible(failed);
    // Hiding and showing happens only when the rule differs, so an ordinary apply() does not
    // disturb a visible layer or the focus.
    if (d->loading->keyboardPassesThrough() != m_state.keyboardPassesUnderLoading) {
        d->loading->hide(); // shown again below with its new rule
        d->loading->setKeyboardPassesThrough(m_state.keyboardPassesUnderLoading);
    }
    d->loading->setVisible(m_state.isLoading);
    if (d->error) {
        d->error->setVisible(failed);
        stacking::raiseInOrder({d->blur, d->loading, d->error});
    } else {
        stacking::raiseInOrder({d->blur, d->loading});
    }
}

bool PortalScaffold::isLoadingOverlayVisible() const
{
    // Tells whether the layer is switched on, even while the page itself is not on screen;
    // isVisible() would be false then.
    return !d->loading->isHidden();
}

bool PortalScaffold::isErrorOverlayVisible() const
{
    return d->error && !d->error->isHidden();
}

bool PortalScaffold::isBlurVisible() const
{
    return !d->blur->isHidden();
}

QWidget* PortalScaffold::contentArea() const
{
    return d->content;
}

LoadingOverlay* PortalScaffold::loadingOverlay() const
{
    return d->loading;
}

// Creates the layer on first call, even without a failure. It is hidden at once and given the
// current retry action, so a caller gets it ready for use before the next apply().
ErrorOverlay* PortalScaffold::errorOverlay() const
{
    if (!d->error) {
        d->error = new ErrorOverlay(d->content);
        d->error->hide();
        d->error->setOnRetry(m_state.onRetry);
        d->shownMessage.clear(); // it starts with none
    }
    return d->error;
}

BlurLayer* PortalScaffold::blurLayer() const
{
    return d->blur;
}

void PortalScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int top = m_header ? kHeaderHeight : 0;
    // No layout manages the shadow, so it is placed by hand: directly under the header, full
    // width, 6 pixels high.
    d->shadow->setGeometry(0, top, width(), HeaderShadow::kDepth);
    d->shadow->raise();
}

// ---------------------------------------------------------------------------------------

ParentPageScaffold::ParentPageScaffold(QWidget* pageBody, const QString& pageTitle, QWidget* parent)
    : QWidget(parent), m_pageTitle(pageTitle), m_body(pageBody ? pageBody : new QWidget)
{
    setObjectName(QStringLiteral("ParentPageScaffold"));
    // fromRgba() keeps the alpha byte of the constant, which the plain QColor constructor from an
    // integer would ignore.
    const QColor background = QColor::fromRgba(kBackground);
    paintBackground(this, background);
    setAccessibleName(tr("All Transactions"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ParentAppBar"));
    bar->setFixedHeight(56);
    paintBackground(bar, background);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 16, 0);
    barRow->setSpacing(16);

    // Pushed over the page that opened it, the frame's way back to that page.
    m_back = makeBackButton(bar, Qt::white);
    // Centred in the 56-pixel bar, a 48-pixel button leaves 4 pixels above and below.
    m_back->setFixedSize(48, 48);
    m_back->setIconSize(QSize(24, 24));
    m_back->setObjectName(QStringLiteral("FrameMenuButton")); // round, lighter under the pointer
    barRow->addWidget(m_back, 0, Qt::AlignVCenter);

    auto* menu = new QToolButton(bar);
    menu->setIcon(icon(QStringLiteral("menu"), Qt::white, 24));
    menu->setIconSize(QSize(24, 24));
    menu->setFixedSize(48, 48);
    menu->setToolTip(tr("Open navigation menu"));
    menu->setAccessibleName(tr("Open navigation menu"));
    menu->setObjectName(QStringLiteral("FrameMenuButton")); // round, lighter under the pointer
    // There is no side drawer in this frame: the button opens nothing.
    m_menu = menu;
    barRow->addWidget(menu, 0, Qt::AlignVCenter);

    m_title = new QLabel(tr("All Transactions"), bar);
    QFont f = m_title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::Medium);
    m_title->setFont(f);
    theme::setTextLook(m_title, theme::text::onDark);
    // The stretch gives the title all the width the buttons leave. With both shown it starts at 4
    // + 48 + 16 + 48 + 16 = 132 pixels.
    barRow->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addWidget(bar);

    auto* bodyArea = new QVBoxLayout;
    bodyArea->setContentsMargins(16, 16, 16, 16);
    bodyArea->addWidget(m_body);
    column->addLayout(bodyArea, 1);
}

// The page must not have a layout yet, as Qt refuses a second one. Adding the frame makes it a
// child of the page, which then owns it.
void fillWithFrame(QWidget* page, QWidget* frame)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

} // namespace brackenloft
