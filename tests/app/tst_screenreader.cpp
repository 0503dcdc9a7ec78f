// Runs under tst_screenreader.sh: a real X display, the accessibility bus and a screen-reader
// client (screenreader_walker.py) that reads every object the application announces and walks
// its whole tree while the pages change.
#include "app/MyApp.h"
#include "core/Config.h"
#include "modules/admin/pages/parents/AdminParentScreen.h"
#include "modules/admin/pages/parents/StudentPicker.h"
#include "support/FakeBackend.h"
#include "support/RegisterFixtures.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/frame/Sidebar.h"
#include "ui/widgets/ColorPill.h"

#include <QAccessible>
#include <QFile>
#include <QPointer>
#include <QEventLoop>
#include <QSaveFile>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tst_screenreader {

using namespace brackenloft;

namespace {

// A page a reader works on: the session, the route, the GET replies by path prefix, the steps
// that bring the control up (it is returned), and what its action must have done.
struct ReaderCase {
    void (*seed)();
    QString route;
    QList<QPair<QString, Json>> replies;
    std::function<QAbstractButton*(MyApp&)> control;
    std::function<void(const FakeBackend&, MyApp&)> effect;
};

} // namespace

namespace {

// The number of complete walks the reader reported; 0 before the first.
int readerWalks()
{
    QFile f(qEnvironmentVariable("BRACKENLOFT_READER_PROGRESS"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toInt();
}

// Runs the event loop as the application does (no sleeping between turns, so the reader's
// requests are answered at once) until done() holds or timeoutMs have passed. A walk of the
// whole tree takes the reader 15 to 20 s on two busy cores under the sanitizers, and a route
// waits for two of them, so the default leaves room for several.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 120000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(10);
    if (!done())
        loop.exec();
    return done();
}

// Asks every interface the accessibility registry holds whether it is valid and for its
// name, as the bridge does when a reader names one: one that outlived its widget reads freed
// memory here, which the address sanitizer reports.
int touchEveryRegisteredInterface()
{
    int live = 0;
    const QAccessible::Id first = QAccessible::Id(INT_MAX) + 1;
    for (QAccessible::Id id = first; id < first + 400000; ++id) {
        QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
        if (!iface)
            continue;
        ++live;
        if (iface->isValid()) {
            iface->text(QAccessible::Name);
            iface->parent();
        }
    }
    return live;
}

// Has the reader run the action named action (as AT-SPI names it) of control, as a screen
// reader user does: the reader finds the control in the application's tree by a description
// given it for the moment. The reader's answer ("done", "no such action", "not found").
QString readerRuns(QPointer<QAbstractButton> control, const QString& action)
{
    static int asked = 0;
    const QString description = QStringLiteral("reader-target-%1").arg(++asked);
    const QString progress = qEnvironmentVariable("BRACKENLOFT_READER_PROGRESS");
    control->setAccessibleDescription(description);
    QFile::remove(progress + QStringLiteral(".done"));
    QSaveFile ask(progress + QStringLiteral(".ask"));
    if (!ask.open(QIODevice::WriteOnly))
        return QStringLiteral("not asked");
    ask.write((description + QLatin1Char('\t') + action).toUtf8());
    ask.commit();
    QString answer;
    spinUntil([&] {
        QFile done(progress + QStringLiteral(".done"));
        if (!done.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> parts = done.readAll().trimmed().split('\t');
        if (parts.value(0) != description.toUtf8())
            return false;
        answer = QString::fromUtf8(parts.value(1));
        return true;
    });
    if (control)
        control->setAccessibleDescription(QString());
    return answer;
}

Sidebar* sidebarOf(const MyApp& app)
{
    QWidget* page = app.navigator()->currentPage();
    return page ? page->findChild<Sidebar*>() : nullptr;
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        QVERIFY2(!qEnvironmentVariableIsEmpty("BRACKENLOFT_READER_PROGRESS"), "run through tst_screenreader.sh");
        // The bridge joins the accessibility bus, and the reader finds the application and
        // walks it once, before anything moves.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
        QVERIFY(spinUntil([] { return readerWalks() > 0; }));
    }

    // A reader's "Toggle" on a checkable control acts as a click: the attendance chip saves
    // its mark, the Add Parent dialog picks the child.
    void aReaderTogglesLikeAClick_data()
    {
        QTest::addColumn<ReaderCase>("c");
        const Json roster{{"students", Json::array({{{"student_id", 11}, {"class_id", 6}, {"class_name", "JSS 2"},
                                                      {"first_name", "Ada"}, {"last_name", "Obi"}}})},
                          {"stats", {{"total", 1}, {"active", 1}, {"inactive", 0}}},
                          {"pagination", {{"total_pages", 1}}}};
        QTest::newRow("attendance chip")
            << ReaderCase{&testenv::seedTeacher,
                          "/teacher/classes",
                          {{"/api/getStaffStudentsByStaffRole", roster},
                           {"/api/getDailyReportByDate/", {{"status", "success"}, {"data", Json::array()}}}},
                          [](MyApp& app) -> QAbstractButton* {
                              ColorPill* chip = nullptr;
                              spinUntil([&] { return (chip = app.findChild<ColorPill*>(QStringLiteral("AttendanceChip"))) && chip->isVisible(); });
                              return chip;
                          },
                          [](const FakeBackend& backend, MyApp& app) {
                              QVERIFY(spinUntil([&] { return backend.count("POST", "/api/autoSaveReportField") == 1; }, 10000));
                              const QByteArray body = backend.requestsTo("POST", "/api/autoSaveReportField")[0].body;
                              QVERIFY2(body.contains("\"student_id\":\"11\",\"class_id\":\"6\""), body.constData());
                              QVERIFY2(body.contains("\"field\":\"attendance\",\"value\":\"Present\""), body.constData());
                              QCOMPARE(app.findChild<ColorPill*>(QStringLiteral("AttendanceChip"))->text(), QStringLiteral("Present"));
                          }};
        QTest::newRow("Add Parent child")
            << ReaderCase{&testenv::seedAdmin,
                          "/admin-parents",
                          {{"/api/getParents", {{"status", "success"}, {"data", Json::array()}, {"pagination", {{"pages", 1}}}}},
                           {"/api/getAdminClasses", {{"status", "success"}, {"data", Json::array({{{"class_id", 4}, {"name", "JSS 1"}}})}}},
                           {"/api/getStudentsByClassId/",
                            {{"status", "success"}, {"data", Json::array({{{"student_id", 21}, {"first_name", "Ada"}, {"last_name", "Obi"}}})}}}},
                          [](MyApp& app) -> QAbstractButton* {
                              // The dialog offers the classes the register holds when it opens.
                              if (!spinUntil([&] {
                                      auto* page = app.findChild<AdminParentScreen*>();
                                      return page && page->controller().classes.size() == 1;
                                  }))
                                  return nullptr;
                              QAbstractButton* add = nullptr;
                              if (!spinUntil([&] { return (add = testenv::button(&app, QStringLiteral("Add Parent"))) && add->isEnabled(); }))
                                  return nullptr;
                              testenv::click(add);
                              StudentPicker* picker = nullptr;
                              if (!spinUntil([&] { return (picker = app.findChild<StudentPicker*>()) && picker->classBox()->count() > 0; }))
                                  return nullptr;
                              testenv::choose(picker->classBox(), QStringLiteral("JSS 1"));
                              spinUntil([&] { return picker->studentChips().size() == 1 && picker->studentChips()[0]->isVisible(); });
                              return picker->studentChips().value(0);
                          },
                          [](const FakeBackend&, MyApp& app) {
                              StudentPicker* picker = app.findChild<StudentPicker*>();
                              QVERIFY(spinUntil([&] { return picker->chosenTexts().size() == 1; }, 10000));
                              QCOMPARE(json::textForm(picker->children()[0]["student_id"]), QStringLiteral("21"));
                              QVERIFY(picker->studentChips().value(0)->isChecked());
                          }};
    }
    void aReaderTogglesLikeAClick()
    {
        QFETCH(ReaderCase, c);
        FakeBackend backend;
        for (const auto& [path, reply] : c.replies)
            backend.onPrefix("GET", path, FakeReply::json(reply));
        backend.onPrefix("POST", QStringLiteral("/"), FakeReply::json({{"status", "success"}}));
        testenv::useBackend(backend);
        c.seed();
        MyApp app;
        app.resize(1366, 860);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(app.navigator()->pushNamed(c.route));
        QPointer<QAbstractButton> control = c.control(app);
        QVERIFY(control);
        QVERIFY(!control->isChecked());
        QCOMPARE(readerRuns(control, QStringLiteral("Toggle")), QStringLiteral("done"));
        c.effect(backend, app);
    }

    void registersChangeUnderAReader_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("HTML with status 200") << 200;
        QTest::newRow("HTML with status 500") << 500;
    }
    void registersChangeUnderAReader()
    {
        QFETCH(int, status);
        FakeBackend backend;
        const FakeReply html{.status = status,
                             .body = "<!DOCTYPE html><html><body><h1>Bad Gateway</h1></body></html>",
                             .headers = {{"Content-Type", "text/html; charset=utf-8"}}};
        for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            backend.onPrefix(method, QStringLiteral("/"), html);
        testenv::useBackend(backend);
        testenv::seedAdmin();

        MyApp app;
        app.resize(1366, 860);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        app.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        QVERIFY(app.navigator()->pushNamed(QStringLiteral("/admin-classes")));

        const QList<QPair<QString, QString>> moves{{"Class Categories", "/admin-class-category"},
                                                   {"Subjects", "/admin-subjects"},
                                                   {"Sessions", "/admin-sessions"},
                                                   {"Classes", "/admin-classes"},
                                                   {"Dashboard", ""}};
        for (int round = 0; round < (qEnvironmentVariableIsSet("SR_ROUNDS") ? qEnvironmentVariableIntValue("SR_ROUNDS") : 2); ++round) {
            for (const auto& [entry, route] : moves) {
                Sidebar* sidebar = sidebarOf(app);
                QVERIFY(sidebar);
                SidebarButton* button = nullptr;
                // The group of the register entries opens first where it is closed.
                SidebarButton* group = sidebar->item(QStringLiteral("Academic Setup"));
                QVERIFY(spinUntil([&] { return group->isVisible(); }));
                if (!route.isEmpty() && !sidebar->item(entry, QStringLiteral("Academic Setup"))->isVisibleTo(sidebar))
                    group->click();
                QVERIFY2(spinUntil([&] {
                    button = sidebar->item(entry, route.isEmpty() ? QString() : QStringLiteral("Academic Setup"));
                    return button && button->isVisible() && button->width() > 0 && app.isActiveWindow();
                }),
                         qPrintable(entry));
                const int before = readerWalks();
                const QByteArray mode = qgetenv("SR_MODE");
                if (mode == "key") {
                    button->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(button, Qt::Key_Space);
                } else if (mode == "mouse") {
                    QTest::mouseClick(button, Qt::LeftButton);
                } else {
                    button->click();
                }
                const QString expected = route.isEmpty() ? QStringLiteral("/admin-dashboard") : route;
                QVERIFY2(spinUntil([&] { return app.navigator()->currentRouteName() == expected; }, 10000), qPrintable(expected));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                touchEveryRegisteredInterface();
                // The reader reads the page as it fails and after.
                if (qEnvironmentVariableIsSet("SR_FAST")) {
                    spinUntil([] { return false; }, qEnvironmentVariableIntValue("SR_FAST") * (1 + round % 5));
                } else {
                    QVERIFY(spinUntil([&] { return readerWalks() >= before + 2; }));
                }
            }
        }
    }
};

} // namespace tst_screenreader

BRACKENLOFT_TEST_MAIN(tst_screenreader, TestScreenReader)
#include "tst_screenreader.moc"
