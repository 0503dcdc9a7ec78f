/*
 * Keeps a test process off the user's own stores, seeds sessions in them, and helps tests to
 * inspect widgets, replies, paints and console output. init writes the store names and short
 * timeouts into the shared configuration, so it runs before any seeding, which clears the
 * preferences and overwrites the token. The seed functions for the three roles differ only in the
 * keys they hand to one common writer. Coroutine calls are waited for, so a seed is complete when
 * it returns.
 */
#include "support/TestEnv.h"

#include "core/Config.h"
#include "core/net/Http.h"
#include "ui/Theme.h"
#include "ui/widgets/LiteralText.h"
#include "ui/platform/AccessibleButtons.h"

#include <QApplication>
#include <QBrush>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QToolTip>

namespace testenv {

namespace {
const QString kTestStorePrefix = QStringLiteral("brackenloft-test-");

QTemporaryDir& tempDir()
{
    // Created on first use and kept until the process ends, when QTemporaryDir removes it with its
    // contents.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void init()
{
    auto& c = brackenloft::config();
    // The process id keeps test programs that run at the same time apart: application tst_login
    // with pid 4711 gets the service "brackenloft-test-tst_login-4711". storeIsIsolated looks for
    // the prefix alone.
    const QString id
        = QStringLiteral("%1-%2").arg(QCoreApplication::applicationName()).arg(QCoreApplication::applicationPid());
    c.secureStoreService = kTestStorePrefix + id;
    c.preferencesPath = tempDir().filePath(QStringLiteral("preferences.ini"));
    c.postRetryWaitsMs = {20, 40};
    c.postAttemptTimeoutMs = 1500;
    c.idleTimeoutMs = 3000;
    c.logoutTimeoutMs = 1500;
    c.pendingWritesWaitMs = 1500;
    c.updateCheckTimeoutMs = 3000;
    // A test may run on a plain QCoreApplication, which has no widgets to style; the cast then
    // gives null and the theme is left out.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        brackenloft::theme::applyTheme(*app);
        brackenloft::installAccessibleButtons();
    }
}

namespace detail {
void runToCompletion(const std::function<QCoro::Task<void>()>& body)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await body();
        } catch (...) {
            // The exception is carried out of the coroutine by hand and thrown again below, in the
            // caller's own stack, so a test sees it like one from an ordinary call.
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    runner();
    // runner starts at once and may finish without ever suspending. Its quit() then comes before
    // exec() and has no effect, so entering the loop would wait forever; done guards against that.
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}
} // namespace detail

QVariant viewCell(const QAbstractItemView* view, int row, int column, int role)
{
    return view->model()->index(row, column).data(role);
}

QStringList viewRowTexts(const QAbstractItemView* view, int row)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << viewCell(view, row, c).toString();
    return out;
}

QColor viewCellColor(const QAbstractItemView* view, int row, int column)
{
    const QVariant brush = viewCell(view, row, column, Qt::ForegroundRole);
    // A cell without a colour of its own gives an invalid QColor, which differs from black.
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

bool storeIsIsolated()
{
    return brackenloft::config().secureStoreService.startsWith(kTestStorePrefix);
}

void useBackend(const FakeBackend& backend)
{
    brackenloft::config().apiBaseUrl = backend.baseUrl();
}

namespace {
void seed(const Seed& s, const char* nameKey, const char* roleKey, const char* idKey)
{
    using namespace brackenloft;
    // Clearing first removes the keys of an earlier role, so a teacher's seed after an admin's
    // does not leave both names in the preferences.
    Preferences::clear();
    await(SecureStore::write(QString::fromLatin1(keys::authToken), s.token));
    Preferences::setInteger(QString::fromLatin1(keys::schoolId), s.schoolId);
    Preferences::setInteger(QString::fromLatin1(idKey), s.userId);
    Preferences::setText(QString::fromLatin1(nameKey), s.name);
    // A null role or position leaves its key absent, while an empty but non-null one is written,
    // so tests can cover both cases.
    if (!s.role.isNull())
        Preferences::setText(QString::fromLatin1(roleKey), s.role);
    if (!s.position.isNull())
        Preferences::setText(QString::fromLatin1(keys::adminPosition), s.position);
    Preferences::setText(QString::fromLatin1(keys::term), s.term);
    Preferences::setText(QString::fromLatin1(keys::session), s.session);
}
} // namespace

void seedAdmin(const Seed& s)
{
    seed(s, brackenloft::keys::adminName, brackenloft::keys::adminRole, brackenloft::keys::adminId);
}

void seedTeacher(const Seed& s)
{
    seed(s, brackenloft::keys::staffName, brackenloft::keys::staffRole, brackenloft::keys::staffId);
}

void seedStudent(const Seed& s)
{
    seed(s, brackenloft::keys::studentName, brackenloft::keys::studentRole, brackenloft::keys::studentId);
}

void seedAdmin()
{
    Seed s;
    s.name = QStringLiteral("Ada Obi");
    s.role = QStringLiteral("Super Admin");
    s.position = QStringLiteral("administrator");
    seedAdmin(s);
}

void seedTeacher()
{
    Seed s;
    s.name = QStringLiteral("Tunde Ade");
    s.role = QStringLiteral("Form Teacher");
    seedTeacher(s);
}

void seedStudent()
{
    Seed s;
    s.name = QStringLiteral("Zainab Bello");
    s.role = QStringLiteral("Student");
    seedStudent(s);
}

Seed roleSeed(const QString& role, const QString& position)
{
    Seed s;
    s.name = QStringLiteral("Someone");
    s.role = role;
    s.position = position;
    return s;
}

void clearSession()
{
    await(brackenloft::Session::clear());
}

std::optional<QString> storedToken()
{
    return await(brackenloft::SecureStore::read(QString::fromLatin1(brackenloft::keys::authToken)));
}

// Texts are compared as the screen set them: "&" as written, the doubling that shows it undone.
QAbstractButton* button(const QWidget* root, const QString& text)
{
    // A visible match wins wherever it stands among the children. The first hidden one is only the
    // fallback, which lets a test find a button and check that it is hidden. The accessible name
    // counts only for a button without text, such as one with just an icon.
    QAbstractButton* hidden = nullptr;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        const QString written = brackenloft::literaltext::written(b->text());
        if (written == text || (written.isEmpty() && b->accessibleName() == text)) {
            if (b->isVisibleTo(root->window()))
                return b;
            if (!hidden)
                hidden = b;
        }
    }
    return hidden;
}

QLabel* label(const QWidget* root, const QString& text)
{
    // Hidden labels are found too, unlike in texts and hasText; a test that needs the label on
    // show checks that itself.
    for (QLabel* l : root->findChildren<QLabel*>())
        if (brackenloft::literaltext::written(l->text()) == text)
            return l;
    return nullptr;
}

bool hasText(const QWidget* root, const QString& text)
{
    return texts(root).contains(text);
}

QStringList texts(const QWidget* root)
{
    QStringList out;
    // Labels come first and buttons after them, so the list does not follow the order on screen.
    // Visibility is judged relative to the window, so the texts are found even before the window
    // is shown.
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisibleTo(root->window()))
            out << brackenloft::literaltext::written(l->text());
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(root->window()))
            out << brackenloft::literaltext::written(b->text());
    return out;
}

bool readsAnswered(int timeoutMs)
{
    // A reply is the manager's child until the read that waited for it has taken it in and
    // let it go (a deferred delete, which the wait below runs).
    return QTest::qWaitFor(
        [] { return brackenloft::Http::manager().findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly).isEmpty(); },
        timeoutMs);
}

void click(QAbstractButton* b)
{
    // By default a failing QVERIFY2 leaves only this function: the failure is recorded, but the
    // calling test goes on with its next line.
    QVERIFY2(b, "button not found");
    QTest::mouseClick(b, Qt::LeftButton);
}

QString tooltipAt(QWidget* w, const QPoint& at)
{
    // hideText may take effect with a delay. Without the wait, a tooltip from an earlier call
    // could be read as this widget's answer.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(a tooltip stayed up)");
    // Sending the event directly skips the hover delay, and a widget that shows nothing for it
    // gives an empty text.
    QHelpEvent event(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    return shown;
}

QByteArray pngBytes(const QColor& color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QList<QByteArray> apiHeaderNames(const RecordedRequest& request)
{
    QList<QByteArray> out;
    // The names keep the case they were sent in, so a test can check the spelling;
    // sessionHeaderOrder lower-cases them instead.
    for (const QByteArray& name : request.headerNames())
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0
            || name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            out.append(name);
    return out;
}

namespace {
QStringList& capturedLines()
{
    // A Qt message handler is a plain function and cannot carry an object, so the lines live here,
    // shared by every ConsoleCapture. Creating a second one empties what the first collected.
    static QStringList lines;
    return lines;
}
} // namespace

PaintCounter::PaintCounter()
{
    // A filter on the application sees the events of all objects in its thread, so paints are
    // counted by receiver and no widget needs a filter of its own.
    qApp->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    qApp->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++m_paints[watched];
    // Returning false passes the event on, so counting does not stop the widget from painting.
    return false;
}

bool waitUntilUnpainted(const QObject* widget, int quietMs, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        // Each round starts a new count, so success means one whole quiet period without a paint.
        // The timeout is checked only between rounds: with quietMs 300 and timeoutMs 1000, rounds
        // start at about 0, 300, 600 and 900, and the last ends near 1200.
        PaintCounter paints;
        QTest::qWait(quietMs);
        if (paints.paints(widget) == 0)
            return true;
    }
    return false;
}

ConsoleCapture::ConsoleCapture()
{
    capturedLines().clear();
    // While the capture lives, messages go to the list and not to the previous handler, which the
    // destructor puts back. Nested captures must therefore end in reverse order.
    m_previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { capturedLines() << text; });
}

ConsoleCapture::~ConsoleCapture()
{
    qInstallMessageHandler(m_previous);
}

const QStringList& ConsoleCapture::lines() const
{
    return capturedLines();
}

QStringList ConsoleCapture::startingWith(const QString& prefix) const
{
    QStringList out;
    for (const QString& line : capturedLines())
        if (line.startsWith(prefix))
            out << line;
    return out;
}

} // namespace testenv
