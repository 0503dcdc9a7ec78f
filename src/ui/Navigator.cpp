#include "ui/Navigator.h"
#include "core/Log.h"
#include "ui/PageResults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedLayout>
#include <utility>

namespace brackenloft {

namespace {
constexpr auto kRouteProperty = "brackenloftRoute";
constexpr auto kDisposedProperty = "brackenloftDisposed";

// Counts the layout requests delivered while it watches the application.
class LayoutRequestCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// Runs the layouts waiting in the queue, and those they set off in turn. A layout that
// changes a widget's size hint queues a request for the level above, so a change deep in a
// page (a table grown by a reply) reaches the page's scroll area one turn of the event loop
// per level. Each pass takes the requests queued before it; the passes end with one that
// finds none.
void settleLayouts()
{
    constexpr int kMaxPasses = 16;
    LayoutRequestCount delivered;
    QCoreApplication::instance()->installEventFilter(&delivered);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        delivered.count = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (delivered.count == 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&delivered);
}

// Lets the window paint only once what is waiting to be laid out has been laid out. The
// window's asking to be painted is often queued before the layout requests of a change:
// without this a reply that grows a table would be painted with the table at its old
// height, again at each level its growth reaches, and once more when the page's scroll bar
// appears, each paint a frame of a page still moving.
class LayoutBeforePaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            settleLayouts();
        return false;
    }
};
} // namespace

namespace routeargs {

const Json& map(const RouteContext& context)
{
    if (!context.arguments || !context.arguments->is_object())
        throw RouteArgumentError("the route " + context.name.toStdString() + " needs an argument map");
    return *context.arguments;
}

QString text(const RouteContext& context, const char* key)
{
    const Json& args = map(context);
    const Json* v = json::find(args, key);
    if (!v || !v->is_string())
        throw RouteArgumentError("the route " + context.name.toStdString() + " needs the text argument \"" + key + "\"");
    return json::toQString(v->get_ref<const std::string&>());
}

std::optional<QString> textForm(const RouteContext& context, const char* key)
{
    const Json* v = json::find(map(context), key);
    if (!v)
        return std::nullopt;
    return json::textForm(*v);
}

} // namespace routeargs

void RouteMap::insert(const QString& name, RouteBuilder builder)
{
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = std::move(builder);
            return;
        }
    }
    m_entries.emplace_back(name, std::move(builder));
}

void RouteMap::insertAll(const RouteMap& other)
{
    for (const auto& [name, builder] : other.m_entries)
        insert(name, builder);
}

bool RouteMap::contains(const QString& name) const
{
    return builder(name) != nullptr;
}

const RouteBuilder* RouteMap::builder(const QString& name) const
{
    for (const auto& entry : m_entries)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

QStringList RouteMap::names() const
{
    QStringList out;
    for (const auto& entry : m_entries)
        out << entry.first;
    return out;
}

Navigator::Navigator(RouteMap routes, QWidget* parent)
    : QWidget(parent), m_routes(std::move(routes))
{
    m_layout = new QStackedLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() = default;

void Navigator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_window == window())
        return;
    if (!m_layoutBeforePaint)
        m_layoutBeforePaint = new LayoutBeforePaint(this);
    if (m_window)
        m_window->removeEventFilter(m_layoutBeforePaint);
    m_window = window();
    m_window->installEventFilter(m_layoutBeforePaint);
}

void Navigator::setHome(QWidget* page, const QString& name)
{
    while (!m_stack.empty()) {
        dispose(m_stack.back());
        m_stack.pop_back();
    }
    install(page, name);
}

bool Navigator::pushNamed(const QString& name, std::optional<Json> arguments)
{
    return open(name, std::move(arguments), Mode::Push);
}

bool Navigator::pushReplacementNamed(const QString& name, std::optional<Json> arguments)
{
    return open(name, std::move(arguments), Mode::Replace);
}

bool Navigator::pushNamedAndRemoveAll(const QString& name, std::optional<Json> arguments)
{
    return open(name, std::move(arguments), Mode::RemoveAll);
}

const RouteMap& Navigator::routes()
{
    attachRoutes();
    return m_routes;
}

void Navigator::attachRoutes()
{
    if (!m_routeSource)
        return;
    const RouteSource source = std::exchange(m_routeSource, nullptr);
    source(*this);
}

bool Navigator::open(const QString& name, std::optional<Json> arguments, Mode mode)
{
    attachRoutes();
    if (m_guard && !m_guard(name, *this))
        return false;
    const RouteBuilder* builder = m_routes.builder(name);
    if (!builder) {
        log::line(QStringLiteral("Navigator: no route named \"%1\"").arg(name));
        if (m_unknown)
            m_unknown(name, *this);
        return false;
    }
    QWidget* page = nullptr;
    try {
        page = (*builder)(RouteContext{name, std::move(arguments), this});
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Navigator: the route \"%1\" could not be built: %2").arg(name, QString::fromUtf8(e.what())));
        return false;
    }
    if (!page)
        return false;
    std::vector<QPointer<QWidget>> leaving;
    if (mode == Mode::Replace && !m_stack.empty()) {
        leaving.push_back(m_stack.back());
        m_stack.pop_back();
    } else if (mode == Mode::RemoveAll) {
        while (!m_stack.empty()) {
            leaving.push_back(m_stack.back());
            m_stack.pop_back();
        }
    }
    // The new page is shown before the pages it replaces are taken away: taking away the page
    // in front shows the page below it, which would be shown and hidden again for nothing.
    install(page, name);
    for (const QPointer<QWidget>& left : leaving)
        dispose(left);
    return true;
}

void Navigator::push(QWidget* page, const QString& name)
{
    install(page, name);
}

bool Navigator::pop()
{
    if (m_stack.size() <= 1)
        return false;
    QPointer<QWidget> top = m_stack.back();
    m_stack.pop_back();
    dispose(top);
    if (QWidget* current = currentPage()) {
        m_layout->setCurrentWidget(current);
        settleShownPage();
        Q_EMIT currentRouteChanged(routeName(current));
    }
    return true;
}

namespace {

// The handlers of pushed pages, and the result of the page popWithResult is popping.
struct PendingResult {
    QPointer<Navigator> navigator;
    QPointer<QWidget> page;
    pageresults::Handler handler;
};
std::vector<PendingResult>& pendingResults()
{
    static std::vector<PendingResult> pending;
    return pending;
}
std::optional<Json>& poppingResult()
{
    static std::optional<Json> result;
    return result;
}

// Hands page's handler its result once navigator's stack has settled; drops handlers whose
// page or navigator is gone.
void deliverResult(Navigator* navigator, const QWidget* page)
{
    auto& pending = pendingResults();
    for (auto it = pending.begin(); it != pending.end();) {
        if (!it->page || !it->navigator) {
            it = pending.erase(it);
        } else if (it->page == page && it->navigator == navigator) {
            if (it->handler)
                QMetaObject::invokeMethod(
                    navigator, [handler = std::move(it->handler), result = poppingResult()] { handler(result); },
                    Qt::QueuedConnection);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

namespace pageresults {

void setHandler(Navigator& navigator, QWidget* page, Handler handler)
{
    if (page)
        pendingResults().push_back({&navigator, page, std::move(handler)});
}

bool popWithResult(QWidget* page, Json result)
{
    Navigator* navigator = page ? Navigator::of(page) : nullptr;
    if (!navigator || !navigator->canPop() || navigator->currentPage() != page)
        return false;
    poppingResult() = std::move(result);
    const bool popped = navigator->pop();
    poppingResult().reset();
    return popped;
}

} // namespace pageresults

void Navigator::install(QWidget* page, const QString& name)
{
    page->setProperty(kRouteProperty, name);
    // Showing the page lays it out: at the navigator's size once the navigator has one, so
    // that the page is not laid out once at a default size and again when it is placed.
    if (testAttribute(Qt::WA_Resized))
        page->resize(size());
    m_layout->addWidget(page);
    m_stack.emplace_back(page);
    m_layout->setCurrentWidget(page);
    settleShownPage();
    Q_EMIT currentRouteChanged(name);
}

void Navigator::settleShownPage()
{
    // What showing the page set off would otherwise run after the window's next paint, and
    // have it paint the page again: the layouts (a menu built at its first show, a scroll area
    // fitting what it holds), and each shown part's own asking to be painted, queued behind
    // the window's asking as the page before went. It is taken now, for one paint; each
    // layout pass settles what the one before set off.
    settleLayouts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

namespace {
// Moves a left page out of the navigator's area just before it is deleted. A child widget
// that is deleted marks its place in the window for painting again, hidden or not: the page
// shown there now would be painted a second time for nothing. Only the hidden page's place
// changes; taking it out of its parent instead would restyle every widget of it first.
class LeaveBeforeDelete : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete && watched == parent()) {
            auto* page = static_cast<QWidget*>(watched);
            page->move(-page->width() - 1, -page->height() - 1);
        }
        return false;
    }
};
} // namespace

void Navigator::dispose(QWidget* page)
{
    if (!page)
        return;
    page->setProperty(kDisposedProperty, true);
    deliverResult(this, page);
    m_layout->removeWidget(page);
    page->hide();
    page->installEventFilter(new LeaveBeforeDelete(page));
    page->deleteLater();
    Q_EMIT pageLeft(page);
}

QWidget* Navigator::currentPage() const
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

QString Navigator::currentRouteName() const
{
    return routeName(currentPage());
}

QStringList Navigator::routeNames() const
{
    QStringList out;
    for (const auto& p : m_stack)
        if (p)
            out << routeName(p);
    return out;
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return nav;
    return nullptr;
}

QString Navigator::routeName(const QWidget* page)
{
    return page ? page->property(kRouteProperty).toString() : QString();
}

bool Navigator::isMounted(const QObject* page)
{
    return page && !page->property(kDisposedProperty).toBool();
}

} // namespace brackenloft
