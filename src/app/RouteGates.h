#pragma once
// What the navigator checks before it opens a route by name, wherever the name comes from
// (a sidebar, a dashboard card, a header menu): the administrator pages that the stored
// role and position do not show in the administrator's sidebar, and the form-teacher pages,
// are refused with a red snack bar and the current page stays; a name that no route table
// holds answers with the "Coming Soon" dialog.
#include <QString>
#include <optional>

namespace brackenloft {

class Navigator;

// The refusal text for route under the stored session record; nullopt when it may open.
std::optional<QString> routeRefusal(const QString& route);
// Installs the route gates as the navigator's guard.
void installRouteGates(Navigator& navigator);
// Installs the "Coming Soon" dialog as the navigator's answer to unknown route names.
void installUnknownRouteHandler(Navigator& navigator);

} // namespace brackenloft
