// The payroll employee directory: its requests, the first load with the banks, the table's
// cells and metrics, the reads under the veil, the add and edit dialogs with the bank choice
// and the write body, the delete, the profile card, the exports of the page shown and the
// route gate of both administrator registers.
#include "app/RouteGates.h"
#include "core/Config.h"
#include "modules/admin/pages/administrators/AdminAdministratorsScreen.h"
#include "modules/admin/pages/employees/EmployeeDialogs.h"
#include "modules/admin/pages/employees/EmployeeDirectoryPage.h"
#include "modules/admin/pages/employees/EmployeeService.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_employees {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kList = QStringLiteral("/api/getEmployees");
const QString kBanks = QStringLiteral("/api/getBanks");
const QString kRoute = QStringLiteral("/admin-employees");
// The one toast for a failed list read, whatever the cause; a message sent by the backend is not
// passed on.
const QString kReadFailed = QStringLiteral("Error processing data configuration logs.");
// Compared as a list, so the order of the two headers counts as well as their names.
const QList<QByteArray> kJsonFirst{"Content-Type", "Authorization"};

// Rows for the cells: every status form, a missing last name, a missing first name, salaries
// as numbers, texts and nothing.
Json employees()
{
    // Tests address these rows by index, so new rows belong at the end: 0 is the full record, 1
    // has its id as text, 3 has a bank that the bank list lacks, and 6 and 7 have no bank at all.
    // The blanks around " 044 " are deliberate: matching must trim them, while the profile card
    // shows them as stored.
    return Json::array({
        Json{{"employee_id", 7}, {"staff_id", "EMP-7"}, {"first_name", "Ada"}, {"last_name", "Obi"}, {"role", "Admin"},
             {"phone_number", "0803"}, {"base_salary", 850}, {"status", 1}, {"bank_name", "Access Bank"},
             {"bank_code", " 044 "}, {"account_number", "0011"}, {"account_name", "Ada Obi"}, {"address", "Ikeja"}},
        Json{{"employee_id", "8"}, {"first_name", "Bola"}, {"base_salary", "1234567.5"}, {"status", "Active"}},
        Json{{"employee_id", 9}, {"last_name", "Eze"}, {"base_salary", "12k"}, {"status", "ACTIVE"}},
        Json{{"employee_id", 10}, {"first_name", "Dayo"}, {"last_name", "Ade"}, {"status", "1"}, {"role", "Bursar"},
             {"bank_name", "Old Bank"}, {"bank_code", "999"}},
        Json{{"employee_id", 11}, {"first_name", "Efe"}, {"last_name", "Uche"}, {"status", 0}},
        Json{{"employee_id", 12}, {"first_name", "Femi"}, {"last_name", "Ojo"}, {"status", "0"}},
        Json{{"employee_id", 13}, {"first_name", "Gbenga"}, {"last_name", "Ali"}, {"status", "2"}},
        Json{{"employee_id", 14}, {"first_name", "Hauwa"}, {"last_name", "Bello"}, {"status", "inactive"}},
    });
}

// The defaults agree with each other at 15 records a page: 31 records fill two pages and put one
// on a third. The number of rows sent is independent of that total, which lets a test tell a count
// taken from "pagination" from one taken from the rows.
Json listReply(Json rows = employees(), int pages = 3, int total = 31, Json salary = 12500)
{
    return Json{{"status", "success"},
                {"data", std::move(rows)},
                {"pagination", {{"total_records", total}, {"total_pages", pages}}},
                {"total_active_salary", std::move(salary)}};
}

// Access twice under one code (the second with another name), one bank without a code, and
// a number code.
Json banksReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"bank_name", "Access Bank"}, {"bank_code", "044"}},
                                      Json{{"bank_name", "Access Diamond"}, {"bank_code", "044"}},
                                      Json{{"bank_name", "No Code Bank"}},
                                      Json{{"bank_name", "GTBank"}, {"bank_code", 58}}})}};
}

// A file that cannot be opened gives empty bytes, so a missing export fails the caller's
// comparison.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList comboTexts(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Reads the status chip in column 5. A cell without a chip gives an empty text, which matches
// neither "Active" nor "Inactive".
QString chipOf(EmployeeDirectoryPage* p, int row)
{
    QWidget* cell = p->table()->cellWidget(row, 5);
    auto* chip = cell ? cell->findChild<QLabel*>(QStringLiteral("StatusChip")) : nullptr;
    return chip ? chip->text() : QString();
}

// The row's buttons are told apart by tooltip, so a changed tooltip makes this return null. A
// reload can replace the cell widgets; look the button up again after one instead of keeping the
// pointer.
QAbstractButton* actionOf(EmployeeDirectoryPage* p, int row, const QString& tooltip)
{
    QWidget* cell = p->table()->cellWidget(row, 6);
    if (!cell)
        return nullptr;
    for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

} // namespace

class TestEmployees : public BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    // The documents path points into a temporary folder shared by the cases of this object. The
    // export folder is removed because an existing file makes the next export take a numbered
    // name, and exportsWriteThePageShown expects the plain name first.
    void resetCase() override
    {
        seedAdmin();
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
    }

    // Both replies are registered first, because opening the page reads banks and list. A default
    // FakeReply has an empty body and stands for "use the usual banks", so a bank reply with an
    // empty body cannot be tested through this argument. The result may be null and is verified by
    // the callers.
    EmployeeDirectoryPage* openLoaded(PageHarness& w, const Json& list = listReply(), const FakeReply& banks = FakeReply())
    {
        backend.on("GET", kList, FakeReply::json(list));
        backend.on("GET", kBanks, banks.body.isEmpty() ? FakeReply::json(banksReply()) : banks);
        return w.openLoaded<EmployeeDirectoryPage>(kRoute);
    }
    // Asks the backend anew at each call, so a QTRY_COMPARE on its size sees requests that arrive
    // while it waits.
    QList<RecordedRequest> listRequests() const { return backend.requestsTo("GET", kList); }
    // Callers hold the result in a QPointer, because a dialog may be destroyed once it closes and
    // the tests still ask about it afterwards.
    FormDialog* openDialog(PageHarness& w, QAbstractButton* opener)
    {
        testenv::click(opener);
        return topDialog<FormDialog>(&w.host);
    }
    // setText replaces what the field held, so typing twice corrects a value instead of appending
    // to it. QVERIFY2 returns from this helper alone: a missing field is recorded as a failure,
    // but the calling test runs on.
    static void type(QWidget* dialog, const QString& field, const QString& text)
    {
        QLineEdit* edit = findNamed<QLineEdit>(dialog, field);
        QVERIFY2(edit, qPrintable(field));
        edit->setText(text);
    }
    // Gives an empty text when the dialog has no such label, which differs from the "CBN Code:
    // N/A" shown while no code is known.
    static QString codeBox(QWidget* dialog)
    {
        auto* l = dialog->findChild<QLabel*>(QStringLiteral("CbnCode"));
        return l ? l->text() : QString();
    }

private Q_SLOTS:
    // ---- requests -------------------------------------------------------------------

    void requestsGoOutAsTheBackendExpects_data()
    {
        // The op number selects the service call in the switch of the test below, so rows and
        // cases must be changed together.
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QByteArray>("body");
        // The search text passed is "  ada obi ": the outer blanks go and the inner one is sent as
        // %20. The next row passes blanks alone, and then the search parameter is left out, not
        // sent empty.
        QTest::newRow("list, two words") << 0 << QByteArray("GET") << kList
                                         << QByteArray("school_id=3&page=2&per_page=15&search=ada%20obi") << QByteArray();
        QTest::newRow("list, blanks") << 1 << QByteArray("GET") << kList << QByteArray("school_id=3&page=1&per_page=15")
                                      << QByteArray();
        QTest::newRow("banks") << 2 << QByteArray("GET") << kBanks << QByteArray("school_id=3") << QByteArray();
        QTest::newRow("add") << 3 << QByteArray("POST") << "/api/addEmployee" << QByteArray("school_id=3")
                             << QByteArray("{\"a\":1}");
        QTest::newRow("edit") << 4 << QByteArray("PUT") << "/api/editEmployee/8" << QByteArray("school_id=3")
                              << QByteArray("{\"a\":1}");
        QTest::newRow("delete") << 5 << QByteArray("DELETE") << "/api/deleteEmployee/8" << QByteArray("school_id=3")
                                << QByteArray();
    }
    void requestsGoOutAsTheBackendExpects()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QByteArray, body);
        // Any path under /api/ is answered, so a call to a wrong address still completes and then
        // shows up in the path count below, instead of failing as an unanswered request.
        backend.onPrefix(method, "/api/", FakeReply::json(okReply()));
        switch (op) {
        case 0: await(EmployeeService::fetchEmployees(2, QStringLiteral("  ada obi "))); break;
        case 1: await(EmployeeService::fetchEmployees(1, QStringLiteral("   "))); break;
        case 2: await(EmployeeService::fetchBanks()); break;
        case 3: await(EmployeeService::addEmployee(Json{{"a", 1}})); break;
        case 4: await(EmployeeService::editEmployee("8", Json{{"a", 1}})); break;
        case 5: await(EmployeeService::deleteEmployee("8")); break;
        }
        // The two counts work together: one request in total, and that one with the expected
        // method and path, so an extra call cannot go unnoticed.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count(method, path), 1);
        const RecordedRequest r = backend.requestsTo(method, path).first();
        QCOMPARE(r.rawQuery, rawQuery);
        QCOMPARE(apiHeaderNames(r), kJsonFirst);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(r.body, body);
    }

    // ---- the page -------------------------------------------------------------------

    // The banks load first, then page 1 under the frame's overlay; the cells and the metrics
    // show the reply as the directory words it.
    void opensWithTheBanksThenPageOne()
    {
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // The paths are compared in the order of arrival, which is what proves that the banks are
        // asked for before the list. Requests outside /api/ are left out.
        QStringList paths;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QStringLiteral("/api/")))
                paths << r.path;
        QCOMPARE(paths, (QStringList{kBanks, kList}));
        // The page keeps the bank without a code, although the dialogs do not offer it; the edit
        // dialog can still match a record to it.
        QCOMPARE(p->banks().size(), size_t(4));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Employee Directory Services"));
        QCOMPARE(p->frame()->state().messageCount, 0);
        QCOMPARE(p->headerCard()->title(), QStringLiteral("Staff & Personnel Ledger"));
        QCOMPARE(columnTexts(p->table(), 0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        // A missing last name is filled with "Staff", while a missing first name leaves the
        // joining blank in front, hence " Eze".
        QCOMPARE(columnTexts(p->table(), 1).mid(0, 4), (QStringList{"Ada Obi", "Bola Staff", " Eze", "Dayo Ade"}));
        QCOMPARE(columnTexts(p->table(), 2).mid(0, 4), (QStringList{"Admin", "Staff", "Staff", "Bursar"}));
        QCOMPARE(columnTexts(p->table(), 3).mid(0, 2), (QStringList{"0803", "N/A"}));
        // A number and a numeric text are both formatted with two decimals and grouped thousands:
        // "1234567.5" becomes 1,234,567.50. The text "12k" and a missing salary both show as zero.
        QCOMPARE(columnTexts(p->table(), 4).mid(0, 4),
                 (QStringList{QString::fromUtf8("₦850.00"), QString::fromUtf8("₦1,234,567.50"), QString::fromUtf8("₦0.00"),
                              QString::fromUtf8("₦0.00")}));
        // The stored forms 1, "Active", "ACTIVE" and "1" count as active, whatever the letter
        // case. The forms 0, "0", "2" and "inactive" do not, so a number other than 1 means
        // inactive.
        QStringList chips;
        for (int r = 0; r < 8; ++r)
            chips << chipOf(p, r);
        QCOMPARE(chips, (QStringList{"Active", "Active", "Active", "Active", "Inactive", "Inactive", "Inactive", "Inactive"}));
        // The 31 comes from "pagination", not from the eight rows in the table.
        QCOMPARE(p->recordsLine()->text(), QStringLiteral("Active Viewport Tracked Records: 31 entries total"));
        QCOMPARE(p->salaryValue()->text(), QString::fromUtf8("₦12,500.00"));
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 3 data sets"));
        QCOMPARE(p->pager()->shownEntries(), (QStringList{"1", "2", "3"}));
        QCOMPARE(p->pager()->nextButton()->toolTip(), QStringLiteral("Next"));
        for (const QString& tip : {QStringLiteral("View baseline entries"), QStringLiteral("Modify profile details"),
                                   QStringLiteral("Drop data entries")})
            QVERIFY2(actionOf(p, 0, tip), qPrintable(tip));
    }

    void anEmptyReplyShowsItsBox()
    {
        PageHarness w;
        // The reply has no "data" and an empty "pagination": missing rows read as none and missing
        // counts as zero, so this is an empty directory and not a failed read. With no pages to
        // choose from, the pager is hidden.
        EmployeeDirectoryPage* p = openLoaded(w, Json{{"status", "success"}, {"pagination", Json::object()}});
        QVERIFY(p);
        QVERIFY(p->table()->isEmptyStateShown());
        QCOMPARE(p->table()->emptyLabel()->text(), QStringLiteral("No matching records located inside personnel logs."));
        QVERIFY(p->pager()->isHidden());
        QCOMPARE(p->recordsLine()->text(), QStringLiteral("Active Viewport Tracked Records: 0 entries total"));
        QCOMPARE(p->salaryValue()->text(), QString::fromUtf8("₦0.00"));

        // Counts and the salary total may come as numeric texts.
        backend.on("GET", kList, FakeReply::json(Json{{"status", "success"}, {"data", nullptr},
                                                      {"pagination", {{"total_records", "12"}, {"total_pages", "2"}}},
                                                      {"total_active_salary", "1500.5"}}));
        testenv::click(p->refreshButton());
        QTRY_COMPARE(p->recordsLine()->text(), QStringLiteral("Active Viewport Tracked Records: 12 entries total"));
        QCOMPARE(p->salaryValue()->text(), QString::fromUtf8("₦1,500.50"));
        QTRY_VERIFY(!p->isTableLoading());
        // The pager follows the page count, not the rows: with "data" null and two pages it is
        // shown above a table that is still empty.
        QVERIFY(!p->pager()->isHidden());
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 2 data sets"));
        QVERIFY(p->table()->isEmptyStateShown());
    }

    // Page 2 numbers from 16; a failed read keeps the rows and returns the pager to the page
    // shown; a reply without "pagination" stores nothing.
    void readsUnderTheVeil_data()
    {
        // Five ways for a read to fail with the same outcome. The "status 500" row carries a
        // perfectly good list, so the HTTP status alone must reject it. The last two rows are a
        // success whose record "New" must never reach the table, and a connection closed without
        // an answer.
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("refusal") << FakeReply::json(Json{{"status", "error"}, {"message", "not shown"}}, 200);
        QTest::newRow("status 500") << FakeReply::json(listReply(), 500);
        QTest::newRow("not JSON, status 200") << FakeReply::text("<html>");
        QTest::newRow("no pagination") << FakeReply::json(Json{{"status", "success"}, {"data", Json::array({Json{{"first_name", "New"}}})}});
        QTest::newRow("no connection") << FakeReply::closed();
    }
    void readsUnderTheVeil()
    {
        QFETCH(FakeReply, reply);
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // The delay of 150 ms leaves time to look at the veil before the answer arrives. The
        // salary total of 99 marks this reply, since its rows equal those of the first load.
        backend.on("GET", kList, FakeReply::delayed(FakeReply::json(listReply(employees(), 3, 31, 99)), 150));
        testenv::click(p->pager()->pageBoxes().at(1));
        QVERIFY(p->isVeilShown());
        // The pager moves at the click, but the rows stay those of page 1 until the answer is in,
        // so the first serial number is still 1.
        QCOMPARE(p->pager()->currentPage(), 2);
        QCOMPARE(columnTexts(p->table(), 0).first(), QStringLiteral("1"));
        QTRY_VERIFY(!p->isVeilShown());
        // Serial numbers continue across pages: page 2 at 15 rows a page starts at (2 - 1) * 15 +
        // 1 = 16.
        QCOMPARE(columnTexts(p->table(), 0).mid(0, 2), (QStringList{"16", "17"}));
        QCOMPARE(p->salaryValue()->text(), QString::fromUtf8("₦99.00"));
        // Loading under the frame's overlay and loading under the table's veil are separate
        // states; paging uses the second.
        QVERIFY(!p->isLoading());

        backend.on("GET", kList, reply);
        testenv::click(p->pager()->nextButton());
        // The pager is at 3 while the read is out and must be back at 2 after it fails, in step
        // with the rows that stay on screen.
        QCOMPARE(p->pager()->currentPage(), 3);
        QTRY_VERIFY(!p->isTableLoading());
        QTRY_COMPARE(toastText(&w.host), kReadFailed);
        QVERIFY(toastIsError(&w.host));
        QCOMPARE(p->currentPage(), 2);
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 2 of 3 data sets"));
        QCOMPARE(columnTexts(p->table(), 1).first(), QStringLiteral("Ada Obi"));
        QCOMPARE(p->salaryValue()->text(), QString::fromUtf8("₦99.00"));
        // A failed read after the first load is told by toast; an error message here would cover
        // rows that are still usable.
        QVERIFY(p->errorMessage().isEmpty());
    }

    // Enter reads page 1 of the trimmed text; "Clear Parameters" empties the field and reads
    // page 1 without search; the refresh repeats the page shown.
    void searchClearAndRefresh()
    {
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // The outer blanks are trimmed, but the two between the words are kept and go out as
        // %20%20.
        QTest::keyClicks(p->searchField(), QStringLiteral(" bola  ade "));
        QTest::keyClick(p->searchField(), Qt::Key_Return);
        QTRY_COMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().rawQuery, QByteArray("school_id=3&page=1&per_page=15&search=bola%20%20ade"));
        QTRY_VERIFY(!p->isTableLoading());
        // Paging carries the search along: the last page is page 3 of the search result, not of
        // the whole directory.
        testenv::click(p->pager()->lastButton());
        QTRY_COMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().queryValue("search"), QStringLiteral("bola  ade"));
        QTRY_VERIFY(!p->isTableLoading());
        // Pressed on page 3, so that repeating the page can be told from going back to page 1.
        testenv::click(p->refreshButton());
        QTRY_COMPARE(listRequests().size(), 4);
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("3"));
        QTRY_VERIFY(!p->isTableLoading());
        testenv::click(p->resetButton());
        QCOMPARE(p->searchField()->text(), QString());
        QTRY_COMPARE(listRequests().size(), 5);
        QCOMPARE(listRequests().last().rawQuery, QByteArray("school_id=3&page=1&per_page=15"));
        QCOMPARE(backend.count("GET", kBanks), 1); // the refresh reads no banks
    }

    // A failed bank list only goes to the debug console; the add dialog then offers no bank
    // and refuses to commit.
    void failedBanksLeaveTheAddDialogWithoutBanks()
    {
        PageHarness w;
        // The bank read fails with status 502 while the list succeeds: the page must still open
        // with its rows, without an error message and without a toast.
        EmployeeDirectoryPage* p = openLoaded(w, listReply(), FakeReply::text("<html>", 502));
        QVERIFY(p);
        QVERIFY(p->errorMessage().isEmpty());
        QCOMPARE(p->banks().size(), size_t(0));
        QCOMPARE(toastText(&w.host), QString());
        QPointer<FormDialog> d = openDialog(w, p->addButton());
        QVERIFY(d);
        QCOMPARE(findNamed<QComboBox>(d, "Select Settlement Institution Bank")->count(), 0);
        // The names are filled in so that the save gets past the name check and stops at the
        // missing bank.
        type(d, "First Name", "Ife");
        type(d, "Last Name", "Ola");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Please pick an institutional bank assignment."));
        QVERIFY(d->isOpen());
        QCOMPARE(backend.count("POST", "/api/addEmployee"), 0);
    }

    // ---- dialogs --------------------------------------------------------------------

    void baseSalaryIsAPlainNumber_data()
    {
        // Blank input counts as zero, and an exponent is accepted: 1.5e3 is sent as 1500.0. A
        // grouping comma, a currency sign or trailing letters are refused rather than cut off,
        // since "150,000" read up to the comma would be 150. The values 1e999 and nan are refused
        // because JSON has no form for an infinite or undefined number.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // the JSON number, or "refused"
        QTest::newRow("whole") << "850" << "850.0";
        QTest::newRow("fraction") << " 250.50 " << "250.5";
        QTest::newRow("exponent") << "1.5e3" << "1500.0";
        QTest::newRow("empty") << "" << "0.0";
        QTest::newRow("blanks") << "   " << "0.0";
        QTest::newRow("separator") << "150,000" << "refused";
        QTest::newRow("currency sign") << QString::fromUtf8("₦500") << "refused";
        QTest::newRow("letters") << "12k" << "refused";
        QTest::newRow("infinite") << "1e999" << "refused";
        QTest::newRow("not a number") << "nan" << "refused";
    }
    void baseSalaryIsAPlainNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // The parser and the body builder are checked on the same text. Where baseSalaryOf gives
        // no value, employeeWriteBody must throw, so a caller that skips the check cannot send a
        // wrong salary.
        const std::optional<double> salary = baseSalaryOf(typed);
        EmployeeValues values;
        values.baseSalary = typed;
        if (sent == QLatin1String("refused")) {
            QVERIFY(!salary);
            QVERIFY_THROWS_EXCEPTION(BadReply, employeeWriteBody(values));
            return;
        }
        QVERIFY(salary);
        const Json body = employeeWriteBody(values);
        // Compared as dumped text, because 850 and 850.0 are equal as numbers and the fraction on
        // the wire would go unchecked.
        QCOMPARE(QString::fromUtf8(json::dump(body["base_salary"])), sent);
    }

    // The add dialog checks the names, then the bank, then the salary; the body holds the
    // texts trimmed, status 1, the salary with a fraction and the chosen bank as listed; a
    // refusal keeps the dialog with no reload; a success tells the staff code and reads page 1.
    void addChecksThenSends()
    {
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // Starts from the last page, so that the read of page 1 after the successful add is seen
        // as a change of page.
        testenv::click(p->pager()->lastButton());
        QTRY_VERIFY(!p->isTableLoading());
        QPointer<FormDialog> d = openDialog(w, p->addButton());
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Register New Employee Record"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Commit Database Record"));
        QComboBox* bank = findNamed<QComboBox>(d, "Select Settlement Institution Bank");
        // The bank without a code is left out, both banks with code 044 are listed, and the
        // numeric code 58 appears as text.
        QCOMPARE(comboTexts(bank), (QStringList{"Access Bank (044)", "Access Diamond (044)", "GTBank (58)"}));
        QCOMPARE(codeBox(d), QStringLiteral("CBN Code: N/A"));
        QCOMPARE(findNamed<QComboBox>(d, "Access Assignment Role")->currentText(), QStringLiteral("Staff"));
        QCOMPARE(findNamed<QComboBox>(d, "Status Assignment")->currentText(), QStringLiteral("Active"));

        type(d, "First Name", "  ");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("First and Last Names are required fields."));
        // Each toast is taken away before the next step; otherwise QTRY_COMPARE could match an old
        // one and pass too early.
        takeToast(&w.host);
        type(d, "Last Name", " Ojo ");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Please pick an institutional bank assignment."));
        takeToast(&w.host);
        choose(bank, "Access Diamond (044)");
        QCOMPARE(codeBox(d), QStringLiteral("CBN Code: 044"));
        // A refused salary must stop the save before anything is sent, which the zero count of
        // POST requests below confirms.
        type(d, QString::fromUtf8("Base Ledger Salary (₦)"), "150,000");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Base salary must be a plain number, such as 150000 or 150000.50."));
        takeToast(&w.host);
        QCOMPARE(backend.count("POST", "/api/addEmployee"), 0);
        QVERIFY(d->isOpen());

        type(d, QString::fromUtf8("Base Ledger Salary (₦)"), "850");
        type(d, "Phone Contact String", " 0805 ");
        choose(findNamed<QComboBox>(d, "Access Assignment Role"), "Janitor");
        // Taken before the three saves: the count must stay the same after a failure and grow by
        // exactly one after the success.
        const int loads = listRequests().size();
        // Each enqueued reply is followed by one save, so the same open dialog meets a refusal, an
        // unreadable answer and a success in turn. This refusal has no message, hence the dialog's
        // own text.
        backend.enqueue("POST", "/api/addEmployee", FakeReply::json(Json{{"status", "error"}}, 400));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Submission baseline rejected."));
        takeToast(&w.host);
        QVERIFY(d->isOpen());
        QCOMPARE(listRequests().size(), loads);
        // The full body is compared, so the order of the keys counts too. The status goes out as
        // the number 1, not as "Active". "Access Diamond" was chosen, yet "Access Bank" is sent:
        // the choice is resolved by code, and the first listed bank with 044 wins.
        QCOMPARE(backend.requestsTo("POST", "/api/addEmployee").last().body,
                 QByteArray("{\"first_name\":\"\",\"last_name\":\"Ojo\",\"role\":\"Janitor\",\"status\":1,"
                            "\"base_salary\":850.0,\"phone_number\":\"0805\",\"address\":\"\",\"account_name\":\"\","
                            "\"account_number\":\"\",\"bank_name\":\"Access Bank\",\"bank_code\":\"044\"}"));

        // Status 200 does not make it a success: a body that is not JSON leaves the outcome
        // unknown, so the dialog stays open with its entries.
        backend.enqueue("POST", "/api/addEmployee", FakeReply::text("<html>oops</html>", 200));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Critical operational dispatch error."));
        takeToast(&w.host);
        QVERIFY(d->isOpen());

        backend.enqueue("POST", "/api/addEmployee", FakeReply::json(Json{{"status", "success"}, {"staff_code", "EMP-0042"}}));
        testenv::click(d->saveButton());
        // The QPointer turns null once the dialog is destroyed, so it is tested before it is used.
        QTRY_VERIFY(!d || !d->isOpen());
        QCOMPARE(toastText(&w.host), QStringLiteral("Employee added successfully! Assigned Code: EMP-0042"));
        QVERIFY(!toastIsError(&w.host));
        QTRY_COMPARE(listRequests().size(), loads + 1);
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("1"));
    }

    // The edit dialog starts from the record (status by the table's rule, the bank matched
    // by trimmed code or kept as stored) and sends it back; the page shown is reloaded.
    void editStartsFromTheRecord_data()
    {
        // The row is an index into employees(). The expected body starts at "status"; names and
        // role before it are not compared here.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("bodyEnd"); // from "status" on
        // The record stores " 044 " with blanks. It matches the listed "044" after trimming, and
        // the listed form is what goes back, so saving without a change also tidies the code.
        QTest::newRow("listed bank") << 0 << "Active" << "Access Bank (044)" << "CBN Code: 044"
                                     << QByteArray("\"status\":1,\"base_salary\":850.0,\"phone_number\":\"0803\",\"address\":\"Ikeja\","
                                                   "\"account_name\":\"Ada Obi\",\"account_number\":\"0011\","
                                                   "\"bank_name\":\"Access Bank\",\"bank_code\":\"044\"}");
        // Code 999 is not in the bank list, so the drop-down shows no choice, but the stored name
        // and code are sent back. Without this, an edit of any other field would wipe the
        // employee's bank.
        QTest::newRow("unlisted bank kept") << 3 << "Active" << "" << "CBN Code: 999"
                                            << QByteArray("\"status\":1,\"base_salary\":0.0,\"phone_number\":\"\",\"address\":\"\","
                                                          "\"account_name\":\"\",\"account_number\":\"\","
                                                          "\"bank_name\":\"Old Bank\",\"bank_code\":\"999\"}");
        // No code stored matches the first listed bank without one, which the drop-down does not offer.
        QTest::newRow("status 2, no code") << 6 << "Inactive" << "" << "CBN Code: N/A"
                                           << QByteArray("\"status\":0,\"base_salary\":0.0,\"phone_number\":\"\",\"address\":\"\","
                                                         "\"account_name\":\"\",\"account_number\":\"\","
                                                         "\"bank_name\":\"No Code Bank\",\"bank_code\":null}");
        // The word "inactive" goes back as the number 0, as does "2" in the row above: a save
        // rewrites the status in one of two forms.
        QTest::newRow("inactive in words, no code") << 7 << "Inactive" << "" << "CBN Code: N/A"
                                           << QByteArray("\"status\":0,\"base_salary\":0.0,\"phone_number\":\"\",\"address\":\"\","
                                                         "\"account_name\":\"\",\"account_number\":\"\","
                                                         "\"bank_name\":\"No Code Bank\",\"bank_code\":null}");
    }
    void editStartsFromTheRecord()
    {
        QFETCH(int, row);
        QFETCH(QString, status);
        QFETCH(QString, bank);
        QFETCH(QString, code);
        QFETCH(QByteArray, bodyEnd);
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // Moves to page 2, so that the reload of the page shown can be told from a return to page
        // 1. The fake backend sends the same rows for each page, so the row indexes still hold.
        testenv::click(p->pager()->nextButton());
        QTRY_VERIFY(!p->isTableLoading());
        QPointer<FormDialog> d = openDialog(w, actionOf(p, row, QStringLiteral("Modify profile details")));
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Update Profile Metrics"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Apply Modifications"));
        QCOMPARE(findNamed<QComboBox>(d, "Status Matrix")->currentText(), status);
        QCOMPARE(findNamed<QComboBox>(d, "Select Settlement Institution Bank")->currentText(), bank);
        QCOMPARE(codeBox(d), code);
        // The path needs the id as text while the fixture holds numbers; row 3, for instance,
        // gives 10.
        const QString id = json::textForm(employees()[size_t(row)]["employee_id"]);
        const int loads = listRequests().size();
        backend.on("PUT", "/api/editEmployee/" + id, FakeReply::json(okReply()));
        testenv::click(d->saveButton());
        QTRY_VERIFY(!d || !d->isOpen());
        const QByteArray sent = backend.requestsTo("PUT", "/api/editEmployee/" + id).last().body;
        QVERIFY2(sent.endsWith(bodyEnd), sent.constData());
        QCOMPARE(takeToast(&w.host), QStringLiteral("Employee details successfully verified and synchronized."));
        QTRY_COMPARE(listRequests().size(), loads + 1);
        // An edit stays on its page, unlike an add or a delete, which go back to page 1.
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("2"));
    }

    // A role outside the four stays; choosing a bank of a shared code picks the first of that
    // code; a refusal and a bad salary keep the dialog without a reload.
    void editKeepsItsEntriesOnFailure()
    {
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        QPointer<FormDialog> d = openDialog(w, actionOf(p, 3, QStringLiteral("Modify profile details")));
        QVERIFY(d);
        // The stored role "Bursar" is not among the choices, so nothing is selected. It must still
        // be sent back unchanged, as the body below shows, because the user did not touch the
        // field.
        QCOMPARE(findNamed<QComboBox>(d, "Role Group")->currentIndex(), -1);
        choose(findNamed<QComboBox>(d, "Select Settlement Institution Bank"), "Access Diamond (044)");
        choose(findNamed<QComboBox>(d, "Status Matrix"), "Inactive");
        type(d, "Base Salary Amount", "12,000");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Base salary must be a plain number, such as 150000 or 150000.50."));
        takeToast(&w.host);
        QCOMPARE(backend.count("PUT", "/api/editEmployee/10"), 0);
        // Read as 20000, so the same dialog goes on to send after the refused "12,000", with the
        // other choices kept.
        type(d, "Base Salary Amount", "2e4");
        const int loads = listRequests().size();
        // The refusal lies in the body's "status"; the request itself succeeds.
        backend.on("PUT", "/api/editEmployee/10", FakeReply::json(Json{{"status", "failed"}}));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Updates adjustments rejected."));
        takeToast(&w.host);
        QVERIFY(d->isOpen());
        QCOMPARE(listRequests().size(), loads);
        QCOMPARE(backend.requestsTo("PUT", "/api/editEmployee/10").last().body,
                 QByteArray("{\"first_name\":\"Dayo\",\"last_name\":\"Ade\",\"role\":\"Bursar\",\"status\":0,"
                            "\"base_salary\":20000.0,\"phone_number\":\"\",\"address\":\"\",\"account_name\":\"\","
                            "\"account_number\":\"\",\"bank_name\":\"Access Bank\",\"bank_code\":\"044\"}"));
        // A lost connection has its own toast, different from the refusal's, and keeps the dialog
        // open as well.
        backend.on("PUT", "/api/editEmployee/10", FakeReply::closed());
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Database update pipeline validation exceptions raised."));
        takeToast(&w.host);
        QVERIFY(d->isOpen());
        // The dialog is still open after three failures, so the test closes it before the harness
        // goes away.
        d->reject();
    }

    void deleteTellsItsOutcome_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("success") << FakeReply::json(okReply())
                                 << "Employee profile successfully flagged out of deployment rows." << true;
        // Here the backend's own message is shown, unlike for a failed list read; the next row has
        // none and gets the fallback text. The unreadable answers and the closed connection share
        // a third text, whatever the HTTP status.
        QTest::newRow("refusal") << FakeReply::json(Json{{"status", "error"}, {"message", "Has payroll"}}) << "Has payroll"
                                 << false;
        QTest::newRow("refusal without message") << FakeReply::json(Json{{"status", "error"}}, 409)
                                                 << "Deletion pipeline parameters rejected." << false;
        QTest::newRow("not JSON, status 200") << FakeReply::text("<html>")
                                              << "Server internal database tracking deletion errors." << false;
        QTest::newRow("not JSON, status 500") << FakeReply::text("<html>", 500)
                                              << "Server internal database tracking deletion errors." << false;
        QTest::newRow("no connection") << FakeReply::closed() << "Server internal database tracking deletion errors."
                                       << false;
    }
    void deleteTellsItsOutcome()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(bool, reloads);
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // The delete is started from page 2, so that the read of page 1 after a success is visible
        // as a change.
        testenv::click(p->pager()->nextButton());
        QTRY_VERIFY(!p->isTableLoading());
        // Row 1 is the record whose id is the text "8", which goes into the path as it stands.
        testenv::click(actionOf(p, 1, QStringLiteral("Drop data entries")));
        QPointer<ConfirmDialog> d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Confirm System Record Drops"));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Confirm Structural Delete"));
        const int loads = listRequests().size();
        backend.on("DELETE", "/api/deleteEmployee/8", reply);
        testenv::click(d->confirmButton());
        QTRY_COMPARE(toastText(&w.host), toast);
        // The success is the one row that reloads, so the flag also tells which kind of toast to
        // expect.
        QCOMPARE(toastIsError(&w.host), !reloads);
        QTRY_COMPARE(listRequests().size(), loads + (reloads ? 1 : 0));
        // Lets a reload finish before its request is examined and the page is torn down.
        QTRY_VERIFY(!p->isTableLoading());
        if (reloads)
            QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("1"));
    }

    // A list read that ends while a delete is still out leaves the delete's veil up: the row
    // cannot be dropped a second time before the first answer.
    void deleteKeepsItsVeilThroughARefresh()
    {
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // The delete stays unanswered during the steps below, so the idle limit is set to 30
        // seconds to outlast them.
        config().idleTimeoutMs = 30000;
        // The reply is kept back until release() is called with the same name, which lets the test
        // run a whole list read while the delete is out.
        backend.on("DELETE", "/api/deleteEmployee/7",
                   FakeReply::held(FakeReply::json({{"status", "success"}}), QStringLiteral("delete")));
        testenv::click(actionOf(p, 0, QStringLiteral("Drop data entries")));
        QPointer<ConfirmDialog> d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        testenv::click(d->confirmButton());
        // Waits until the delete has reached the backend, so that the refresh surely starts after
        // it and the two overlap.
        QVERIFY(backend.waitForRequest("DELETE", "/api/deleteEmployee/7", 1));
        QTRY_VERIFY(p->isVeilShown());

        // The refresh reads one row, so that its reply is seen to be taken.
        backend.on("GET", kList, FakeReply::json(listReply(Json::array({employees()[0]}), 1, 1)));
        p->refreshButton()->click(); // the header's button stands outside the veil
        // Going from eight rows to one proves that the list answer has been handled. Without this,
        // the veil might be seen only because the refresh was still running.
        QTRY_COMPARE(int(p->rows().size()), 1);
        QVERIFY(p->isTableLoading());
        QVERIFY(p->isVeilShown());
        // The veil, not the row's bin, takes a press there.
        QAbstractButton* bin = nullptr;
        // The new rows bring new buttons, so the lookup is repeated until the bin is there.
        QTRY_VERIFY((bin = actionOf(p, 0, QStringLiteral("Drop data entries"))));
        // childAt gives the topmost widget at the bin's centre, in window coordinates. That is
        // where a real press would land, so it must be neither the bin nor a part of it.
        QWidget* pressed = bin->window()->childAt(bin->mapTo(bin->window(), bin->rect().center()));
        QVERIFY(pressed && pressed != bin && !bin->isAncestorOf(pressed));

        backend.release(QStringLiteral("delete"));
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Employee profile successfully flagged out of deployment rows."));
        QTRY_VERIFY(!p->isTableLoading());
        // The veil goes once the delete and the read that follows it are both done.
        QVERIFY(!p->isVeilShown());
        // The single request is the point of the test: the row was dropped once, in spite of the
        // refresh in between.
        QCOMPARE(backend.requestsTo("DELETE", "/api/deleteEmployee/7").size(), 1);
    }

    void profileCardShowsTheValuesAsStored()
    {
        PageHarness w;
        EmployeeDirectoryPage* p = openLoaded(w);
        QVERIFY(p);
        // Collects the card's lines in the order they were added to the dialog, so the comparisons
        // below check the order as well as the texts.
        const auto lines = [](ModalDialog* d) {
            QStringList out;
            for (QLabel* l : d->content()->findChildren<QLabel*>(QStringLiteral("ProfileLine")))
                out << l->text();
            return out;
        };
        testenv::click(actionOf(p, 0, QStringLiteral("View baseline entries")));
        QPointer<ModalDialog> d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Ada Obi [Profile Card]"));
        // The salary is shown as " 850" without decimals and the bank code with its blanks, where
        // the table would format the first and the dialogs would trim the second. The status is
        // the exception: the stored 1 is shown in words.
        QCOMPARE(lines(d), (QStringList{"Internal Staff ID: EMP-7", "Role Group: Admin", "Phone Contact: 0803",
                                        "Address Details: Ikeja", QString::fromUtf8("Base Salary Baseline: ₦ 850"),
                                        "Settlement Bank: Access Bank", "Routing Bank Code:  044 ",
                                        "Account Number: 0011", "Account Name Label: Ada Obi",
                                        "Current System Status: Active"}));
        testenv::click(d->button(QStringLiteral("Close Window")));
        // Row 6 has little beyond its names and status, so it shows the stand-by texts: "Pending"
        // for the staff id, "0.00" for the salary and "N/A" for the rest.
        testenv::click(actionOf(p, 6, QStringLiteral("View baseline entries")));
        d = ModalDialog::topDialog(&w.host);
        QCOMPARE(lines(d), (QStringList{"Internal Staff ID: Pending", "Role Group: N/A", "Phone Contact: N/A",
                                        "Address Details: N/A", QString::fromUtf8("Base Salary Baseline: ₦ 0.00"),
                                        "Settlement Bank: N/A", "Routing Bank Code: N/A", "Account Number: N/A",
                                        "Account Name Label: N/A", "Current System Status: Inactive"}));
    }

    // Each export writes the page shown (cells as shown, no actions) under the register's
    // unique names, and tells where.
    void exportsWriteThePageShown()
    {
        PageHarness w;
        // Takes the records 0 and 2, so the serial numbers 1 and 2 in the files come from the
        // position on the page and not from the ids 7 and 9.
        EmployeeDirectoryPage* p = openLoaded(w, listReply(Json::array({employees()[0], employees()[2]})));
        QVERIFY(p);
        const QString folder = config().documentsPath + "/brackenloft-exports";
        testenv::click(p->csvButton());
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/employee_directory.csv");
        // Compared byte for byte: UTF-8 without a byte order mark, CRLF between the lines and none
        // after the last. The leading blank of " Eze" is kept as the table shows it.
        QCOMPARE(fileBytes(folder + "/employee_directory.csv"),
                 QString::fromUtf8("S/N,Staff Name,Assigned Role,Phone Number,Base Salary,Status\r\n"
                                   "1,Ada Obi,Admin,0803,₦850.00,Active\r\n"
                                   "2, Eze,Staff,N/A,₦0.00,Active")
                     .toUtf8());
        // The toast can appear before the button is ready again, and a click during an export
        // might be lost.
        QTRY_VERIFY(!p->csvButton()->isExporting());
        // The same name a second time gets _1 and leaves the first file alone. The other formats
        // below start without a number, because their extensions make different names.
        testenv::click(p->csvButton());
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/employee_directory_1.csv");

        testenv::click(p->excelButton());
        QTRY_COMPARE(toastText(&w.host), "Excel exported successfully\n" + folder + "/employee_directory.xlsx");
        const auto book = testxlsx::readWorkbook(fileBytes(folder + "/employee_directory.xlsx"));
        QVERIFY(book);
        QCOMPARE(book->sheetNames, QStringList{QStringLiteral("Employees")});
        // One header row and two records, so index 1 is the first record. Serial number and salary
        // are stored as texts, in the form the table shows.
        QCOMPARE(book->sheets["Employees"].size(), 3);
        QCOMPARE(book->sheets["Employees"][1], (QStringList{"1", "Ada Obi", "Admin", "0803", QString::fromUtf8("₦850.00"), "Active"}));

        testenv::click(p->pdfButton());
        QTRY_COMPARE(toastText(&w.host), "PDF exported successfully\n" + folder + "/employee_directory.pdf");
        const testpdf::Pdf pdf = testpdf::read(fileBytes(folder + "/employee_directory.pdf"));
        QVERIFY(pdf.loaded);
        for (const QString& t : {QStringLiteral("Employee Directory"), QStringLiteral("Assigned Role"), QStringLiteral("Ada Obi"),
                                 QStringLiteral("Eze")})
            QVERIFY2(pdf.pages[0].text.contains(t), qPrintable(t));
        // The column of row buttons has no meaning on paper, so its heading must not appear.
        QVERIFY(!pdf.pages[0].text.contains(QStringLiteral("Actions Panel")));
    }

    // The route gate guards both registers: an administrator by position is refused, a
    // global one opens them.
    void routeGateGuardsBothRegisters()
    {
        // The inner block ends the refused administrator's harness before the second user is
        // seeded, so the two sessions do not share a navigator or its gates.
        seedAdmin(roleSeed(QStringLiteral("Basic Admin"), QStringLiteral("administrator")));
        {
            PageHarness w;
            installRouteGates(*w.nav);
            for (const QString& route : {kRoute, QStringLiteral("/admin-administrators")}) {
                // The refusal is checked twice: as the answer of the rule itself, and as its
                // effect on the navigator, which must stay on the start route.
                QCOMPARE(routeRefusal(route).has_value(), true);
                QVERIFY(!w.nav->pushNamed(route));
                QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/"));
            }
            // Gives a read that was started by mistake 50 ms to reach the backend; counting at
            // once could give zero too early.
            QTest::qWait(50);
            QCOMPARE(backend.count("GET", kList) + backend.count("GET", kBanks)
                         + backend.count("GET", QStringLiteral("/api/getAdministrators")),
                     0);
        }
        seedAdmin(roleSeed(QStringLiteral("Global Admin")));
        backend.on("GET", kList, FakeReply::json(listReply()));
        backend.on("GET", kBanks, FakeReply::json(banksReply()));
        backend.on("GET", "/api/getAdministrators", FakeReply::json(okReply()));
        PageHarness w;
        // The gates are installed again for the new navigator, so the two pages open through the
        // gate and not for want of one.
        installRouteGates(*w.nav);
        QVERIFY(w.open<EmployeeDirectoryPage>(kRoute));
        QVERIFY(w.open<AdminAdministratorsScreen>(QStringLiteral("/admin-administrators")));
    }
};

} // namespace tst_employees

BRACKENLOFT_TEST_MAIN(tst_employees, TestEmployees)
#include "tst_employees.moc"
