#pragma once
// The signed-in teacher's own staff record: read it, write the profile or the bank fields,
// change the password, and the school's list of banks. Every request carries school_id and
// staff_id (getBanks: school_id) and "Authorization" before "Content-Type".
#include "core/Json.h"
#include "core/net/Api.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft::staffaccount {

// GET /api/staff-details; the body is read before the status (BadReply when it is not JSON).
QCoro::Task<ApiReply> fetchStaffDetails();

// The staff record as both account pages read it: "data" when the read succeeded; else the
// reply's "message" (empty when none) for a refusal, or failure (the error's text) when the
// request failed or the body is no JSON.
struct StaffRead {
    std::optional<Json> data;
    QString message;
    QString failure;
};
// Never raises; the failure is written to the debug console under where.
QCoro::Task<StaffRead> readStaffDetails(QString where);
// POST /api/update-staff-details with body; the body is read before the status.
QCoro::Task<ApiReply> updateStaffDetails(Json body);
// POST /api/updateStaffPassword with {"currentPassword", "newPassword"}; nothing of it is logged.
QCoro::Task<ApiReply> updatePassword(QString currentPassword, QString newPassword);
// GET /api/getBanks
QCoro::Task<ApiReply> fetchBanks();

// HTTP 200 and "success" the boolean true.
bool succeeded(const ApiReply& reply);
// The text form of "data"'s key, or fallback when the record lacks it (or holds null).
QString detail(const Json& data, std::string_view key, const QString& fallback = QString());

// The e-mail rule of the profile form: ASCII word characters, hyphens and dots before the
// "@", dotted labels after it, the last one of two to four characters.
bool isEmailAddress(const QString& trimmed);
// Exactly ten ASCII digits.
bool isNuban(const QString& trimmed);

// The bank list as offered: records keyed by their trimmed "bank_name" (a later record
// replaces an earlier one in its place), sorted by "bank_name" as received, by UTF-16 code
// units.
QList<Json> bankList(const Json& records);

} // namespace brackenloft::staffaccount
