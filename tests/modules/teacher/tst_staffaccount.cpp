/*
 * Drives the teacher's profile and bank details pages against a fake backend and checks both what
 * they show and what they send. A case opens a page through a harness, fills fields, clicks a
 * button, then inspects field messages, the toast and the recorded requests. Shared setup gives
 * the four endpoints good replies, and a case that needs another answer registers it before the
 * page or click that asks for it. Outcomes that depend on a reply are polled for with a timeout,
 * while states such as saving are checked straight after the click. The email, account number and
 * bank list rules are also called directly, without a page.
 */
#include "modules/teacher/pages/account/StaffAccountService.h"
#include "modules/teacher/pages/account/StaffBankDetailsPage.h"
#include "modules/teacher/pages/account/StaffProfilePage.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_staffaccount {

using namespace brackenloft;

namespace {

const QString kDetails = QStringLiteral("/api/staff-details");
const QString kUpdate = QStringLiteral("/api/update-staff-details");
const QString kPassword = QStringLiteral("/api/updateStaffPassword");
const QString kBanks = QStringLiteral("/api/getBanks");

// The record is shaped to exercise the pages: position and salary are numbers that must come out
// as text, the bank name has blanks around it that must not stop it matching the list, and there
// is no class key at all. Several expected bodies and tile texts below repeat these values, so a
// change here has to be carried there.
Json profileReply()
{
    return {{"success", true},
            {"data",
             {{"first_name", "Tunde"},
              {"last_name", "Ade"},
              {"staff_email", "tunde@school.ng"},
              {"address", "4 Marina Road"},
              {"staff_role", "Form Teacher"},
              {"staff_position", 3},
              {"phone", "08030000000"},
              {"base_salary", 100000},
              {"account_number", "0123456789"},
              {"account_name", "Tunde Ade"},
              {"bank_name", " Zenith Bank "},
              {"bank_code", "057"}}}};
}

// Holds the awkward cases for the list rule: "Beta" and " Beta " are equal once trimmed, "alpha"
// and "Alpha" differ only in case and must both stay, and one bank has no code. The six records
// therefore give five entries.
Json banksReply()
{
    return {{"status", "success"},
            {"data", Json::array({{{"bank_name", "Zenith Bank"}, {"bank_code", "057"}},
                                  {{"bank_name", "alpha"}, {"bank_code", "1"}},
                                  {{"bank_name", "Beta"}, {"bank_code", "2"}},
                                  {{"bank_name", "Alpha"}, {"bank_code", "3"}},
                                  {{"bank_name", " Beta "}, {"bank_code", "4"}},
                                  {{"bank_name", "Nocode Bank"}}})}};
}

// The names are compared as an ordered list, so Authorization arriving second fails just as a
// missing header would.
QList<QByteArray> authFirst()
{
    return {"Authorization", "Content-Type"};
}

// Replaces the whole text instead of adding to it, so a case need not clear a field first. It
// sends no key events, which is why the loading cover is tested with QTest::keyClicks instead.
void type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
}

QString toastOf(QWidget* w)
{
    return testenv::toastText(w);
}

} // namespace

// QTest runs the private slots as test functions and pairs a slot named x_data with x, running x
// once for each row. Renaming one of a pair without the other leaves the test without its rows.
class TestStaffAccount : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        // The cases expect school_id=3 and staff_id=7 in the queries and the stored token
        // "test-token", yet set none of them, so they rely on the session being seeded before a
        // page opens.
        testenv::seedTeacher();
        // These are defaults. Registering the same method and path again in a case replaces the
        // reply, so a case states just the route it varies.
        backend.on("GET", kDetails, FakeReply::json(profileReply()));
        backend.on("POST", kUpdate, FakeReply::json({{"success", true}}));
        backend.on("POST", kPassword, FakeReply::json({{"success", true}}));
        backend.on("GET", kBanks, FakeReply::json(banksReply()));
    }

private Q_SLOTS:
    // The read fills the tiles and fields as text, sends the teacher's ids with Authorization
    // first, and a missing class shows "None Assigned".
    void profileLoads()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        // QList::value returns a default-built request when none was recorded, so a read that was
        // never sent shows up as a failed comparison and not as an out-of-range access.
        const RecordedRequest read = backend.requestsTo("GET", kDetails).value(0);
        QCOMPARE(read.rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::apiHeaderNames(read), authFirst());
        QCOMPARE(page->tileValue("Assigned Role")->text(), QStringLiteral("Form Teacher"));
        QCOMPARE(page->tileValue("Designated Position")->text(), QStringLiteral("3"));
        // The record loaded but has no class, which is a different state from a failed load, where
        // the same tile reads "N/A".
        QCOMPARE(page->tileValue("Assigned Form Class")->text(), QStringLiteral("None Assigned"));
        QCOMPARE(page->tileValue("Payroll Base Salary")->text(), QStringLiteral("₦100000"));
        QCOMPARE(page->email()->text(), QStringLiteral("tunde@school.ng"));
        QVERIFY(page->errorMessage().isEmpty());
        QVERIFY(testenv::hasText(page, QStringLiteral("Staff Profile Configuration")));
    }

    // Under the loading cover the fields take no typing: the read would overwrite it.
    void noTypingUnderTheRead()
    {
        // The delay keeps the read open while the keys are sent; with an immediate reply the page
        // could finish loading first and the case would prove nothing.
        backend.on("GET", kDetails, FakeReply::delayed(FakeReply::json(profileReply()), 1500));
        testenv::PageHarness w;
        // Uses open and not openLoaded, because the page has to be caught while it is still
        // loading.
        auto* page = w.open<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        QVERIFY(page->isLoading());
        page->address()->setFocus();
        QTest::keyClicks(page->address(), QStringLiteral("Typed"));
        QCOMPARE(page->address()->text(), QString());
        // Waits for the delayed reply so that it lands while the page and its harness still exist.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 30000);
    }

    // The rows cover three ways to fail: success sent as the string "true", which does not count
    // as the boolean and lets the server's message through; a refusal without a message, which
    // gets the page's own text; and a body that is not JSON, whose error names the path and the
    // HTTP status.
    void profileLoadFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("success as text") << FakeReply::json({{"success", "true"}, {"message", "Nope"}}) << "Nope";
        QTest::newRow("refused, no message") << FakeReply::json({{"success", false}}, 403) << "Failed to load profile parameters.";
        QTest::newRow("not json") << FakeReply::text("<html>", 500) << "Error resolving server metrics connection: FormatException: the reply of /api/staff-details is not JSON (HTTP 500)";
    }
    void profileLoadFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        backend.on("GET", kDetails, reply);
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), error);
        // After a failed read the tiles show placeholders: "N/A" for the class, and "₦0.00" for
        // the salary, which is not the format of a loaded one such as "₦100000".
        QCOMPARE(page->tileValue("Assigned Form Class")->text(), QStringLiteral("N/A"));
        QCOMPARE(page->tileValue("Payroll Base Salary")->text(), QStringLiteral("₦0.00"));
    }

    // The rows mark the edges of the rule. The last label may have four characters ("info") but
    // not five ("abcde"), and may hold digits and hyphens ("c-1"); a plus sign or a non-ASCII
    // letter before the @ is refused, and so is a domain without a dot.
    void emailRule_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "a.b-c_d@mail.example.ng" << true;
        QTest::newRow("four") << "a@b.info" << true;
        QTest::newRow("digits label") << "a@b.c-1" << true;
        QTest::newRow("five") << "a@b.abcde" << false;
        QTest::newRow("plus") << "a+b@mail.com" << false;
        QTest::newRow("non ascii") << QString::fromUtf8("é@mail.com") << false;
        QTest::newRow("no dot") << "a@mail" << false;
        // In many regex dialects $ also matches just before a final newline, so a pattern ending
        // in it would accept this address. The rule has to match up to the true end of the text.
        QTest::newRow("trailing newline") << "a@mail.com\n" << false;
    }
    void emailRule()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(staffaccount::isEmailAddress(email), valid);
    }

    // Validation shows each message under its field and sends nothing; a valid save sends the
    // trimmed body, shows the teal toast and reads the record again.
    void profileSave()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        // Two blanks must count as an empty name, so the required check works on the trimmed text.
        type(page->firstName(), QStringLiteral("  "));
        type(page->email(), QStringLiteral("tunde@school.abcde"));
        type(page->address(), QString());
        testenv::click(page->saveButton());
        QCOMPARE(fieldMessage(page->firstName()), QStringLiteral("First name parameter required"));
        // The last name still holds "Ade" from the loaded record, so it gets no message while its
        // neighbours do.
        QCOMPARE(fieldMessage(page->lastName()), QString());
        QCOMPARE(fieldMessage(page->email()), QStringLiteral("Invalid email tracking format"));
        QCOMPARE(fieldMessage(page->address()), QStringLiteral("Physical address mapping parameters required"));
        QCOMPARE(fieldMessage(page->currentPassword()), QString()); // the other form is not checked
        // An empty address gets its own message, not the format one, and the new message takes the
        // place of the one left by the first click.
        type(page->email(), QString());
        testenv::click(page->saveButton());
        QCOMPARE(fieldMessage(page->email()), QStringLiteral("Email address required"));
        QCOMPARE(backend.count("POST", kUpdate), 0);

        type(page->firstName(), QStringLiteral(" Tunde "));
        type(page->email(), QStringLiteral("  t@school.ng "));
        type(page->address(), QStringLiteral("Marina"));
        testenv::click(page->saveButton());
        // Checked with no wait in between: the click itself must put the page into the saving
        // state, before any reply is handled.
        QVERIFY(page->isSaving());
        QVERIFY(page->savingLayer()->isVisible());
        // Both conditions are needed. The count reaches 2 as soon as the second read is sent,
        // while the page may still be loading and about to refill its fields.
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kDetails) == 2 && !page->isLoading(); }, 30000));
        const RecordedRequest save = backend.requestsTo("POST", kUpdate).value(0);
        QCOMPARE(save.rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::apiHeaderNames(save), authFirst());
        // Compared byte for byte, so key order matters as well as content. The ids stand in the
        // body as numbers in addition to the query, "Ade" comes from the untouched field, and no
        // bank or password data goes along.
        QCOMPARE(save.body, QByteArray("{\"school_id\":3,\"staff_id\":7,\"first_name\":\"Tunde\",\"last_name\":\"Ade\","
                                       "\"email\":\"t@school.ng\",\"address\":\"Marina\"}"));
        QCOMPARE(toastOf(page), QStringLiteral("Account metadata matrix updated successfully."));
        QCOMPARE(Toast::current(page)->color(), ToastOptions::teal().color);
        QVERIFY(!page->isSaving());
    }

    // An answer in JSON that is not a success shows the server's message, or a fixed text if there
    // is none. An unreadable body and a closed connection share one text, since neither gives the
    // page an answer to show.
    void profileSaveFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("message") << FakeReply::json({{"success", false}, {"message", "Email taken"}}, 409) << "Email taken";
        QTest::newRow("success text") << FakeReply::json({{"success", "true"}}) << "Failed to save profile adjustments.";
        QTest::newRow("not json") << FakeReply::text("oops", 502) << "Network pipeline write mutation connection dropped.";
        QTest::newRow("closed") << FakeReply::closed() << "Network pipeline write mutation connection dropped.";
    }
    void profileSaveFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        backend.on("POST", kUpdate, reply);
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        type(page->lastName(), QStringLiteral("Typed"));
        testenv::click(page->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(toastOf(page), toast, 5000);
        QCOMPARE(Toast::current(page)->color(), theme::material::red800);
        QVERIFY(!page->isSaving());
        // The typed name survives because a failed save does not read the record again. A second
        // read would put "Ade" back, hence the count of 1 below.
        QCOMPARE(page->lastName()->text(), QStringLiteral("Typed"));
        QCOMPARE(backend.count("GET", kDetails), 1);
    }

    // Each row lists the messages expected under the current, new and confirm fields, in that
    // order, with an empty string for a field that passes. "12345" is repeated correctly, so just
    // the length message appears; "123456" meets the minimum of 6, so against "1234567" just the
    // confirm field complains.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all blank") << " " << "" << ""
                                   << QStringList{"Current credentials parameter required", "New password entry cannot remain blank",
                                                  "Please re-type your chosen parameter string"};
        QTest::newRow("five") << "old" << "12345" << "12345"
                              << QStringList{"", "Security payload must be at least 6 characters long", ""};
        QTest::newRow("mismatch") << "old" << "123456" << "1234567" << QStringList{"", "", "Password verification match failed"};
    }
    void passwordRules()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QStringList, messages);
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        type(page->currentPassword(), current);
        type(page->newPassword(), fresh);
        type(page->confirmPassword(), again);
        testenv::click(page->passwordButton());
        // Comparing the three messages as one list also catches a message shown under the wrong
        // field. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        QCOMPARE((QStringList{fieldMessage(page->currentPassword()), fieldMessage(page->newPassword()),
                              fieldMessage(page->confirmPassword())}),
                 messages);
        QCOMPARE(fieldMessage(page->firstName()), QString());
        // Gives a request sent by mistake time to reach the backend; without the pause the count
        // could be 0 merely because it was taken too early.
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", kPassword), 0);
    }

    // Blanks around the passwords are dropped; a refusal keeps the fields for another try,
    // a success empties them and leaves the hidden text hidden; the eye shows it.
    void passwordChange()
    {
        // The queued reply is used for one request, after which the default success from the
        // shared setup applies. The first click is therefore refused and the second, with the same
        // fields, goes through.
        backend.enqueue("POST", kPassword, FakeReply::json({{"success", false}, {"message", "Wrong password"}}, 401));
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        type(page->currentPassword(), QStringLiteral(" old-one "));
        // The new password has blanks around it and its repetition has none, so the two match only
        // if they are compared after trimming.
        type(page->newPassword(), QStringLiteral(" abcdef "));
        type(page->confirmPassword(), QStringLiteral("abcdef"));
        testenv::click(page->passwordButton());
        // The button is disabled from the click until the reply, which stops a second click from
        // sending the change twice. It must be enabled again after a refusal or no retry is
        // possible.
        QVERIFY(!page->passwordButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(toastOf(page), QStringLiteral("Wrong password"), 5000);
        QVERIFY(page->passwordButton()->isEnabled());
        // Trimming applies to what is sent; the field itself keeps its blanks.
        QCOMPARE(page->newPassword()->text(), QStringLiteral(" abcdef "));
        testenv::click(page->passwordButton());
        QTRY_COMPARE_WITH_TIMEOUT(toastOf(page), QStringLiteral("Security keys updated cleanly. Use new metrics on next login."), 5000);
        const QList<RecordedRequest> sent = backend.requestsTo("POST", kPassword);
        QCOMPARE(sent.size(), 2);
        for (const RecordedRequest& r : sent) {
            QCOMPARE(r.body, QByteArray("{\"currentPassword\":\"old-one\",\"newPassword\":\"abcdef\"}"));
            QCOMPARE(r.rawQuery, QByteArray("school_id=3&staff_id=7"));
            QCOMPARE(testenv::apiHeaderNames(r), authFirst());
        }
        QVERIFY(page->currentPassword()->text().isEmpty() && page->newPassword()->text().isEmpty()
                && page->confirmPassword()->text().isEmpty());
        QCOMPARE(page->newPassword()->echoMode(), QLineEdit::Password);
        // The first attempt was answered with 401. Here that means a wrong current password and
        // not an expired session, so the stored token must still be there.
        QVERIFY(testenv::storedToken() == std::optional<QString>(QStringLiteral("test-token")));
        const QList<QAction*> eyes = page->newPassword()->actions();
        QCOMPARE(eyes.size(), 1);
        QCOMPARE(eyes.first()->text(), QStringLiteral("Show password"));
        eyes.first()->trigger();
        QCOMPARE(page->newPassword()->echoMode(), QLineEdit::Normal);
        QCOMPARE(eyes.first()->text(), QStringLiteral("Hide password"));
        // Each field has its own eye: showing the new password leaves the current one hidden.
        QCOMPARE(page->currentPassword()->echoMode(), QLineEdit::Password);
    }

    // Each password field's eye is the Tab stop after the field: Space shows the password and
    // a reader's press of the eye (found among the field's children) hides it again, as clicks
    // do; it is heard as what a press does; Tab goes on to the next control.
    void passwordEyeFromKeyboardAndReader()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        // A widget has keyboard focus only while its window is active, so without this the focus
        // checks and Tab presses below could not work.
        w.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.host));
        const QList<QLineEdit*> fields{page->currentPassword(), page->newPassword(), page->confirmPassword()};
        // The control expected after each field's eye, matched by index: the first eye leads to
        // the new password, the second to the confirmation, the last to the button.
        const QList<QWidget*> nexts{page->newPassword(), page->confirmPassword(), page->passwordButton()};
        for (int i = 0; i < fields.size(); ++i) {
            QLineEdit* field = fields[i];
            field->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClick(field, Qt::Key_Tab);
            auto* eye = qobject_cast<QToolButton*>(QApplication::focusWidget());
            // The eye must be a real child widget of its own field, not just some tool button. The
            // index is printed because the same check runs for three fields.
            QVERIFY2(eye && eye->parentWidget() == field, qPrintable(QString::number(i)));
            // The interface is kept while the state changes, and its name is read again after each
            // press, so the name has to follow the echo mode.
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(eye);
            QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Show password"));
            QTest::keyClick(eye, Qt::Key_Space);
            QCOMPARE(field->echoMode(), QLineEdit::Normal);
            QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Hide password"));
            // Searches from the field downwards, as a screen reader may, and not from the focused
            // button. The search relies on the name having become "Hide password" after Space; if
            // no child has it, found stays null and the check below fails before it is used.
            QAccessibleInterface* found = nullptr;
            QAccessibleInterface* fieldIface = QAccessible::queryAccessibleInterface(field);
            for (int c = 0; c < fieldIface->childCount(); ++c)
                if (fieldIface->child(c)->text(QAccessible::Name) == QStringLiteral("Hide password"))
                    found = fieldIface->child(c);
            QVERIFY(found && found->actionInterface());
            found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Show password"));
            QTest::keyClick(eye, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), nexts[i]);
        }
    }

    // A reply that is not JSON gives the lost-connection text and not a refusal message, and the
    // typed passwords stay in place for another try.
    void passwordTransportFailure()
    {
        backend.on("POST", kPassword, FakeReply::text("<html>"));
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffProfilePage>(QStringLiteral("/teacher/settings"));
        QVERIFY(page);
        type(page->currentPassword(), QStringLiteral("old"));
        type(page->newPassword(), QStringLiteral("abcdef"));
        type(page->confirmPassword(), QStringLiteral("abcdef"));
        testenv::click(page->passwordButton());
        QTRY_COMPARE_WITH_TIMEOUT(toastOf(page), QStringLiteral("Network pipeline update block lost connectivity."), 5000);
        QCOMPARE(page->confirmPassword()->text(), QStringLiteral("abcdef"));
    }

    // ---- bank details ----------------------------------------------------------------------

    // One entry per trimmed name (the later record in the earlier place), sorted by code
    // unit; the record's trimmed bank is selected.
    void bankList()
    {
        const QList<Json> banks = staffaccount::bankList(banksReply()["data"]);
        QStringList names;
        for (const Json& b : banks)
            names << staffaccount::detail(b, "bank_name");
        // Sorting uses the names as held, blanks included: a space comes before capitals and
        // capitals before small letters, so " Beta " is first and "alpha" comes after "Zenith
        // Bank".
        QCOMPARE(names, (QStringList{" Beta ", "Alpha", "Nocode Bank", "Zenith Bank", "alpha"}));
        // Code 4 belongs to the later record, " Beta ", which shows that it replaced "Beta" with
        // code 2 as a whole, name and code together.
        QCOMPARE(staffaccount::detail(banks.first(), "bank_code"), QStringLiteral("4"));

        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffBankDetailsPage>(QStringLiteral("/teacher/bank-details"));
        QVERIFY(page);
        // The bank list is a request of its own beside the record, so it gets its own wait before
        // the choice is inspected.
        QTRY_VERIFY_WITH_TIMEOUT(page->isBankListRead(), 5000);
        // The field shows either the box holding the choice or the line saying that no list is
        // available; with a list it must be the former.
        QCOMPARE(page->bankFieldShown(), page->bankChoice()->parentWidget());
        QCOMPARE(page->bankChoice()->currentText(), QStringLiteral("Zenith Bank"));
        QCOMPARE(backend.requestsTo("GET", kBanks).value(0).rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(backend.requestsTo("GET", kBanks).value(0)), authFirst());
        QCOMPARE(page->accountNumber()->maxLength(), 10);
    }

    // Wrong length is just one way to fail: the letters, the number with a blank inside and the
    // Arabic-Indic digits are all ten characters long. The last row rules out a check that accepts
    // any Unicode digit.
    void nubanRule_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ten digits") << " 0123456789 " << true;
        QTest::newRow("nine") << "012345678" << false;
        QTest::newRow("letters") << "abcdefghij" << false;
        QTest::newRow("blank inside") << "01234 6789" << false;
        QTest::newRow("arabic digits") << QString::fromUtf8("٠١٢٣٤٥٦٧٨٩") << false;
    }
    void nubanRule()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        // The rule is given trimmed text, so the blanks around the first row's number are removed
        // here and not by the rule.
        QCOMPARE(staffaccount::isNuban(number.trimmed()), valid);
    }

    // The save sends the trimmed fields and the bank as held; picking a bank without a code
    // sends null for it; a validation failure sends nothing.
    void bankSave()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffBankDetailsPage>(QStringLiteral("/teacher/bank-details"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isBankListRead(), 5000);
        // Ten characters, so it fits the field's maximum length, and trimming does not touch a
        // blank in the middle. Only the digit check can stop it.
        type(page->accountNumber(), QStringLiteral("01234 6789"));
        testenv::click(page->saveButton());
        QCOMPARE(fieldMessage(page->accountNumber()), QStringLiteral("Must be exactly a 10-digit NUBAN number"));
        QCOMPARE(backend.count("POST", kUpdate), 0);
        type(page->accountNumber(), QStringLiteral("0123456789"));
        testenv::click(page->saveButton());
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kUpdate) == 1; }, 30000));
        // Goes to the same path as the profile save but with other keys: the email is left out,
        // and the account and bank are added. The bank name is sent without the blanks it has in
        // the record.
        QCOMPARE(backend.requestsTo("POST", kUpdate).value(0).body,
                 QByteArray("{\"school_id\":3,\"staff_id\":7,\"first_name\":\"Tunde\",\"last_name\":\"Ade\",\"address\":"
                            "\"4 Marina Road\",\"account_number\":\"0123456789\",\"account_name\":\"Tunde Ade\","
                            "\"bank_name\":\"Zenith Bank\",\"bank_code\":\"057\"}"));
        QTRY_COMPARE_WITH_TIMEOUT(toastOf(page), QStringLiteral("Financial profile and settlement credentials synchronized successfully."), 5000);
        // The save reads the record again. Waiting for that read to finish keeps it from landing
        // on top of the bank chosen next.
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kDetails) == 2 && !page->isLoading(); }, 30000));

        testenv::choose(page->bankChoice(), QStringLiteral("Nocode Bank"));
        testenv::click(page->saveButton());
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kUpdate) == 2; }, 30000));
        // The wait above guarantees a second recorded request, so there is a body to dereference.
        const Json body = *backend.requestsTo("POST", kUpdate).value(1).jsonBody();
        QVERIFY(body["bank_name"] == Json("Nocode Bank"));
        QVERIFY(body["bank_code"].is_null());

        testenv::choose(page->bankChoice(), QStringLiteral(" Beta "));
        // Entries are looked up by trimmed name, so the held text " Beta " does not match even its
        // own record. The result is still an optional that holds a string, not an empty optional.
        QVERIFY(page->chosenBankCode() == std::optional<QString>(QString())); // no trimmed name equals " Beta "
    }

    // A bank not in the list shows the hint and fails validation; without a list the line
    // "Bank list unavailable." stands in the field and the record's bank (or null) is sent.
    void bankFieldStates()
    {
        Json record = profileReply();
        record["data"]["bank_name"] = "Unknown Bank";
        backend.on("GET", kDetails, FakeReply::json(record));
        {
            // The inner block destroys this page before the backend is changed for the loop below.
            testenv::PageHarness w;
            auto* page = w.openLoaded<StaffBankDetailsPage>(QStringLiteral("/teacher/bank-details"));
            QVERIFY(page);
            QTRY_VERIFY_WITH_TIMEOUT(page->isBankListRead(), 5000);
            // Without a match nothing may be selected. Falling back to the first entry would let a
            // save replace the teacher's bank with one nobody chose.
            QCOMPARE(page->bankChoice()->currentIndex(), -1);
            testenv::click(page->saveButton());
            QCOMPARE(fieldMessage(page->bankChoice()), QStringLiteral("Bank clearing institution required"));
            QTest::qWait(50);
            QCOMPARE(backend.count("POST", kUpdate), 0);
        }
        // With the code gone the record has a bank name alone, so the saves in the loop must send
        // null for the code.
        record["data"].erase("bank_code");
        backend.on("GET", kDetails, FakeReply::json(record));
        // Three ways to end up without a list: a status other than success, a success with no
        // data, and a closed connection. The page must treat them alike.
        for (const FakeReply& banks : {FakeReply::json({{"status", "failed"}}), FakeReply::json({{"status", "success"}}),
                                       FakeReply::closed()}) {
            // Each pass expects exactly one save, so requests recorded earlier must not count. The
            // routes are registered again afterwards because the page needs all three.
            backend.clear();
            backend.on("GET", kDetails, FakeReply::json(record));
            backend.on("POST", kUpdate, FakeReply::json({{"success", true}}));
            backend.on("GET", kBanks, banks);
            testenv::PageHarness w;
            auto* page = w.openLoaded<StaffBankDetailsPage>(QStringLiteral("/teacher/bank-details"));
            QVERIFY(page);
            // This turns true for failed reads too: it says that the attempt is over, not that
            // there is a list.
            QTRY_VERIFY_WITH_TIMEOUT(page->isBankListRead(), 5000);
            QCOMPARE(page->bankFieldShown(), page->bankUnavailableLine());
            QCOMPARE(page->bankUnavailableLine()->text(), QStringLiteral("Bank list unavailable."));
            testenv::click(page->saveButton());
            QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kUpdate) == 1; }, 30000));
            const Json body = *backend.requestsTo("POST", kUpdate).value(0).jsonBody();
            // With no list to choose from, the required check does not block the save, and the
            // name from the record is passed on unchanged.
            QVERIFY(body["bank_name"] == Json("Unknown Bank"));
            QVERIFY(body["bank_code"].is_null());
        }
    }

    // Covers a failed load, a save refused without a message and a save whose connection is
    // closed. Each has its own text, and these differ from those of the profile page.
    void bankLoadAndSaveFailures()
    {
        backend.on("GET", kDetails, FakeReply::json({{"success", false}}, 500));
        {
            testenv::PageHarness w;
            auto* page = w.openLoaded<StaffBankDetailsPage>(QStringLiteral("/teacher/bank-details"));
            QVERIFY(page);
            QCOMPARE(page->errorMessage(), QStringLiteral("Failed to load profile."));
        }
        backend.on("GET", kDetails, FakeReply::json(profileReply()));
        backend.on("POST", kUpdate, FakeReply::json({{"success", false}}, 422));
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffBankDetailsPage>(QStringLiteral("/teacher/bank-details"));
        QVERIFY(page);
        testenv::click(page->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(toastOf(page), QStringLiteral("Failed to save verification updates."), 5000);
        QCOMPARE(Toast::current(page)->color(), theme::material::red800);
        // Changes the reply under the page that is already open, so this also shows that a refused
        // save leaves it able to save again. The first toast's text may still be showing, hence
        // the polling for the new one.
        backend.on("POST", kUpdate, FakeReply::closed());
        testenv::click(page->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(toastOf(page), QStringLiteral("Network pipe transmission lost saving data matrix."), 5000);
    }
};

} // namespace tst_staffaccount

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the definition; without it the build fails at link time.
BRACKENLOFT_TEST_MAIN(tst_staffaccount, TestStaffAccount)
#include "tst_staffaccount.moc"
