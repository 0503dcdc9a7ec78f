#pragma once
// The administrator's class lookup, GET "/api/getAdminClasses": the classes this
// administrator may use, which the class drop-downs of the registers and their dialogs offer.
// Callers pick the headers their request carries and judge the reply themselves; the list
// is read from "data" alone.
//
//   auto request = lookups::fetchAdminClasses(HeaderStyle::AuthFirst);
//   const ApiReply reply = co_await std::move(request);
//   const QList<ClassOption> classes = lookups::classOptions(reply.body);
#include "core/Json.h"
#include "core/net/Api.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

// One class record as a drop-down offers it: shown by its name, chosen by its id in text form.
struct ClassOption {
    std::optional<QString> id;   // "class_id" in text form; none when missing or null
    std::optional<QString> name; // "name" in text form; none when missing or null

    // The name, or fallback when the record has none ("Unknown", "Unknown Class").
    QString nameOr(const QString& fallback) const { return name.value_or(fallback); }

    static ClassOption fromJson(const Json& record);
    // One option per element of a list of class records, in order; anything but a list
    // gives none.
    static QList<ClassOption> listFrom(const Json& records);

    bool operator==(const ClassOption&) const = default;
};

namespace lookups {

// GET /api/getAdminClasses?school_id=&admin_id= (the session record's ids, 0 when absent).
QCoro::Task<ApiReply> fetchAdminClasses(HeaderStyle style);
// The classes of a lookup reply: its "data" list; empty when "data" is missing or no list.
QList<ClassOption> classOptions(const Json& body);
// The lookup read as classOptions with no success test; nullopt after a transport failure
// or an unreadable reply, which goes to the debug console (the caller keeps what it had).
QCoro::Task<std::optional<QList<ClassOption>>> tryAdminClasses(HeaderStyle style);

} // namespace lookups
} // namespace brackenloft
