#pragma once
// Fixtures of the page tests: the test class's base with its fake backend, a window that
// opens pages by route inside a Navigator, and a filter that keeps one test's requests
// apart from late ones of an earlier test.
//
//   class TestMyPage : public testenv::BackendTest {
//       Q_OBJECT
//       void resetCase() override { testenv::seedTeacher(); }
//   private Q_SLOTS:
//       void opens() { testenv::PageHarness w; auto* page = w.openLoaded<MyPage>("/my-page"); ... }
//   };
#include "core/Config.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"
#include "ui/Navigator.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <optional>

namespace testenv {

// initTestCase() isolates the stores (testenv::init) and points the client at backend;
// init() empties the backend's record and replies, then runs resetCase().
class BackendTest : public QObject {
    Q_OBJECT
protected:
    FakeBackend backend;
    // Per test, after the backend is emptied and the settings put back as the first test
    // found them (a test that failed before restoring one leaves the next unharmed): seed
    // the session record.
    virtual void resetCase() {}

private Q_SLOTS:
    void initTestCase();
    void init();

private:
    std::optional<brackenloft::Config> m_settings;
};

// Fills window with nav, whose home ("/") is home, at size, and shows it.
void showNavigator(QWidget& window, brackenloft::Navigator* nav, QWidget* home, QSize size);

// The application's route map in a Navigator over the portal selection screen ("/"), in a
// shown window of 1400 x 900. Each stand-in route opens a label showing its name; with
// ComingSoon, names no table holds answer with the "Coming Soon" dialog.
class PageHarness {
public:
    enum class UnknownRoutes { Ignored, ComingSoon };
    explicit PageHarness(const QStringList& standIns = {}, UnknownRoutes unknown = UnknownRoutes::Ignored);
    PageHarness(const PageHarness&) = delete;
    PageHarness& operator=(const PageHarness&) = delete;

    QWidget host;
    brackenloft::Navigator* nav = nullptr;

    // Pushes route by name; the page it opened when that is a Page, else nullptr.
    template <typename Page>
    Page* open(const QString& route)
    {
        nav->pushNamed(route);
        return qobject_cast<Page*>(nav->currentPage());
    }
    // The same, then waits until the page is no longer loading; nullptr when it still is.
    template <typename Page>
    Page* openLoaded(const QString& route)
    {
        Page* page = open<Page>(route);
        if (page && !QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return nullptr;
        return page;
    }

    // Opens the sign-in screen at loginRoute, types the user name and the password and
    // presses its button; false when no sign-in screen opened.
    bool signIn(const QString& loginRoute, const QString& userName, const QString& password);
    // Saves a picture of the window to path once it is exposed and has had settleMs to draw.
    bool grabTo(const QString& path, int settleMs);
};

// Tells this test's requests from late ones of an earlier test (a connection's late
// resend): every seed carries a token of its own.
class OwnRequests {
public:
    // Seeds the session record through seeder with a new token ("token-N"); a seed with an
    // empty token stays without one.
    void seed(Seed seed, void (*seeder)(const Seed&));
    void setToken(const QString& token) { m_token = token; }
    QString token() const { return m_token; }

    // Whether r carries "Bearer <token>".
    bool isOurs(const RecordedRequest& r) const;
    // Paths of our requests to any of paths, in arrival order.
    QStringList paths(const FakeBackend& backend, const QStringList& among) const;
    // Our requests to path.
    int count(const FakeBackend& backend, const QString& path) const;
    // Place in backend.requests() of our last request to any of paths; -1 when none.
    int lastIndex(const FakeBackend& backend, const QStringList& among) const;

private:
    QString m_token;
};

// The update check the dashboards start, and a reply that offers no update.
inline const QString kUpdateCheckPath = QStringLiteral("/api/system-update");
FakeReply noUpdateReply();

} // namespace testenv
