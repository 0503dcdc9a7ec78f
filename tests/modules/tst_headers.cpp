/*
 * Checks the page headers of the admin, staff and student portals, and the network image widget
 * they use for the avatar, against a fake backend. makeHeader builds the header for a portal, and
 * Window puts one on the home page of a real Navigator for the tests that open menus or push
 * routes. Stored preferences, the backend's replies and the image cache outlive a single test, so
 * init resets them before each test and data row. The data functions supply the rows that the test
 * functions of the same name fetch and check.
 */
#include "core/Config.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminHeader.h"
#include "modules/students/layout/StudentHeader.h"
#include "modules/teacher/layout/StaffHeader.h"
#include "support/TestMain.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/Navigator.h"
#include "ui/widgets/NetworkImage.h"
#include "ui/frame/PortalHeader.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tst_headers {

using namespace brackenloft;

namespace {

// Marks a preference that is not stored at all. An empty string cannot serve for this, because a
// stored empty name is a case of its own: the row "staff empty name" expects the empty text to be
// shown, not the page's value.
const QString kAbsent = QStringLiteral("<absent>");

// The values 0, 1 and 2 also index the key arrays in nameAndRoleFromTheStore, so the order here
// and there must stay the same.
enum Portal { Admin, Staff, Student };

// Takes an int because the test tables carry the portal in an int column. The header comes back
// without a parent, so the caller must own it or put it into a layout.
PortalHeader* makeHeader(int portal)
{
    // The student header is the default branch, so the function returns a header for whatever
    // number it is given.
    switch (portal) {
    case Admin: return new AdminHeader;
    case Staff: return new StaffHeader;
    default: return new students::StudentHeader;
    }
}


FakeReply png()
{
    return FakeReply{.status = 200, .body = testenv::pngBytes(Qt::red), .headers = {{"Content-Type", "image/png"}}};
}

// A window whose home page holds the header, with stand-in pages for the profile routes.
struct Window {
    // Held by value and used as the parent of the navigator, so the end of a Window also takes
    // down the widgets in it. The nav and header pointers are not valid after that.
    QWidget host;
    Navigator* nav;
    PortalHeader* header;
    explicit Window(int portal, const FrameState& state = {})
    {
        RouteMap routes;
        // The lambda keeps the pointer r by value. That is sound after the loop has ended because
        // it points to a string literal, which lives as long as the program.
        for (const char* r : {"/admin/settings", "/teacher/settings", "/student/settings"})
            routes.insert(QString::fromLatin1(r), [r](const RouteContext&) { return new QLabel(QString::fromLatin1(r)); });
        nav = new Navigator(routes, &host);
        auto* l = new QVBoxLayout(&host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(nav);
        auto* page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        header = makeHeader(portal);
        // The state is set before host.show(), since showing the header is what makes it read the
        // stored session.
        header->setFrameState(state);
        pl->addWidget(header);
        pl->addStretch(1);
        nav->setHome(page, QStringLiteral("/home"));
        host.resize(1200, 700);
        host.show();
    }
};

// Separators become "---", so one list comparison checks the texts, their order and the place of
// the divider.
QStringList actionTexts(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return out;
}

// Finds the button that a menu row shows through a QWidgetAction, so that a test can click it as a
// user would. Plain actions and rows with another kind of widget are passed over, and no match
// gives a null pointer.
QPushButton* menuRow(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (auto* wa = qobject_cast<QWidgetAction*>(a))
            if (auto* b = qobject_cast<QPushButton*>(wa->defaultWidget()); b && b->text() == text)
                return b;
    return nullptr;
}

} // namespace

class TestHeaders : public QObject {
    Q_OBJECT
    FakeBackend backend;

private Q_SLOTS:
    // Qt Test calls this once, before the first test; init and cleanup run around each test and
    // each data row.
    void initTestCase()
    {
        testenv::init();
        testenv::useBackend(backend);
    }
    void init()
    {
        testenv::clearSession();
        backend.clear();
        // Must come before the default avatar's reply is registered below, or that reply would be
        // dropped with the rest.
        backend.clearReplies();
        backend.on("GET", QStringLiteral("/public/uploads/chat/female.png"), png());
        // Without this the avatar row "spaces only" would find female.png in memory after "no
        // logo" had loaded it, and would count 0 requests where it expects 1.
        NetworkImage::clearCache();
    }
    void cleanup()
    {
        // A failed check returns from the test at once and may leave a menu popup open, which
        // would take the clicks of the next test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // A stored value wins over the page's value, and name and role are decided apart from each
    // other. In "staff name only" the stored "Tunde Ade" is shown next to the page's "Shown Role".
    void nameAndRoleFromTheStore_data()
    {
        QTest::addColumn<int>("portal");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedRole");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::newRow("admin stored") << int(Admin) << "Ada Obi" << "Super Admin" << "Ada Obi" << "Super Admin";
        QTest::newRow("admin nothing stored") << int(Admin) << kAbsent << kAbsent << "Shown Name" << "Shown Role";
        QTest::newRow("staff name only") << int(Staff) << "Tunde Ade" << kAbsent << "Tunde Ade" << "Shown Role";
        QTest::newRow("staff empty name") << int(Staff) << "" << "Form Teacher" << "" << "Form Teacher";
        QTest::newRow("student stored") << int(Student) << "Zainab Bello" << "Student" << "Zainab Bello" << "Student";
        QTest::newRow("student role only") << int(Student) << kAbsent << "" << "Shown Name" << "";
    }
    void nameAndRoleFromTheStore()
    {
        QFETCH(int, portal);
        QFETCH(QString, storedName);
        QFETCH(QString, storedRole);
        QFETCH(QString, name);
        QFETCH(QString, role);
        // Both arrays are indexed by the Portal value.
        const char* nameKeys[] = {keys::adminName, keys::staffName, keys::studentName};
        const char* roleKeys[] = {keys::adminRole, keys::staffRole, keys::studentRole};
        // Another portal's keys must not be read.
        for (int other = 0; other < 3; ++other) {
            if (other == portal)
                continue;
            Preferences::setText(QString::fromLatin1(nameKeys[other]), QStringLiteral("Wrong Name"));
            Preferences::setText(QString::fromLatin1(roleKeys[other]), QStringLiteral("Wrong Role"));
        }
        // An empty stored text passes this test and is written; the marker alone leaves the key
        // unset.
        if (storedName != kAbsent)
            Preferences::setText(QString::fromLatin1(nameKeys[portal]), storedName);
        if (storedRole != kAbsent)
            Preferences::setText(QString::fromLatin1(roleKeys[portal]), storedRole);

        FrameState s;
        s.displayName = QStringLiteral("Shown Name");
        s.displayRole = QStringLiteral("Shown Role");
        // No parent takes this header, so the unique_ptr deletes it, also when a check fails and
        // returns early.
        std::unique_ptr<PortalHeader> header(makeHeader(portal));
        header->setFrameState(s);
        // Before the record has been read: the page's values and the default avatar.
        QCOMPARE(header->shownName(), QStringLiteral("Shown Name"));
        QCOMPARE(header->accountButton()->roleLabel()->text(), QStringLiteral("Shown Role"));
        QCOMPARE(header->avatarUrl(), PortalHeader::defaultAvatarUrl());

        // Showing the header triggers the read. The next line checks it without waiting, so the
        // read has to be finished when show() returns.
        header->show();
        QVERIFY(header->hasReadSession());
        QCOMPARE(header->accountButton()->nameLabel()->text(), name);
        QCOMPARE(header->accountButton()->roleLabel()->text(), role);
        // A page's later values do not displace the stored ones.
        s.displayName = QStringLiteral("Later");
        header->setFrameState(s);
        // With "Ada Obi" stored the name stays as it is, while "student role only" has no stored
        // name and so follows the page to "Later".
        QCOMPARE(header->shownName(), storedName == kAbsent ? QStringLiteral("Later") : name);
    }

    // Counts from 1 to 9 are shown as they are, larger ones as "9+", and negative ones give no
    // text. Zero does not hide the badge: it shows 5 for messages and 3 for notifications.
    void badges_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<QString>("messageBadge");
        QTest::addColumn<QString>("notificationBadge");
        QTest::newRow("zero shows 5 and 3") << 0 << 0 << "5" << "3";
        QTest::newRow("9 and 10") << 9 << 10 << "9" << "9+";
        QTest::newRow("negative and one") << -1 << 1 << "" << "1";
        QTest::newRow("large and negative") << 250 << -4 << "9+" << "";
    }
    void badges()
    {
        QFETCH(int, messages);
        QFETCH(int, notifications);
        QFETCH(QString, messageBadge);
        QFETCH(QString, notificationBadge);
        FrameState s;
        s.messageCount = messages;
        s.notificationCount = notifications;
        AdminHeader header;
        header.setFrameState(s);
        QCOMPARE(header.messagesDropdown()->badgeText(), messageBadge);
        QCOMPARE(header.notificationsDropdown()->badgeText(), notificationBadge);
    }

    // Uses one window for both dropdowns, first with no entries and then with some, and counts the
    // two callbacks apart to show that they are not crossed.
    void dropdowns()
    {
        int viewAllMessages = 0;
        int viewAllNotifications = 0;
        FrameState s;
        s.onViewAllMessages = [&] { ++viewAllMessages; };
        s.onViewAllNotifications = [&] { ++viewAllNotifications; };
        Window w(Staff, s);
        HeaderIconDropdown* messages = w.header->messagesDropdown();
        HeaderIconDropdown* notifications = w.header->notificationsDropdown();
        QCOMPARE(messages->toolTip(), QStringLiteral("No new messages"));
        QCOMPARE(notifications->accessibleName(), QStringLiteral("No new notifications"));

        // No entries: one disabled line with the empty text.
        for (HeaderIconDropdown* d : {messages, notifications}) {
            testenv::click(d);
            // The menu is fetched after the click because it is the opened one that is wanted; the
            // second half fetches it anew for the same reason.
            QMenu* menu = d->openedMenu();
            QVERIFY(menu && menu->isVisible());
            QCOMPARE(actionTexts(menu), QStringList{d->emptyText()});
            QVERIFY(!menu->actions().first()->isEnabled());
            QVERIFY(testenv::hasText(menu, d->emptyText()));
            menu->close();
        }

        // With entries: the entries, a divider and "View All"; an entry only closes.
        s.messageItems = {{1, QStringLiteral("New message from Bursar")}};
        s.notificationItems = {{4, QStringLiteral("Results published")}, {5, QStringLiteral("Fees due")}};
        w.header->setFrameState(s);
        testenv::click(notifications);
        QMenu* menu = notifications->openedMenu();
        QCOMPARE(actionTexts(menu), (QStringList{"Results published", "Fees due", "---", "View All"}));
        // Each entry's action carries the entry's id as its data, and "View All" carries -1, so
        // ids given by a page should not be -1.
        QCOMPARE(menu->actions().at(1)->data().toInt(), 5);
        QCOMPARE(menu->actions().last()->data().toInt(), -1);
        menu->actions().first()->trigger();
        // Still 0, so choosing an entry does not run the "View All" callback.
        QCOMPARE(viewAllNotifications, 0);
        testenv::click(menuRow(menu, QStringLiteral("View All")));
        QCOMPARE(viewAllNotifications, 1);
        QVERIFY(!menu->isVisible());

        testenv::click(messages);
        QCOMPARE(actionTexts(messages->openedMenu()), (QStringList{"New message from Bursar", "---", "View All"}));
        // Triggers the action itself where the notifications test clicked the row's button, so
        // both ways into the callback are covered.
        messages->openedMenu()->actions().last()->trigger();
        QCOMPARE(viewAllMessages, 1);
        QCOMPARE(viewAllNotifications, 1);
    }

    void myProfilePushesThenRunsOnProfile_data()
    {
        QTest::addColumn<int>("portal");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("withAction");
        QTest::newRow("admin") << int(Admin) << "/admin/settings" << true;
        QTest::newRow("staff") << int(Staff) << "/teacher/settings" << true;
        QTest::newRow("student") << int(Student) << "/student/settings" << true;
        QTest::newRow("student without action") << int(Student) << "/student/settings" << false;
    }
    // The push to the settings route belongs to the header and happens without a page callback
    // too, which the row "student without action" checks.
    void myProfilePushesThenRunsOnProfile()
    {
        QFETCH(int, portal);
        QFETCH(QString, route);
        QFETCH(bool, withAction);
        QStringList seen;
        FrameState s;
        // The callback needs the window, but the window is built from the state that holds the
        // callback. The pointer breaks the circle: it is filled right after construction, before
        // any click can run the callback.
        Window* wp = nullptr;
        if (withAction)
            s.onProfile = [&] { seen << wp->nav->currentRouteName(); };
        Window w(portal, s);
        wp = &w;
        QCOMPARE(w.header->accountButton()->toolTip(), QStringLiteral("Account Settings"));
        testenv::click(w.header->accountButton());
        QMenu* menu = w.header->accountMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(actionTexts(menu), (QStringList{"My Profile", "---", "Logout"}));
        QCOMPARE(menu->actions().first()->data().toString(), QStringLiteral("profile"));
        QCOMPARE(menu->actions().last()->data().toString(), QStringLiteral("logout"));

        testenv::click(menuRow(menu, QStringLiteral("My Profile")));
        QCOMPARE(w.nav->routeNames(), (QStringList{"/home", route}));
        // The action runs after the push, on top of the current page.
        QCOMPARE(seen, withAction ? QStringList{route} : QStringList{});
    }

    // The page supplies its own onLogout, and the count shows that the header opens the
    // confirmation dialog without calling it.
    void logoutAlwaysAsksForTheFullLogout()
    {
        testenv::seedTeacher();
        int pageLogouts = 0;
        FrameState s;
        s.onLogout = [&] { ++pageLogouts; };
        Window w(Staff, s);
        testenv::click(w.header->accountButton());
        testenv::click(menuRow(w.header->accountMenu(), QStringLiteral("Logout")));
        ModalDialog* dialog = nullptr;
        // Retried, since the dialog need not be there as soon as the click returns. The assignment
        // inside the macro keeps the last result for the checks below.
        QTRY_VERIFY((dialog = ModalDialog::topDialog(w.header)) != nullptr);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Confirm Logout"));
        QCOMPARE(pageLogouts, 0);
        // Cancelling leaves the page and the session as they were.
        testenv::click(dialog->button(QStringLiteral("Cancel")));
        QTRY_VERIFY(ModalDialog::topDialog(w.header) == nullptr);
        QCOMPARE(pageLogouts, 0);
        QCOMPARE(w.nav->routeNames(), QStringList{"/home"});
        // The name seeded at the start is still stored and no logout request has gone out, so
        // cancelling ended nothing.
        QCOMPARE(Session::text(QString::fromLatin1(keys::staffName)), QStringLiteral("Tunde Ade"));
        QCOMPARE(backend.count("POST", QStringLiteral("/api/logout")), 0);
    }

    // The fallback icon follows from whether a logo is stored, not from how loading ends: "own
    // logo" loads well and still has "broken image", while the default avatar has "person". A logo
    // of spaces counts as none.
    void avatar_data()
    {
        QTest::addColumn<QString>("logo");        // stored "schoolLogo"; a path is put after the backend's address
        QTest::addColumn<QString>("fetchedPath"); // the one request expected, empty for none
        QTest::addColumn<NetworkImage::Status>("status");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("own logo") << "/uploads/logo.png" << "/uploads/logo.png" << NetworkImage::Status::Ready << "broken image";
        QTest::newRow("logo that fails") << "/uploads/missing.png" << "/uploads/missing.png" << NetworkImage::Status::Failed << "broken image";
        QTest::newRow("logo not an image") << "/uploads/page.html" << "/uploads/page.html" << NetworkImage::Status::Failed << "broken image";
        QTest::newRow("no logo") << kAbsent << "/public/uploads/chat/female.png" << NetworkImage::Status::Ready << "person";
        QTest::newRow("spaces only") << "   " << "/public/uploads/chat/female.png" << NetworkImage::Status::Ready << "person";
        // This row and the next two must fail without a request. A URL that is not fetched over
        // the network is refused before loading, and a relative path has no host to go to.
        QTest::newRow("local file") << "file:///etc/hosts" << "" << NetworkImage::Status::Failed << "broken image";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/logo.png" << "" << NetworkImage::Status::Failed << "broken image";
        QTest::newRow("relative") << "uploads/logo.png" << "" << NetworkImage::Status::Failed << "broken image";
    }
    void avatar()
    {
        QFETCH(QString, logo);
        QFETCH(QString, fetchedPath);
        QFETCH(NetworkImage::Status, status);
        QFETCH(QString, fallback);
        testenv::seedAdmin(); // a token is stored: it must not travel with the image
        backend.on("GET", QStringLiteral("/uploads/logo.png"), png());
        backend.on("GET", QStringLiteral("/uploads/page.html"), FakeReply::text("<html></html>"));
        // A value with a leading slash gets the backend's address in front. Others are stored as
        // they stand, so "uploads/logo.png" stays relative.
        if (logo != kAbsent)
            Preferences::setText(QString::fromLatin1(keys::schoolLogo), logo.startsWith('/') ? backend.baseUrl() + logo : logo);

        AdminHeader header;
        header.show();
        NetworkImage* avatar = header.accountButton()->avatar();
        QTRY_COMPARE(avatar->status(), status);
        QCOMPARE(avatar->fallbackIcon(), fallback);
        if (fetchedPath.isEmpty()) {
            // The status is already Failed here, so a count of 0 means that the URL was turned
            // down and not that the request is still to come.
            QCOMPARE(backend.requests().size(), 0);
            return;
        }
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count("GET", fetchedPath), 1);
        const RecordedRequest r = backend.requestsTo("GET", fetchedPath).first();
        QVERIFY(!r.hasHeader("Authorization"));
        QVERIFY(!r.body.contains("test-token"));

        // A second page's header takes a loaded image from memory.
        if (status == NetworkImage::Status::Ready) {
            AdminHeader again;
            again.show();
            // Compared without a retry: the cached image has to be ready as soon as the header is
            // shown.
            QCOMPARE(again.accountButton()->avatar()->status(), NetworkImage::Status::Ready);
            QCOMPARE(backend.requests().size(), 1);
        }
    }

    // Two widgets share one request for the same URL, and deleting the one that started it must
    // not cancel the load for the other.
    void imageWidgetDeletedWhileLoading()
    {
        // The picture is held until the first widget is gone.
        backend.on("GET", QStringLiteral("/slow.png"), FakeReply::held(png(), QStringLiteral("image")));
        const QString url = backend.baseUrl() + QStringLiteral("/slow.png");
        auto* first = new NetworkImage;
        first->setUrl(url);
        NetworkImage second;
        second.setUrl(url); // waits for the same request
        // Makes sure the request has reached the backend before the first widget goes; otherwise
        // the deletion might come before any loading.
        QVERIFY(backend.waitForRequests(1));
        delete first;
        backend.release(QStringLiteral("image"));
        QTRY_COMPARE(second.status(), NetworkImage::Status::Ready);
        // Still one request, so the second widget got the shared picture and did not ask again.
        QCOMPARE(backend.requests().size(), 1);
    }
};

} // namespace tst_headers

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the class is complete.
BRACKENLOFT_TEST_MAIN(tst_headers, TestHeaders)
#include "tst_headers.moc"
