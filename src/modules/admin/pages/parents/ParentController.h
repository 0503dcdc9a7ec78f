#pragma once
// The parent register's list state beside the register page's own (page, search, busy
// state, error): the rows of the page shown as received, the three counters, the
// administrator's classes, and the local changes after an edit or a delete.
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/parents/ParentService.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class ParentController {
public:
    Json parents = Json::array();
    QList<ClassOption> classes;
    qint64 totalParents = 0;
    qint64 activeParents = 0;
    qint64 inactiveParents = 0;

    // Keeps a successful page (ParentService::readParentPage); nothing changes when it
    // raises. The number of pages.
    int applyPage(const Json& body);
    // Local delete: every row of this parent leaves the page; the total falls by one in any
    // case, and the active or inactive counter by one when a row was found (by the first
    // such row's status). The page is not refilled.
    void removeParentFromList(const QString& parentId);
    // Local edit: the first row of this parent takes every key of values (its parent_id
    // stays); the counters stay. False when no row of this parent is on the page.
    bool updateParentInList(const QString& parentId, const Json& values);

    // The class lookup; nullopt after a failure.
    static QCoro::Task<std::optional<QList<ClassOption>>> fetchClasses();
    // The whole register for the exports.
    static QCoro::Task<Json> getAllParents() { return ParentService::fetchAllParents(); }
};

} // namespace brackenloft
