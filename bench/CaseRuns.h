#pragma once
// Benchmarks that time each case in a process of its own: the program starts itself with
// "--case <name> [values...]"; the case prints "<ms> <peak KiB> [values...]" on stdout.
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace benchruns {

// The peak resident memory of this process.
inline long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Result {
    std::vector<double> ms;
    long peak = 0;
    QList<QByteArray> last; // the last run's printed values
    double median() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
    }
};

// Runs the case `runs` times, each in a fresh offscreen process.
inline Result measure(const QString& name, int runs, const QStringList& extra = {})
{
    Result r;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), QStringList {QStringLiteral("--case"), name} + extra);
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            fprintf(stderr, "case %s failed (%d): %s\n", qPrintable(name), p.exitCode(),
                p.readAllStandardError().constData());
            return r;
        }
        r.last = p.readAllStandardOutput().trimmed().split(' ');
        r.ms.push_back(r.last.value(0).toDouble());
        r.peak = std::max(r.peak, r.last.value(1).toLong());
    }
    return r;
}

} // namespace benchruns
