// The question bank of an examination, one page of n questions (50 is the largest page the
// page offers), read from a local test backend:
//
//   page      the bank pushed until its grid has painted the reply's questions, each with a
//             typeset formula, a picture and four options (the worst stall also covers the
//             turns that make the rows below the window)
//   page-ref  the same reply read over HTTP and decoded, and the texts of the questions that
//             fit in the window (question and options, formulas as written) painted in a
//             bare window
//
// The case is here above all for the window's worst stall as a page of questions grows to
// the largest the page offers; the reference typesets nothing. The bank is opened once on
// two questions before the clock starts. Every run is a process of its own; see
// bench_broadsheet for what is printed.
//   tests/support/own-session build/bin/bench_questionbank [runs] [--sizes 10,50]
#include "core/Config.h"
#include "modules/teacher/pages/assessments/StaffQuestionsPage.h"
#include "support/FakeBackend.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"
#include "ui/register/Registry.h"

#include <QApplication>
#include <QTableWidget>

#include "BenchKit.h"
#include "CaseRuns.h"
#include <cstdio>

using namespace brackenloft;
using namespace benchruns;
using namespace benchkit;

namespace {

const QString kList = QStringLiteral("/api/examinations/5/questions");

Json questions(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"id", 100 + i}, {"type", "multiple-choice"},
            {"text", "Question " + std::to_string(i + 1) + ": what is $x^2 + " + std::to_string(i) + "$ when $x = 3$?"},
            {"options", Json::array({"$" + std::to_string(9 + i) + "$", "$\\frac{1}{2}$", "12", "none of these"})},
            {"correct_answer", Json::array({0})}, {"solution", "Square three and add"}, {"subject_name", "Mathematics"},
            {"image", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"><circle cx=\"20\" cy=\"20\" r=\"15\" fill=\"teal\"/></svg>"}});
    return {{"status", "success"}, {"questions", list},
        {"pagination", {{"total", n}, {"current_page", 1}, {"per_page", n}, {"last_page", 1}}}};
}

int runPage(int n)
{
    FakeBackend backend;
    testenv::init();
    testenv::useBackend(backend);
    testenv::seedTeacher();
    testenv::PageHarness w;
    backend.on("GET", kList, FakeReply::json(questions(2)));
    {
        auto* warm = new StaffExaminationQuestionsPage("5", "Algebra");
        w.nav->push(warm);
        if (!waitFor([warm] { return !warm->isLoading(); }))
            return 6;
        w.nav->pop();
        waitFor([] { return false; }, 200);
    }
    backend.on("GET", kList, FakeReply::json(questions(n)));
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    auto* page = new StaffExaminationQuestionsPage("5", "Algebra");
    w.nav->push(page);
    PaintWatch watch(page->grid()->table()->viewport(), [page] { return !page->isLoading(); }, &timer);
    if (!waitFor([&] { return watch.paints > 0; }))
        return 5;
    const double ms = watch.paintedMs;
    if (page->grid()->rowCount() != n)
        return 4;
    // The rows below the window are made over the next turns: the stall counts them too.
    if (!waitFor([page] { return !page->grid()->hasPendingCellWidgets(); }))
        return 5;
    printSizedCase(ms, stalls.stop());
    return 0;
}

int runPageReference(int n)
{
    FakeBackend backend;
    testenv::init();
    backend.on("GET", kList, FakeReply::json(questions(n)));
    QNetworkAccessManager nam;
    PaintedWindow window;
    if (!showWarm(window, window.font()))
        return 6;

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const Json body = readReply(nam, backend.baseUrl() + kList + QStringLiteral("?school_id=3&page=1&per_page=10"), "test-token");
    QList<QStringList> rows;
    for (const Json& q : body["questions"]) {
        QStringList texts {QString::fromStdString(q["text"].get<std::string>())};
        for (const Json& o : q["options"])
            texts << QString::fromStdString(o.get<std::string>());
        rows << texts;
    }
    window.painter = [&](QPainter& p) {
        for (int r = 0; r < rows.size() && r * 100 < 900; ++r) {
            p.drawText(QRect(80, 60 + r * 100, 400, 100), Qt::AlignTop | Qt::TextWordWrap, rows[r].value(0));
            for (int o = 1; o < rows[r].size(); ++o)
                p.drawText(QRect(700 + ((o - 1) % 2) * 200, 60 + r * 100 + ((o - 1) / 2) * 30, 190, 30), rows[r][o]);
        }
    };
    return paintAndReport(window, timer, stalls);
}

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
    plan.heading = QStringLiteral("Question bank, one page of questions");
    plan.unit = QStringLiteral("questions");
    plan.sizes = {10, 50};
    plan.cases = {QStringLiteral("page")};
    return sizedMain(argc, argv, plan, cases());
}
