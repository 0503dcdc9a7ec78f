#pragma once
// Reads that go out side by side and count only together, as the teacher's and the
// student's dashboards make them: every read must answer HTTP 200 with a JSON object or
// the whole batch fails. With them the two readers those pages apply to such replies.
#include "core/net/Api.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <string_view>
#include <vector>

namespace brackenloft::api {

// Writes the diagnostic for a reply whose status is not 200 (its full URL and status).
using RefusalLogger = std::function<void(const QString& url, int status)>;

// Sends a GET for every path at once (api::get, each with query and the headers of style)
// and waits for all. Then, in path order, the first request that could not be made throws
// its error and the first status other than 200 goes to onRefused and throws; a body that
// is not a JSON object throws BadReply. Otherwise gives the replies in path order.
QCoro::Task<std::vector<ApiReply>> getAll(QStringList paths, Query query, HeaderStyle style, RefusalLogger onRefused);

// Text of a reply value shown in a label: missing and null give "", a string itself,
// anything else its text form (12 -> "12").
QString textOf(const Json& object, std::string_view key);
// Whether object holds key with a value other than null.
bool holds(const Json& object, std::string_view key);
// The objects of the list under key; missing or null give an empty list; another kind, or
// an entry that is not an object, throws BadReply.
QList<Json> objectList(const Json& object, std::string_view key);

} // namespace brackenloft::api
