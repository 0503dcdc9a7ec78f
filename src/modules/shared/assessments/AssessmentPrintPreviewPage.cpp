/*
 * Loads an assessment's questions and shows them as a printable PDF. The constructor builds the
 * loading and error views and starts a load; its coroutine stores the paper, then creates the
 * preview on the first success or rebuilds it on later ones. The preview calls back for its bytes
 * with a page setup, and that build reads the stored paper. Loading flag, error text and preview
 * pointer together decide what draw() shows, so they are set before it is called. The page may
 * close during a wait, so members are touched afterwards only once it is known to be still
 * mounted.
 */
#include "modules/shared/assessments/AssessmentPrintPreviewPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/assessments/AssessmentService.h"
#include "core/documents/DocumentFile.h"
#include "modules/shared/assessments/AssessmentCells.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/documents/PdfPreview.h"
#include "ui/widgets/NetworkImage.h"
#include "ui/widgets/Spinner.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kIndigo = theme::material::indigo;
// The values of the first two states are stack indexes, so the loading view must be added before
// the error view. The preview joins the stack later and is selected by pointer.
enum State { LoadingState = 0, ErrorState = 1, ReadyState = 2 };

} // namespace

// m_kind is a reference, so the object returned by AssessmentKind::of must outlive the page.
AssessmentPrintPreviewPage::AssessmentPrintPreviewPage(AssessmentKind::Id kind, const QString& id,
                                                       const QString& title, QWidget* parent)
    : StandalonePage(tr("Print Preview: ") + title, parent), m_kind(AssessmentKind::of(kind)), m_id(id),
      m_title(title)
{
    setBarColor(kIndigo);
    m_paper.title = title;
    m_reload = new QToolButton();
    m_reload->setIcon(icon(QStringLiteral("refresh"), Qt::white, 22));
    m_reload->setAutoRaise(true);
    m_reload->setToolTip(tr("Reload Questions Pool"));
    m_reload->setAccessibleName(m_reload->toolTip());
    connect(m_reload, &QToolButton::clicked, this, [this] { startLoad(); });
    addAction(m_reload);

    m_states = new QStackedWidget();
    auto* loading = new QWidget();
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new Spinner(36, kIndigo), 0, Qt::AlignHCenter);
    auto* compiling = new QLabel(tr("Compiling Brackenloft Exam Manifest..."));
    theme::setTextLook(compiling, theme::text::body);
    loadingColumn->addWidget(compiling, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_states->addWidget(loading);

    auto* failed = new QWidget();
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setContentsMargins(24, 24, 24, 24);
    failedColumn->setSpacing(12);
    failedColumn->addStretch(1);
    auto* failedIcon = new QLabel();
    failedIcon->setPixmap(iconPixmap(QStringLiteral("error_outline"), theme::danger, 56));
    failedIcon->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(failedIcon);
    m_error = new QLabel();
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_error, theme::text::body);
    failedColumn->addWidget(m_error);
    m_retry = new QPushButton(icon(QStringLiteral("replay"), Qt::white, 18), tr("Retry Connection Pipeline"));
    m_retry->setAccessibleName(m_retry->text());
    connect(m_retry, &QPushButton::clicked, this, [this] { startLoad(); });
    failedColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    failedColumn->addStretch(1);
    m_states->addWidget(failed);
    setBody(m_states);

    draw();
    // Must come after the widgets are built: the coroutine runs at once up to its first wait and
    // calls draw(), which uses the reload button, the error label and the stack.
    startLoad();
}

QString AssessmentPrintPreviewPage::fileName() const
{
    return documents::suggestedFileName(m_title, QStringLiteral("_Question_Paper.pdf"));
}

void AssessmentPrintPreviewPage::startLoad()
{
    // Started without being awaited: it catches everything itself.
    fetchExaminationQuestions();
}

QCoro::Task<void> AssessmentPrintPreviewPage::fetchExaminationQuestions()
{
    QPointer self(this);
    // Each load takes the next number, so a newer one makes the older ones stale. If load 2 is
    // waiting when load 3 starts, the reply to 2 finds m_loadSerial at 3 and leaves without
    // touching the flag, the text or the paper.
    const quint64 serial = ++m_loadSerial;
    m_loading = true;
    m_errorMessage.clear();
    draw();
    QString failure;
    std::optional<QuestionPaperData> loaded;
    try {
        QuestionListQuery query;
        query.page = 1;
        // A single request asks for page 1 with up to 1000 questions; no second page is requested.
        query.perPage = kQuestionsPerPaper;
        QCoro::Task<ApiReply> request = AssessmentService::fetchQuestions(m_kind, m_id, query);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self) || serial != m_loadSerial)
            co_return;
        // Tested before the status, so a failed reply without a JSON body ends in the general text
        // of the catch block rather than in a message taken from the reply.
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("the reply is not JSON"));
        if (!reply.succeeded())
            failure = reply.message(tr("Failed to compile questions database matrix."));
        else
            loaded = QuestionPaperData::fromReply(reply.body, m_kind, m_title);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("question paper"), QString::fromUtf8(e.what()));
        failure = tr("Network execution fault accessing questions vector.");
    }
    // Needed again because an exception from the wait jumps past the check inside the try block.
    if (!Navigator::isMounted(self) || serial != m_loadSerial)
        co_return;
    if (loaded)
        m_paper = *loaded; // a failed load keeps the last paper
    m_errorMessage = failure;
    m_loading = false;
    draw();
    if (loaded) {
        // The preview is created after the first paper is stored, as its callback builds from
        // m_paper. Until it exists, the draw() above still shows the loading view; the second
        // draw() switches to it.
        if (!m_preview) {
            PdfPreviewOptions options;
            options.fileName = fileName();
            options.startPaper = QPageSize::A4;
            QPointer page(this);
            m_preview = new PdfPreview(
                [page](PdfPageSetup setup) -> QCoro::Task<QByteArray> {
                    // The preview may ask for bytes when the page is already gone. The guarded
                    // pointer is a capture and lives in the lambda, not in the coroutine's frame,
                    // so it is not read after the wait.
                    if (!page)
                        throw DocumentError(QStringLiteral("The page is closed"));
                    auto build = page->generatePdfDocument(setup);
                    QByteArray bytes = co_await std::move(build);
                    co_return bytes;
                },
                options);
            m_states->addWidget(m_preview);
            draw();
        } else {
            m_preview->rebuild();
        }
    }
}

QCoro::Task<QByteArray> AssessmentPrintPreviewPage::generatePdfDocument(PdfPageSetup setup)
{
    // Everything the build needs is copied first: the page may close while the logo loads.
    QuestionPaperData data = m_paper;
    const QString logoPath = data.logoPath;
    // Both an empty path and the text "N/A" mean that there is no logo, and nothing is fetched.
    // Otherwise the path is appended to the base address as it stands, with no separator added.
    if (!logoPath.isEmpty() && logoPath != QLatin1String("N/A")) {
        const QString url = config().apiBaseUrl + logoPath;
        QCoro::Task<std::optional<QImage>> fetching = NetworkImage::loadUncached(url);
        // Any further use of a member belongs above this wait; below it, only the local copy and
        // the setup parameter are used.
        data.logo = co_await std::move(fetching);
    }
    co_return buildQuestionPaper(setup, data);
}

void AssessmentPrintPreviewPage::draw()
{
    // Loading outranks an error, and an error outranks a paper loaded earlier: after a failed
    // reload the preview is hidden although m_paper is kept.
    const int state = m_loading ? LoadingState : !m_errorMessage.isEmpty() ? ErrorState : ReadyState;
    m_reload->setVisible(state == ReadyState);
    m_error->setText(m_errorMessage);
    if (state == ReadyState && m_preview)
        m_states->setCurrentWidget(m_preview);
    else
        m_states->setCurrentIndex(state == ReadyState ? LoadingState : state);
}

void pushAssessmentPaper(QWidget* from, const AssessmentKind& kind, const Json& row)
{
    // The examination page comes first and the quiz page second; swapped, this would still compile
    // and open the wrong kind.
    pushForRow<ExamPrintPreviewPage, QuizPrintPreviewPage>(from, kind, row);
}

} // namespace brackenloft
