// A terminal broadsheet of n students and 20 subjects, read from a local test backend, at
// several class sizes (80 and 200 students among them):
//
//   viewer      "/admin-view-terminal-sheet" pushed until its grid has painted the reply
//   viewer-ref  the same reply read over HTTP and decoded, every row's cell texts made, and
//               the cells that fit in the grid's box painted in a bare window
//   pdf         the class broadsheet written by BroadsheetExportService (render and file)
//   pdf-ref     the same texts drawn row by row into a bare QPdfWriter with the same pages,
//               under a heading row on every page in bold and over a closing line in italic
//               (the sheet's three faces, each embedded), the bytes written to the file as
//               durably as ours
//
// Both PDF cases write a short document before their clocks start, so that their fonts are
// loaded, as the viewer is opened once before its clock (see below).
//
//   tests/support/own-session build/bin/bench_broadsheet [runs] [--sizes 50,80,200,800]
//
// The viewer is opened once on another class before the clock starts (a session's fonts,
// icons and styles are loaded when a user reaches it). It signs in as an administrator, so the
// run needs a secure store: tests/support/own-session gives it a keyring of its own, empty, as
// the tests have (a keyring full of other entries makes every read of the token slower). Every
// run is a process of its own (this program with --case <name> <students>), which times its
// case alone and reports its peak resident memory and the worst stall of its event loop.
// Printed per size and pair: the median times, their ratio (ours / reference), peak memory
// and stalls; then how each time grows with the class.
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
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "BenchKit.h"
#include "CaseRuns.h"
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brackenloft;
using namespace benchruns;
using namespace benchkit;

namespace {

constexpr int kSubjects = 20;
const QString kReportPath = QStringLiteral("/api/getFullClassReport/12");

QString subjectName(int s)
{
    static const char* names[] = {"Mathematics", "English Language", "Basic Science", "Basic Technology",
        "Civic Education", "Social Studies", "Agricultural Science", "Home Economics", "Business Studies",
        "Computer Studies", "French", "Yoruba", "Igbo", "Hausa", "Christian Religious Studies", "Islamic Studies",
        "Physical and Health Education", "Cultural and Creative Arts", "Music", "Security Education"};
    return QString::fromLatin1(names[s % kSubjects]);
}

Json fixtureReply(int students)
{
    Json data = Json::array();
    for (int i = 0; i < students; ++i) {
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
    return {{"status", "success"}, {"class_average", 61.4}, {"student_count", students}, {"data", data}};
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

// "<ms> <peak KiB> <stall ms> <grid width> <grid height>"
int runViewer(int students)
{
    FakeBackend backend;
    testenv::init();
    testenv::useBackend(backend);
    serveAvatar(backend);
    testenv::seedAdmin();
    backend.on("GET", kReportPath, FakeReply::json(fixtureReply(students)));
    backend.on("GET", QStringLiteral("/api/getClass/12"),
        FakeReply::json({{"status", "success"}, {"data", {{"name", "JSS 1A"}}}}));
    backend.on("GET", QStringLiteral("/api/getFullClassReport/11"), FakeReply::json(fixtureReply(1)));
    backend.on("GET", QStringLiteral("/api/getClass/11"),
        FakeReply::json({{"status", "success"}, {"data", {{"name", "JSS 1B"}}}}));
    testenv::PageHarness w;
    // Another class's sheet first, as a user comes from the selector of an open session.
    if (!warmUp<TerminalResultViewerPage>(w.nav, QStringLiteral("/admin-view-terminal-sheet"),
            Json {{"classId", "11"}, {"session", "2025-2026"}, {"term", "Second Term"}},
            [](TerminalResultViewerPage* p) { return !p->isLoading(); }))
        return 6;

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    w.nav->pushNamed(QStringLiteral("/admin-view-terminal-sheet"),
        Json {{"classId", "12"}, {"session", "2025-2026"}, {"term", "Second Term"}});
    auto* page = qobject_cast<TerminalResultViewerPage*>(w.nav->currentPage());
    if (!page)
        return 3;
    PaintWatch watch(page->grid()->viewport(), [page] { return !page->isLoading(); }, &timer);
    if (!waitFor([&] { return watch.paints > 0; }))
        return 5;
    const double ms = watch.paintedMs;
    if (page->records().size() != qsizetype(students))
        return 4;
    printSizedCase(ms, stalls.stop(),
        {QString::number(page->grid()->viewport()->width()), QString::number(page->grid()->viewport()->height())});
    return 0;
}

int runViewerReference(int students, int width, int height)
{
    FakeBackend backend;
    testenv::init();
    backend.on("GET", kReportPath, FakeReply::json(fixtureReply(students)));
    QFont font(documents::textFontFamily());
    font.setPixelSize(13);
    QNetworkAccessManager nam;
    PaintedWindow window;
    if (!showWarm(window, font))
        return 6;

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const Json reply = readReply(nam, backend.baseUrl() + kReportPath + QStringLiteral("?school_id=3"), "test-token");
    const std::vector<QStringList> rows = cellTexts(reply);
    // The grid's columns: the name, the subjects, the total and the average; rows of 40 under
    // a heading row of 110.
    QList<int> widths {220};
    for (int s = 0; s < kSubjects; ++s)
        widths << 60;
    widths << 110 << 110;
    window.painter = [&](QPainter& p) {
        p.setFont(font);
        p.setClipRect(QRect(0, 0, width, height + 110));
        int x = 0;
        for (int c = 0; c < widths.size(); ++c) {
            const QString heading = c == 0 ? QStringLiteral("STUDENT NAME")
                : c <= kSubjects           ? subjectName(c - 1).toUpper()
                : c == kSubjects + 1       ? QStringLiteral("TOTAL")
                                           : QStringLiteral("AVG");
            p.drawText(QRect(x, 0, widths[c], 110), Qt::AlignCenter, heading);
            x += widths[c];
        }
        for (int r = 0; r < int(rows.size()) && 110 + r * 40 < height + 110; ++r) {
            x = 0;
            for (int c = 0; c < widths.size() && x < width; ++c) {
                p.drawText(QRect(x, 110 + r * 40, widths[c], 40), Qt::AlignCenter, rows[size_t(r)].value(c));
                x += widths[c];
            }
        }
    };
    return paintAndReport(window, timer, stalls);
}

int runPdf(int students, const QString& folder)
{
    const Json reply = fixtureReply(students);
    QList<Json> records;
    for (const Json& r : reply["data"])
        records.append(r);
    const QStringList subjects = broadsheet::terminalSubjects(records);
    // A one-student sheet first: the document's fonts are loaded before the clock starts.
    testenv::await(BroadsheetExportService::exportClassBroadsheetPdf(
        QStringLiteral("JSS 1B"), QStringLiteral("2025-2026"), records.mid(0, 1), subjects, QStringLiteral("Second Term")));
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const QString path = testenv::await(BroadsheetExportService::exportClassBroadsheetPdf(
        QStringLiteral("JSS 1A"), QStringLiteral("2025-2026"), records, subjects, QStringLiteral("Second Term")));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!QFileInfo(path).absolutePath().startsWith(folder))
        return 3;
    printSizedCase(ms, stalls.stop(), {QString::number(QFileInfo(path).size())});
    return 0;
}

int runPdfReference(int students, const QString& folder)
{
    const std::vector<QStringList> rows = cellTexts(fixtureReply(students));
    QFont font(documents::textFontFamily());
    font.setPointSizeF(7);
    warmPdf(font);
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const QString path = folder + QStringLiteral("/reference.pdf");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(24, 24, 24, 24), QPageLayout::Point));
    QPainter p(&writer);
    const QFontMetricsF metrics(font, &writer);
    const QFont bold = face(font, true, false);
    const int columns = int(rows.front().size());
    const double column = (841.89 - 48) / columns;
    const double line = 26;
    // The heading row of every page, in bold, as the sheet's.
    QStringList headings {QStringLiteral("Student")};
    for (int s = 0; s < kSubjects; ++s)
        headings << subjectName(s);
    headings << QStringLiteral("Total") << QStringLiteral("Avg");
    int onPage = BroadsheetExportService::kRowsPerPage;
    for (const QStringList& row : rows) {
        if (onPage == BroadsheetExportService::kRowsPerPage) {
            if (&row != &rows.front())
                writer.newPage();
            p.setFont(bold);
            for (int c = 0; c < columns; ++c)
                p.drawText(QPointF(c * column + 2, 80), headings.value(c));
            p.setFont(font);
            onPage = 0;
        }
        const double y = 90 + onPage * line;
        for (int c = 0; c < columns; ++c)
            p.drawText(QPointF(c * column + (column - metrics.horizontalAdvance(row.at(c))) / 2, y + 16), row.at(c));
        ++onPage;
    }
    // The sheet's closing note, in italic.
    p.setFont(face(font, false, true));
    p.drawText(QPointF(0, 90 + onPage * line + 16), QString::number(rows.size()) + QStringLiteral(" students"));
    p.end();
    return writeAndReport(path, buffer.data(), timer, stalls);
}

// The cases by name: each with its size, the reference's extra arguments and the export folder.
const SizedCases& cases()
{
    static const SizedCases table {
        {QStringLiteral("viewer"), [](int students, const QStringList&, const QString&) { return runViewer(students); }},
        {QStringLiteral("viewer-ref"), [](int students, const QStringList& extra, const QString&) { return runViewerReference(students, extra.value(0).toInt(), extra.value(1).toInt()); }},
        {QStringLiteral("pdf"), [](int students, const QStringList&, const QString& folder) { return runPdf(students, folder); }},
        {QStringLiteral("pdf-ref"), [](int students, const QStringList&, const QString& folder) { return runPdfReference(students, folder); }},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    SizedPlan plan;
    plan.heading = QStringLiteral("Terminal broadsheet of %1 subjects: the viewer and its PDF").arg(kSubjects);
    plan.unit = QStringLiteral("students");
    plan.sizes = {50, 80, 200, 800};
    plan.cases = {QStringLiteral("viewer"), QStringLiteral("pdf")};
    // The reference paints the box the viewer's grid showed.
    plan.referenceArguments = [](const QString& name, const Result& ours) {
        if (name != QLatin1String("viewer"))
            return QStringList();
        return QStringList {QString::fromLatin1(ours.last.value(3)), QString::fromLatin1(ours.last.value(4))};
    };
    return sizedMain(argc, argv, plan, cases());
}
