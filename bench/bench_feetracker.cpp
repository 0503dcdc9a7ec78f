// The class fee tracker ("/admin-class-fee-tracker") of a class of n students, read from a
// local test backend, at several class sizes (200 among them):
//
//   tracker        the page pushed until its table has painted the reply's n rows, laid out
//                  at their height (the worst stall also covers the turns that make the
//                  widgets of the rows below the window; the time until the last is made is
//                  printed after the case's figures)
//   tracker-ref    the same reply read over HTTP and decoded, every row's cell texts made and
//                  the rows that fit in the window painted in a bare window
//   menu           the tracker opened from the sidebar of a tracker already shown (a class of
//                  one), until its table has painted the reply's n rows: the page shown is
//                  replaced and deleted on the way, as with every page opened from the menu
//   menu-ref       as tracker-ref
//   statement      "Compile & Save PDF Document" pressed until the statement of the n rows
//                  in view is written
//   statement-ref  the same rows' cell texts drawn into a bare QPdfWriter with the same pages
//                  (headings in bold, a closing count in italic: the statement's three faces),
//                  the bytes written to the file as durably as ours
//
//   tests/support/own-session build/bin/bench_feetracker [runs] [--sizes 50,200,800]
//
// The tracker is opened once on a class of one before the clock starts; the statement case
// prints the statement once before its clock and the reference writes a short PDF, so that
// both find their fonts loaded. Every run is a
// process of its own (this program with --case <name> <students>); see bench_broadsheet for
// what is printed.
#include "core/Config.h"
#include "core/documents/DocumentFonts.h"
#include "modules/admin/pages/payment/AdminGeneratedInvoicesTrackerScreen.h"
#include "support/FakeBackend.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/register/Registry.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "BenchKit.h"
#include "CaseRuns.h"
#include <cstdio>
#include <vector>

using namespace brackenloft;
using namespace benchruns;
using namespace benchkit;

namespace {

const QString kTracker = QStringLiteral("/api/payments/track-payments");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kRoute = QStringLiteral("/admin-class-fee-tracker");
constexpr int kRowsPerPage = 25;

Json trackerRow(int i)
{
    static const char* firsts[] = {"Adébáyọ̀", "Chukwuemeka", "Zainab", "Émilie", "Ngozi", "Tunde"};
    static const char* lasts[] = {"Okonkwo", "Bello", "Nwachukwu", "Eze", "Ìbádàn-Smith"};
    static const char* statuses[] = {"Paid", "Outstanding", "Unpaid"};
    const double total = 45000 + (i * 250) % 20000;
    const double paid = (i % 3 == 0) ? total : (i % 3 == 1 ? total / 2 : 0);
    return Json {{"full_student_name", std::string(firsts[i % 6]) + " " + lasts[i % 5] + " " + std::to_string(i + 1)},
        {"class_name", "JSS 1A"}, {"total_fee", total}, {"amount_paid", std::to_string(paid)},
        {"balance_due", total - paid}, {"computed_status", statuses[i % 3]},
        {"created_at", "2025-09-1" + std::to_string(i % 10) + "T10:30:00+01:00"}, {"term", "First Term"},
        {"academic_year", "2025-2026"},
        {"items", Json::array({Json {{"fee_type", "Tuition Fee"}, {"status", "paid"}, {"amount", total - 5000}},
                      Json {{"fee_type", "Development Levy"}, {"status", "pending"}, {"amount", 5000}}})}};
}

Json trackerReply(int n)
{
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back(trackerRow(i));
    return Json {{"status", "success"}, {"data", std::move(rows)}, {"pagination", {{"page", 1}, {"pages", 1}}},
        {"metrics", {{"total_generated", 11250000}, {"total_paid", "6000000.5"}, {"total_outstanding", 5249999.5}}}};
}

Json classesReply()
{
    return Json {{"data", Json::array({Json {{"class_id", 1}, {"name", "JSS 1A"}}, Json {{"class_id", 2}, {"name", "SS 2"}}})}};
}

QString money(const char* sign, double amount)
{
    return QString::fromUtf8(sign) + QLocale(QLocale::English).toString(amount, 'f', 2);
}

double amount(const Json& row, const char* key)
{
    const Json& v = row[key];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()).toDouble() : v.get<double>();
}

// The table's cells (money with "₦") or the statement's ("N ").
QStringList cells(const Json& row, bool statement)
{
    const char* sign = statement ? "N " : "₦";
    const QString status = QString::fromStdString(row["computed_status"].get<std::string>());
    QStringList out {QString::fromStdString(row["full_student_name"].get<std::string>()),
        QString::fromStdString(row["class_name"].get<std::string>()), money(sign, amount(row, "total_fee")),
        money(sign, amount(row, "amount_paid")), money(sign, amount(row, "balance_due")),
        statement ? status.toUpper() : status};
    if (!statement)
        out << QDateTime::fromString(QString::fromStdString(row["created_at"].get<std::string>()), Qt::ISODate)
                   .toString(QStringLiteral("yyyy-MM-dd"));
    return out;
}

struct Tracker {
    FakeBackend backend;
    std::unique_ptr<testenv::PageHarness> w;

    explicit Tracker(int n)
    {
        testenv::init();
        testenv::useBackend(backend);
        serveAvatar(backend);
        testenv::seedAdmin();
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kTracker, FakeReply::json(trackerReply(1)));
        w = std::make_unique<testenv::PageHarness>();
        warmed = warmUp<AdminGeneratedInvoicesTrackerScreen>(
            w->nav, kRoute, std::nullopt, [](AdminGeneratedInvoicesTrackerScreen* p) { return !p->isLoading(); });
        backend.on("GET", kTracker, FakeReply::json(trackerReply(n)));
    }
    bool warmed = false;
};

// Times the tracker of n rows opened from the page shown, pushed over it or replacing it (as
// the sidebar opens a page), until its table has painted the reply's rows.
int timeOpening(Tracker& tracker, int n, bool replacing)
{
    const QPointer<QWidget> shown = tracker.w->nav->currentPage();
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const bool opened = replacing ? tracker.w->nav->pushReplacementNamed(kRoute) : tracker.w->nav->pushNamed(kRoute);
    auto* page = qobject_cast<AdminGeneratedInvoicesTrackerScreen*>(tracker.w->nav->currentPage());
    if (!opened || !page || page == shown)
        return 3;
    // The paint counted shows the rows: the reply taken and the table laid out at the height
    // of its rows (a paint before the layout has reached it would show the table's old height).
    QTableWidget* view = page->table()->table();
    PaintWatch watch(view->viewport(), [page, view] { return !page->isLoading() && view->height() == view->maximumHeight(); }, &timer);
    if (!waitFor([&] { return watch.paints > 0; }))
        return 5;
    const double ms = watch.paintedMs;
    if (page->table()->rowCount() != n)
        return 4;
    // The rows below the window get their widgets in the next turns: the stall counts them,
    // and the time until the last row's are made is printed after the usual figures.
    if (!waitFor([page] { return !page->table()->hasPendingCellWidgets(); }))
        return 5;
    const double allMs = double(timer.nsecsElapsed()) / 1e6;
    const double stall = stalls.stop();
    if (!page->table()->cellWidget(n - 1, 7))
        return 4;
    printSizedCase(ms, stall, {QString::number(allMs, 'f', 3)});
    return 0;
}

int runTracker(int n)
{
    Tracker tracker(n);
    if (!tracker.warmed)
        return 6;
    return timeOpening(tracker, n, false);
}

// The tracker replacing a tracker of a class of one already shown.
int runMenu(int n)
{
    Tracker tracker(n);
    if (!tracker.warmed)
        return 6;
    tracker.backend.on("GET", kTracker, FakeReply::json(trackerReply(1)));
    auto* shown = tracker.w->open<AdminGeneratedInvoicesTrackerScreen>(kRoute);
    if (!shown || !waitFor([shown] { return !shown->isLoading(); }))
        return 3;
    QTest::qWait(200); // painted
    tracker.backend.on("GET", kTracker, FakeReply::json(trackerReply(n)));
    return timeOpening(tracker, n, true);
}

int runTrackerReference(int n)
{
    FakeBackend backend;
    testenv::init();
    backend.on("GET", kTracker, FakeReply::json(trackerReply(n)));
    QNetworkAccessManager nam;
    PaintedWindow window;
    if (!showWarm(window, window.font()))
        return 6;

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const Json body = readReply(nam,
        backend.baseUrl() + kTracker
            + QStringLiteral("?school_id=3&page=1&search=&class_name=&term=&academic_year=&status="),
        "test-token");
    std::vector<QStringList> texts;
    for (const Json& row : body["data"])
        texts.push_back(cells(row, false));
    window.painter = [&](QPainter& p) {
        const int widths[] = {170, 120, 120, 120, 90, 140, 120};
        for (int r = 0; r < int(texts.size()) && r * 56 < 900; ++r) {
            int x = 0;
            for (int c = 0; c < 7; ++c) {
                p.drawText(QRect(x, 52 + r * 56, widths[c], 56), Qt::AlignVCenter, texts[size_t(r)].value(c));
                x += widths[c];
            }
        }
    };
    return paintAndReport(window, timer, stalls);
}

int runStatement(int n, const QString& folder)
{
    Tracker tracker(n);
    auto* page = tracker.w->open<AdminGeneratedInvoicesTrackerScreen>(kRoute);
    // The page settled: its reply shown and every row's widgets made (what the tracker case
    // times), so that this case times the statement alone.
    if (!page || !waitFor([page] { return !page->isLoading() && !page->table()->hasPendingCellWidgets(); }))
        return 3;
    QString written;
    QObject::connect(page, &AdminGeneratedInvoicesTrackerScreen::exportFinished, page,
        [&](const QString& path) { written = path; });
    // A first statement before the clock starts: its fonts are loaded.
    page->printFilteredReport()->button(QStringLiteral("Compile & Save PDF Document"))->click();
    if (!waitFor([&] { return !written.isEmpty(); }))
        return 5;
    written.clear();
    ModalDialog* dialog = page->printFilteredReport();
    QPushButton* compile = dialog->button(QStringLiteral("Compile & Save PDF Document"));
    QTest::qWait(50);

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    compile->click();
    if (!waitFor([&] { return !written.isEmpty(); }))
        return 5;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!QFileInfo(written).absolutePath().startsWith(folder))
        return 4;
    printSizedCase(ms, stalls.stop(), {QString::number(QFileInfo(written).size())});
    return 0;
}

int runStatementReference(int n, const QString& folder)
{
    const Json body = trackerReply(n);
    QFont font(documents::textFontFamily());
    font.setPointSizeF(7);
    warmPdf(font);
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const QString path = folder + QStringLiteral("/reference.pdf");
    const QStringList headings {QStringLiteral("Student Name"), QStringLiteral("Class Target"),
        QStringLiteral("Total Fee"), QStringLiteral("Amount Paid"), QStringLiteral("Balance Due"),
        QStringLiteral("Status")};
    const QList<double> shares {2.2, 1.2, 1.2, 1.2, 1.2, 1.0};
    const QByteArray bytes = referenceStatement(font, headings, shares, kRowsPerPage, body["data"],
        [](const Json& row) { return cells(row, true); });
    return writeAndReport(path, bytes, timer, stalls);
}

// The cases by name: each with its size, the reference's extra arguments and the export folder.
const SizedCases& cases()
{
    static const SizedCases table {
        {QStringLiteral("tracker"), [](int n, const QStringList&, const QString&) { return runTracker(n); }},
        {QStringLiteral("tracker-ref"), [](int n, const QStringList&, const QString&) { return runTrackerReference(n); }},
        {QStringLiteral("menu"), [](int n, const QStringList&, const QString&) { return runMenu(n); }},
        {QStringLiteral("menu-ref"), [](int n, const QStringList&, const QString&) { return runTrackerReference(n); }},
        {QStringLiteral("statement"), [](int n, const QStringList&, const QString& folder) { return runStatement(n, folder); }},
        {QStringLiteral("statement-ref"), [](int n, const QStringList&, const QString& folder) { return runStatementReference(n, folder); }},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    SizedPlan plan;
    plan.heading = QStringLiteral("Class fee tracker: the page of a class and its PDF statement");
    plan.unit = QStringLiteral("students");
    plan.sizes = {50, 200, 800};
    plan.cases = {QStringLiteral("tracker"), QStringLiteral("menu"), QStringLiteral("statement")};
    return sizedMain(argc, argv, plan, cases());
}
