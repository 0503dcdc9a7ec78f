/*
 * Shows each student's score and grade for one assessment and offers the same figures as a PDF.
 * The constructor builds a loading view and a results view, then starts a coroutine that fetches
 * the answer rows, has them summarized and stores the outcome. draw() brings the widgets in line
 * with the loading flag, the failure flag and the summaries. The export opens a preview page with
 * its own copy of the summaries, so it does not depend on this page afterwards.
 */
#include "modules/shared/assessments/AssessmentResultsViewPage.h"

#include "core/Log.h"
#include "core/assessments/AssessmentService.h"
#include "core/documents/DocumentFile.h"
#include "modules/shared/assessments/AssessmentCells.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/documents/PdfPreview.h"
#include "ui/register/Registry.h"
#include "ui/widgets/Spinner.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

AssessmentResultsViewPage::AssessmentResultsViewPage(AssessmentKind::Id kind, const QString& id,
                                                     const QString& title, QWidget* parent)
    : StandalonePage(kind == AssessmentKind::Quiz ? tr("Quiz Performance Report") : tr("Exam Performance Report"),
                     parent),
      m_kind(AssessmentKind::of(kind)), m_id(id), m_title(title)
{
    m_export = new QToolButton();
    m_export->setIcon(icon(QStringLiteral("picture_as_pdf"), Qt::white, 22));
    m_export->setAutoRaise(true);
    m_export->setToolTip(tr("Export to PDF"));
    m_export->setAccessibleName(m_export->toolTip());
    connect(m_export, &QToolButton::clicked, this, [this] { openReportPreview(); });
    addAction(m_export);

    // draw() picks the views by index: loading is added first as 0 and the results as 1. A failure
    // has no view of its own; its label sits above the table in the results view.
    m_states = new QStackedWidget();
    auto* loading = new QWidget();
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new Spinner(36), 0, Qt::AlignCenter);
    m_states->addWidget(loading);

    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setObjectName(QStringLiteral("ResultsTitle"));
    theme::setTextLook(heading, theme::text::title.withSize(24, 700));
    column->addWidget(heading);
    column->addSpacing(20);
    m_failure = new QLabel(tr("Unable to load results."));
    theme::setTextLook(m_failure, theme::text::body.withColor(theme::danger));
    m_failure->hide();
    column->addWidget(m_failure);
    m_table = new RegistryTable();
    m_table->setColumns({{tr("Student Name"), 0.3}, {tr("Class"), 0.17}, {tr("Session/Term"), 0.25},
                         {tr("Score"), 0.14}, {tr("Grade"), 0.14}});
    // An assessment without answers still shows its column headings, so an empty result looks like
    // a table with no rows.
    m_table->setHeadingsWhenEmpty(true);
    m_table->setPagerShown(false);
    column->addWidget(m_table);
    column->addStretch(1);
    scroll->setWidget(content);
    m_states->addWidget(scroll);
    setBody(m_states);

    draw();
    fetchResults();
}

QString AssessmentResultsViewPage::fileName() const
{
    return documents::suggestedFileName(m_title, QStringLiteral("_Performance_Report.pdf"));
}

QCoro::Task<void> AssessmentResultsViewPage::fetchResults()
{
    // The page may be closed while the request is running, so this guarded pointer is checked
    // before any member is touched.
    QPointer self(this);
    bool failed = false;
    QList<StudentResultSummary> summaries;
    try {
        QCoro::Task<ApiReply> request = AssessmentService::fetchResults(m_kind, m_id);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // Any status other than 200 counts as a failure, other success codes included.
        if (reply.status != 200)
            failed = true;
        else if (!reply.body.is_object()) // a list or a bare value holds no rows to read
            throw BadReply(QStringLiteral("the reply is not a JSON object"));
        else
            summaries = summarizeResults(json::find(reply.body, "data") ? *json::find(reply.body, "data") : Json());
    } catch (const std::exception& e) {
        // Catches errors of the request as well as the BadReply that summarizeResults throws for
        // malformed rows, so both end in the same failure label.
        log::line(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        failed = true;
    }
    // Checked again because an exception from the wait skips the check in the try block.
    if (!Navigator::isMounted(self))
        co_return;
    // After a failure summaries is still empty, so the table is cleared and no partial result is
    // shown.
    m_summaries = summaries;
    m_failed = failed;
    m_loading = false;
    draw();
}

void AssessmentResultsViewPage::draw()
{
    m_states->setCurrentIndex(m_loading ? 0 : 1);
    // The export is available only after a successful load; one without any rows qualifies too.
    m_export->setEnabled(!m_loading && !m_failed);
    m_failure->setVisible(m_failed);
    QList<QStringList> rows;
    for (const StudentResultSummary& s : m_summaries)
        rows.append({s.studentName, s.className, s.session + QStringLiteral(" / ") + s.term,
                     s.score + QLatin1Char('%'), s.grade});
    m_table->setRows(rows);
}

PdfPreviewPage* AssessmentResultsViewPage::openReportPreview()
{
    // Repeats the button's condition because the method can also be called directly; nullptr tells
    // the caller that there is nothing to report yet.
    if (m_loading || m_failed)
        return nullptr;
    // Copies rather than members go into the callback, which may run again, for instance for
    // another paper format, without needing this page.
    const QList<StudentResultSummary> rows = m_summaries;
    const QString title = m_title;
    PdfPreviewOptions options;
    options.fileName = fileName();
    auto* page = new PdfPreviewPage(
        tr("Report Preview"),
        [rows, title](PdfPageSetup setup) -> QCoro::Task<QByteArray> { co_return buildResultsReport(setup, title, rows); },
        options);
    if (Navigator* nav = Navigator::of(this))
        nav->push(page);
    return page;
}

void pushAssessmentResults(QWidget* from, const AssessmentKind& kind, const Json& row)
{
    // The examination page must be named first and the quiz page second, the order in which
    // pushForRow chooses by kind.
    pushForRow<StaffExamResultsViewPage, StaffQuizResultsViewPage>(from, kind, row);
}

} // namespace brackenloft
