#pragma once
// What the navigator checks before it opens a route by name, wherever the name comes from
// (a sidebar, a dashboard card, a header menu): the administrator pages that the stored
// role and position do not show in the administrator's sidebar, and the form-teacher pages,
// are refused with a red snack bar and the current page stays; a name that no route table
// holds opens the route it stands for (routeAlias) or answers with the "Coming Soon" dialog.
#include <QString>
#include <optional>

namespace brackenloft {

class Navigator;

// The refusal text for route under the stored session record; nullopt when it may open.
std::optional<QString> routeRefusal(const QString& route);
// Installs the route gates as the navigator's guard.
void installRouteGates(Navigator& navigator);
// Names some screens push that no route table holds but another route answers (the
// welcome card's "/attendance-report" opens "/admin-attendance", its "/class-performance"
// "/admin-students-academic-insight"); nullopt for any other.
std::optional<QString> routeAlias(const QString& name);
// Installs the navigator's answer to unknown route names: a name of the alias table opens
// its route above the current page; any other answers with the "Coming Soon" dialog.
void installUnknownRouteHandler(Navigator& navigator);

} // namespace brackenloft
