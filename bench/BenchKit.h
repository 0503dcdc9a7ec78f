#pragma once
// What the page and document benchmarks share inside one case's process:
//
//   StallWatch     a timer ticking every 2 ms that keeps the worst lateness of the event loop
//                  while a case runs (a page built in one go, a document written in one go);
//                  under valgrind --tool=callgrind --instr-atstart=no it also switches the
//                  instrumentation on for the timed part alone
//   PaintWatch     counts the paints of a widget (a grid's viewport, a table's) and reads the
//                  clock when the first counted one has been drawn
//   PaintedWindow  a bare top-level window that paints what its painter function draws
//   waitFor        spins the event loop until a condition holds, without the test library's
//                  10 ms sleeps between polls (they would count as stalls)
//   showWarm       shows a reference window and has it paint a text in its font once, so that
//                  the timed paint finds its font loaded (the pages are opened once before
//                  their clocks start for the same reason)
//   face           a font's bold or italic face: the documents write their headings in bold
//                  and their notes in italic, so each embeds the three faces, and so do the
//                  references (each face a PDF uses is embedded whole, its cost Qt's own)
//   warmPdf        writes a short PDF in a font's three faces, as the statements' cases write
//                  a short statement before their clocks start: both find the fonts loaded
//   readReply      a reply read over HTTP as a plain client reads it: one GET with the
//                  bearer token, the body decoded as JSON
//   serveAvatar    the picture every portal header shows when the session names none, served
//                  as the backend serves it: the first page of a session fetches it and every
//                  later page draws it from memory (without it each page would ask again for a
//                  picture the test backend does not have, which no user's session does)
//   warmUp         opens a route once and leaves it, so that the timed opening finds what an
//                  administrator's session has loaded before it (the frame's fonts, icons
//                  and styles), as a user reaches these pages from other pages of the portal
//   durableWrite   bytes written the way every document reaches the disk here: a temporary
//                  file renamed into place once flushed to the disk (QSaveFile)
//   referenceStatement  a bare statement for the document references: A4 portrait pages of
//                  headings (bold) over rows, a fixed count a page, each text drawn at a
//                  point, and the count of rows under the last (italic)
//   sizedMain      the whole main of a benchmark that grows the work: the parent runs the plan;
//                  a child started with "--case <name> <size> [extra...]" runs its case with a
//                  scratch export folder of its own, and takes its sign-in out of the secure
//                  store when the case ends
#include "core/Config.h"
#include "core/Json.h"
#include "CaseRuns.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <functional>
#include <map>

namespace benchkit {

class StallWatch : public QObject {
public:
    static constexpr int kTickMs = 2;

    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
    }
    void start()
    {
        m_worst = 0;
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
        CALLGRIND_START_INSTRUMENTATION;
    }
    // The worst lateness in ms since start(), the stretch up to now included.
    double stop()
    {
        CALLGRIND_STOP_INSTRUMENTATION;
        tick();
        m_timer.stop();
        return m_worst;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_worst = std::max(m_worst, double(now - m_last) / 1e6 - kTickMs);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_worst = 0;
};

// Counts the paints of a widget; with a condition, only the paints while it holds (a table
// painted once its new rows are in). With a clock, paintedMs is the clock's reading when the
// first counted paint had been drawn (the stopping point of a case: work the event loop does
// after that paint in the same turn is not what the user waits for to see it).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* watched, std::function<bool()> counts = {}, const QElapsedTimer* clock = nullptr)
        : clock(clock), m_watched(watched), m_counts(std::move(counts))
    {
        watched->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }
    int paints = 0;
    const QElapsedTimer* clock = nullptr;
    double paintedMs = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || m_inside || (m_counts && !m_counts()))
            return QObject::eventFilter(o, e);
        if (!clock || paintedMs >= 0) {
            ++paints;
            return QObject::eventFilter(o, e);
        }
        // The paint delivered from here, through the widget's other filters (a scroll
        // area's viewport paints through its area's), then the clock read.
        m_inside = true;
        QCoreApplication::sendEvent(o, e);
        m_inside = false;
        paintedMs = double(clock->nsecsElapsed()) / 1e6;
        ++paints;
        return true;
    }

private:
    QPointer<QWidget> m_watched;
    std::function<bool()> m_counts;
    bool m_inside = false;
};

class PaintedWindow : public QWidget {
public:
    std::function<void(QPainter&)> painter;
    int paints = 0;
    // With a clock, its reading when the last paint had been drawn.
    const QElapsedTimer* clock = nullptr;
    double paintedMs = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (painter)
            painter(p);
        ++paints;
        if (clock)
            paintedMs = double(clock->nsecsElapsed()) / 1e6;
    }
};

inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        // A StallWatch (or the page's own work) always brings the next event soon.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

inline bool showWarm(PaintedWindow& window, const QFont& font)
{
    window.resize(1400, 900);
    window.show();
    window.painter = [font](QPainter& p) {
        p.setFont(font);
        p.drawText(QPointF(10, 20), QStringLiteral("Warm 0123456789 ₦,.%-"));
    };
    const int before = window.paints;
    window.update();
    const bool painted = waitFor([&] { return window.paints > before; }, 10000);
    window.painter = nullptr;
    QTest::qWait(50);
    return painted;
}

inline QFont face(QFont font, bool bold, bool italic)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

inline void warmPdf(const QFont& font)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter p(&writer);
    double y = 40;
    for (const QFont& f : {font, face(font, true, false), face(font, false, true)}) {
        p.setFont(f);
        p.drawText(QPointF(40, y), QStringLiteral("Warm 0123456789 N,.%-"));
        y += 20;
    }
}

// GET url with "Authorization: Bearer <token>"; the decoded body (null when not JSON).
inline brackenloft::Json readReply(QNetworkAccessManager& nam, const QString& url, const QByteArray& token)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Authorization", "Bearer " + token);
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return brackenloft::json::parse(body).value_or(brackenloft::Json());
}

// Pushes route, waits until ready() holds for the page it opened and it has painted,
// then pops it and lets the page go.
template <typename Page>
bool warmUp(brackenloft::Navigator* nav, const QString& route, std::optional<brackenloft::Json> arguments,
    const std::function<bool(Page*)>& ready)
{
    nav->pushNamed(route, std::move(arguments));
    auto* page = qobject_cast<Page*>(nav->currentPage());
    if (!page)
        return false;
    if (!waitFor([&] { return ready(page); }, 60000))
        return false;
    QTest::qWait(200); // painted
    nav->pop();
    QTest::qWait(100);
    return true;
}

inline void serveAvatar(FakeBackend& backend)
{
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(QColor(0x9e, 0x9e, 0x9e));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    FakeReply reply;
    reply.body = png.data();
    reply.headers.append({QByteArray("Content-Type"), QByteArray("image/png")});
    backend.on("GET", QStringLiteral("/public/uploads/chat/female.png"), reply);
}

inline bool durableWrite(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

inline QByteArray referenceStatement(const QFont& font, const QStringList& headings, const QList<double>& shares,
    int rowsPerPage, const brackenloft::Json& rows, const std::function<QStringList(const brackenloft::Json&)>& texts)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(32, 32, 32, 32), QPageLayout::Point));
    QPainter p(&writer);
    const QFont bold = face(font, true, false);
    double sum = 0;
    for (double share : shares)
        sum += share;
    const double width = 595.28 - 64;
    const double line = 18;
    const auto drawLine = [&](const QStringList& line, double y) {
        double x = 0;
        for (qsizetype c = 0; c < shares.size(); ++c) {
            p.drawText(QPointF(x + 3, y), line.value(c));
            x += width * shares[c] / sum;
        }
    };
    int index = 0;
    for (const brackenloft::Json& row : rows) {
        const int onPage = index % rowsPerPage;
        if (onPage == 0) {
            if (index > 0)
                writer.newPage();
            p.setFont(bold);
            drawLine(headings, 140 + 12);
            p.setFont(font);
        }
        drawLine(texts(row), 140 + (onPage + 1) * line + 12);
        ++index;
    }
    p.setFont(face(font, false, true));
    p.drawText(QPointF(3, 140 + ((index - 1) % rowsPerPage + 2) * line + 12), QString::number(index) + QStringLiteral(" records"));
    p.end();
    return buffer.data();
}

// Has the window paint once more, then prints the case's time and worst stall; 5 when no
// paint came.
inline int paintAndReport(PaintedWindow& window, const QElapsedTimer& timer, StallWatch& stalls)
{
    const int before = window.paints;
    window.clock = &timer;
    window.update();
    if (!waitFor([&] { return window.paints > before; }))
        return 5;
    benchruns::printSizedCase(window.paintedMs, stalls.stop());
    return 0;
}

// Writes a reference document the way documents reach the disk here, then prints the case's
// time, worst stall and the file's size; 3 when the write failed.
inline int writeAndReport(const QString& path, const QByteArray& bytes, const QElapsedTimer& timer, StallWatch& stalls)
{
    if (!durableWrite(path, bytes))
        return 3;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    benchruns::printSizedCase(ms, stalls.stop(), {QString::number(QFileInfo(path).size())});
    return 0;
}

// The cases of a sized benchmark by name; each gets its size, the reference's extra arguments
// and the export folder (documents written go there; it is removed when the case ends).
using SizedCases = std::map<QString, std::function<int(int size, const QStringList& extra, const QString& folder)>>;

inline int sizedMain(int argc, char** argv, const benchruns::SizedPlan& plan, const SizedCases& cases)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--case") {
        QApplication app(argc, argv);
        QStringList extra;
        for (int i = 4; i < argc; ++i)
            extra << QString::fromLocal8Bit(argv[i]);
        QTemporaryDir dir;
        brackenloft::config().documentsPath = dir.path();
        const QString folder = dir.path() + QStringLiteral("/brackenloft-exports");
        QDir().mkpath(folder);
        const auto found = cases.find(QString::fromLocal8Bit(argv[2]));
        if (found == cases.end())
            return 2;
        int result = 1;
        try {
            result = found->second(atoi(argv[3]), extra, folder);
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
        }
        // The case's sign-in leaves the secure store with it. Each case process stores under
        // a service name of its own: entries left behind would pile up in the keyring, and
        // every later read (a page reads the token for each request) would search them all.
        if (testenv::storeIsIsolated()) {
            try {
                testenv::clearSession();
            } catch (const std::exception& e) {
                fprintf(stderr, "%s\n", e.what());
            }
        }
        return result;
    }
    return benchruns::runSized(argc, argv, plan);
}

} // namespace benchkit
