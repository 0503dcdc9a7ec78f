/*
 * Tests two related admin screens against a fake backend: the list of generated invoices and the
 * class fee tracker, which the failure test handles through a pointer to the former. Tests set up
 * replies, open a screen, work its filters, dialogs and pager, and compare the raw requests and
 * the shown texts. The small builders at the top make the replies, and can leave out optional
 * parts so that the fallbacks are reached. Exported statements go into a temporary documents
 * folder and are read back as PDF to check their pages and text. Where the order of answers
 * matters, replies are held or delayed and the test waits for them before it checks.
 */
#include "core/Config.h"
#include "core/documents/DocumentFile.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/AdminGeneratedInvoicesScreen.h"
#include "modules/admin/pages/payment/AdminGeneratedInvoicesTrackerScreen.h"
#include "modules/admin/pages/payment/FeePageKit.h"
#include "support/PageHarness.h"
#include "FeeTestKit.h"
#include "support/PdfReader.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/Sidebar.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/RegistryTableView.h"
#include "ui/Theme.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_generatedinvoices {

using namespace brackenloft;
using namespace testenv;
using namespace feetest;

namespace {

// The invoice list and the tracker read from different paths but share the class list that fills
// their filter.
const QString kInvoices = QStringLiteral("/api/payments/all-generated");
const QString kTracker = QStringLiteral("/api/payments/track-payments");
const QString kClasses = QStringLiteral("/api/getAdminClasses");

Json classesReply()
{
    // Any 200 will do: no "status" here.
    return Json{{"data", Json::array({Json{{"class_id", 1}, {"name", "JSS 1"}}, Json{{"class_id", 2}, {"name", "SS 2"}}})}};
}

// The id and amount are Json values so that a test can pass broken ones, such as the id "x" or the
// amount "abc".
Json invoice(const Json& id, const char* name, const Json& amount, const char* createdAt)
{
    return Json{{"payment_id", id},      {"full_student_name", name}, {"class_name", "JSS 1"},
                {"term", "First Term"},  {"academic_year", "2025-2026"}, {"fee_type", "Tuition Fee"},
                {"amount", amount},      {"payment_method", "Cash"},   {"status", "pending"},
                {"created_at", createdAt}};
}

// By default the reply is page 1 of 3, which leaves Next usable. Passing a null Json leaves the
// "pagination" key out altogether, which is not the same as sending it with a null value.
Json invoicesReply(Json rows, Json pagination = Json{{"page", 1}, {"pages", 3}})
{
    Json r{{"status", "success"}, {"data", rows}};
    if (!pagination.is_null())
        r["pagination"] = pagination;
    return r;
}

// A null status leaves out computed_status, so the screen has to supply its own word. The status
// inside "items" is a separate value and stays "paid" whatever is passed. The paid amount is text
// on purpose, and the time lies half an hour past midnight at +01:00, so its UTC date is the day
// before.
Json trackerRow(const char* name, const Json& status)
{
    Json r{{"full_student_name", name}, {"class_name", "JSS 1"}, {"total_fee", 1000}, {"amount_paid", "250.5"},
           {"balance_due", 749.5},      {"created_at", "2025-03-05T00:30:00+01:00"}, {"term", "First Term"},
           {"academic_year", "2025-2026"},
           {"items", Json::array({Json{{"fee_type", "Tuition Fee"}, {"status", "paid"}, {"amount", 1000}}})}};
    if (!status.is_null())
        r["computed_status"] = status;
    return r;
}

// The three metrics cover a number, a number as text and a text that is no number; the tracker
// shows them as ₦5,000.00, ₦.50 and ₦.00. With metrics set to false the key is left out, and the
// screen must then keep the totals it has.
Json trackerReply(Json rows, bool metrics = true)
{
    Json r{{"status", "success"}, {"data", rows}, {"pagination", {{"page", 1}, {"pages", 1}}}};
    if (metrics)
        r["metrics"] = {{"total_generated", 5000}, {"total_paid", "0.5"}, {"total_outstanding", "x"}};
    return r;
}

// The text must match an entry exactly. For a text that isn't in the box findText gives -1, and
// the box ends up with nothing chosen instead of reporting an error.
void choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

} // namespace

// Holds the temporary documents folder as a member, so one folder lasts for the whole run and is
// removed with the test object.
class TestGeneratedInvoices : public BackendTest {
    Q_OBJECT
    QTemporaryDir documents;
    // Sends exports to the temporary folder. Its files stay from one case to the next, so a new
    // case that exports the same scope as an existing one would change which of them gets the
    // numbered file name.
    void resetCase() override
    {
        seedAdmin();
        config().documentsPath = documents.path();
    }

private Q_SLOTS:
    // Pairs a created_at text with the day that should be shown for it.
    void datesAndMoney_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("date");
        QTest::newRow("utc") << "2025-03-04T23:30:00.000Z" << "2025-03-04";
        // Half past midnight at one hour ahead of UTC is 23:30 UTC on the day before, so the 5th
        // becomes the 4th.
        QTest::newRow("offset") << "2025-03-05T00:30:00+01:00" << "2025-03-04";
        // A time without a zone keeps its own day.
        QTest::newRow("no zone") << "2025-03-04T23:30:00" << "2025-03-04";
        // A text that can't be read as a date gives a dash and not an error.
        QTest::newRow("unreadable") << "yesterday" << "-";
    }
    // Only the first comparison depends on the data row; the others check fixed inputs and simply
    // repeat with each row.
    void datesAndMoney()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, date);
        QCOMPARE(feekit::invoiceDate(Json(json::toStd(createdAt))), date);
        QCOMPARE(feekit::invoiceDate(Json()), QStringLiteral("-"));
        // Invoice amounts are rounded to whole naira, so 999.6 gives 1,000, and a text that is no
        // number counts as 0.
        QCOMPARE(feekit::wholeNaira(Json(999.6)), QStringLiteral("₦1,000"));
        QCOMPARE(feekit::wholeNaira(Json("abc")), QStringLiteral("₦0"));
        QCOMPARE(feekit::trackerNaira(1000), QStringLiteral("₦1,000.00"));
        // The tracker's format has two decimals and no zero before the point: 0.5 reads ₦.50 and 0
        // reads ₦.00. The PDF writes the same amounts with the leading zero.
        QCOMPARE(feekit::trackerNaira(0.5), QStringLiteral("₦.50"));
        QCOMPARE(feekit::trackerNaira(0), QStringLiteral("₦.00"));
    }

    // Goes through the opening reads, the filters with paging, the reset, and a reply without
    // pagination. The second row carries an unreadable amount and date to show the fallbacks in
    // the table.
    void invoicesOpenAndFilter()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kInvoices,
                   FakeReply::json(invoicesReply(Json::array({invoice(31, "Chidi Obi", 15000, "2025-03-04T23:30:00.000Z"),
                                                              invoice("x", "Ada", "abc", "bad")}))));
        auto* s = w.openLoaded<AdminGeneratedInvoicesScreen>(QStringLiteral("/admin-generated-fees"));
        QVERIFY(s);
        // Opening must ask for the classes and the list exactly once each.
        QCOMPARE(backend.count("GET", kClasses), 1);
        QCOMPARE(backend.requestsTo("GET", kClasses).first().rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(backend.count("GET", kInvoices), 1);
        const RecordedRequest list = backend.requestsTo("GET", kInvoices).first();
        // Filters that are not set still go out, as empty parameters.
        QCOMPARE(list.rawQuery, QByteArray("school_id=3&page=1&search=&class_name=&term=&academic_year="));
        QCOMPARE(apiHeaderNames(list), QList<QByteArray>{"Authorization"});
        QCOMPARE(s->frame()->state().pageTitle, QStringLiteral("Generated Invoices"));
        // Only the two received classes are listed. There is no entry for "all"; having nothing
        // chosen plays that part.
        QCOMPARE(s->classFilter()->count(), 2);
        // The sessions are built around the current year. In 2025 the first entry would be
        // 2023-2024 and the third 2025-2026.
        const int y = QDate::currentDate().year();
        QCOMPARE(s->yearFilter()->itemText(0), QStringLiteral("%1-%2").arg(y - 2).arg(y - 1));
        QCOMPARE(s->yearFilter()->itemText(2), QStringLiteral("%1-%2").arg(y).arg(y + 1));
        QCOMPARE(s->table()->cellText(0, 0), QStringLiteral("Chidi Obi"));
        QCOMPARE(s->table()->cellText(0, 4), QStringLiteral("₦15,000"));
        QCOMPARE(s->table()->cellText(0, 5), QStringLiteral("2025-03-04"));
        // The amount "abc" shows as zero and the date "bad" as a dash; the row itself is kept.
        QCOMPARE(s->table()->cellText(1, 4), QStringLiteral("₦0"));
        QCOMPARE(s->table()->cellText(1, 5), QStringLiteral("-"));
        QCOMPARE(s->pager()->text(), QStringLiteral("Page 1 of 3"));

        // A selection goes with the next fetch, applied or not; form-encoded.
        backend.clear();
        choose(s->classFilter(), QStringLiteral("SS 2"));
        choose(s->termFilter(), QStringLiteral("Second Term"));
        QTest::keyClicks(s->searchField(), QStringLiteral("Chidi Obi"));
        // Next is used here and not "Apply", so the choices above have never been applied when the
        // request goes out.
        click(s->pager()->nextButton());
        QVERIFY(backend.waitForRequest("GET", kInvoices, 1));
        // The page is 1 + 1 = 2, and spaces go out as plus signs in all three values. The session
        // was left alone and stays empty.
        QCOMPARE(backend.requestsTo("GET", kInvoices).last().rawQuery,
                 QByteArray("school_id=3&page=2&search=Chidi+Obi&class_name=SS+2&term=Second+Term&academic_year="));
        // Still a single request: choosing from the boxes and typing sent nothing on their own.
        QTRY_COMPARE(backend.count("GET", kInvoices), 1);
        // Reset both clears the fields and fetches page 1 at once, with no click on "Apply".
        click(s->resetButton());
        QVERIFY(backend.waitForRequest("GET", kInvoices, 2));
        QCOMPARE(backend.requestsTo("GET", kInvoices).last().rawQuery, QByteArray("school_id=3&page=1&search=&class_name=&term=&academic_year="));
        QVERIFY(s->searchField()->text().isEmpty());
        // Index -1 means that no entry is chosen, the state the filter starts in.
        QCOMPARE(s->classFilter()->currentIndex(), -1);

        // Without pagination: page 1 of 1, every arrow off.
        backend.on("GET", kInvoices, FakeReply::json(invoicesReply(Json::array(), Json())));
        click(s->applyButton());
        // An empty table shows that the reply has been taken in, so the pager can be checked after
        // it without waiting.
        QTRY_COMPARE(s->table()->rowCount(), 0);
        QCOMPARE(s->pager()->text(), QStringLiteral("Page 1 of 1"));
        QVERIFY(!s->pager()->nextButton()->isEnabled());
        QVERIFY(!s->pager()->firstButton()->isEnabled());
    }

    // Takes one good record through view, edit and delete, and uses a second one, with the id "x",
    // to check that a delete without a usable id is refused.
    void viewEditDelete()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kInvoices, FakeReply::json(invoicesReply(Json::array({invoice(31, "Chidi Obi", 15000, "2025-03-04T23:30:00.000Z"),
                                                                               invoice("x", "Ada", 1, "2025-01-01")}))));
        auto* s = w.openLoaded<AdminGeneratedInvoicesScreen>(QStringLiteral("/admin-generated-fees"));
        QVERIFY(s);
        ModalDialog* v = s->showViewDialog(s->records()[0]);
        QCOMPARE(v->titleLabel()->text(), QStringLiteral("Fee Payment Details"));
        // The dialog shows the creation time just as it was received, where the table shows only
        // the day.
        QVERIFY(hasText(v, QStringLiteral("2025-03-04T23:30:00.000Z")));
        QVERIFY(hasText(v, QStringLiteral("First Term / 2025-2026")));
        // Closes the view before the edit dialog opens, so that later checks of the top dialog
        // don't find it.
        v->done(ModalDialog::Rejected);

        backend.clear();
        // The queued 500 meets the first save that is really sent; later saves get the standing
        // success.
        backend.enqueue("PUT", QStringLiteral("/api/payments/updateFee/31"), FakeReply::json(Json{{"status", "error"}}, 500));
        backend.on("PUT", QStringLiteral("/api/payments/updateFee/31"), FakeReply::json(Json{{"status", "success"}}));
        QPointer<FormDialog> e = s->showEditDialog(s->records()[0]);
        auto* field = e->findChild<QLineEdit*>();
        // The field starts with the plain number, without the currency sign or the comma that the
        // table shows.
        QCOMPARE(field->text(), QStringLiteral("15000"));
        // Empty, with a thousands comma, and negative: each must keep the dialog open and send
        // nothing.
        for (const QString& bad : {QString(), QStringLiteral("15,000"), QStringLiteral("-5")}) {
            // setText doesn't pass through a validator as typing would, so it is the save step
            // that has to refuse these values.
            field->setText(bad);
            click(e->saveButton());
            // Gives a wrongly sent request time to arrive before the count is taken below.
            QTest::qWait(30);
            QVERIFY(e->isOpen());
        }
        QCOMPARE(backend.count("PUT", QStringLiteral("/api/payments/updateFee/31")), 0);
        // The text 999.50 is accepted and goes out as the number 999.5.
        field->setText(QStringLiteral("999.50"));
        click(e->saveButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Update failed"));
        QVERIFY(e->isOpen());
        // After a failed save the field keeps the text as typed, and not the number made from it.
        QCOMPARE(field->text(), QStringLiteral("999.50"));
        QCOMPARE(backend.count("PUT", QStringLiteral("/api/payments/updateFee/31")), 1);
        const RecordedRequest put = backend.requestsTo("PUT", QStringLiteral("/api/payments/updateFee/31")).first();
        QCOMPARE(put.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(put), (QList<QByteArray>{"Authorization", "Content-Type"}));
        // An edit sends the amount alone; the record is named by the id in the path.
        QCOMPARE(put.body, QByteArray("{\"amount\":999.5}"));
        // Zero is allowed, though a negative amount and an empty field are not.
        field->setText(QStringLiteral("0"));
        click(e->saveButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Fee updated successfully"));
        QTRY_VERIFY(!e || !e->isOpen());
        // The failed save and the good one make two; none of the three refused values was sent.
        QCOMPARE(backend.count("PUT", QStringLiteral("/api/payments/updateFee/31")), 2);
        QCOMPARE(backend.requestsTo("PUT", QStringLiteral("/api/payments/updateFee/31")).last().body, QByteArray("{\"amount\":0.0}"));

        // The id "x" is no number, so the delete ends in a toast before a dialog is shown or a
        // request is sent.
        s->confirmDelete(s->records()[1]);
        QTRY_COMPARE(toastText(s), QStringLiteral("Invalid record ID"));
        QVERIFY(!ModalDialog::topDialog(s));

        backend.on("DELETE", QStringLiteral("/api/deleteGeneratedFee/31"), FakeReply::json(Json{{"status", "success"}}));
        s->confirmDelete(s->records()[0]);
        QTRY_VERIFY(ModalDialog::topDialog(s));
        ModalDialog* c = ModalDialog::topDialog(s);
        // The question repeats the record's details so that the right one can be recognised. The
        // amount has the whole naira form of the table.
        QCOMPARE(c->messageLabel()->text(),
                 QStringLiteral("Are you sure you want to delete this invoice?\n\nStudent: Chidi Obi\nFee Type: Tuition Fee\n"
                                "Amount: ₦15,000\nTerm: First Term\nYear: 2025-2026\n\nThis action cannot be undone."));
        click(c->button(QStringLiteral("Delete")));
        QTRY_COMPARE(toastText(s), QStringLiteral("Fee deleted successfully"));
        // A delete the connection drops unanswered says so.
        backend.on("DELETE", QStringLiteral("/api/deleteGeneratedFee/31"), FakeReply::closed());
        s->confirmDelete(s->records()[0]);
        QTRY_VERIFY(ModalDialog::topDialog(s));
        click(ModalDialog::topDialog(s)->button(QStringLiteral("Delete")));
        QTRY_COMPARE(toastText(s), QStringLiteral("Failed to delete fee"));
        // Both deletes reached the backend, so the failure above comes from the dropped connection
        // and not from a refusal on the screen.
        QCOMPARE(backend.count("DELETE", QStringLiteral("/api/deleteGeneratedFee/31")), 2);
        const RecordedRequest del = backend.requestsTo("DELETE", QStringLiteral("/api/deleteGeneratedFee/31")).first();
        QCOMPARE(del.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(del), QList<QByteArray>{"Authorization"});
    }

    // A status of 200 stands for a reply that arrives but is not JSON; the other codes stand for a
    // refusal.
    void listFailures_data()
    {
        QTest::addColumn<bool>("tracker");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // empty: nothing shown
        // The two screens differ here: a refusal leaves the invoice list silent, while the tracker
        // names the status code.
        QTest::newRow("invoices, refused") << false << 403 << QString();
        // The expected text is only the beginning of the message; what follows it is left open,
        // which is why the test compares with startsWith.
        QTest::newRow("invoices, not json") << false << 200 << "Failed to load: ";
        QTest::newRow("tracker, refused") << true << 500 << "Server error status code: 500";
        QTest::newRow("tracker, not json") << true << 200 << "Failed to load payments: ";
    }
    // Failures as each page words them; a later good load clears them.
    void listFailures()
    {
        QFETCH(bool, tracker);
        QFETCH(int, status);
        QFETCH(QString, error);
        PageHarness w;
        const QString path = tracker ? kTracker : kInvoices;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        if (status == 200)
            backend.on("GET", path, FakeReply::text("<html>", 200));
        else
            backend.on("GET", path, FakeReply::json(Json{{"status", "error"}}, status));
        // Both screens are used through the same type, so the checks below are written once.
        AdminGeneratedInvoicesScreen* s =
            tracker ? w.openLoaded<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker"))
                    : w.openLoaded<AdminGeneratedInvoicesScreen>(QStringLiteral("/admin-generated-fees"));
        QVERIFY(s);
        QVERIFY(s->errorMessage().startsWith(error));
        // The overlay must be up exactly when the data row expects a text.
        QCOMPARE(s->frame()->isErrorOverlayVisible(), !error.isEmpty());
        // The good reply has to fit the screen under test, as the two read differently shaped
        // rows.
        backend.on("GET", path, FakeReply::json(tracker ? trackerReply(Json::array({trackerRow("Ada", "Paid")}))
                                                        : invoicesReply(Json::array({invoice(1, "Ada", 1, "")}))));
        // Retries through the frame's callback, which must fetch the list anew and clear both the
        // message and the overlay.
        s->frame()->state().onRetry();
        QTRY_COMPARE(s->records().size(), 1);
        QVERIFY(s->errorMessage().isEmpty());
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
    }

    // Covers the tracker from before its first reply to the breakdown of one student. The four
    // rows differ only in name and status, and the last has no status at all.
    void trackerShowsTotalsBadgesAndBreakdown()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        // The delay of 300 ms leaves time to read the totals before the reply arrives.
        backend.on("GET", kTracker, FakeReply::delayed(FakeReply::json(trackerReply(Json::array(
                                                            {trackerRow("Ada", "Paid"), trackerRow("Bayo", "Outstanding"),
                                                             trackerRow("Chidi", "Unpaid"), trackerRow("Dele", Json())}))),
                                                        300));
        // Uses open, which leaves the load still under way, so that the starting totals can be
        // seen.
        auto* s = w.open<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker"));
        QVERIFY(s);
        QCOMPARE(s->totalTexts(), (QStringList{"₦.00", "₦.00", "₦.00"}));
        QTRY_VERIFY(!s->isLoading());
        // The tracker sends the same parameters as the invoice list and adds the status at the
        // end.
        QCOMPARE(backend.requestsTo("GET", kTracker).first().rawQuery,
                 QByteArray("school_id=3&page=1&search=&class_name=&term=&academic_year=&status="));
        QCOMPARE(s->frame()->state().pageTitle, QStringLiteral("Class Fee Tracker"));
        // The metrics were 5000, the text "0.5" and the text "x"; the last can't be read and
        // counts as zero.
        QCOMPARE(s->totalTexts(), (QStringList{"₦5,000.00", "₦.50", "₦.00"}));
        QCOMPARE(s->table()->cellText(0, 2), QStringLiteral("₦1,000.00"));
        // The amount paid came as the text "250.5".
        QCOMPARE(s->table()->cellText(0, 3), QStringLiteral("₦250.50"));
        // Received as 00:30 on the 5th at +01:00, which is 23:30 UTC on the 4th.
        QCOMPARE(s->table()->cellText(0, 6), QStringLiteral("2025-03-04"));
        // Each status as a badge in its colour (a missing one is "Unpaid").
        const QList<QPair<QString, QColor>> badges{{"Paid", theme::material::green},
                                                   {"Outstanding", theme::material::orange},
                                                   {"Unpaid", theme::material::red},
                                                   {"Unpaid", theme::material::red}};
        // The list of badges follows the order of the rows in the reply, so the index serves both.
        for (int r = 0; r < badges.size(); ++r) {
            QCOMPARE(s->table()->cellText(r, 5), badges[r].first);
            // The colour is read from the data the cell holds for its badge, so nothing needs to
            // be painted for this check.
            QCOMPARE(s->table()->table()->item(r, 5)->data(kBadgeFillRole).value<QColor>(), badges[r].second);
        }

        // "All" goes out as no status; a reply without metrics keeps the totals.
        backend.clear();
        backend.on("GET", kTracker, FakeReply::json(trackerReply(Json::array(), false)));
        choose(s->statusFilter(), QStringLiteral("All"));
        click(s->applyButton());
        QVERIFY(backend.waitForRequest("GET", kTracker, 1));
        // The status comes last in the query, so ending in "&status=" proves that its value is
        // empty.
        QVERIFY(backend.requestsTo("GET", kTracker).last().rawQuery.endsWith("&status="));
        choose(s->statusFilter(), QStringLiteral("Outstanding"));
        click(s->applyButton());
        QVERIFY(backend.waitForRequest("GET", kTracker, 2));
        QVERIFY(backend.requestsTo("GET", kTracker).last().rawQuery.endsWith("&status=Outstanding"));
        // The filtered replies hold no rows. Once the records are gone, a reply without metrics
        // has been taken in and the totals can be checked.
        QTRY_COMPARE(s->records().size(), 0);
        QCOMPARE(s->totalTexts(), (QStringList{"₦5,000.00", "₦.50", "₦.00"}));

        // The row is passed in directly, as the table is empty by now.
        ModalDialog* d = s->showBreakdownDialog(trackerRow("Ada", "Paid"));
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Ada - Fee Breakdown"));
        QVERIFY(hasText(d, QStringLiteral("Class: JSS 1  |  Term: First Term (2025-2026)")));
        // This is the status of the fee item, in small letters as received, and not the computed
        // "Paid" of the row.
        QVERIFY(hasText(d, QStringLiteral("Status: paid")));
        // The balance due of 749.5, with two decimals.
        QVERIFY(hasText(d, QStringLiteral("₦749.50")));
        d->done(ModalDialog::Rejected);
    }

    // In the window's first size every filter, the header's buttons and the totals stand
    // within the page: the filters wrap onto a second row rather than push the page wider
    // than the window (its last drop-down, "Apply Filter" and "Reset Filters" were reached
    // only by scrolling sideways, and "Refresh" was cut at the edge).
    void theTrackerFitsTheWindow()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kTracker, FakeReply::json(trackerReply(Json::array({trackerRow("New Row", "Paid")}))));
        auto* s = w.openLoaded<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker"));
        QVERIFY(s);
        // The case rests on this width; at another starting size the filters would have different
        // room.
        QCOMPARE(w.host.width(), 1400);
        // Turns the widget's corner into window coordinates and compares the right edge.
        // QRect::right() is left + width - 1, so a widget that ends flush with a window of 1400
        // has 1399 and still passes.
        const auto inWindow = [&w](QWidget* widget) {
            const QRect box(widget->mapTo(&w.host, QPoint(0, 0)), widget->size());
            return box.right() < w.host.width();
        };
        // The layout may still be settling after the load, so the first check is repeated until it
        // holds; the rest are then made once.
        QTRY_VERIFY(inWindow(s->resetButton()));
        // The list type is written out because the widgets are of different classes. A failure
        // prints the widget's accessible name.
        for (QWidget* widget : std::initializer_list<QWidget*>{s->searchField(), s->classFilter(), s->termFilter(),
                                                                s->yearFilter(), s->applyButton(), s->headerCard()})
            QVERIFY2(inWindow(widget), qPrintable(widget->accessibleName()));
    }

    // Coming back to the tracker paints its frame (the menu beside it) once: neither its
    // parts asking to be painted as they are shown, nor the page left before being deleted,
    // has the window paint it again.
    void comingBackPaintsTheMenuOnce()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kTracker, FakeReply::json(trackerReply(Json::array({trackerRow("New Row", "Paid")}))));
        QVERIFY(w.openLoaded<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker")));
        // Waits until the first visit has no reads pending, so that a late reply can't disturb the
        // second one.
        QVERIFY(readsAnswered());
        QVERIFY(w.nav->pop());
        // Counting starts only after the first page has been left, so the paints of the first
        // visit don't count.
        PaintCounter paints;
        auto* s = w.openLoaded<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker"));
        QVERIFY(s);
        QVERIFY(readsAnswered());
        // Works off events already posted, repaint requests among them; a second paint that came
        // late would otherwise be missed.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        auto* menu = s->findChild<Sidebar*>();
        QVERIFY(menu);
        // Zero would fail as well: the menu must be painted, and only once.
        QCOMPARE(paints.paints(menu), 1);
    }

    // Filters applied one after the other: the reply of the older read arriving last is
    // dropped, and the rows, totals and scope stay those of the newer.
    void anOlderReadAnsweringLastIsDropped()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        // The older read is known by its class filter, and the opening read and the newer one get
        // the ordinary reply. The older one differs in its row name and its total (99999 against
        // 5000), so a mix of the two would be noticed.
        backend.on("GET", kTracker, [](const RecordedRequest& r) {
            const bool older = r.rawQuery.contains("class_name=JSS+1");
            Json reply = trackerReply(Json::array({trackerRow(older ? "Old Row" : "New Row", "Paid")}));
            if (older)
                reply["metrics"]["total_generated"] = 99999;
            return older ? FakeReply::held(FakeReply::json(reply), QStringLiteral("older")) : FakeReply::json(reply);
        });
        config().idleTimeoutMs = 30000; // the older read is held until the newer has been shown
        auto* s = w.openLoaded<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker"));
        QVERIFY(s);
        choose(s->classFilter(), QStringLiteral("JSS 1"));
        click(s->applyButton());
        // The opening read is the first, so the read for "JSS 1" is the second and the one for "SS
        // 2" the third.
        QVERIFY(backend.waitForRequest("GET", kTracker, 2));
        choose(s->classFilter(), QStringLiteral("SS 2"));
        click(s->applyButton());
        QVERIFY(backend.waitForRequest("GET", kTracker, 3));
        QTRY_COMPARE(s->table()->cellText(0, 0), QStringLiteral("New Row")); // the newer reply
        backend.release(QStringLiteral("older"));
        // Only after the older reply is in do the checks below show that it was dropped.
        QVERIFY(testenv::readsAnswered()); // the older reply has come
        QCOMPARE(s->records().size(), 1);
        QCOMPARE(s->table()->cellText(0, 0), QStringLiteral("New Row"));
        QCOMPARE(s->totalTexts().value(0), QStringLiteral("₦5,000.00"));
        // The label names the filters behind the rows in view, so it must follow the newer read
        // too.
        QCOMPARE(s->scopeLabel(), QStringLiteral("SS 2 - All Terms - All Sessions"));
    }

    // The statement of the rows in view: its file name, pages, heads, feet and boxes.
    void printsTheStatement()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        Json rows = Json::array();
        // There are 26 rows because 25 fit on the first page, which forces a second page with a
        // single row. That last row has no status, so the fallback word must turn up on page two.
        for (int i = 1; i <= 26; ++i)
            rows.push_back(trackerRow(qPrintable(QStringLiteral("Student %1").arg(i)), i == 26 ? Json() : Json("Outstanding")));
        backend.on("GET", kTracker, FakeReply::json(trackerReply(rows)));
        auto* s = w.openLoaded<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker"));
        QVERIFY(s);
        QCOMPARE(s->scopeLabel(), QStringLiteral("All Classes - All Terms - All Sessions"));
        choose(s->classFilter(), QStringLiteral("JSS 1"));
        choose(s->statusFilter(), QStringLiteral("Paid"));
        // Chosen but not applied: the rows in view are still those of every class.
        QCOMPARE(s->scopeLabel(), QStringLiteral("All Classes - All Terms - All Sessions"));
        // The dialog must name the scope of the rows it will print, and not the choices still
        // waiting to be applied.
        QVERIFY(hasText(s->printFilteredReport(), QStringLiteral("• Target Scope: All Classes - All Terms - All Sessions")));
        // Closes this first dialog without exporting, so the exports counted later are only those
        // of the loop.
        ModalDialog::topDialog(s)->done(ModalDialog::Rejected);
        click(s->applyButton());
        QVERIFY(backend.waitForRequest("GET", kTracker, 2));
        QTRY_COMPARE(s->scopeLabel(), QStringLiteral("JSS 1 - All Terms - All Sessions - Status: Paid"));
        // The rows and the totals must be in place before they are printed.
        QTRY_VERIFY(!s->isLoading());

        // The spy has to exist before the first export, or its signal would be missed.
        QSignalSpy done(s, &AdminGeneratedInvoicesTrackerScreen::exportFinished);
        // Exports the same scope twice to see how a file name that is already taken is handled.
        for (int round = 0; round < 2; ++round) {
            ModalDialog* d = s->printFilteredReport();
            QCOMPARE(d->titleLabel()->text(), QStringLiteral("Print Statement Details Summary"));
            QVERIFY(hasText(d, QStringLiteral("• Records Selected: 26 profiles in current page context")));
            QVERIFY(hasText(d, QStringLiteral("Summary Total Invoiced: ₦5,000.00")));
            click(d->button(QStringLiteral("Compile & Save PDF Document")));
            QTRY_COMPARE(done.size(), round + 1);
        }
        const QString folder = documents.path() + QStringLiteral("/brackenloft-exports/");
        // The scope becomes the file name in small letters, with the spaces and the colon each
        // turned into an underscore and the hyphens kept. "Status: Paid" thus ends as
        // "status__paid", with two underscores.
        const QString first = folder + QStringLiteral("fee_tracker_extract_jss_1_-_all_terms_-_all_sessions_-_status__paid.pdf");
        QCOMPARE(done[0][0].toString(), first);
        // The second export gets a number at the end of its name and doesn't overwrite the first
        // file.
        QCOMPARE(done[1][0].toString(), folder + QStringLiteral("fee_tracker_extract_jss_1_-_all_terms_-_all_sessions_-_status__paid_1.pdf"));
        QCOMPARE(Toast::current(s)->text(), QStringLiteral("Document saved successfully at: ") + done[1][0].toString());
        QVERIFY(!s->isLoading());

        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the first file back after the second export has been made, which also shows that
        // it is still whole.
        const testpdf::Pdf pdf = testpdf::read(file.readAll());
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 2);
        const QString one = pdf.pages[0].text.normalized(QString::NormalizationForm_KC); // ligatures as letters
        QVERIFY(one.contains(QStringLiteral("CLASS FEE COLLECTION TRACKER REPORT")));
        // The heading shows the scope in capitals, while the dialog and the label keep it as it
        // is.
        QVERIFY(one.contains(QStringLiteral("Scope Target: JSS 1 - ALL TERMS - ALL SESSIONS - STATUS: PAID")));
        QVERIFY(one.contains(QStringLiteral("Generated Timestamp: ")));
        QVERIFY(one.contains(QStringLiteral("BRACKENLOFT MANAGEMENT SYSTEM")));
        QVERIFY(one.contains(QStringLiteral("Grouped Student Collections Node Statement")));
        QVERIFY(one.contains(QStringLiteral("TOTAL INVOICED")));
        // In the PDF amounts carry the letter N in place of the naira sign, and 0.5 is written as
        // 0.50 with its leading zero.
        QVERIFY(one.contains(QStringLiteral("N 5,000.00")));
        QVERIFY(one.contains(QStringLiteral("N 0.50")));
        QVERIFY(one.contains(QStringLiteral("OUTSTANDING DEFICIT")));
        QVERIFY(one.contains(QStringLiteral("N 0.00")));
        QVERIFY(one.contains(QStringLiteral("Class Target")));
        QVERIFY(one.contains(QStringLiteral("Student 25")));
        // The page break falls after row 25.
        QVERIFY(!one.contains(QStringLiteral("Student 26")));
        QVERIFY(one.contains(QStringLiteral("N 1,000.00")));
        QVERIFY(one.contains(QStringLiteral("OUTSTANDING")));
        QVERIFY(one.contains(QStringLiteral("Page 1 of 2")));
        // The closing count belongs to the last page only.
        QVERIFY(!one.contains(QStringLiteral("Total Grouped Student Profiles")));
        const QString two = pdf.pages[1].text.normalized(QString::NormalizationForm_KC);
        // Later pages have a shorter heading of their own, which repeats the scope.
        QVERIFY(two.contains(QStringLiteral("FEE COLLECTIONS CONTINUATION (Page 2 of 2)")));
        QVERIFY(two.contains(QStringLiteral("Scope: JSS 1 - ALL TERMS - ALL SESSIONS - STATUS: PAID")));
        QVERIFY(two.contains(QStringLiteral("Student 26")));
        // The word for the row that came without a status, here in capitals.
        QVERIFY(two.contains(QStringLiteral("UNPAID")));
        QVERIFY2(two.contains(QStringLiteral("Total Grouped Student Profiles: 26")), qPrintable(two));
        QVERIFY(two.contains(QStringLiteral("End of Managed Audit Extract Ledger Summary.")));
        // The boxes with the totals are on the first page only.
        QVERIFY(!two.contains(QStringLiteral("TOTAL INVOICED")));
    }

    // No rows still make one page: the head, the boxes, the heading row and the count 0.
    void emptyPrintHasOnePage()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kTracker, FakeReply::json(trackerReply(Json::array())));
        auto* s = w.openLoaded<AdminGeneratedInvoicesTrackerScreen>(QStringLiteral("/admin-class-fee-tracker"));
        QVERIFY(s);
        QSignalSpy done(s, &AdminGeneratedInvoicesTrackerScreen::exportFinished);
        // The dialog also opens with no rows in view, and its save button still makes a document.
        click(s->printFilteredReport()->button(QStringLiteral("Compile & Save PDF Document")));
        QTRY_COMPARE(done.size(), 1);
        // With no status filter applied the scope has only three parts, and so has the file name.
        // Only the end of the path is compared.
        QVERIFY(done[0][0].toString().endsWith(QStringLiteral("/fee_tracker_extract_all_classes_-_all_terms_-_all_sessions.pdf")));
        QFile file(done[0][0].toString());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const testpdf::Pdf pdf = testpdf::read(file.readAll());
        QCOMPARE(pdf.pages.size(), 1);
        // As in the test above, joined letters are split so that the searches below find plain
        // text.
        const QString text = pdf.pages[0].text.normalized(QString::NormalizationForm_KC);
        QVERIFY(text.contains(QStringLiteral("TOTAL COLLECTED")));
        QVERIFY(text.contains(QStringLiteral("Balance Due")));
        QVERIFY2(text.contains(QStringLiteral("Total Grouped Student Profiles: 0")), qPrintable(text));
        // The page size in points, rounded to whole numbers: 595 by 842 is A4 upright.
        QCOMPARE(pdf.pages[0].size.toSize(), QSize(595, 842));
    }
};

} // namespace tst_generatedinvoices

// As the class is defined in this .cpp file, its moc output is included right after this line.
BRACKENLOFT_TEST_MAIN(tst_generatedinvoices, TestGeneratedInvoices)
#include "tst_generatedinvoices.moc"
