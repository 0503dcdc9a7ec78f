#pragma once
// The reading side of the teacher and student dashboards: their reads go out side by side
// and count only when every one answered 200 with a JSON object; the helpers below read
// the reply values the way both pages show them.
#include "core/Http.h"
#include "core/Json.h"

#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace brackenloft::dashboard {

// A reply value of a kind the page cannot use.
class ReplyShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the diagnostic for a reply whose status is not 200.
using StatusLogger = std::function<void(const QString& url, int status)>;

// Sends every request at once and waits for all of them. Then, in request order, the first
// request that could not be made throws its error and the first status other than 200 is
// logged and throws; a body that is not a JSON object throws ReplyShapeError. Otherwise
// gives the decoded bodies in request order.
QCoro::Task<std::vector<Json>> fetchAll(std::vector<HttpRequest> requests, StatusLogger logStatus);

// Text of a value shown in a label: missing and null give "", a string itself, anything
// else its text form (12 -> "12").
QString textOf(const Json& object, std::string_view key);
// The objects of the list under key; missing or null give an empty list; another kind, or
// an entry that is not an object, throws ReplyShapeError.
QList<Json> objectList(const Json& object, std::string_view key);
// Whether the reply's "status" is the text "success".
bool isSuccess(const Json& reply);

} // namespace brackenloft::dashboard
