/*
 * Wraps the staff endpoints as coroutines and holds the rules the two account pages share for
 * judging replies, checking text and preparing the bank list. A page calls readStaffDetails, which
 * awaits fetchStaffDetails and sorts the outcome into data, refusal message or failure text, so
 * its caller needs no try block. The other requests hand back the plain reply and let exceptions
 * through to the caller. Apart from the compiled e-mail pattern, nothing is kept between calls.
 */
#include "modules/teacher/pages/account/StaffAccountService.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/TeacherLookups.h"

#include <QRegularExpression>

#include <algorithm>

namespace brackenloft::staffaccount {

QCoro::Task<ApiReply> fetchStaffDetails()
{
    return api::get(QStringLiteral("/api/staff-details"), lookups::teacherQuery(), HeaderStyle::AuthFirst,
                    ReplyRule::DecodeFirst);
}

QCoro::Task<StaffRead> readStaffDetails(QString where)
{
    StaffRead read;
    try {
        QCoro::Task<ApiReply> request = fetchStaffDetails();
        const ApiReply reply = co_await std::move(request);
        if (succeeded(reply))
            read.data = json::object(reply.body, "data");
        else
            read.message = reply.message(QString());
    } catch (const std::exception& e) {
        read.failure = QString::fromUtf8(e.what());
    }
    if (!read.failure.isEmpty())
        log::exception(where, read.failure);
    co_return read;
}

QCoro::Task<ApiReply> updateStaffDetails(Json body)
{
    return api::sendJson(QByteArrayLiteral("POST"), QStringLiteral("/api/update-staff-details"), std::move(body),
        HeaderStyle::AuthFirst, lookups::teacherQuery(), ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> updatePassword(QString currentPassword, QString newPassword)
{
    Json body {{"currentPassword", json::toStd(currentPassword)}, {"newPassword", json::toStd(newPassword)}};
    return api::sendJsonQuiet(QByteArrayLiteral("POST"), QStringLiteral("/api/updateStaffPassword"), std::move(body),
        HeaderStyle::AuthFirst, lookups::teacherQuery());
}

QCoro::Task<ApiReply> fetchBanks()
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return api::get(QStringLiteral("/api/getBanks"), std::move(query), HeaderStyle::AuthFirst);
}

bool succeeded(const ApiReply& reply)
{
    // The flag is looked up only on status 200 and must be a real boolean: {"success": 1} and
    // {"success": "true"} both count as failure.
    const Json* success = reply.status == 200 ? json::find(reply.body, "success") : nullptr;
    return success && success->is_boolean() && success->get<bool>();
}

QString detail(const Json& data, std::string_view key, const QString& fallback)
{
    return json::optionalText(data, key).value_or(fallback);
}

bool isEmailAddress(const QString& trimmed)
{
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.-]+@([A-Za-z0-9_-]+\\.)+[A-Za-z0-9_-]{2,4}")));
    return rule.match(trimmed).hasMatch();
}

bool isNuban(const QString& trimmed)
{
    // The size test also rejects empty text, for which all_of alone would be true.
    return trimmed.size() == 10
        && std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QList<Json> bankList(const Json& records)
{
    // Both lists run in parallel until the sort: with "Alpha ", "Beta", "Alpha" the third record
    // finds key 0 and overwrites the first, leaving two banks. Records without a name share the
    // empty key.
    QList<QString> keys;
    QList<Json> banks;
    if (records.is_array()) {
        for (const Json& record : records) {
            const QString key = detail(record, "bank_name").trimmed();
            const qsizetype at = keys.indexOf(key);
            if (at >= 0) {
                banks[at] = record;
            } else {
                keys.append(key);
                banks.append(record);
            }
        }
    }
    std::stable_sort(banks.begin(), banks.end(), [](const Json& a, const Json& b) {
        return QString::compare(detail(a, "bank_name"), detail(b, "bank_name"), Qt::CaseSensitive) < 0;
    });
    return banks;
}

} // namespace brackenloft::staffaccount
