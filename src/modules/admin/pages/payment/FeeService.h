#pragma once
// The backend calls of the fee pages: fee structures, fee generation, parents' fees and the
// lump-sum payment, generated invoices and their tracking. Each returns the decoded reply;
// the pages judge it by their own success tests. Reads carry "Authorization" alone, the JSON
// writes "Authorization" then "Content-Type". Transport failures raise HttpError; a body that
// is not JSON raises BadReply where the page reads the body (a status-200 reply of a read; the
// generation and the payment at any status), and is no body where the status alone decides
// (the fee structure's and the invoices' saves and deletes).
#include "core/Json.h"
#include "core/net/Api.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

// The filters of the invoice list and of the fee tracker, as they stand on screen.
struct InvoiceFilter {
    QString search;
    QString className;
    QString term;
    QString academicYear;
    QString status; // the tracker's payment status; empty for "All" or none
};

class FeeService {
public:
    // Fee structures.
    static QCoro::Task<ApiReply> fetchFees(int page, QString search);
    // POST /api/addFee: a list holding one {"class_id", "fee_type", "amount"}.
    static QCoro::Task<ApiReply> addFee(qint64 classId, QString feeType, double amount);
    // PUT /api/editFee/<fee id as received>: the object alone.
    static QCoro::Task<ApiReply> editFee(Json feeId, qint64 classId, QString feeType, double amount);
    static QCoro::Task<ApiReply> deleteFee(qint64 feeId);
    static Json feeBody(qint64 classId, const QString& feeType, double amount);

    // Fee generation.
    static QCoro::Task<ApiReply> fetchParentsForFees();
    static QCoro::Task<ApiReply> fetchChildren(Json parentId);
    static QCoro::Task<ApiReply> checkFeesStatus(Json parentId, QString term, QString session);
    // mode "all_parents", "parent_children" or "selected_students".
    static QCoro::Task<ApiReply> generateFees(QString mode, Json parentId, QList<qint64> studentIds, QString term,
                                              QString session);
    static QString generatePath(const QString& mode);
    static Json generateBody(const QString& mode, const Json& parentId, const QList<qint64>& studentIds,
                             const QString& term, const QString& session);

    // Fee collection.
    static QCoro::Task<ApiReply> fetchParents(int page, QString query);
    static QCoro::Task<ApiReply> fetchParentFees(qint64 parentId);
    // "currentFees" first, then each member list of a "previousFees" object, in order.
    static QList<Json> flattenFees(const Json& body);
    // The payment dialog's calls carry the token and school id it was given.
    static QCoro::Task<ApiReply> fetchPaymentHistory(QString token, qint64 schoolId, qint64 parentId);
    static QCoro::Task<ApiReply> sendLumpSum(QString token, qint64 schoolId, Json lines);

    // Generated invoices and the tracker (form-encoded queries: a space goes as "+").
    static QCoro::Task<ApiReply> fetchGeneratedInvoices(int page, InvoiceFilter filter);
    static QCoro::Task<ApiReply> fetchTrackedPayments(int page, InvoiceFilter filter);
    static QCoro::Task<ApiReply> updateInvoiceAmount(qint64 paymentId, double amount);
    static QCoro::Task<ApiReply> deleteInvoice(qint64 paymentId);
};

} // namespace brackenloft
