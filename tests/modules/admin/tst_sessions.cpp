/*
 * Checks how AdminSessionScreen shows the stored session, term and resumption date, lets them be
 * changed and saves them. The tests run against a fake backend: openWith() registers a settings
 * record, opens the page and waits for the read, after which widgets and recorded requests are
 * compared. A choice or a picked date changes the page at once but is sent with Save alone, and a
 * successful save is followed by a new read. Save sends nothing until a record has been read, so
 * the tests of failed and slow loads open the page themselves.
 */
#include "core/Config.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/sessions/AdminSessionScreen.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/frame/Overlays.h"
#include "ui/register/Registry.h"
#include "ui/dialogs/Toast.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_sessions {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kRead = QStringLiteral("/api/getSettings");
const QString kWrite = QStringLiteral("/api/updateSettings");
const QString kRoute = QStringLiteral("/admin-sessions");

// A session of the drop-down: the running one of the current year.
QString listedSession()
{
    // The generated list starts five years before the current one, so index 5 is the session that
    // starts this year. Computing it keeps the tests valid in later years, where a fixed text
    // would move to another index.
    return AdminSessionScreen::generateSessions()[5];
}

} // namespace

class TestSessions : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

    // The reply is registered first because opening the page sends the read. Callers check the
    // pointer with QVERIFY before they use it.
    AdminSessionScreen* openWith(PageHarness& w, const Json& record)
    {
        backend.on("GET", kRead, FakeReply::json(record));
        return w.openLoaded<AdminSessionScreen>(kRoute);
    }

private Q_SLOTS:
    // The list runs from five years before the given year to fourteen after it: for 2026 the first
    // entry starts in 2021 and the twentieth in 2021 + 19 = 2040.
    void generatesTwentySessions_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("sixth");
        QTest::addColumn<QString>("last");
        QTest::newRow("2026") << 2026 << "2021-2022" << "2026-2027" << "2040-2041";
        QTest::newRow("2030") << 2030 << "2025-2026" << "2030-2031" << "2044-2045";
    }
    void generatesTwentySessions()
    {
        QFETCH(int, year);
        QFETCH(QString, first);
        QFETCH(QString, sixth);
        QFETCH(QString, last);
        const QStringList sessions = AdminSessionScreen::generateSessions(year);
        QCOMPARE(sessions.size(), 20);
        QCOMPARE(sessions.first(), first);
        QCOMPARE(sessions[5], sixth);
        QCOMPARE(sessions.last(), last);
        QCOMPARE(AdminSessionScreen::generateSessions(), AdminSessionScreen::generateSessions(QDate::currentDate().year()));
    }

    // A row gives a stored record, what the page shows for it and the exact PUT body when nothing
    // is changed. An index of -1 means that the drop-down has no selection. The body has four
    // keys, so school_name from the first row is not sent back.
    void showsTheRecordAndSavesItBack_data()
    {
        const QString listed = listedSession();
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<int>("sessionIndex");
        QTest::addColumn<int>("termIndex");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QByteArray>("body");
        // The id is stored as the text "9" and goes out as the number 9.
        QTest::newRow("full record") << QStringLiteral(R"({"id":"9","running_session":"%1","running_term":"Second Term","term_resumption_date":"2025-09-08","school_name":"Hill"})").arg(listed).toUtf8()
                                     << QStringLiteral("%1 • Second Term").arg(listed) << 5 << 1 << "2025-09-08"
                                     << QStringLiteral(R"({"id":9,"running_session":"%1","running_term":"Second Term","term_resumption_date":"2025-09-08"})").arg(listed).toUtf8();
        // 2001-2002 matches no entry, so the drop-down stays without a selection. The banner and
        // the body still carry the stored value, so a save without changes does not lose it.
        QTest::newRow("session older than the list") << QByteArray(R"({"id":4,"running_session":"2001-2002","running_term":"First Term"})")
                                                     << "2001-2002 • First Term" << -1 << 0 << "Select Date"
                                                     << QByteArray(R"({"id":4,"running_session":"2001-2002","running_term":"First Term","term_resumption_date":null})");
        QTest::newRow("term not a choice") << QByteArray(R"({"id":4,"running_term":"Fourth Term"})")
                                           << "- • Fourth Term" << -1 << -1 << "Select Date"
                                           << QByteArray(R"({"id":4,"running_session":null,"running_term":"Fourth Term","term_resumption_date":null})");
        // Null, an empty date and a missing term are treated alike: the page shows a placeholder
        // and the body has null. A missing id goes out as 0.
        QTest::newRow("nothing set, no id") << QByteArray(R"({"running_session":null,"term_resumption_date":""})")
                                            << "- • -" << -1 << -1 << "Select Date"
                                            << QByteArray(R"({"id":0,"running_session":null,"running_term":null,"term_resumption_date":null})");
        // The date is taken as written. 23:30 at five hours behind UTC is 04:30 on 9 September in
        // UTC, yet the page shows and sends the 8th. The id 2.5 is no whole number and becomes 0.
        QTest::newRow("date with time and zone") << QByteArray(R"({"id":2.5,"term_resumption_date":"2025-09-08T23:30:00-05:00"})")
                                                 << "- • -" << -1 << -1 << "2025-09-08"
                                                 << QByteArray(R"({"id":0,"running_session":null,"running_term":null,"term_resumption_date":"2025-09-08"})");
    }
    void showsTheRecordAndSavesItBack()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, banner);
        QFETCH(int, sessionIndex);
        QFETCH(int, termIndex);
        QFETCH(QString, dateText);
        QFETCH(QByteArray, body);
        PageHarness w;
        AdminSessionScreen* s = openWith(w, *json::parse(record));
        QVERIFY(s);
        QVERIFY(s->errorText().isEmpty());

        const RecordedRequest read = backend.requestsTo("GET", kRead).first();
        QCOMPARE(read.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(read), QList<QByteArray>{"Authorization"});

        QCOMPARE(s->headerCard()->title(), QStringLiteral("Academic Session Management"));
        QCOMPARE(s->headerCard()->subtitle(), banner);
        // The banner joins session and term with this separator, so its two parts are also the
        // values expected on the two cards.
        const QStringList parts = banner.split(QStringLiteral(" • "));
        QCOMPARE(s->sessionCard()->value(), parts[0]);
        QCOMPARE(s->termCard()->value(), parts[1]);
        QCOMPARE(s->dateCard()->value(), dateText == "Select Date" ? QStringLiteral("-") : dateText);
        QCOMPARE(s->sessionChoice()->currentIndex(), sessionIndex);
        QCOMPARE(s->termChoice()->currentIndex(), termIndex);
        QCOMPARE(s->dateField()->text(), dateText);

        backend.on("PUT", kWrite, FakeReply::empty(200));
        // A second click while the save is under way sends nothing more.
        testenv::click(s->saveButton());
        testenv::click(s->saveButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Academic session updated successfully"));
        QCOMPARE(backend.count("PUT", kWrite), 1);
        const RecordedRequest write = backend.requestsTo("PUT", kWrite).first();
        QCOMPARE(write.rawQuery, QByteArray("school_id=3"));
        // Compared byte for byte, so the order of the keys counts, and an unset value must be
        // present as null and not be left out.
        QCOMPARE(write.body, body);
        QCOMPARE(apiHeaderNames(write), (QList<QByteArray>{"Authorization", "Content-Type"}));
        // The record is read again before the message shows.
        QCOMPARE(backend.count("GET", kRead), 2);
        QCOMPARE(Toast::current(s)->color(), toastSuccessColor());
    }

    void frameValues()
    {
        PageHarness w;
        // An empty object is a valid record: the page loads without an error, and the choices are
        // filled although nothing is selected.
        AdminSessionScreen* s = openWith(w, Json::object());
        QVERIFY(s);
        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Academic Session"));
        QCOMPARE(f.messageCount, 3);
        QCOMPARE(f.notificationCount, 5);
        QVERIFY(f.messageItems.isEmpty());
        QVERIFY(f.notificationItems.isEmpty());
        QCOMPARE(f.displayName, QStringLiteral("Admin"));
        QCOMPARE(f.displayRole, QStringLiteral("Basic Admin"));
        QCOMPARE(s->termChoice()->count(), 3);
        QCOMPARE(s->sessionChoice()->count(), 20);
    }

    void failedLoads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("type");
        // The body would be a usable record, but the status alone makes the load fail. The other
        // rows have status 200 and fail on their content.
        QTest::newRow("status 500") << 500 << QByteArray(R"({"id":1})") << "Unable to load settings" << int(ErrorType::unknown);
        QTest::newRow("not an object") << 200 << QByteArray("[]") << "FormatException: the settings reply is not a JSON object" << int(ErrorType::unknown);
        QTest::newRow("session a number") << 200 << QByteArray(R"({"running_session":2025})") << "Invalid settings reply: \"running_session\" is not text" << int(ErrorType::unknown);
        QTest::newRow("date no date") << 200 << QByteArray(R"({"term_resumption_date":"soon"})") << "Invalid date format: \"soon\"" << int(ErrorType::unknown);
    }
    void failedLoads()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(int, type);
        backend.on("GET", kRead, FakeReply::text(body, status));
        PageHarness w;
        // Uses open() because this load is meant to fail; the test waits for its end itself.
        AdminSessionScreen* s = w.open<AdminSessionScreen>(kRoute);
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->errorText(), error);
        QVERIFY(s->frame()->isErrorOverlayVisible());
        QCOMPARE(int(getErrorType(error)), type);
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("- • -"));
        QCOMPARE(s->dateField()->text(), QStringLiteral("Select Date"));
        // Save reached by the keyboard under the cover sends nothing: no record was read.
        s->saveButton()->click();
        // Waits until the backend has had no traffic for a while, so that a late PUT would still
        // be counted.
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count("PUT", kWrite), 0);
        // "Retry" reads again.
        backend.on("GET", kRead, FakeReply::json({{"id", 1}, {"running_term", "Third Term"}}));
        s->frame()->state().onRetry();
        QTRY_COMPARE(s->termChoice()->currentText(), QStringLiteral("Third Term"));
        QVERIFY(!s->frame()->isErrorOverlayVisible());
        QCOMPARE(backend.count("GET", kRead), 2);
    }

    // Save pressed while the record is still being read sends nothing.
    void saveWaitsForTheRecord()
    {
        // The 400 ms delay leaves time to press Save while the read is still under way. The record
        // itself is valid, so the save is held back by the unfinished read and not by an error.
        backend.on("GET", kRead, FakeReply::delayed(FakeReply::json({{"id", 4}, {"running_session", "2025-2026"}}), 400));
        PageHarness w;
        AdminSessionScreen* s = w.open<AdminSessionScreen>(kRoute);
        QVERIFY(s->isLoading());
        s->saveButton()->click();
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count("PUT", kWrite), 0);
    }

    void choicesShowAtOnceAndRefreshReplacesThem()
    {
        PageHarness w;
        // The record has an unlisted session and no date. Refresh must therefore clear the session
        // selection again, while a picked date has no stored value to replace it.
        AdminSessionScreen* s = openWith(w, Json{{"id", 3}, {"running_session", "2001-2002"}, {"running_term", "First Term"}});
        QVERIFY(s);
        const QString listed = listedSession();
        choose(s->sessionChoice(), listed);
        choose(s->termChoice(), QStringLiteral("Third Term"));
        QCOMPARE(s->headerCard()->subtitle(), listed + QStringLiteral(" • Third Term"));
        QCOMPARE(s->sessionCard()->value(), listed);
        QCOMPARE(s->termCard()->value(), QStringLiteral("Third Term"));
        QCOMPARE(backend.count("PUT", kWrite), 0);

        // A picked date that the record lacks survives "Refresh"; the others are replaced.
        testenv::click(s->dateField());
        auto* picker = qobject_cast<DatePickerDialog*>(ModalDialog::topDialog(s));
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2026, 1, 12));
        testenv::click(picker->okButton());
        QTRY_COMPARE(s->dateField()->text(), QStringLiteral("2026-01-12"));
        testenv::click(s->headerCard()->refreshButton());
        QTRY_VERIFY(!s->isLoading());
        // One read from opening the page and one from Refresh.
        QCOMPARE(backend.count("GET", kRead), 2);
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("2001-2002 • First Term"));
        QCOMPARE(s->sessionChoice()->currentIndex(), -1);
        QCOMPARE(s->dateField()->text(), QStringLiteral("2026-01-12"));
    }

    void datePickerRangeAndRoundTrip()
    {
        PageHarness w;
        AdminSessionScreen* s = openWith(w, Json{{"id", 5}, {"term_resumption_date", "2025-09-08"}});
        QVERIFY(s);
        testenv::click(s->dateField());
        auto* picker = qobject_cast<DatePickerDialog*>(ModalDialog::topDialog(s));
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2025, 9, 8));
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2050, 1, 1));
        // Days outside the range cannot be picked.
        picker->calendar()->setSelectedDate(QDate(2019, 12, 31));
        // The check leaves open whether the calendar ignores a date outside the range or moves to
        // the nearest allowed one.
        QVERIFY(picker->calendar()->selectedDate() >= QDate(2020, 1, 1));
        picker->calendar()->setSelectedDate(QDate(2050, 1, 2));
        QVERIFY(picker->calendar()->selectedDate() <= QDate(2050, 1, 1));
        picker->calendar()->setSelectedDate(QDate(2030, 4, 1));
        testenv::click(picker->cancelButton());
        QTRY_VERIFY(!ModalDialog::topDialog(s));
        // Runs the event loop a little longer, so that a change made late, after the dialog has
        // closed, would still be seen by the next checks.
        QTest::qWait(20);
        QCOMPARE(s->dateField()->text(), QStringLiteral("2025-09-08")); // dismissing changes nothing
        QCOMPARE(s->resumptionDate(), QDate(2025, 9, 8));

        backend.on("PUT", kWrite, FakeReply::empty(200));
        testenv::click(s->saveButton());
        QTRY_COMPARE(backend.count("PUT", kWrite), 1);
        // The body has the stored date and not 2030-04-01, which was selected before Cancel.
        // Session and term were missing in the record and go out as null.
        QCOMPARE(backend.requestsTo("PUT", kWrite).first().body,
                 QByteArray(R"({"id":5,"running_session":null,"running_term":null,"term_resumption_date":"2025-09-08"})"));
    }

    void pickerOpensOnTodayWithoutADate()
    {
        PageHarness w;
        AdminSessionScreen* s = openWith(w, Json{{"id", 5}});
        QVERIFY(s);
        testenv::click(s->dateField());
        auto* picker = qobject_cast<DatePickerDialog*>(ModalDialog::topDialog(s));
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate::currentDate());
        // The last day of the range can itself be picked, so the upper bound is inclusive.
        picker->calendar()->setSelectedDate(QDate(2050, 1, 1));
        testenv::click(picker->okButton());
        QTRY_COMPARE(s->dateField()->text(), QStringLiteral("2050-01-01"));
        QCOMPARE(s->dateCard()->value(), QStringLiteral("2050-01-01"));
    }

    void failedSaves_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::addColumn<QString>("toast");
        QTest::newRow("status 500") << false << "Update failed";
        QTest::newRow("connection refused") << true << "SocketException: Connection refused";
    }
    void failedSaves()
    {
        QFETCH(bool, transport);
        QFETCH(QString, toast);
        PageHarness w;
        AdminSessionScreen* s = openWith(w, Json{{"id", 5}, {"running_term", "First Term"}});
        QVERIFY(s);
        choose(s->termChoice(), QStringLiteral("Second Term"));
        backend.on("PUT", kWrite, FakeReply::json({{"message", "nope"}}, 500));
        // The page has been read by now, so just the save meets the closed port. The 500 reply
        // registered above is then used by the last click, after the address is put back.
        if (transport)
            config().apiBaseUrl = FakeBackend::closedPortUrl();
        testenv::click(s->saveButton());
        QTRY_COMPARE(toastText(s), toast);
        testenv::useBackend(backend);
        QCOMPARE(Toast::current(s)->color(), toastErrorColor());
        QCOMPARE(Toast::current(s)->options().durationMs, 4000);
        // Nothing is reloaded and the choice stays.
        QCOMPARE(backend.count("GET", kRead), 1);
        QCOMPARE(s->termChoice()->currentText(), QStringLiteral("Second Term"));
        QVERIFY(s->saveButton()->isEnabled());
        // The failed save is over: the next click sends again.
        const int sent = backend.count("PUT", kWrite);
        // The count before this click depends on the row. A refused save reached the backend, so
        // it goes from 1 to 2; a save to the closed port did not, so it goes from 0 to 1.
        testenv::click(s->saveButton());
        QTRY_COMPARE(backend.count("PUT", kWrite), sent + 1);
    }

    // Writes a picture of the page when BRACKENLOFT_SCREENSHOT names a PNG file
    // (BRACKENLOFT_SCREENSHOT_STATE: form (default) or picker).
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        Preferences::setText(QString::fromLatin1(keys::adminRole), QStringLiteral("Super Admin"));
        PageHarness w;
        AdminSessionScreen* s = openWith(w, Json{{"id", 1}, {"running_session", listedSession().toStdString()},
                                                 {"running_term", "Second Term"}, {"term_resumption_date", "2025-09-08"}});
        QVERIFY(s);
        if (qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE") == QLatin1String("picker"))
            testenv::click(s->dateField());
        // Gives the page, and the picker if it was opened, time to be laid out and painted before
        // the grab.
        QTest::qWait(300);
        QVERIFY(w.host.grab().save(path));
    }
};

} // namespace tst_sessions

BRACKENLOFT_TEST_MAIN(tst_sessions, TestSessions)
#include "tst_sessions.moc"
