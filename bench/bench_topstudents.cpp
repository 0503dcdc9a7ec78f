// The top-students page ("/admin-students-top-performance") over a school of n students,
// both ranked replies holding all of them, read from a local test backend, at several sizes
// (2,000 among them):
//
//   page      the page pushed until it has painted its chart of the replies (the cards are
//             made with it, below the window's height)
//   page-ref  the class list and both ranked replies read over HTTP and decoded, the six
//             best rows picked, and their cards' texts and chart points painted in a bare
//             window
//
//   tests/support/own-session build/bin/bench_topstudents [runs] [--sizes 500,2000,8000]
//
// The page is opened once on a small school before the clock starts. Every run is a process
// of its own (this program with --case <name> <students>); see bench_broadsheet for what is
// printed.
#include "core/Config.h"
#include "core/documents/DocumentFonts.h"
#include "modules/admin/pages/student-performance/TopStudentsPage.h"
#include "ui/charts/LineChart.h"
#include "support/FakeBackend.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"

#include <QApplication>

#include "BenchKit.h"
#include "CaseRuns.h"
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brackenloft;
using namespace benchruns;
using namespace benchkit;

namespace {

const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kTop = QStringLiteral("/api/admin/top-students");
const QString kLeast = QStringLiteral("/api/admin/least-students");
const QString kRoute = QStringLiteral("/admin-students-top-performance");

Json classesReply()
{
    Json data = Json::array();
    for (int i = 1; i <= 12; ++i)
        data.push_back(Json {{"class_id", i}, {"name", "JSS " + std::to_string(1 + i / 4) + char('A' + i % 4)}});
    return Json {{"status", "success"}, {"data", data}};
}

// n students ranked best first (top) or worst first (least).
Json ranked(int n, bool best)
{
    static const char* firsts[] = {"Adébáyọ̀", "Chukwuemeka", "Zainab", "Émilie", "Ngozi", "Tunde", "Oluwaseun"};
    Json data = Json::array();
    for (int k = 0; k < n; ++k) {
        const int i = best ? k : n - 1 - k;
        data.push_back(Json {{"student_name", std::string(firsts[i % 7]) + " Okonkwo " + std::to_string(i + 1)},
            {"performance_score", 99.5 - 90.0 * i / std::max(1, n - 1)},
            {"class_name", "JSS " + std::to_string(1 + i % 3) + "A"}});
    }
    return Json {{"status", "success"}, {"data", data}};
}

struct School {
    FakeBackend backend;
    explicit School(int n)
    {
        testenv::init();
        testenv::useBackend(backend);
        serveAvatar(backend);
        testenv::seedAdmin();
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        answer(n);
    }
    void answer(int n)
    {
        backend.on("GET", kTop, FakeReply::json(ranked(n, true)));
        backend.on("GET", kLeast, FakeReply::json(ranked(n, false)));
    }
};

int runPage(int n)
{
    School school(8);
    testenv::PageHarness w;
    if (!warmUp<TopStudentsPage>(w.nav, kRoute, std::nullopt, [](TopStudentsPage* p) { return !p->isLoading(); }))
        return 6;
    school.answer(n);
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    auto* page = w.open<TopStudentsPage>(kRoute);
    if (!page)
        return 3;
    // The chart stands in the window; the cards under it are further down the page.
    PaintWatch watch(page->chart(), [page] { return !page->isLoading() && !page->cardGrid()->cards().isEmpty(); }, &timer);
    if (!waitFor([&] { return watch.paints > 0; }))
        return 5;
    const double ms = watch.paintedMs;
    if (page->topStudents().size() != n || page->cardGrid()->cards().size() != 6)
        return 4;
    printSizedCase(ms, stalls.stop());
    return 0;
}

int runPageReference(int n)
{
    School school(n);
    QNetworkAccessManager nam;
    PaintedWindow window;
    if (!showWarm(window, window.font()))
        return 6;

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const QString base = school.backend.baseUrl();
    const Json classes = readReply(nam, base + kClasses + QStringLiteral("?school_id=3&admin_id=7"), "test-token");
    const QString query = QStringLiteral("?school_id=3&class_id=") + QString::number(classes["data"][0]["class_id"].get<int>());
    const Json top = readReply(nam, base + kTop + query, "test-token");
    const Json least = readReply(nam, base + kLeast + query, "test-token");
    struct Row {
        QString name, className;
        double score;
    };
    std::vector<Row> rows;
    for (const Json* reply : {&top, &least})
        for (const Json& r : (*reply)["data"])
            rows.push_back({QString::fromStdString(r["student_name"].get<std::string>()),
                QString::fromStdString(r["class_name"].get<std::string>()), r["performance_score"].get<double>()});
    const size_t shown = std::min<size_t>(6, rows.size());
    std::partial_sort(rows.begin(), rows.begin() + long(shown), rows.end(),
        [](const Row& a, const Row& b) { return a.score > b.score; });
    rows.resize(shown);
    window.painter = [&](QPainter& p) {
        QPolygonF line;
        for (size_t i = 0; i < rows.size(); ++i) {
            const QRect card(int(i % 3) * 440, 420 + int(i / 3) * 156, 424, 140);
            p.drawRect(card);
            p.drawText(card.adjusted(18, 14, -18, -100), rows[i].name);
            p.drawText(card.adjusted(18, 44, -18, -70), QStringLiteral("Class: ") + rows[i].className);
            p.drawText(card.adjusted(18, 100, -18, -14), QString::number(rows[i].score, 'f', 1) + QLatin1Char('%'));
            line << QPointF(60 + i * 200, 300 - rows[i].score * 2.4);
        }
        p.drawPolyline(line);
    };
    return paintAndReport(window, timer, stalls);
}

// The cases by name: each with its size, the reference's extra arguments and the export folder.
const SizedCases& cases()
{
    static const SizedCases table {
        {QStringLiteral("page"), [](int n, const QStringList&, const QString&) { return runPage(n); }},
        {QStringLiteral("page-ref"), [](int n, const QStringList&, const QString&) { return runPageReference(n); }},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    SizedPlan plan;
    plan.heading = QStringLiteral("Top-students page over the whole school (both ranked replies hold every student)");
    plan.unit = QStringLiteral("students");
    plan.sizes = {500, 2000, 8000};
    plan.cases = {QStringLiteral("page")};
    return sizedMain(argc, argv, plan, cases());
}
