/*
 * Drives AdminSchoolSettingsPage against a fake HTTP backend and checks both what the page shows
 * and what it sends. A test registers its replies, opens the page in a PageHarness, works the
 * widgets and then compares recorded requests, toasts and widget states. The order matters:
 * opening the page already reads the settings, and a successful save or logo upload reads them
 * again, so a test that needs a different second answer replaces the GET reply before it clicks.
 * The backend and the file picker hook are shared between tests, while a test that needs a page
 * builds its own harness.
 */
#include "core/Config.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/settings/AdminSchoolSettingsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/platform/FilePicker.h"
#include "ui/Theme.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/NetworkImage.h"
#include "ui/widgets/Switch.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace tst_schoolsettingspage {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kRead = QStringLiteral("/api/getSettings");
const QString kWrite = QStringLiteral("/api/updateSettings");
const QString kLogo = QStringLiteral("/api/updateSchoolLogo");
const QString kRoute = QStringLiteral("/admin-settings");
namespace k = settingskeys;

// Numbers and numeric strings are mixed: exam is 50 but assignment is "10", is_exam is 1 but
// is_assignment is "1". The page must read both forms, and savesTheWholeRecord expects these
// weights and switches to go out as numbers. Keys are matched letter for letter in that test's PUT
// body, so a changed spelling here must be changed there too.
const char kFullRecord[] = R"({"id":12,"school_name":"Hill Top College","school_address":"4 Ring Road","school_phone":"0803","tagline":"Light","running_session":"2025-2026","running_term":"Second Term","term_resumption_date":"2025-09-08","latitude":"6.52","longitude":"3.38","continous_assessment":30,"exam":50,"assignment":"10","project":10,"is_exam":1,"is_assignment":"1","is_project":0,"is_midterm":"0","telegram_link":"https:\/\/t.me\/hill","whatsapp_link":"https:\/\/wa.me\/1","parent_whatsapp_link":"","whatsapp_number":"2348000","custom_whatsapp_messsage":"Dear parent","school_logo":"http:\/\/127.0.0.1:1\/logo.png"})";

// Gives null when field() returns null or another kind of widget, such as the custom message,
// which is a QPlainTextEdit. The tests use the result unchecked, so pass only the key of a
// single-line field.
QLineEdit* edit(AdminSchoolSettingsPage* p, const char* key)
{
    return qobject_cast<QLineEdit*>(p->field(key));
}

QComboBox* combo(AdminSchoolSettingsPage* p, const char* key)
{
    return qobject_cast<QComboBox*>(p->field(key));
}

} // namespace

// Qt Test calls the private slots by itself. A slot whose name ends in _data supplies rows to the
// slot of the same name, which then runs once per row. The temporary directory lives as long as
// the object, so the logo files stay readable for the rows and are deleted with it.
class TestSchoolSettingsPage : public BackendTest {
    Q_OBJECT
    QTemporaryDir files;
    // Drops a picker hook left by an earlier test. The hook in logoUpload captures that function's
    // locals by reference, so it must not be called once the function has returned.
    void resetCase() override
    {
        seedAdmin();
        setFilePickerHook({});
    }

    // Registers the record before the page exists, because opening the page sends the read.
    // Callers run QVERIFY(p) before they use the page; QVERIFY leaves the test on failure, so a
    // null pointer is not dereferenced.
    AdminSchoolSettingsPage* openWith(PageHarness& w, const QByteArray& record)
    {
        backend.on("GET", kRead, FakeReply::text(record));
        return w.openLoaded<AdminSchoolSettingsPage>(kRoute);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        // The file is flushed and closed when f goes out of scope at the return, before the page
        // reads it. WriteOnly truncates, so rows that share a name such as c.png do not see older
        // bytes.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

private Q_SLOTS:
    void cleanupTestCase() { setFilePickerHook({}); }

    // The list does not follow the current date: entry i runs from 2022 + i to 2023 + i, so the
    // sixteenth, with i = 15, is 2037-2038.
    void sessionChoices()
    {
        const QStringList sessions = AdminSchoolSettingsPage::generateSessionOptions();
        QCOMPARE(sessions.size(), 16);
        QCOMPARE(sessions.first(), QStringLiteral("2022-2023"));
        QCOMPARE(sessions.last(), QStringLiteral("2037-2038"));
    }

    // The read, the frame's values, the header band and the fields of a full record.
    void opensWithTheRecord()
    {
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, kFullRecord);
        QVERIFY(p);
        QVERIFY(p->errorText().isEmpty());
        QVERIFY(!p->frame()->state().keyboardPassesUnderLoading); // the read fills the fields
        const RecordedRequest read = backend.requestsTo("GET", kRead).first();
        // The query names school 3 although the record's own id is 12. The id in the record is
        // data to send back with a save, not the key of the request.
        QCOMPARE(read.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(read), QList<QByteArray>{"Authorization"});
        QCOMPARE(read.header("Authorization"), QByteArray("Bearer test-token"));

        const FrameState& f = p->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("School Core Profile Customization Desk"));
        QCOMPARE(f.messageCount, 0);
        QCOMPARE(f.notificationCount, 0);
        QVERIFY(f.messageItems.isEmpty() && f.notificationItems.isEmpty());
        QCOMPARE(f.displayName, QStringLiteral("Admin"));
        QCOMPARE(f.displayRole, QStringLiteral("Basic Admin"));
        QVERIFY(f.onRetry);

        QCOMPARE(p->schoolNameLabel()->text(), QStringLiteral("Hill Top College"));
        QCOMPARE(p->sequenceLabel()->text(), QString::fromUtf8("Operational Matrix Sequence: 2025-2026 Timeline — Second Term"));
        QCOMPARE(p->logo()->url(), QStringLiteral("http://127.0.0.1:1/logo.png"));
        QCOMPARE(p->logo()->fallbackIcon(), QStringLiteral("broken image"));
        QCOMPARE(p->uploadButton()->text(), QStringLiteral("Upload Brand Icon Logo"));

        QStringList tabs;
        // Qt takes a single "&" in a tab text as a shortcut mark, so the stored text can differ
        // from what the user sees. shown() gives the visible form for the comparison.
        for (int i = 0; i < p->tabs()->count(); ++i)
            tabs << literaltext::shown(p->tabs()->tabText(i));
        QCOMPARE(tabs, (QStringList{"General Identity & Registry", "Academic Weights & Switches", "Social Linkups Channels", "WhatsApp Engine Framework"}));
        QCOMPARE(p->tabs()->currentIndex(), 0);
        QCOMPARE(edit(p, k::schoolName)->text(), QStringLiteral("Hill Top College"));
        QCOMPARE(edit(p, k::schoolName)->accessibleName(), QStringLiteral("Official Corporate Institution Designation Name"));
        QCOMPARE(edit(p, k::termResumptionDate)->text(), QStringLiteral("2025-09-08"));
        QCOMPARE(edit(p, k::assignment)->text(), QStringLiteral("10"));
        QCOMPARE(combo(p, k::runningSession)->currentText(), QStringLiteral("2025-2026"));
        QCOMPARE(combo(p, k::runningSession)->count(), 16);
        QCOMPARE(combo(p, k::runningTerm)->currentText(), QStringLiteral("Second Term"));
        QCOMPARE(qobject_cast<QPlainTextEdit*>(p->field(k::customWhatsappMessage))->toPlainText(), QStringLiteral("Dear parent"));
        // These four checks cover both forms of on and off: is_exam is stored as 1, is_assignment
        // as "1", is_project as 0 and is_midterm as "0".
        QVERIFY(p->switchFor(k::isExam)->isChecked());
        QVERIFY(p->switchFor(k::isAssignment)->isChecked());
        QVERIFY(!p->switchFor(k::isProject)->isChecked());
        QVERIFY(!p->switchFor(k::isMidterm)->isChecked());
        QCOMPARE(p->switchFor(k::isMidterm)->accessibleName(), QStringLiteral("Enforce Standalone Midterm Exam Sheets"));
        QVERIFY(p->saveButton()->isEnabled());
    }

    void emptyRecordShowsTheDefaults()
    {
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, R"({"school_logo":""})");
        QVERIFY(p);
        QCOMPARE(p->schoolNameLabel()->text(), QStringLiteral("Institution Node Profile"));
        QCOMPARE(p->sequenceLabel()->text(), QString::fromUtf8("Operational Matrix Sequence: N/A Timeline — N/A"));
        QCOMPARE(p->logo()->fallbackIcon(), QStringLiteral("school"));
        QCOMPARE(p->logo()->status(), NetworkImage::Status::Empty);
        // The default session is the third choice, not the first. That tells an empty record apart
        // from a failed read, after which failedReads finds the first choice, 2022-2023.
        QCOMPARE(combo(p, k::runningSession)->currentText(), QStringLiteral("2024-2025"));
        QCOMPARE(combo(p, k::runningTerm)->currentText(), QStringLiteral("First Term"));
        QCOMPARE(edit(p, k::continuousAssessment)->text(), QStringLiteral("30"));
        QCOMPARE(edit(p, k::exam)->text(), QStringLiteral("50"));
        QCOMPARE(edit(p, k::project)->text(), QStringLiteral("10"));
        QCOMPARE(edit(p, k::schoolName)->text(), QString());
        for (const char* key : SchoolSettingsForm::switchKeys())
            QVERIFY(!p->switchFor(key)->isChecked());
    }

    // Edits go out in one PUT of 23 keys; the header band changes only with the reload.
    void savesTheWholeRecord()
    {
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, kFullRecord);
        QVERIFY(p);
        edit(p, k::schoolName)->setText(QStringLiteral("  New Name  "));
        edit(p, k::exam)->setText(QStringLiteral(" -5 "));
        choose(combo(p, k::runningSession), QStringLiteral("2030-2031"));
        choose(combo(p, k::runningTerm), QStringLiteral("Third Term"));
        click(p->switchFor(k::isMidterm));
        // The label follows the last record read and not the name field, so it keeps the old name
        // after the edit.
        QCOMPARE(p->schoolNameLabel()->text(), QStringLiteral("Hill Top College"));

        // The delay keeps the save open for 300 ms, so that the disabled buttons can be checked.
        // The reply is no JSON, and the save must still succeed on its status.
        backend.on("PUT", kWrite, FakeReply::delayed(FakeReply::text("not read"), 300));
        // Set before the click, because the reload starts by itself after the save. The record is
        // short, but its new name is enough to show that the label changed through the second
        // read.
        backend.on("GET", kRead, FakeReply::json(Json{{"id", 12}, {"school_name", "New Name"}}));
        click(p->saveButton());
        // While the save runs the three buttons are disabled and the upload button reads so.
        QVERIFY(p->isBusy());
        QVERIFY(!p->saveButton()->isEnabled());
        QVERIFY(!p->resetButton()->isEnabled());
        QVERIFY(!p->uploadButton()->isEnabled());
        QCOMPARE(p->uploadButton()->text(), QStringLiteral("Uploading..."));
        QVERIFY(isButtonBusy(p->saveButton()));
        QTRY_VERIFY(!p->isBusy());

        const RecordedRequest put = backend.requestsTo("PUT", kWrite).first();
        QCOMPARE(put.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(put), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(put.header("Content-Type"), QByteArray("application/json"));
        // Both sides are dumped by the same function, so escapes such as \/ play no part, but
        // types do: the stored "10" of assignment must go out as 10 and the "1" of is_assignment
        // as 1, while latitude stays text. school_logo is not in the body, since the logo has a
        // request of its own.
        QCOMPARE(put.body, json::dump(*json::parse(QByteArray(R"({"id":12,"school_name":"New Name","school_address":"4 Ring Road","school_phone":"0803","tagline":"Light","running_session":"2030-2031","running_term":"Third Term","term_resumption_date":"2025-09-08","latitude":"6.52","longitude":"3.38","continous_assessment":30,"exam":-5,"assignment":10,"project":10,"is_exam":1,"is_assignment":1,"is_project":0,"is_midterm":1,"telegram_link":"https:\/\/t.me\/hill","whatsapp_link":"https:\/\/wa.me\/1","parent_whatsapp_link":"","whatsapp_number":"2348000","custom_whatsapp_messsage":"Dear parent"})"))));
        QColor color;
        QCOMPARE(takeToast(p, &color), QStringLiteral("School configuration registers committed cleanly."));
        QCOMPARE(color, theme::material::indigo700);
        // The first read came from opening the page, the second from the save. The reload may
        // still be running when isBusy() turns false, so this check and the next one wait.
        QTRY_COMPARE(backend.count("GET", kRead), 2);
        QTRY_COMPARE(p->schoolNameLabel()->text(), QStringLiteral("New Name"));
        QCOMPARE(p->uploadButton()->text(), QStringLiteral("Upload Brand Icon Logo"));
        QVERIFY(p->saveButton()->isEnabled());
    }

    void failedSaves_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << false << "Gateway connection write rejection error.";
        QTest::newRow("connection closed") << true << "Error processing structural data-payload stream vectors.";
    }
    void failedSaves()
    {
        QFETCH(bool, transport);
        QFETCH(QString, toast);
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, kFullRecord);
        QVERIFY(p);
        edit(p, k::tagline)->setText(QStringLiteral("typed"));
        // The address changes after the page has loaded, so the read succeeds and just the save
        // meets a closed port.
        if (transport)
            config().apiBaseUrl = FakeBackend::closedPortUrl();
        else
            backend.on("PUT", kWrite, FakeReply::json({{"message", "no"}}, 500));
        click(p->saveButton());
        QTRY_VERIFY(!p->isBusy());
        // Done before the comparisons, because a failing QCOMPARE returns from the test at once
        // and would skip it.
        useBackend(backend);
        QColor color;
        QCOMPARE(takeToast(p, &color), toast);
        QCOMPARE(color, theme::material::red800);
        QCOMPARE(edit(p, k::tagline)->text(), QStringLiteral("typed"));
        // Still the one read from opening the page. A reload after a failed save would overwrite
        // the typed tagline.
        QCOMPARE(backend.count("GET", kRead), 1);
        QVERIFY(p->saveButton()->isEnabled());
    }

    // A weight that is no whole number or a date that is no date: its message shows under
    // the field, its tab opens and nothing is sent. Negative weights go out unchanged.
    void invalidFieldsSendNothing_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed"); // null: as stored
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tab");
        // Nothing is typed in this row: the stored 25.5 alone blocks the save, instead of being
        // rounded or cut.
        QTest::newRow("stored decimal weight") << QByteArray(R"({"id":1,"exam":25.5})") << "exam" << QString() << "Enter a whole number" << 1;
        QTest::newRow("typed letters") << QByteArray(R"({"id":1})") << "project" << "ten" << "Enter a whole number" << 1;
        // An empty string is not null, so it is typed over the default of 30. A blank weight is an
        // error and does not go out as 0.
        QTest::newRow("blank weight") << QByteArray(R"({"id":1})") << "continous_assessment" << "" << "Enter a whole number" << 1;
        // The text has the right shape, but February has no 30th day, so the check must follow the
        // calendar and not just the pattern.
        QTest::newRow("no such day") << QByteArray(R"({"id":1})") << "term_resumption_date" << "2025-02-30" << "Enter a date as YYYY-MM-DD" << 0;
        QTest::newRow("stored words") << QByteArray(R"({"id":1,"term_resumption_date":"next week"})") << "term_resumption_date" << QString() << "Enter a date as YYYY-MM-DD" << 0;
    }
    void invalidFieldsSendNothing()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, tab);
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, record);
        QVERIFY(p);
        const std::string name = key.toStdString();
        QLineEdit* field = edit(p, name.c_str());
        if (!typed.isNull())
            field->setText(typed);
        // Starts on a tab other than the expected one: the last tab when 0 is expected, the first
        // when 1 is. The index found after the click must then come from the refused save.
        p->tabs()->setCurrentIndex(tab == 0 ? 3 : 0);
        click(p->saveButton());
        // Gives a wrongly sent request 50 ms to arrive. A count of 0 taken right after the click
        // would prove little.
        QTest::qWait(50);
        QCOMPARE(backend.count("PUT", kWrite), 0);
        QCOMPARE(fieldMessage(field), message);
        QVERIFY(field->property("error").toBool());
        QCOMPARE(p->tabs()->currentIndex(), tab);
        QVERIFY(!p->isBusy());

        // Corrected, it saves; the message goes.
        field->setText(key == "term_resumption_date" ? QStringLiteral(" 2025-01-06 ") : QStringLiteral("-15"));
        backend.on("PUT", kWrite, FakeReply::empty(200));
        click(p->saveButton());
        QTRY_COMPARE(backend.count("PUT", kWrite), 1);
        QVERIFY(fieldMessage(field).isEmpty());
        // The date must arrive without its spaces. Comparing with Json(-15) checks the type as
        // well, so a weight sent as the text "-15" would fail.
        const Json sent = *backend.requestsTo("PUT", kWrite).first().jsonBody();
        if (key == "term_resumption_date")
            QCOMPARE(json::string(sent, name), QStringLiteral("2025-01-06"));
        else
            QVERIFY(sent[name] == Json(-15));
    }

    // A session or term outside the choices shows as its own first entry, and the save
    // sends what shows.
    void dropDownsShowWhatIsSent()
    {
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, R"({"id":"7","running_session":"2019-2020","running_term":"Fourth Term"})");
        QVERIFY(p);
        // Each list has one entry more than usual: 16 + 1 sessions and 3 + 1 terms. The stored
        // value is added and selected, so a save without changes does not swap it for a listed
        // one. Without the extra entry the user would see a value other than the stored one.
        QCOMPARE(combo(p, k::runningSession)->count(), 17);
        QCOMPARE(combo(p, k::runningSession)->currentIndex(), 0);
        QCOMPARE(combo(p, k::runningSession)->currentText(), QStringLiteral("2019-2020"));
        QCOMPARE(combo(p, k::runningTerm)->count(), 4);
        QCOMPARE(combo(p, k::runningTerm)->currentText(), QStringLiteral("Fourth Term"));
        backend.on("PUT", kWrite, FakeReply::empty(200));
        click(p->saveButton());
        QTRY_COMPARE(backend.count("PUT", kWrite), 1);
        Json sent = *backend.requestsTo("PUT", kWrite).first().jsonBody();
        QCOMPARE(json::string(sent, "running_session"), QStringLiteral("2019-2020"));
        QCOMPARE(json::string(sent, "running_term"), QStringLiteral("Fourth Term"));
        QVERIFY(sent["id"] == Json("7"));
        // Waits for the reload as well as the save. The reload brings "Fourth Term" back from the
        // stored record and would undo a choice made too early.
        QTRY_VERIFY(!p->isBusy() && !p->isLoading());
        choose(combo(p, k::runningTerm), QStringLiteral("First Term"));
        click(p->saveButton());
        QTRY_COMPARE(backend.count("PUT", kWrite), 2);
        sent = *backend.requestsTo("PUT", kWrite).last().jsonBody();
        QCOMPARE(json::string(sent, "running_term"), QStringLiteral("First Term"));
    }

    // A failed read shows the frame's error and never lets defaults be written; Retry and
    // Reset read again.
    void failedReads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("status 404") << 404 << QByteArray(R"({"id":1})") << "Unable to deserialize school metrics from configuration context.";
        QTest::newRow("a list") << 200 << QByteArray("[{}]") << "Network timeout syncing configuration records.";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "Network timeout syncing configuration records.";
        QTest::newRow("no server") << 0 << QByteArray() << "Network timeout syncing configuration records.";
    }
    void failedReads()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Status 0 marks the row without a server. The address has to change before the page
        // opens, because opening it starts the read.
        if (status == 0)
            config().apiBaseUrl = FakeBackend::closedPortUrl();
        else
            backend.on("GET", kRead, FakeReply::text(body, status));
        PageHarness w;
        auto* p = w.open<AdminSchoolSettingsPage>(kRoute);
        QTRY_VERIFY(!p->isLoading());
        useBackend(backend);
        QCOMPARE(p->errorText(), error);
        QVERIFY(p->frame()->isErrorOverlayVisible());
        QVERIFY(!p->saveButton()->isEnabled());
        // This is the first choice and not 2024-2025, the default of an empty record, so a failed
        // read does not fill the form with defaults.
        QCOMPARE(combo(p, k::runningSession)->currentText(), QStringLiteral("2022-2023"));
        backend.on("GET", kRead, FakeReply::text(kFullRecord));
        p->frame()->state().onRetry();
        QTRY_VERIFY(!p->isLoading());
        QVERIFY(!p->frame()->isErrorOverlayVisible());
        QVERIFY(p->saveButton()->isEnabled());
        QCOMPARE(edit(p, k::schoolName)->text(), QStringLiteral("Hill Top College"));

        // "Reset Workspace Properties" puts the stored values back over unsaved edits.
        edit(p, k::schoolName)->setText(QStringLiteral("unsaved"));
        // The stored is_project is 0, so this click turns the switch on and gives Reset something
        // to undo.
        click(p->switchFor(k::isProject));
        click(p->resetButton());
        QTRY_VERIFY(!p->isLoading());
        QCOMPARE(edit(p, k::schoolName)->text(), QStringLiteral("Hill Top College"));
        QVERIFY(!p->switchFor(k::isProject)->isChecked());
        QCOMPARE(backend.count("PUT", kWrite), 0);
    }

    // The logo upload: the file checked before any request, one part "logo", each reply.
    void logoUpload_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("replyStatus"); // 0: the connection closes
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");   // empty: none
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("logo");
        const QString old = QStringLiteral("http://127.0.0.1:1/logo.png");
        QTest::newRow("cancelled") << QString() << qint64(0) << 200 << QByteArray() << QString() << false << old;
        // 2 MB means 2 * 1024 * 1024 = 2097152 bytes. This row is one byte above that and the row
        // "at the limit" is exactly on it, so the limit itself is allowed.
        QTest::newRow("one byte over") << "big.png" << qint64(2097153) << 200 << QByteArray() << "Selected identity file exceeds storage architecture limits (Max 2MB)." << false << old;
        QTest::newRow("not an image") << "crest.svg" << qint64(10) << 200 << QByteArray() << AdminSchoolSettingsPage::kNotAnImage << false << old;
        QTest::newRow("at the limit") << "Crest.PNG" << qint64(2097152) << 200 << QByteArray(R"({"status":"success","logo":"http:\/\/127.0.0.1:1\/new.png"})") << "Cloudinary identity brand logo written completely." << true << "http://127.0.0.1:1/new.png";
        QTest::newRow("refused") << "c.jpg" << qint64(5) << 413 << QByteArray(R"({"status":"error","message":"Storage full"})") << "Storage full" << true << old;
        // The HTTP status is 200, yet "status":"error" in the body makes it a refusal. With no
        // message to show, a fixed text appears.
        QTest::newRow("refused, no message") << "c.jpeg" << qint64(5) << 200 << QByteArray(R"({"status":"error"})") << "File engine pipeline rejection." << true << old;
        QTest::newRow("message not text") << "c.jpeg" << qint64(5) << 400 << QByteArray(R"({"message":["x"]})") << "Runtime crash parsing upload data arrays." << true << old;
        QTest::newRow("not JSON") << "c.png" << qint64(5) << 200 << QByteArray("OK") << "Runtime crash parsing upload data arrays." << true << old;
        QTest::newRow("connection closed") << "c.png" << qint64(5) << 0 << QByteArray() << "Runtime crash parsing upload data arrays." << true << old;
    }
    void logoUpload()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(int, replyStatus);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(bool, sent);
        QFETCH(QString, logo);
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, kFullRecord);
        QVERIFY(p);
        // One repeated byte value is no real picture, and the rows that expect an upload still
        // pass, so acceptance rests on the file's name and size.
        const QByteArray bytes = QByteArray(size, '\x89');
        const QString path = name.isEmpty() ? QString() : writeFile(name, bytes);
        QString filter;
        // Answers in place of the native file dialog, which would block the test. An empty path
        // means that the user cancelled. The captures are references to locals, so the hook is
        // valid only while this function runs.
        setFilePickerHook([&](const FilePickRequest& r) {
            filter = r.filter;
            return path;
        });
        backend.on("POST", kLogo, replyStatus == 0 ? FakeReply::closed() : FakeReply::text(reply, replyStatus));
        // After a stored logo the record is read again: it now names the new one.
        backend.on("GET", kRead, FakeReply::json(Json{{"id", 12}, {"school_logo", json::toStd(logo)}}));
        click(p->uploadButton());
        QCOMPARE(filter, QStringLiteral("Images (*.png *.jpg *.jpeg)"));
        QTRY_VERIFY(!p->isBusy());
        if (sent)
            QTRY_VERIFY(backend.count("POST", kLogo) >= 1);
        // Tests just whether a request was sent, so one repeated by the network layer after a
        // closed connection does not fail the row.
        QCOMPARE(backend.count("POST", kLogo) > 0, sent);
        QColor color;
        QCOMPARE(takeToast(p, &color), toast);
        if (!toast.isEmpty())
            QCOMPARE(color, logo == QStringLiteral("http://127.0.0.1:1/new.png") ? theme::material::indigo700 : theme::material::red800);
        QTRY_VERIFY(!p->isLoading());
        QCOMPARE(p->logo()->url(), logo);
        if (sent) {
            const RecordedRequest up = backend.requestsTo("POST", kLogo).first();
            QCOMPARE(up.rawQuery, QByteArray("school_id=3"));
            QCOMPARE(apiHeaderNames(up), (QList<QByteArray>{"Authorization", "Content-Type"}));
            const QList<MultipartPart> parts = up.multipartParts();
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts[0].name, QStringLiteral("logo"));
            QCOMPARE(parts[0].fileName, name);
            QCOMPARE(parts[0].body, bytes);
        }
        QCOMPARE(p->uploadButton()->text(), QStringLiteral("Upload Brand Icon Logo"));
        QVERIFY(p->uploadButton()->isEnabled());
    }

    // The tabs show their "&" and a screen reader hears it; the first tab's text is drawn with
    // it: its ink is wider than the text without it by about the "&".
    void tabsShowTheirAmpersand()
    {
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, kFullRecord);
        QVERIFY(p);
        QTabBar* bar = p->tabs()->tabBar();
        const QStringList expected{"General Identity & Registry", "Academic Weights & Switches"};
        for (int i = 0; i < expected.size(); ++i) {
            QTRY_COMPARE(literaltext::shown(bar->tabText(i)), expected[i]);
            QCOMPARE(QAccessible::queryAccessibleInterface(bar)->child(i)->text(QAccessible::Name), expected[i]);
        }
        // Measures the drawn text of the first tab. It renders the bar into an image and finds the
        // first and last column with a pixel clearly lighter or darker than the background: ink
        // from column 20 to column 180 gives 180 - 20 + 1 = 161. The tab's rectangle is read again
        // on each call, because a new text can change the tab's size.
        const auto inkWidth = [bar] {
            const QRect tab = bar->tabRect(0);
            QImage image(bar->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            bar->render(&image);
            // inside the tab's outline and clear of its marks at the edges
            const int background = image.pixelColor(tab.left() + 6, tab.top() + 4).lightness();
            // -1 means that no ink was found yet. The first hit sets both values; later hits move
            // last alone, since x only grows.
            int first = -1, last = -1;
            for (int x = tab.left() + 6; x <= tab.right() - 6; ++x)
                for (int y = tab.top() + 4; y < tab.bottom() - 4; ++y)
                    if (qAbs(image.pixelColor(x, y).lightness() - background) > 80) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            return first < 0 ? 0 : last - first + 1;
        };
        const int shownWidth = inkWidth();
        bar->setTabText(0, QStringLiteral("General Identity  Registry")); // as it looked with the "&" eaten
        const int eatenWidth = inkWidth();
        // With an advance of 10 pixels for "&", the shown text must be at least 5 wider, which
        // leaves room for spacing and rounding at the drawn edges.
        QVERIFY2(shownWidth - eatenWidth >= QFontMetrics(bar->font()).horizontalAdvance(QLatin1Char('&')) / 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(shownWidth).arg(eatenWidth)));
    }

    // The first tab's fields scroll with a drag of the mouse started on a label.
    void firstTabFollowsADrag()
    {
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, kFullRecord);
        QVERIFY(p);
        auto* area = qobject_cast<QScrollArea*>(p->tabs()->widget(0));
        QVERIFY(area);
        area->setFixedHeight(200); // shorter than its fields, so that there is something to scroll
        // The new height takes effect through the event loop, so the test waits. The range must
        // exceed 60 because the drag covers 60 pixels and the bar would otherwise stop at its end.
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 60);
        QLabel* caption = nullptr;
        for (QLabel* l : area->widget()->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Official Corporate Institution Designation Name"))
                caption = l;
        QVERIFY(caption);
        const QPoint from = caption->rect().center();
        QTest::mousePress(caption, Qt::LeftButton, {}, from);
        QTest::mouseMove(caption, from - QPoint(0, 60));
        QTest::mouseRelease(caption, Qt::LeftButton, {}, from - QPoint(0, 60));
        QCOMPARE(area->verticalScrollBar()->value(), 60);
    }

    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        PageHarness w;
        AdminSchoolSettingsPage* p = openWith(w, kFullRecord);
        QVERIFY(p);
        edit(p, k::exam)->setText(QStringLiteral("25.5"));
        click(p->saveButton());
        // Set after the click, because the refused save opens the weights tab by itself. Without
        // the variable the value is 0, the first tab.
        p->tabs()->setCurrentIndex(qEnvironmentVariableIntValue("BRACKENLOFT_SCREENSHOT_TAB"));
        QVERIFY(w.grabTo(path, 300));
    }
};

} // namespace tst_schoolsettingspage

// The class is declared in a source file with Q_OBJECT, so the moc output has to be included here
// as well, after the class.
BRACKENLOFT_TEST_MAIN(tst_schoolsettingspage, TestSchoolSettingsPage)
#include "tst_schoolsettingspage.moc"
