// Cold start of Brackenloft Desktop to its first painted portal screen, against a bare Qt
// Widgets window started the same way, and the resident memory of both.
//
//   build/bin/bench_startup [runs]
//
// Each run starts a fresh process with QT_QPA_PLATFORM=offscreen unless a display is set.
// The application prints "first-paint" on stderr, when BRACKENLOFT_BENCH_FIRST_PAINT is set,
// once its window's first frame has been painted (the window and every widget in it); the
// bare window is this program itself started with --bare, and reports the same moment of its
// own first frame. Memory and the shared objects mapped are sampled after the screen has
// settled. A third process, the bare window drawing one line of text (--bare-text), shows
// what the first text costs by itself: the font configuration, the font database, one font
// loaded, one line shaped and drawn. The bare window pays none of that.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

long residentKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The number of shared objects mapped into the process.
int sharedObjects(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> files;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains(".so"))
            files.insert(line.mid(path));
    }
    return int(files.size());
}

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool withText) : m_withText(withText) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_withText) {
            QPainter p(this);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Select your portal"));
        }
        if (!m_reported) {
            m_reported = true;
            // After the paint has ended, as the application reports it.
            QTimer::singleShot(0, [] {
                fprintf(stderr, "first-paint\n");
                fflush(stderr);
            });
        }
    }
    bool m_withText = false;
    bool m_reported = false;
};

struct Sample {
    bool painted = false; // the program reported its first paint in time
    double ms = 0;
    long rssKiB = 0;
    int sharedObjects = 0;
};

// Starts program, waits for "first-paint" on stderr, samples memory after it settles.
Sample run(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRACKENLOFT_BENCH_FIRST_PAINT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.setReadChannel(QProcess::StandardError);
    p.start(program, args);
    Sample s;
    QByteArray err;
    while (p.waitForReadyRead(10000) || p.state() == QProcess::Running) {
        err += p.readAllStandardError();
        if (err.contains("first-paint")) {
            s.ms = t.nsecsElapsed() / 1e6;
            s.painted = true;
            break;
        }
        if (t.elapsed() > 20000)
            break;
    }
    QThread::msleep(300);
    s.rssKiB = residentKiB(p.processId());
    s.sharedObjects = sharedObjects(p.processId());
    p.kill();
    p.waitForFinished();
    return s;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && (QByteArray(argv[1]) == "--bare" || QByteArray(argv[1]) == "--bare-text")) {
        QApplication app(argc, argv);
        BareWindow w(QByteArray(argv[1]) == "--bare-text");
        w.resize(1280, 800);
        w.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString appPath = QDir(dir).filePath(QStringLiteral("brackenloft-desktop"));
    QList<double> a, b, c;
    long rssA = 0, rssB = 0;
    int objectsA = 0, objectsB = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample sa = run(appPath, {});
        const Sample sb = run(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")});
        const Sample sc = run(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-text")});
        // A program that never painted (not built, or ended early) has no figure to give.
        for (const auto& [sample, program] : {std::pair{&sa, appPath}, std::pair{&sb, QStringLiteral("the bare window")},
                                              std::pair{&sc, QStringLiteral("the bare window with text")}}) {
            if (!sample->painted) {
                fprintf(stderr, "bench_startup: %s reported no first paint (not built, ended early, or over 20 s)\n", qPrintable(program));
                return 1;
            }
        }
        a << sa.ms;
        b << sb.ms;
        c << sc.ms;
        rssA = std::max(rssA, sa.rssKiB);
        rssB = std::max(rssB, sb.rssKiB);
        objectsA = std::max(objectsA, sa.sharedObjects);
        objectsB = std::max(objectsB, sb.sharedObjects);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::sort(c.begin(), c.end());
    const double ma = a[a.size() / 2], mb = b[b.size() / 2], mc = c[c.size() / 2];
    QTextStream out(stdout);
    out << "runs: " << runs << "\n";
    out << "brackenloft-desktop first paint (median): " << QString::number(ma, 'f', 1) << " ms\n";
    out << "bare Qt Widgets window first paint (median): " << QString::number(mb, 'f', 1) << " ms\n";
    out << "ratio: " << QString::number(ma / mb, 'f', 2) << "\n";
    out << "bare window drawing one line of text first paint (median): " << QString::number(mc, 'f', 1) << " ms\n";
    out << "ratio against the window with text: " << QString::number(ma / mc, 'f', 2) << "\n";
    out << "resident memory: brackenloft-desktop " << rssA / 1024.0 << " MiB, bare window " << rssB / 1024.0 << " MiB\n";
    out << "memory ratio: " << QString::number(double(rssA) / double(rssB), 'f', 2) << "\n";
    out << "shared objects mapped: brackenloft-desktop " << objectsA << ", bare window " << objectsB << "\n";
    return 0;
}
