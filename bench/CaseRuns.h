#pragma once
// Benchmarks that time each case in a process of its own: the program starts itself with
// "--case <name> [values...]"; the case prints "<ms> <peak KiB> [values...]" on stdout.
//
// Benchmarks that grow the work run each pair (a case and its reference "<case>-ref") at
// several sizes (runSized): the case prints "<ms> <peak KiB> <worst stall ms> [values...]",
// and the table shows per size the medians, the peak memory, the worst stall of the event
// loop, the ratio of the medians and how each time grows against the work.
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

struct Result {
    std::vector<double> ms;
    long peak = 0;
    QList<QByteArray> last; // the last run's printed values
    std::vector<QList<QByteArray>> lines; // every run's printed values
    double median() const { return medianOf(ms); }
    // The median and the largest of value i over the runs.
    double medianValue(int i) const
    {
        std::vector<double> v;
        for (const QList<QByteArray>& line : lines)
            v.push_back(line.value(i).toDouble());
        return medianOf(v);
    }
    double largestValue(int i) const
    {
        double out = 0;
        for (const QList<QByteArray>& line : lines)
            out = std::max(out, line.value(i).toDouble());
        return out;
    }
    bool ok() const { return !ms.empty(); }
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
        r.lines.push_back(r.last);
        r.ms.push_back(r.last.value(0).toDouble());
        r.peak = std::max(r.peak, r.last.value(1).toLong());
    }
    return r;
}

// ---- benchmarks that grow the work -------------------------------------------------------

// What a sized case prints: its time, its worst stall and the values its reference needs.
inline void printSizedCase(double ms, double stallMs, const QStringList& values = {})
{
    printf("%.3f %ld %.3f", ms, peakKiB(), stallMs);
    for (const QString& v : values)
        printf(" %s", qPrintable(v));
    printf("\n");
}

struct SizedPlan {
    QString heading;  // the first line printed
    QString unit;     // what a size counts ("students")
    QList<int> sizes; // smallest first
    QStringList cases; // each with its reference "<case>-ref"
    // The reference's arguments after its size, from its case's runs (a window's size).
    std::function<QStringList(const QString& name, const Result& ours)> referenceArguments;
};

// The parent's side: "<program> [runs] [--sizes a,b,c]". Runs every case and its reference
// at every size (the case gets "--case <name> <size> [arguments]") and prints the table.
inline int runSized(int argc, char** argv, SizedPlan plan)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--sizes" && i + 1 < argc) {
            plan.sizes.clear();
            for (const QByteArray& s : QByteArray(argv[++i]).split(','))
                plan.sizes << s.toInt();
        } else {
            runs = std::max(1, arg.toInt());
        }
    }
    printf("%s\n%d runs per case; median time, peak resident memory of the case's process, worst stall of the event "
           "loop (median of the runs' worst / largest)\n\n",
        qPrintable(plan.heading), runs);
    printf("%8s %-10s %10s %9s %13s | %10s %9s %13s | %6s\n", qPrintable(plan.unit), "case", "ours ms", "KiB",
        "stall ms", "ref ms", "KiB", "stall ms", "ratio");
    struct Row {
        Result ours, ref;
    };
    std::vector<std::vector<Row>> table(size_t(plan.cases.size()));
    for (int size : plan.sizes) {
        for (qsizetype c = 0; c < plan.cases.size(); ++c) {
            const QString& name = plan.cases[c];
            const QStringList sizeArg {QString::number(size)};
            Row row;
            row.ours = measure(name, runs, sizeArg);
            const QStringList refArgs
                = plan.referenceArguments ? plan.referenceArguments(name, row.ours) : QStringList();
            row.ref = measure(name + QStringLiteral("-ref"), runs, sizeArg + refArgs);
            const auto stall = [](const Result& r) {
                return QStringLiteral("%1/%2").arg(r.medianValue(2), 0, 'f', 1).arg(r.largestValue(2), 0, 'f', 1);
            };
            printf("%8d %-10s %10.1f %9ld %13s | %10.1f %9ld %13s | %6.2f\n", size, qPrintable(name), row.ours.median(),
                row.ours.peak, qPrintable(stall(row.ours)), row.ref.median(), row.ref.peak,
                qPrintable(stall(row.ref)), row.ref.median() > 0 ? row.ours.median() / row.ref.median() : 0.0);
            fflush(stdout);
            table[size_t(c)].push_back(row);
        }
    }
    if (plan.sizes.size() < 2)
        return 0;
    const double first = plan.sizes.first();
    printf("\ngrowth: the median time at each size over the time at %d %s; the work grows", plan.sizes.first(),
        qPrintable(plan.unit));
    for (int size : plan.sizes)
        printf(" %.1fx", size / first);
    printf(".\nexponent: log(time ratio) / log(work ratio) from the smallest to the largest size (1 is linear; "
           "below 1 a fixed part still counts)\n");
    for (qsizetype c = 0; c < plan.cases.size(); ++c) {
        for (const bool ours : {true, false}) {
            const std::vector<Row>& rows = table[size_t(c)];
            const auto time = [&](const Row& r) { return ours ? r.ours.median() : r.ref.median(); };
            const double base = time(rows.front());
            QString line = QStringLiteral("%1%2").arg(plan.cases[c], ours ? QString() : QStringLiteral("-ref"));
            printf("%-14s", qPrintable(line));
            for (const Row& r : rows)
                printf(" %7.2fx", base > 0 ? time(r) / base : 0.0);
            const double work = plan.sizes.last() / first;
            const double grown = base > 0 ? time(rows.back()) / base : 0.0;
            printf("   exponent %.2f\n", grown > 0 && work > 1 ? std::log(grown) / std::log(work) : 0.0);
        }
    }
    return 0;
}

} // namespace benchruns
