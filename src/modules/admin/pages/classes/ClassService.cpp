/*
 * Turns the operations on classes, class categories and sections into HTTP requests, and reads the
 * list replies. The fetch, add, update and delete methods build a path and perhaps a body, then
 * pass them to a few local helpers that add the school id and choose the header style. They return
 * the reply undecided: the caller checks whether it succeeded and only then hands the body to
 * readClassPage or readCategories, which throw BadReply on an unexpected shape. No state is kept
 * between calls.
 */
#include "modules/admin/pages/classes/ClassService.h"

#include "core/Session.h"

#include <algorithm>
#include <limits>

namespace brackenloft {

namespace {

// The school id is taken from the session on each call and not cached, so a request always carries
// the id current when it is built.
Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// The reads and deletes carry "Authorization" alone, the list and the writes with a body
// "Authorization" then "Content-Type".
QCoro::Task<ApiReply> getList(QString path)
{
    return api::get(std::move(path), schoolQuery(), HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> sendJson(QByteArray method, QString path, Json body)
{
    return api::sendJson(std::move(method), std::move(path), std::move(body), HeaderStyle::AuthFirst, schoolQuery());
}

QCoro::Task<ApiReply> sendDelete(QString path)
{
    return api::del(std::move(path), schoolQuery(), HeaderStyle::AuthOnly);
}

// Returns a pointer into body, valid only as long as body itself; a key that is missing or holds
// something other than an object throws.
const Json* requireObject(const Json& body, const char* key)
{
    const Json* v = json::find(body, key);
    if (!v || !v->is_object())
        throw BadReply(QStringLiteral("Invalid classes reply: \"%1\" is missing").arg(QLatin1String(key)));
    return v;
}

} // namespace

QCoro::Task<ApiReply> ClassService::fetchClasses(int page, QString search)
{
    Query query = schoolQuery();
    // The limit is the same pageSize that the classes page uses to number its rows, so the two
    // must change together.
    query.add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getClasses"), std::move(query), HeaderStyle::AuthFirst);
}

// Checks all three parts before filling the result, so a caller gets either a complete page or an
// exception. The rows are copied, and the result may outlive body.
ClassService::ClassPage ClassService::readClassPage(const Json& body)
{
    const Json* data = json::find(body, "data");
    if (!data || !data->is_array())
        throw BadReply(QStringLiteral("Invalid classes reply: \"data\" is not a list"));
    const Json& stats = *requireObject(body, "statistics");
    const Json& pagination = *requireObject(body, "pagination");
    ClassPage page;
    page.classes = *data;
    page.active = json::integer(stats, "active_classes", 0);
    page.inactive = json::integer(stats, "inactive_classes", 0);
    // The presence of the key decides, not its value: a "total_classes" of 0 is kept as 0, and the
    // pagination total is used only when the key is absent.
    page.total = json::has(stats, "total_classes") ? json::integer(stats, "total_classes", 0)
                                                   : json::integer(pagination, "total", 0);
    // Page numbers stay within what an int holds: a larger one would wrap to 0 or below.
    page.pages = int(std::clamp<qint64>(json::integer(pagination, "pages", 1), 1, std::numeric_limits<int>::max()));
    // The lower bound matters too: a page of 0 becomes 1, so a row offset of (page - 1) * pageSize
    // cannot be negative.
    page.page = int(std::clamp<qint64>(json::integer(pagination, "page", 1), 1, std::numeric_limits<int>::max()));
    return page;
}

QCoro::Task<ApiReply> ClassService::fetchSections()
{
    return getList(QStringLiteral("/api/getSections"));
}

// Section and category are taken as Json, not as text, so that a caller can pass null for "nothing
// chosen". Without a subjectCategory the key is still sent, with an empty string.
Json ClassService::classFields(const QString& name, const QString& description, const Json& section,
                               const Json& category, const QString& subjectCategory)
{
    Json fields = Json::object();
    fields["name"] = json::toStd(name);
    fields["description"] = json::toStd(description);
    fields["section"] = section;
    fields["category"] = category;
    fields["subject_category"] = json::toStd(subjectCategory);
    return fields;
}

// This endpoint takes a list, so the single class is wrapped in an array; updateClass sends the
// bare object.
QCoro::Task<ApiReply> ClassService::addClass(Json fields)
{
    Json body = Json::array();
    body.push_back(std::move(fields));
    return sendJson("POST", QStringLiteral("/api/addClass"), std::move(body));
}

QCoro::Task<ApiReply> ClassService::updateClass(QString classId, Json fields)
{
    // Without an id the path would end at "/api/editClass/" and name no class, so the call is
    // refused before a request is built.
    if (classId.isEmpty())
        return api::refuse(QStringLiteral("the class has no id"));
    return sendJson("PUT", QStringLiteral("/api/editClass/") + segment(classId), std::move(fields));
}

QCoro::Task<ApiReply> ClassService::deleteClass(QString classId)
{
    if (classId.isEmpty())
        return api::refuse(QStringLiteral("the class has no id"));
    return sendDelete(QStringLiteral("/api/deleteClass/") + segment(classId));
}

QCoro::Task<ApiReply> ClassService::fetchCategories()
{
    return getList(QStringLiteral("/api/getClassCategories"));
}

// Gives a copy of the list, independent of the reply. An empty list is a valid result; only a
// missing or differently typed "data" throws.
Json ClassService::readCategories(const Json& body)
{
    const Json* data = json::find(body, "data");
    if (!data || !data->is_array())
        throw BadReply(QStringLiteral("Invalid categories reply: \"data\" is not a list"));
    return *data;
}

// The name is sent exactly as given; trimming it and turning down an empty one is up to the
// caller. As with addClass, the one item travels in an array.
QCoro::Task<ApiReply> ClassService::addCategory(QString name)
{
    Json item = Json::object();
    item["category_name"] = json::toStd(name);
    Json body = Json::array();
    body.push_back(std::move(item));
    return sendJson("POST", QStringLiteral("/api/addClassCategory"), std::move(body));
}

// Only the name can change, and the body is a bare object instead of the array that addCategory
// sends.
QCoro::Task<ApiReply> ClassService::updateCategory(QString categoryId, QString name)
{
    if (categoryId.isEmpty())
        return api::refuse(QStringLiteral("the category has no id"));
    Json item = Json::object();
    item["category_name"] = json::toStd(name);
    return sendJson("PUT", QStringLiteral("/api/editClassCategory/") + segment(categoryId), std::move(item));
}

QCoro::Task<ApiReply> ClassService::deleteCategory(QString categoryId)
{
    // The same guard as for classes: an empty id would leave a path that names no category.
    if (categoryId.isEmpty())
        return api::refuse(QStringLiteral("the category has no id"));
    return sendDelete(QStringLiteral("/api/deleteClassCategory/") + segment(categoryId));
}

} // namespace brackenloft
