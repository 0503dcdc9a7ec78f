#include "core/Session.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "support/TestMain.h"
#include "ui/Icons.h"
#include "ui/frame/Overlays.h"
#include "ui/frame/PageFrame.h"
#include "ui/frame/PortalHeader.h"
#include "ui/Theme.h"
#include "support/TestEnv.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tst_pageframe {

using namespace brackenloft;

namespace {

// Stand-ins for a portal's header and sidebar: the header keeps what the frame hands it,
// the sidebar has one button to show that it stays usable under the overlays.
class StandInHeader : public QWidget, public FrameHeader {
public:
    FrameState received;
    int updates = 0;
    void setFrameState(const FrameState& state) override
    {
        received = state;
        ++updates;
    }
};

struct Frame {
    QWidget host;
    StandInHeader* header = new StandInHeader;
    QWidget* sidebar = new QWidget;
    QPushButton* sidebarButton = new QPushButton(QStringLiteral("Classes"), sidebar);
    QWidget* body = new QWidget;
    QPushButton* bodyButton = new QPushButton(QStringLiteral("Add Class"), body);
    PortalScaffold* frame;
    int sidebarClicks = 0;

    Frame()
    {
        new QVBoxLayout(sidebar);
        sidebar->layout()->addWidget(sidebarButton);
        auto* l = new QVBoxLayout(body);
        l->addWidget(bodyButton, 0, Qt::AlignCenter);
        QObject::connect(sidebarButton, &QPushButton::clicked, [this] { ++sidebarClicks; });
        frame = new PortalScaffold(header, sidebar, body, &host);
        auto* hl = new QVBoxLayout(&host);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(frame);
        host.resize(1100, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }
    // The widget a click at the centre of w (in window coordinates) would reach.
    QWidget* topmostAt(QWidget* w) const
    {
        const QPoint p = w->mapTo(&host, w->rect().center());
        return host.childAt(p);
    }
};

bool within(const QWidget* ancestor, const QWidget* w)
{
    return w && (w == ancestor || ancestor->isAncestorOf(w));
}

// A body whose left half is black and right half white: a sharp edge down the middle.
class EdgeBody : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
    }
};

} // namespace

class TestPageFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void errorTypeFromMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<ErrorType>("type");
        QTest::addColumn<QString>("text");
        const QString net = QStringLiteral("No internet connection. Please check your network.");
        const QString time = QStringLiteral("Request timed out. Please try again.");
        const QString server = QStringLiteral("Server is currently unavailable.");
        const QString unknown = QStringLiteral("Something went wrong. Please try again.");
        QTest::newRow("host lookup") << "SocketException: Failed host lookup: 'api.school.ng'" << ErrorType::network << net;
        QTest::newRow("mixed case") << "FaILeD HOST lookUP" << ErrorType::network << net;
        QTest::newRow("socket") << "socketexception: broken pipe" << ErrorType::network << net;
        QTest::newRow("unreachable") << "Network is unreachable" << ErrorType::network << net;
        QTest::newRow("refused") << "Connection refused (errno 111)" << ErrorType::network << net;
        QTest::newRow("client") << "ClientException: Connection closed" << ErrorType::network << net;
        QTest::newRow("socket before time-out") << "SocketException: the read timed out" << ErrorType::network << net;
        QTest::newRow("time-out before 500") << "Request timed out (code 500)" << ErrorType::timeout << time;
        QTest::newRow("time-out of this client")
            << "TimeoutException: the request to http://127.0.0.1:5000/api/getClasses timed out after 3000 ms"
            << ErrorType::timeout << time;
        QTest::newRow("server error") << "Server Error: 503" << ErrorType::server << server;
        QTest::newRow("500 alone") << "HTTP 500" << ErrorType::server << server;
        QTest::newRow("500 inside a number") << "Failed to load students (ref 715003)" << ErrorType::server << server;
        QTest::newRow("plain failure") << "Failed to load students" << ErrorType::unknown << unknown;
        QTest::newRow("timeout without space") << "timeout" << ErrorType::unknown << unknown;
        QTest::newRow("spaces only") << "   " << ErrorType::unknown << unknown;
        QTest::newRow("empty") << "" << ErrorType::unknown << unknown;
    }
    void errorTypeFromMessage()
    {
        QFETCH(QString, message);
        QFETCH(ErrorType, type);
        QFETCH(QString, text);
        QCOMPARE(getErrorType(message), type);
        QCOMPARE(errorTypeText(type), text);
        QVERIFY(hasIcon(errorTypeIcon(type)));
    }

    void overlaysFollowTheState_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("error");
        QTest::newRow("neither") << false << "";
        QTest::newRow("loading only") << true << "";
        QTest::newRow("error only") << false << "SocketException: Failed host lookup";
        QTest::newRow("both") << true << "Server error";
        QTest::newRow("spaces only") << false << "   ";
    }
    void overlaysFollowTheState()
    {
        QFETCH(bool, loading);
        QFETCH(QString, error);
        Frame f;
        int retries = 0;
        FrameState s;
        s.pageTitle = QStringLiteral("Classes");
        s.isLoading = loading;
        s.errorMessage = error;
        s.onRetry = [&retries] { ++retries; };
        f.frame->setState(s);

        const bool failed = !error.isEmpty();
        QCOMPARE(f.frame->isLoadingOverlayVisible(), loading);
        QCOMPARE(f.frame->isErrorOverlayVisible(), failed);
        // The body is blurred only under an error, never for loading alone.
        QCOMPARE(f.frame->isBlurVisible(), failed);
        QCOMPARE(f.header->received.pageTitle, QStringLiteral("Classes"));

        // The overlays cover the content area exactly, not the header or the sidebar.
        QWidget* content = f.frame->contentArea();
        for (QWidget* layer : {static_cast<QWidget*>(f.frame->loadingOverlay()), static_cast<QWidget*>(f.frame->errorOverlay()),
                               static_cast<QWidget*>(f.frame->blurLayer())})
            QCOMPARE(layer->geometry(), content->rect());
        QCOMPARE(f.header->height(), 70);
        QCOMPARE(f.sidebar->width(), 280);
        QCOMPARE(content->x(), 280);

        // What a click in the middle of the body reaches: the topmost layer.
        QWidget* top = f.topmostAt(f.bodyButton);
        if (failed)
            QVERIFY(within(f.frame->errorOverlay(), top)); // the error card over the loading card
        else if (loading)
            QVERIFY(within(f.frame->loadingOverlay(), top));
        else
            QCOMPARE(top, f.bodyButton);
        // The sidebar stays usable whatever lies over the content.
        QCOMPARE(f.topmostAt(f.sidebarButton), f.sidebarButton);
        QTest::mouseClick(f.sidebarButton, Qt::LeftButton);
        QCOMPARE(f.sidebarClicks, 1);

        if (failed) {
            // Only the kind's fixed text shows, never the message itself.
            QCOMPARE(f.frame->errorOverlay()->errorType(), getErrorType(error));
            QVERIFY(testenv::hasText(content, QStringLiteral("Unable to Load Data")));
            QVERIFY(testenv::hasText(content, errorTypeText(getErrorType(error))));
            QVERIFY(!error.trimmed().isEmpty() ? !testenv::hasText(content, error) : true);
            QVERIFY(!f.frame->blurLayer()->blurred().isNull());
        }
        if (loading)
            QVERIFY(testenv::hasText(content, QStringLiteral("Loading...")));

        // Back to a clean state: everything goes, the body is reachable again.
        f.frame->setLoading(false);
        f.frame->setErrorMessage(QString());
        QVERIFY(!f.frame->isLoadingOverlayVisible());
        QVERIFY(!f.frame->isErrorOverlayVisible());
        QVERIFY(!f.frame->isBlurVisible());
        QCOMPARE(f.topmostAt(f.bodyButton), f.bodyButton);
        QCOMPARE(retries, 0);
    }

    // Under the loading overlay a field of the page takes typing (a search typed while a
    // list loads), unless the page keeps the keyboard out (a form the load fills in).
    void typingUnderTheLoad_data()
    {
        QTest::addColumn<bool>("passes");
        QTest::newRow("a list's search") << true;
        QTest::newRow("a form the load fills") << false;
    }
    void typingUnderTheLoad()
    {
        QFETCH(bool, passes);
        Frame f;
        auto* field = new QLineEdit(f.body);
        f.body->layout()->addWidget(field);
        field->show();
        f.frame->setKeyboardPassesUnderLoading(passes);
        f.frame->setLoading(true);
        QVERIFY(f.frame->isLoadingOverlayVisible());
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Tunde"));
        QCOMPARE(field->text(), passes ? QStringLiteral("Tunde") : QString());
        f.frame->setLoading(false);
        QTest::keyClicks(field, QStringLiteral("A"));
        QCOMPARE(field->text(), passes ? QStringLiteral("TundeA") : QStringLiteral("A"));
    }

    void retryRunsTheActionOrIsDisabled()
    {
        Frame f;
        FrameState s;
        s.errorMessage = QStringLiteral("Failed to load classes");
        f.frame->setState(s);
        QPushButton* retry = f.frame->errorOverlay()->retryButton();
        QCOMPARE(retry, qobject_cast<QPushButton*>(testenv::button(f.frame, QStringLiteral("Retry"))));
        QVERIFY(!retry->isEnabled()); // no action handed

        // A retry that hands the frame a new state (and a new action) while it runs, as a
        // page's load does.
        int runs = 0;
        std::function<void()> load;
        load = [&] {
            ++runs;
            FrameState next = s;
            next.isLoading = true;
            next.errorMessage.clear();
            next.onRetry = load;
            f.frame->setState(next);
        };
        f.frame->setOnRetry(load);
        QVERIFY(retry->isEnabled());
        testenv::click(retry);
        QCOMPARE(runs, 1);
        QVERIFY(!f.frame->isErrorOverlayVisible());
        QVERIFY(f.frame->isLoadingOverlayVisible());
    }

    void blurFrostsTheBody()
    {
        QWidget host;
        auto* body = new EdgeBody;
        auto* frame = new PortalScaffold(new QWidget, new QWidget, body, &host);
        auto* l = new QVBoxLayout(&host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(frame);
        host.resize(900, 500);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        frame->setErrorMessage(QStringLiteral("boom"));
        BlurLayer* blur = frame->blurLayer();
        QTRY_COMPARE(blur->blurred().deviceIndependentSize().toSize(), body->size());

        const QImage img = blur->blurred().toImage();
        const qreal ratio = img.devicePixelRatio();
        const int mid = int(body->width() / 2 * ratio);
        const int y = img.height() / 2;
        // Far from the edge the colours stay; at the edge they meet half way.
        QCOMPARE(qGray(img.pixel(int(5 * ratio), y)), 0);
        QCOMPARE(qGray(img.pixel(img.width() - int(5 * ratio), y)), 255);
        QVERIFY(qAbs(qGray(img.pixel(mid, y)) - 128) < 30);

        // Resizing takes a new picture of the new size.
        host.resize(1000, 560);
        QTRY_COMPARE(blur->blurred().deviceIndependentSize().toSize(), body->size());
    }

    void gaussianBlurProfile()
    {
        // A step edge blurred with sigma 5 follows the normal distribution: about 84 % one
        // sigma into the white side, 16 % one sigma into the black side.
        QImage step(200, 20, QImage::Format_ARGB32_Premultiplied);
        step.fill(Qt::white);
        for (int y = 0; y < step.height(); ++y)
            for (int x = 0; x < 100; ++x)
                step.setPixel(x, y, qRgb(0, 0, 0));
        const QImage out = gaussianBlur(step, 5);
        QCOMPARE(out.size(), step.size());
        const int y = 10;
        QVERIFY(qAbs(qGray(out.pixel(105, y)) - 214) <= 12);
        QVERIFY(qAbs(qGray(out.pixel(94, y)) - 41) <= 12);
        // The image's own borders do not darken (edges are extended, not padded with black).
        QCOMPARE(qGray(out.pixel(199, 0)), 255);
        QCOMPARE(qAlpha(out.pixel(199, 0)), 255);
        // No blur asked: the image comes back unchanged.
        QCOMPARE(gaussianBlur(step, 0).pixel(99, 0), step.pixel(99, 0));
    }

    // A page sets its state many times while it loads (a title, a cleared error, the load
    // again): none of it moves the layers, so nothing under the loading layer is painted
    // again, away from the spinner. A widget the page adds to the content area later still
    // goes beneath the layers at the next change.
    void stateChangesUnderTheLoadRepaintNothingBeneath()
    {
        Frame f;
        auto* corner = new QWidget(f.body); // far from the loading card and its spinner
        corner->setGeometry(0, 0, 40, 40);
        corner->setAutoFillBackground(true);
        corner->show();
        FrameState s;
        s.pageTitle = QStringLiteral("Classes");
        s.isLoading = true;
        f.frame->setState(s);
        f.frame->errorOverlay(); // made, as after a first failure, so all three layers are ordered
        f.frame->setLoading(true);
        QTRY_VERIFY(f.frame->loadingOverlay()->isVisible());
        QVERIFY(testenv::waitUntilUnpainted(corner)); // painted under the veil as it came

        testenv::PaintCounter paints;
        for (int i = 0; i < 3; ++i) {
            f.frame->setPageTitle(QStringLiteral("Classes %1").arg(i));
            f.frame->setErrorMessage(QString());
            f.frame->setLoading(true);
            QTest::qWait(30);
        }
        QCOMPARE(paints.paints(corner), 0);
        QCOMPARE(f.header->received.pageTitle, QStringLiteral("Classes 2"));

        auto* later = new QPushButton(QStringLiteral("Later"), f.frame->contentArea());
        later->setGeometry(0, 0, 80, 30);
        later->show();
        QCOMPARE(f.topmostAt(later), later);
        f.frame->setPageTitle(QStringLiteral("Classes"));
        QVERIFY(within(f.frame->loadingOverlay(), f.topmostAt(later)));
        f.frame->setErrorMessage(QStringLiteral("Server error"));
        QVERIFY(within(f.frame->errorOverlay(), f.topmostAt(later)));
    }

    void loadingOverlayCoversItsParent()
    {
        QWidget page;
        page.resize(600, 400);
        auto* overlay = new LoadingOverlay(QStringLiteral("Processing..."), &page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(overlay->geometry(), page.rect());
        QVERIFY(testenv::hasText(&page, QStringLiteral("Processing...")));
        page.resize(800, 500);
        QCOMPARE(overlay->geometry(), page.rect());
        // The card stays centred.
        QTRY_COMPARE(overlay->card()->geometry().center(), overlay->rect().center());
        QCOMPARE(LoadingOverlay(nullptr).text(), QStringLiteral("Loading..."));
    }

    void parentPageScaffold()
    {
        auto* body = new QLabel(QStringLiteral("Ledger"));
        ParentPageScaffold frame(body, QStringLiteral("Transactions of Ada"));
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The bar reads the fixed title; the handed title is kept.
        QCOMPARE(frame.titleLabel()->text(), QStringLiteral("All Transactions"));
        QCOMPARE(frame.pageTitle(), QStringLiteral("Transactions of Ada"));
        QVERIFY(!testenv::hasText(&frame, QStringLiteral("Transactions of Ada")));
        QCOMPARE(frame.palette().color(QPalette::Window), QColor::fromRgba(ParentPageScaffold::kBackground));
        // The body sits 16 pixels inside on every side, below the bar.
        const QRect inFrame(body->mapTo(&frame, QPoint(0, 0)), body->size());
        QCOMPARE(inFrame.left(), 16);
        QCOMPARE(frame.width() - inFrame.right() - 1, 16);
        QCOMPARE(frame.height() - inFrame.bottom() - 1, 16);
        QVERIFY(inFrame.top() >= 16 + frame.titleLabel()->parentWidget()->height());
        // The menu button is there and opens nothing.
        QVERIFY(!frame.menuButton()->accessibleName().isEmpty());
        const QList<QWidget*> before = frame.findChildren<QWidget*>();
        testenv::click(frame.menuButton());
        QCOMPARE(frame.findChildren<QWidget*>(), before);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // Writes a picture of an administrator frame when BRACKENLOFT_SCREENSHOT names a PNG file
    // (BRACKENLOFT_SCREENSHOT_STATE: error (default), loading, both or none).
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        const QString state = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE", QStringLiteral("error"));
        // The stored name, role and position the header and the sidebar show (no token
        // needed: nothing is sent).
        Preferences::setText(QString::fromLatin1(keys::adminName), QStringLiteral("Ada Obi"));
        Preferences::setText(QString::fromLatin1(keys::adminRole), QStringLiteral("Super Admin"));
        Preferences::setText(QString::fromLatin1(keys::adminPosition), QStringLiteral("administrator"));

        QWidget host;
        auto* body = new QWidget;
        auto* grid = new QGridLayout(body);
        grid->setContentsMargins(24, 24, 24, 24);
        grid->setSpacing(16);
        const QStringList names{"Total Classes", "Active Sections", "Subjects", "Students"};
        for (int i = 0; i < names.size(); ++i) {
            auto* card = new QLabel(QStringLiteral("%1\n%2").arg(names[i]).arg(12 * (i + 1)));
            card->setStyleSheet(QStringLiteral("background: white; border-radius: 12px; padding: 20px; color: #1E293B; font-size: 18px;"));
            grid->addWidget(card, 0, i);
        }
        auto* table = new QLabel(QStringLiteral("JSS 1A    Junior    32 students\nJSS 1B    Junior    29 students\nSS 2A    Senior    41 students"));
        table->setStyleSheet(QStringLiteral("background: white; border-radius: 12px; padding: 24px; color: #334155; font-size: 15px;"));
        grid->addWidget(table, 1, 0, 1, 4);
        grid->setRowStretch(2, 1);

        auto* frame = new AdminScaffold(body, &host);
        auto* l = new QVBoxLayout(&host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(frame);
        FrameState s;
        s.pageTitle = QStringLiteral("Classes");
        s.displayName = QStringLiteral("Admin");
        s.displayRole = QStringLiteral("Basic Admin");
        s.onRetry = [] {};
        s.isLoading = state == "loading" || state == "both";
        if (state == "error" || state == "both")
            s.errorMessage = QStringLiteral("SocketException: Failed host lookup");
        frame->setState(s);
        host.resize(1366, 768);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::qWait(300);
        QVERIFY(host.grab().save(path));
    }
};

} // namespace tst_pageframe

BRACKENLOFT_TEST_MAIN(tst_pageframe, TestPageFrame)
#include "tst_pageframe.moc"
