/*
 * Holds the rows and counters of the register page last read and mirrors edits and deletes in them
 * without another request. Rows are found by comparing parentrecord::id with the given id.
 */
#include "modules/admin/pages/parents/ParentController.h"

#include "modules/admin/pages/parents/ParentRecord.h"

namespace brackenloft {

int ParentController::applyPage(const Json& body)
{
    // Read into a local first, so an exception leaves before any field has been written.
    ParentService::ParentPage page = ParentService::readParentPage(body);
    parents = std::move(page.parents);
    totalParents = page.total;
    activeParents = page.active;
    inactiveParents = page.inactive;
    return page.pages;
}

void ParentController::removeParentFromList(const QString& parentId)
{
    // Empty means no row matched, which must differ from an inactive match: then neither status
    // counter moves.
    std::optional<bool> foundActive;
    Json kept = Json::array();
    for (const Json& row : parents) {
        if (parentrecord::id(row) == parentId) {
            if (!foundActive)
                foundActive = parentrecord::isActive(row);
            continue;
        }
        kept.push_back(row);
    }
    parents = std::move(kept);
    --totalParents;
    if (foundActive)
        --(*foundActive ? activeParents : inactiveParents);
}

bool ParentController::updateParentInList(const QString& parentId, const Json& values)
{
    for (Json& row : parents) {
        if (parentrecord::id(row) != parentId)
            continue;
        const Json* old = json::find(row, "parent_id");
        // Copied before the loop, since old points into the row that the loop overwrites. A row
        // without the key loses any "parent_id" that values brought in.
        const std::optional<Json> id = old ? std::optional<Json>(*old) : std::nullopt;
        for (const auto& [key, value] : values.items())
            row[key] = value;
        if (id)
            row["parent_id"] = *id;
        else
            row.erase("parent_id");
        return true;
    }
    return false;
}

QCoro::Task<std::optional<QList<ClassOption>>> ParentController::fetchClasses()
{
    return lookups::tryAdminClasses(HeaderStyle::AuthFirst);
}

} // namespace brackenloft
