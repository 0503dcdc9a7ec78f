#pragma once
// What the fee pages share: their money texts, the invoice date cell, the frame values they
// hand the administrator frame, and how a load that got no readable reply is told.
#include "core/Json.h"
#include "core/net/Api.h"
#include "ui/frame/PageFrame.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

namespace feekit {

// The value under key, or null when object is no object or lacks it.
const Json& field(const Json& object, const char* key);

// "₦" + "#,###": whole naira, 0 as "₦0" (fee structures, generated invoices).
QString wholeNaira(const Json& value);
// "₦" + "#,###.00": 1000 as "₦1,000.00", 0.5 as "₦.50", 0 as "₦.00" (fee tracker).
QString trackerNaira(double amount);
// "₦" + "#,##0" (payment dialog): 0 as "₦0".
QString dialogNaira(double amount);

// The date of an ISO 8601 date-time as "yyyy-MM-dd": a text with a zone ("Z", an offset) is
// read in UTC, one without as written; "-" when absent or unreadable.
QString invoiceDate(const Json& value);

// The frame values of the fee pages: adminQuietFrameState with the given counts.
FrameState frameState(const QString& title, std::function<void()> onRetry, int messages = 0, int notifications = 0);

// A load that got no readable reply (no connection, time-out, a body that is not JSON):
// the red snack bar with the kind of failure as the frame words it.
void toastLoadFailure(QWidget* page, const QString& failure);
// One request awaited: its reply, or the text of its failure (no connection, a time-out, a
// body that cannot be read), which also goes to the debug console under where.
struct Attempt {
    std::optional<ApiReply> reply;
    QString failure;
};
QCoro::Task<Attempt> attempt(QCoro::Task<ApiReply> request, QString where);

// Whether a reply could not be read: a refusal whose body is not JSON, or a 200 reply whose
// body is no JSON object.
bool unreadable(const ApiReply& reply);
// The failure text of such a reply.
QString unreadableText(const ApiReply& reply);

} // namespace feekit
} // namespace brackenloft
