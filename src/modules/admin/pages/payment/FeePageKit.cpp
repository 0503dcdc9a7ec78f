/*
 * Turns backend values into the texts the fee pages show, and a request that may throw into a
 * value a caller can test. attempt() yields either a reply or a failure text; unreadable() then
 * tells whether a reply's body can be used, and unreadableText() words the refusal in the same
 * kind of text that toastLoadFailure() sorts.
 */
#include "modules/admin/pages/payment/FeePageKit.h"

#include "core/Log.h"
#include "core/format/Money.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/ErrorType.h"
#include "ui/register/RegisterPage.h"

#include <QDateTime>

namespace brackenloft::feekit {

const Json& field(const Json& object, const char* key)
{
    // Returned by reference, so the shared null has to outlive the call.
    static const Json none;
    const Json* v = json::find(object, key);
    return v ? *v : none;
}

QString wholeNaira(const Json& value)
{
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,###");
    return formatMoney(toNum(value), format);
}

QString trackerNaira(double amount)
{
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,###.00");
    return formatMoney(amount, format);
}

QString dialogNaira(double amount)
{
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,##0");
    return formatMoney(amount, format);
}

QString invoiceDate(const Json& value)
{
    if (!value.is_string())
        return QStringLiteral("-");
    const QString text = json::toQString(value.get<std::string>()).trimmed();
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        return QStringLiteral("-");
    // A zoned reading ("Z", an offset) is written in UTC; an unzoned one as written.
    if (when.timeSpec() != Qt::LocalTime)
        when = when.toUTC();
    // "2024-03-01T00:30:00+01:00" becomes 23:30 UTC of the day before and gives "2024-02-29";
    // without the offset it gives "2024-03-01".
    return when.date().toString(QStringLiteral("yyyy-MM-dd"));
}

FrameState frameState(const QString& title, std::function<void()> onRetry, int messages, int notifications)
{
    FrameState s = adminQuietFrameState(title, std::move(onRetry));
    s.messageCount = messages;
    s.notificationCount = notifications;
    return s;
}
void toastLoadFailure(QWidget* page, const QString& failure)
{
    showToast(page, errorTypeText(getErrorType(failure)), ToastOptions::error());
}

// On a std::exception reply stays empty, so test it before use. The arguments are taken by value
// because they must live through the suspension.
QCoro::Task<Attempt> attempt(QCoro::Task<ApiReply> request, QString where)
{
    Attempt out;
    try {
        ApiReply reply = co_await std::move(request);
        out.reply = std::move(reply);
    } catch (const std::exception& e) {
        out.failure = QString::fromUtf8(e.what());
        log::exception(where, out.failure);
    }
    co_return out;
}

// An array with status 200 counts as unreadable, while with status 404 it does not.
bool unreadable(const ApiReply& reply)
{
    return reply.status == 200 ? !reply.body.is_object() : reply.body.is_null();
}

QString unreadableText(const ApiReply& reply)
{
    return reply.status == 200 ? QStringLiteral("FormatException: the reply is not a JSON object")
                               : QStringLiteral("Server error %1").arg(reply.status);
}

} // namespace brackenloft::feekit
