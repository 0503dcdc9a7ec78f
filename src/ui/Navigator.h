#pragma once
// Named-route navigation over a stack of pages, as the whole application uses it:
// push a route name with an argument map, replace the current route, push and remove
// everything beneath, pop. A page learns its navigator with Navigator::of(this) and its
// route name with routeName(). Pages removed from the stack are marked disposed and
// deleted later; after every co_await a page checks isMounted() through a QPointer.
#include "core/Json.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QStackedLayout;

namespace brackenloft {

// The route being opened: its name and the argument object handed with it.
struct RouteContext {
    QString name;
    std::optional<Json> arguments;
    // Where the page will stand. A page made with it as its parent is made where it is shown:
    // placing a page made without one restyles every widget in it once more.
    QWidget* parent = nullptr;
};

// Raised by the argument readers when a route was opened without the values it needs.
class RouteArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace routeargs {
// The argument map; throws unless the route was given a JSON object.
const Json& map(const RouteContext& context);
// A text value under key; throws when it is missing or not text.
QString text(const RouteContext& context, const char* key);
// The text form of the value under key; nullopt when the key is absent. Requires a map.
std::optional<QString> textForm(const RouteContext& context, const char* key);
} // namespace routeargs

using RouteBuilder = std::function<QWidget*(const RouteContext&)>;

// The route to a page made from nothing but its parent.
template <typename Page>
RouteBuilder pageRoute()
{
    return [](const RouteContext& context) -> QWidget* { return new Page(context.parent); };
}

// Insertion-ordered map from route name to builder. Putting a name that is present
// replaces its builder and keeps its place.
class RouteMap {
public:
    void insert(const QString& name, RouteBuilder builder);
    void insertAll(const RouteMap& other);
    bool contains(const QString& name) const;
    const RouteBuilder* builder(const QString& name) const;
    QStringList names() const;
    int size() const { return int(m_entries.size()); }

private:
    std::vector<std::pair<QString, RouteBuilder>> m_entries;
};

class Navigator : public QWidget {
    Q_OBJECT
public:
    // Decides before the lookup whether a named route may open; a refusing guard shows
    // its own message. Returns true to let the route open.
    using Guard = std::function<bool(const QString& name, Navigator& navigator)>;
    // Runs when a name is not in the route map (the current page stays).
    using UnknownRouteHandler = std::function<void(const QString& name, Navigator& navigator)>;

    explicit Navigator(RouteMap routes, QWidget* parent = nullptr);
    ~Navigator() override;

    void setGuard(Guard guard) { m_guard = std::move(guard); }
    void setUnknownRouteHandler(UnknownRouteHandler handler) { m_unknown = std::move(handler); }
    void setRoutes(RouteMap routes) { m_routes = std::move(routes); }
    // Installs the routes (with the guard and the unknown-route handler) on demand: source
    // runs once, the first time a route is looked up. A navigator whose first page needs no
    // route starts without them.
    using RouteSource = std::function<void(Navigator& navigator)>;
    void setRouteSource(RouteSource source) { m_routeSource = std::move(source); }
    // The route map, installed first when a route source is waiting.
    const RouteMap& routes();

    // The first page, shown without a route lookup.
    void setHome(QWidget* page, const QString& name);

    // Each returns whether a page was opened.
    bool pushNamed(const QString& name, std::optional<Json> arguments = std::nullopt);
    bool pushReplacementNamed(const QString& name, std::optional<Json> arguments = std::nullopt);
    bool pushNamedAndRemoveAll(const QString& name, std::optional<Json> arguments = std::nullopt);
    // Pushes a page that no route names (stand-alone pages such as previews).
    void push(QWidget* page, const QString& name = {});
    // Removes the top page; the last page is never popped.
    bool pop();

    QWidget* currentPage() const;
    QString currentRouteName() const;
    QStringList routeNames() const; // bottom to top
    int depth() const { return int(m_stack.size()); }
    bool canPop() const { return m_stack.size() > 1; }

    static Navigator* of(const QWidget* widget);
    static QString routeName(const QWidget* page);
    static bool isMounted(const QObject* page);
    template <typename T>
    static bool isMounted(const QPointer<T>& page) { return page && isMounted(static_cast<const QObject*>(page.data())); }

Q_SIGNALS:
    void currentRouteChanged(const QString& name);
    // A page left the stack (popped, replaced, or removed under a new route); it is already
    // marked disposed. Compare the pointer only: the page is deleted later.
    void pageLeft(QWidget* page);

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Mode { Push, Replace, RemoveAll };
    bool open(const QString& name, std::optional<Json> arguments, Mode mode);
    void install(QWidget* page, const QString& name);
    // Runs what a page shown just now has set off, before the window paints it.
    void settleShownPage();
    void dispose(QWidget* page);
    void attachRoutes();

    RouteMap m_routes;
    RouteSource m_routeSource;
    Guard m_guard;
    UnknownRouteHandler m_unknown;
    QStackedLayout* m_layout = nullptr;
    std::vector<QPointer<QWidget>> m_stack;
    // The window whose paints wait for the layouts (see showEvent).
    QPointer<QWidget> m_window;
    QObject* m_layoutBeforePaint = nullptr;
};

} // namespace brackenloft
