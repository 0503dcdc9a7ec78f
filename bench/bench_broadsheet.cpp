// A terminal broadsheet of 80 students and 20 subjects, read from a local test backend:
//
//   viewer      "/admin-view-terminal-sheet" pushed until its grid has painted the reply
//   viewer-ref  the same cell texts painted with QPainter into a QImage of the grid's size
//   pdf         the class broadsheet written by BroadsheetExportService (render and file)
//   pdf-ref     the same texts drawn row by row into a bare QPdfWriter with the same pages
//
//   scripts/keyring-session build/bin/bench_broadsheet [runs]     (default 5 runs of each case)
//
// The viewer signs in as an administrator, so the run needs the secure store's session bus
// (scripts/keyring-session starts one). Every run is a process of its own (this program with
// --case <name>), which times its case alone and reports its peak resident memory. Printed
// per pair: the median times, their ratio (ours / reference) and each case's peak memory.
#include "core/Config.h"
#include "core/documents/DocumentFonts.h"
#include "core/records/Broadsheets.h"
#include "modules/admin/pages/reports/TerminalSheetPages.h"
#include "modules/admin/pages/reports/exports/BroadsheetExportService.h"
#include "support/FakeBackend.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"
#include "ui/widgets/BroadsheetGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "CaseRuns.h"
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brackenloft;
using namespace benchruns;

namespace {

constexpr int kStudents = 80;
constexpr int kSubjects = 20;

QString subjectName(int s)
{
    static const char* names[] = {"Mathematics", "English Language", "Basic Science", "Basic Technology",
        "Civic Education", "Social Studies", "Agricultural Science", "Home Economics", "Business Studies",
        "Computer Studies", "French", "Yoruba", "Igbo", "Hausa", "Christian Religious Studies", "Islamic Studies",
        "Physical and Health Education", "Cultural and Creative Arts", "Music", "Security Education"};
    return QString::fromLatin1(names[s % kSubjects]);
}

Json fixtureReply()
{
    Json data = Json::array();
    for (int i = 0; i < kStudents; ++i) {
        Json results = Json::array();
        double sum = 0;
        for (int s = 0; s < kSubjects; ++s) {
            if ((i + s) % 17 == 0)
                continue; // a subject the student did not sit
            const double ca = 10 + (i * 7 + s * 3) % 31;
            const double exam = 20 + (i * 11 + s * 5) % 51;
            sum += ca + exam;
            results.push_back({{"subject_name", subjectName(s).toStdString()}, {"ca", ca}, {"exam", exam}});
        }
        data.push_back({{"first_name", "Student" + std::to_string(i + 1)},
            {"last_name", i % 3 ? "Okonkwo-Adébáyọ̀" : "Bello"}, {"average", sum / kSubjects}, {"results", results}});
    }
    return {{"status", "success"}, {"class_average", 61.4}, {"student_count", kStudents}, {"data", data}};
}

// Each row's texts as the viewer shows them: name, one total per subject, total, average.
std::vector<QStringList> cellTexts(const Json& reply)
{
    std::vector<QStringList> rows;
    for (const Json& record : reply["data"]) {
        QStringList row {QString::fromStdString(
            record["first_name"].get<std::string>() + " " + record["last_name"].get<std::string>())};
        double sum = 0;
        for (int s = 0; s < kSubjects; ++s) {
            const std::string name = subjectName(s).toStdString();
            const auto found = std::find_if(record["results"].begin(), record["results"].end(),
                [&](const Json& r) { return r["subject_name"] == name; });
            if (found == record["results"].end()) {
                row << QStringLiteral("-");
                continue;
            }
            const double total = (*found)["ca"].get<double>() + (*found)["exam"].get<double>();
            sum += total;
            row << QString::number(total, 'f', 0);
        }
        row << QString::number(sum, 'f', 0)
            << QString::number(record["average"].get<double>(), 'f', 1) + QLatin1Char('%');
        rows.push_back(row);
    }
    return rows;
}

// Counts paints of a widget.
class PaintWatch : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(o, e);
    }
};

// "<ms> <peak KiB> <grid width> <grid height>"
int runViewer()
{
    FakeBackend backend;
    testenv::init();
    testenv::useBackend(backend);
    testenv::seedAdmin();
    backend.on("GET", QStringLiteral("/api/getFullClassReport/12"), FakeReply::json(fixtureReply()));
    backend.on("GET", QStringLiteral("/api/getClass/12"),
        FakeReply::json({{"status", "success"}, {"data", {{"name", "JSS 1A"}}}}));
    testenv::PageHarness w;
    QTest::qWait(50); // the home page settles before the clock starts

    QElapsedTimer timer;
    timer.start();
    w.nav->pushNamed(QStringLiteral("/admin-view-terminal-sheet"),
        Json {{"classId", "12"}, {"session", "2025-2026"}, {"term", "Second Term"}});
    auto* page = qobject_cast<TerminalResultViewerPage*>(w.nav->currentPage());
    if (!page || !QTest::qWaitFor([page] { return !page->isLoading(); }, 60000))
        return 3;
    if (page->records().size() != kStudents)
        return 4;
    PaintWatch watch;
    page->grid()->viewport()->installEventFilter(&watch);
    if (!QTest::qWaitFor([&] { return watch.paints > 0; }, 60000))
        return 5;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    page->grid()->viewport()->removeEventFilter(&watch);
    printf("%.3f %ld %d %d\n", ms, peakKiB(), page->grid()->width(), page->grid()->height());
    return 0;
}

int runViewerReference(int width, int height)
{
    const std::vector<QStringList> rows = cellTexts(fixtureReply());
    QFont font(documents::textFontFamily());
    font.setPixelSize(13);
    QElapsedTimer timer;
    timer.start();
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    const int columns = int(rows.front().size());
    const double column = double(image.width()) / columns;
    const double line = 36;
    double y = 0;
    for (const QStringList& row : rows) {
        for (int c = 0; c < columns; ++c)
            p.drawText(QRectF(c * column, y, column, line), Qt::AlignCenter, row.at(c));
        y += line;
    }
    p.end();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    printf("%.3f %ld 0 0\n", ms, peakKiB());
    return 0;
}

int runPdf(const QString& folder)
{
    const Json reply = fixtureReply();
    QList<Json> records;
    for (const Json& r : reply["data"])
        records.append(r);
    const QStringList subjects = broadsheet::terminalSubjects(records);
    documents::textFontFamily();
    QElapsedTimer timer;
    timer.start();
    const QString path = testenv::await(BroadsheetExportService::exportClassBroadsheetPdf(
        QStringLiteral("JSS 1A"), QStringLiteral("2025-2026"), records, subjects, QStringLiteral("Second Term")));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!QFileInfo(path).absolutePath().startsWith(folder))
        return 3;
    printf("%.3f %ld %lld 0\n", ms, peakKiB(), QFileInfo(path).size());
    return 0;
}

int runPdfReference(const QString& folder)
{
    const std::vector<QStringList> rows = cellTexts(fixtureReply());
    QFont font(documents::textFontFamily());
    font.setPointSizeF(7);
    QElapsedTimer timer;
    timer.start();
    const QString path = folder + QStringLiteral("/reference.pdf");
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(24, 24, 24, 24), QPageLayout::Point));
    QPainter p(&writer);
    p.setFont(font);
    const int columns = int(rows.front().size());
    const double column = (841.89 - 48) / columns;
    const double line = 26;
    int onPage = 0;
    for (const QStringList& row : rows) {
        if (onPage == BroadsheetExportService::kRowsPerPage) {
            writer.newPage();
            onPage = 0;
        }
        const double y = 90 + onPage * line;
        for (int c = 0; c < columns; ++c)
            p.drawText(QRectF(c * column, y, column, line), Qt::AlignCenter, row.at(c));
        ++onPage;
    }
    p.end();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    printf("%.3f %ld %lld 0\n", ms, peakKiB(), QFileInfo(path).size());
    return 0;
}

int runCase(const QString& name, const QStringList& extra)
{
    QTemporaryDir dir;
    config().documentsPath = dir.path();
    const QString folder = dir.path() + QStringLiteral("/brackenloft-exports");
    QDir().mkpath(folder);
    if (name == QLatin1String("viewer"))
        return runViewer();
    if (name == QLatin1String("viewer-ref"))
        return runViewerReference(extra.value(0).toInt(), extra.value(1).toInt());
    if (name == QLatin1String("pdf"))
        return runPdf(dir.path());
    if (name == QLatin1String("pdf-ref"))
        return runPdfReference(folder);
    return 2;
}

void report(const char* what, const Result& a, const Result& b)
{
    printf("%-6s ours %8.1f ms %8ld KiB | reference %8.1f ms %8ld KiB | ratio of medians %.2f\n", what, a.median(),
        a.peak, b.median(), b.peak, b.median() > 0 ? a.median() / b.median() : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--case") {
        QApplication app(argc, argv);
        QStringList extra;
        for (int i = 3; i < argc; ++i)
            extra << QString::fromLocal8Bit(argv[i]);
        try {
            return runCase(QString::fromLocal8Bit(argv[2]), extra);
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 5;
    printf("%d students x %d subjects, %d runs per case; median time, peak resident memory of the case's process\n",
        kStudents, kSubjects, runs);
    const Result viewer = measure(QStringLiteral("viewer"), runs);
    const QStringList size {QString::fromLatin1(viewer.last.value(2)), QString::fromLatin1(viewer.last.value(3))};
    const Result viewerRef = measure(QStringLiteral("viewer-ref"), runs, size);
    printf("grid %s x %s px\n", viewer.last.value(2).constData(), viewer.last.value(3).constData());
    report("viewer", viewer, viewerRef);
    const Result pdf = measure(QStringLiteral("pdf"), runs);
    const Result pdfRef = measure(QStringLiteral("pdf-ref"), runs);
    printf("pdf file %s B, reference %s B\n", pdf.last.value(2).constData(), pdfRef.last.value(2).constData());
    report("pdf", pdf, pdfRef);
    return 0;
}
