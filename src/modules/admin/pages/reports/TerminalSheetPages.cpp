/*
 * Lets the administrator pick a session, term and class, then shows the results of the whole class
 * as one grid that can be exported as a PDF. The selector page passes the choice to the viewer
 * page through a named route. The viewer loads the records, gathers the subjects that become its
 * columns, sorts the students by average and keeps everything in fields that the drawing methods
 * read. A load redraws the page and the grid, while an export redraws only the state around the
 * grid. The class name is requested separately, and printing waits for it.
 */
#include "modules/admin/pages/reports/TerminalSheetPages.h"

#include "core/records/Broadsheets.h"
#include "core/Session.h"
#include "modules/admin/pages/reports/AdminReportFrame.h"
#include "modules/admin/pages/reports/exports/BroadsheetExportService.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/widgets/AdvisoryBox.h"
#include "ui/widgets/BroadsheetGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace brackenloft {

using namespace broadsheet;

namespace {

constexpr QColor kTerminalSheetIndigo = theme::argb(0xFF3F51B5);

// Asks for the whole class in one request: the class id is part of the path, and school, session
// and term go in the query. The caller judges the status.
QCoro::Task<ApiReply> fetchFullClassReport(QString classId, QString session, QString term)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("session"), session)
        .add(QStringLiteral("term"), term);
    return api::get(QStringLiteral("/api/getFullClassReport/") + segment(classId), std::move(query), HeaderStyle::AuthFirst);
}

// One student's row of the sheet: the name, each subject's total (its CA and exam in the
// tooltip; "-" in grey where the student has no result), the sum of the totals and the
// average.
QList<BroadsheetCell> terminalRow(const Json& record, const QStringList& subjects)
{
    // The cells must match drawGrid()'s columns in number and order: name, subjects, total,
    // average. With 4 subjects that makes 7 cells, hence the 3 added here.
    QList<BroadsheetCell> row;
    row.reserve(subjects.size() + 3);
    row.append({studentName(record), {}, {}});
    double sum = 0;
    for (const QString& subject : subjects) {
        const Json* result = resultFor(record, subject);
        if (!result) {
            // A missing result still takes up a cell, or the later totals would slide under the
            // wrong subjects. It adds nothing to the sum: totals of 72 and 65 with a gap between
            // them give 137.
            row.append(BroadsheetCell::missing());
            continue;
        }
        const double total = resultTotal(*result);
        sum += total;
        row.append({whole(total), {},
                    subject + QLatin1String("\nCA: ") + scoreText(numberOf(*result, "ca")) + QLatin1String(" | Exam: ")
                        + scoreText(numberOf(*result, "exam"))});
    }
    row.append({whole(sum), {}, {}});
    // The average is the one sent in the student's record; it is not worked out from the sum
    // beside it.
    row.append({oneDecimal(numberOf(record, "average")) + QLatin1Char('%'), {}, {}});
    return row;
}

} // namespace

TerminalSpreadsheetSelectorPage::TerminalSpreadsheetSelectorPage(QWidget* parent)
    : ReportSelectorPage(Setup{.title = QStringLiteral("Terminal Spreadsheet"),
                               .bannerTitle = QString(),
                               .bannerLine = QStringLiteral("Select session, term and class to generate a terminal sheet."),
                               .rule = SessionRule::UpToRunning,
                               .withTerm = true,
                               .classLabel = QStringLiteral("Select Class"),
                               .sessionHint = QString(),
                               .termHint = QString(),
                               .classHint = QString(),
                               .unnamedClass = QString(),
                               .classes = ClassSource::Admin,
                               .installFrame = &installAdminReportFrame},
                         parent)
{
    // Called from this constructor's body, when the base class has already been given its setup.
    start();
}

void TerminalSpreadsheetSelectorPage::classChosen(const QString& classId)
{
    // This has to come first: the session is dereferenced below, so a choice made without a period
    // must not get that far.
    if (refuseWithoutPeriod())
        return;
    const ClassOption option = classById(classId);
    // Without a navigator around the page the choice has no effect.
    if (Navigator* nav = Navigator::of(this))
        nav->pushNamed(QStringLiteral("/admin-view-terminal-sheet"),
                       viewerArguments(classId, option.nameOr(QString()), *chosenSession(), chosenTerm()));
}

TerminalResultViewerPage::TerminalResultViewerPage(QString classId, QString session, QString term, QWidget* parent)
    : QWidget(parent), m_classId(std::move(classId)), m_session(std::move(session)), m_term(std::move(term))
{
    QVBoxLayout* column = nullptr;
    // Fills in m_content and column, which the widgets below use as parent and layout, so it must
    // come before them.
    QWidget* body = sheetPageBody(&m_content, &column);
    // The frame before the body is filled: a filled body is styled again, all of it, as the
    // frame takes it in.
    m_frame = installAdminReportFrame(this, body, QStringLiteral("Class Terminal Broadsheet Spreadsheet"),
                                       [this] { fetchReportCardData(); });
    const SheetSummaryBand summary =
        sheetSummaryBand(QStringLiteral("Students"), QStringLiteral("Class Average"), QStringLiteral("Print"), m_content);
    summary.title->setText(QStringLiteral("Terminal Class Performance Broad Matrix"));
    m_period = summary.line;
    m_period->setText(QStringLiteral("Session: %1  |  Term: %2").arg(m_session, m_term));
    m_countValue = summary.firstValue;
    m_averageValue = summary.secondValue;
    m_print = summary.print;
    connect(m_print, &QPushButton::clicked, this, [this] { printBroadsheet(); });
    column->addWidget(summary.band);

    m_advisory = new AdvisoryBox(QStringLiteral("psychology"), QStringLiteral("BRACKENLOFT AI COHORT DIAGNOSTIC ENGINE"),
                                 kTerminalSheetIndigo, theme::argb(0xFFE8EAF6), m_content);
    m_advisory->setFixedHeight(110);
    column->addWidget(m_advisory);

    m_gridStack = new QStackedWidget(m_content);
    m_grid = new BroadsheetGrid(m_gridStack);
    m_grid->setAccessibleName(QStringLiteral("Terminal broadsheet"));
    m_gridStack->addWidget(m_grid);
    m_empty = new QLabel(QStringLiteral("No data records map inside this class query scope."), m_gridStack);
    m_empty->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_empty, theme::text::empty);
    m_gridStack->addWidget(m_empty);
    column->addWidget(m_gridStack, 1);

    // The widgets must all exist by now: draw() uses them, and so does fetchReportCardData()
    // before its first wait. The class name is asked for apart from the records because
    // printBroadsheet() needs it and the grid does not.
    draw();
    fetchReportCardData();
    m_names.request(this, m_classId, nullptr);
}

TerminalResultViewerPage::~TerminalResultViewerPage() = default;

// Loads the sheet, at the start and when the frame asks for it again. Each outcome other than
// success ends as a text in m_message, which goes to the frame; the records, subjects and figures
// of the last good load then stay as they were.
QCoro::Task<void> TerminalResultViewerPage::fetchReportCardData()
{
    QPointer<TerminalResultViewerPage> self(this);
    m_loading = true;
    m_message.clear();
    m_frame->setLoading(true);
    m_frame->setErrorMessage(QString());
    draw();
    try {
        QCoro::Task<ApiReply> request = fetchFullClassReport(m_classId, m_session, m_term);
        ApiReply reply = co_await std::move(request);
        // The page may have been closed during the wait, so no member is touched before this
        // check.
        if (!Navigator::isMounted(self))
            co_return;
        // Three cases: a status such as 404 gives "Server error status code: 404"; a 200 whose
        // body says "success" is taken in; a 200 with another word shows the reply's message.
        if (reply.status != 200) {
            m_message = QStringLiteral("Server error status code: %1").arg(reply.status);
        } else if (json::string(reply.body, "status") == QLatin1String("success")) {
            QList<Json> records = takeRecords(reply.body);
            // The subjects are gathered before the records are sorted by average. The class
            // average and the student count are read from the reply and not worked out from the
            // records.
            m_subjects = terminalSubjects(records);
            sortByAverage(records);
            m_records = std::move(records);
            m_classAverage = numberOf(reply.body, "class_average");
            m_studentCount = broadsheet::studentCount(reply.body);
        } else {
            // "empty", and any other status, tells the reply's message.
            m_message = reply.message(QStringLiteral("No records found."));
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        m_message = QStringLiteral("Connection profile error: ") + QString::fromUtf8(e.what());
    }
    m_loading = false;
    m_frame->setLoading(false);
    m_frame->setErrorMessage(m_message);
    draw();
}

// Exports the loaded sheet as a PDF. It does nothing when there are no records or an export is
// already running.
QCoro::Task<void> TerminalResultViewerPage::printBroadsheet()
{
    if (m_records.isEmpty() || m_exporting)
        co_return;
    // The export needs the class name, which may not have arrived or may have failed to load. It
    // is asked for again and the call ends here, so the user has to press the button once more.
    if (m_names.name().isEmpty()) {
        showToast(this, QStringLiteral("Class name is still loading..."), ToastOptions::error(3000));
        m_names.request(this, m_classId, nullptr);
        co_return;
    }
    QPointer<TerminalResultViewerPage> self(this);
    m_exporting = true;
    // Only the button's state has changed, so the grid is left alone; draw() would set its columns
    // and rows anew.
    drawState();
    try {
        QCoro::Task<QString> writing =
            BroadsheetExportService::exportClassBroadsheetPdf(m_names.name(), m_session, m_records, m_subjects, m_term);
        const QString path = co_await std::move(writing);
        if (!Navigator::isMounted(self))
            co_return;
        showToast(this, QStringLiteral("Exported successfully: ") + path, ToastOptions::success(3000));
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        showToast(this, QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()), ToastOptions::error(3000));
    }
    // Reached after success and failure alike, so that the button is enabled again.
    m_exporting = false;
    drawState();
}

void TerminalResultViewerPage::draw()
{
    drawState();
    drawGrid();
}

// Updates everything around the grid: visibility, figures, advice, button and which page of the
// stack shows. Page 0 is the grid and page 1 the empty text, in the order the constructor added
// them.
void TerminalResultViewerPage::drawState()
{
    m_content->setVisible(!m_loading);
    m_countValue->setText(QStringLiteral("%1 Count").arg(m_studentCount));
    m_averageValue->setText(oneDecimal(m_classAverage) + QLatin1Char('%'));
    m_print->setEnabled(!m_exporting);
    m_advisory->setText(terminalAdvice(!m_records.isEmpty(), m_classAverage, m_studentCount, m_classId));
    m_gridStack->setCurrentIndex(m_records.isEmpty() ? 1 : 0);
}

void TerminalResultViewerPage::drawGrid()
{
    // One column for the name, one for each subject, then total and average, in the order
    // terminalRow() fills them. With no subjects three columns remain.
    QList<BroadsheetColumn> columns{{QStringLiteral("STUDENT NAME"), BroadsheetColumn::Name, {}, 0}};
    for (const QString& subject : std::as_const(m_subjects))
        columns.append({subject, BroadsheetColumn::Turned, {}, 0});
    columns.append({QStringLiteral("TOTAL"), BroadsheetColumn::Figure, {}, 110});
    columns.append({QStringLiteral("AVG"), BroadsheetColumn::Figure, {}, 110});
    m_grid->setColumns(columns, 110);
    // Each student's row is made when the grid first shows it; the grid shares the records
    // and subjects as they are now (a later load sets new rows).
    m_grid->setRows(int(m_records.size()), [records = m_records, subjects = m_subjects](int r) {
        return terminalRow(records.at(r), subjects);
    });
}

} // namespace brackenloft
