#pragma once
// What the student and parent registers read from their replies and ask of the backend in
// the same way: the strict readers of a list page (a value of the wrong kind fails the load
// before anything changes), the whole register for the exports, and the forced password
// reset to the default.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft::registers {

// The value under key as text: a text as it is, any other value in its text form; empty
// when the key is missing or null.
QString text(const Json& record, const char* key);
// "first_name", a blank and "last_name", trimmed (a missing part is empty).
QString shortName(const Json& record);
// A record is active when its "status" as text is "1"; its status word is "Active" or "Inactive".
bool isActive(const Json& record);
QString statusWord(const Json& record);

// Readers of a successful list reply of the register named by noun ("students"). Each
// raises BadReply "Invalid <noun> reply: ..." when the value is present but of another kind.
// An integer; fallback when the key is absent or null. where names it in the message.
qint64 strictInteger(const Json& object, const char* key, qint64 fallback, const QString& noun, const char* where);
// An object; an empty one when the key is absent or null.
const Json& objectOrEmpty(const Json& object, const char* key, const QString& noun);
// An object that must be there: BadReply when the key is absent or holds anything else.
const Json& requiredObject(const Json& object, const char* key, const QString& noun);
// A list; an empty one when the key is absent or null.
Json listOrEmpty(const Json& object, const char* key, const QString& noun);
// The same, taken out of an object its caller is done with (a long list is not copied).
Json listOrEmpty(Json&& object, const char* key, const QString& noun);
// "pagination"."pages", 1 when absent, held within minPages .. the largest int.
int pageCount(const Json& body, const QString& noun, int minPages);

// GET path?school_id= ("Authorization" then "Content-Type"): the whole register's "data"
// (empty when absent). Raises BadReply "Failed to fetch <noun>: <status>" unless the HTTP
// status is 200, "Failed to fetch <noun>: <message>" when a 200's "status" says it failed
// (a text other than "success", or false), and "Invalid <noun> export reply: ..." when
// "data" is no list.
QCoro::Task<Json> fetchWholeRegister(QString path, QString noun);

// POST path?school_id=&<idKey>=<id> with {"newPassword": the default reset password}: the
// decoded reply object whatever the HTTP status; a reply that is no JSON object raises
// BadReply, an empty id raises it without sending. Nothing of the request or the reply
// goes to the debug console (the reply may carry the password).
QCoro::Task<Json> resetPasswordForce(QString path, QString idKey, QString id);

} // namespace brackenloft::registers
