/*
 * Shows the graded answers of one examination or quiz, one backend page at a time, in a stack of a
 * spinner, a failure notice and the results. The constructor builds the widgets once; from then on
 * fetchResults() sets the state flags and the stored reply, and draw() turns them into what is on
 * screen. The pager changes m_page and loads again, while "Retry" repeats the load for the page
 * number as it stands. The PDF action works from a copy of the stored reply, so it covers the same
 * questions as the cards and makes no request of its own.
 */
#include "modules/students/pages/assessments/StudentAssessmentResultPage.h"

#include "core/Log.h"
#include "core/assessments/AnswerReview.h"
#include "core/assessments/StudentAssessmentService.h"
#include "core/documents/DocumentFile.h"
#include "modules/students/pages/assessments/StudentResultPdf.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/documents/PdfPreview.h"
#include "ui/text/MathMarkdown.h"
#include "ui/widgets/OutlinedBox.h"
#include "ui/widgets/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kIndigo = theme::argb(0xFF3F51B5);
// This green and the red below have the same values as kResultPdfRight and kResultPdfWrong in the
// PDF builder, so card and report agree; change them together.
constexpr QColor kRight = theme::argb(0xFF4CAF50);
constexpr QColor kWrong = theme::argb(0xFFF44336);
constexpr theme::TextLook kStatLabel{theme::cool::grey500, 12, 700};
constexpr theme::TextLook kAnswerLabel{theme::cool::grey500, 12};

// QLabel guesses the format by default and would render text that looks like HTML. Forcing plain
// text shows titles, scores and grades literally.
QLabel* plainLabel(const QString& text = QString())
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Hands the value label back through the reference parameter. It stays empty until draw() fills it
// after a successful load.
QWidget* statItem(const QString& label, QLabel*& value)
{
    auto* item = new QWidget();
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    auto* caption = plainLabel(label);
    caption->setAlignment(Qt::AlignCenter);
    theme::setTextLook(caption, kStatLabel);
    value = plainLabel();
    value->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    column->addWidget(value);
    return item;
}

// The fixed caption width makes "Correct:" and "Yours:" answers start at the same x. The answer
// goes through the Markdown view because it may hold formulas, and the accessible name joins
// caption and raw answer, so a row is announced as a whole.
QWidget* answerRow(const QString& label, const QString& value, const QColor& color)
{
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* caption = plainLabel(label);
    caption->setFixedWidth(80);
    theme::setTextLook(caption, kAnswerLabel);
    line->addWidget(caption, 0, Qt::AlignTop);
    auto* text = new MathMarkdownView();
    text->setStyle({.pixelSize = 14, .weight = 600, .color = color});
    text->setMarkdown(value);
    text->setAccessibleName(label + QLatin1Char(' ') + value);
    line->addWidget(text, 1);
    return row;
}

} // namespace

// Every widget draw() touches must exist before the calls at the end. m_loading starts out true,
// so the first draw() selects the spinner and returns before it reads the still empty reply.
StudentAssessmentResultPage::StudentAssessmentResultPage(AssessmentKind::Id kind, const QString& id, const QString& title,
                                                         QWidget* parent)
    : StandalonePage(title, parent), m_kind(AssessmentKind::of(kind)), m_id(id), m_title(title)
{
    setLightBar();
    m_pdf = new QToolButton();
    m_pdf->setIcon(icon(QStringLiteral("picture_as_pdf"), barForeground(), 22));
    m_pdf->setAutoRaise(true);
    m_pdf->setToolTip(QStringLiteral("Export PDF"));
    m_pdf->setAccessibleName(m_pdf->toolTip());
    connect(m_pdf, &QToolButton::clicked, this, [this] { openReportPreview(); });
    addAction(m_pdf);

    // The three pages must be added in the order of the View enum (Loading 0, Failed 1, Shown 2),
    // because draw() and view() cast between the enum and the stack index.
    m_states = new QStackedWidget();
    auto* loading = new QWidget();
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new Spinner(36), 0, Qt::AlignCenter);
    m_states->addWidget(loading);

    auto* failed = new QWidget();
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    m_failure = plainLabel(QStringLiteral("Unable to load your results."));
    m_failure->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_failure, theme::text::body.withColor(theme::danger).withSize(15, 500));
    failedColumn->addWidget(m_failure);
    failedColumn->addSpacing(12);
    m_retry = new QPushButton(QStringLiteral("Retry"));
    m_retry->setAccessibleName(m_retry->text());
    connect(m_retry, &QPushButton::clicked, this, [this] { fetchResults(); });
    failedColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    failedColumn->addStretch(1);
    m_states->addWidget(failed);

    auto* shown = new QWidget();
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(24, 20, 24, 0);
    column->setSpacing(16);
    auto* summary = new QWidget();
    theme::setLook(summary, "card");
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(24, 18, 24, 18);
    summaryRow->addWidget(statItem(QStringLiteral("Score"), m_score), 1);
    summaryRow->addWidget(statItem(QStringLiteral("Grade"), m_grade), 1);
    column->addWidget(summary);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(scroll, "transparent");
    auto* cardsHost = new QWidget();
    theme::setLook(cardsHost, "transparent");
    m_cards = new QVBoxLayout(cardsHost);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    // This stretch stays the last item for good: it keeps a few cards at the top, and draw()
    // inserts before it and clears down to it.
    m_cards->addStretch(1);
    scroll->setWidget(cardsHost);
    column->addWidget(scroll, 1);
    auto* pager = new QHBoxLayout();
    m_previous = new QToolButton();
    m_previous->setIcon(icon(QStringLiteral("chevron_left"), kIndigo, 24));
    m_previous->setToolTip(QStringLiteral("Previous page"));
    m_next = new QToolButton();
    m_next->setIcon(icon(QStringLiteral("chevron_right"), kIndigo, 24));
    m_next->setToolTip(QStringLiteral("Next page"));
    for (QToolButton* b : {m_previous, m_next}) {
        b->setAutoRaise(true);
        b->setAccessibleName(b->toolTip());
        b->setCursor(Qt::PointingHandCursor);
    }
    // m_page moves before the load, so if that load fails, "Retry" asks for the page the student
    // wanted and not for the one shown before.
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_page <= 1)
            return;
        --m_page;
        fetchResults();
    });
    // The upper bound comes from the last stored reply: with a total of 3, a click on page 3 does
    // nothing.
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_page >= totalPages())
            return;
        ++m_page;
        fetchResults();
    });
    m_pageText = plainLabel();
    pager->addStretch(1);
    pager->addWidget(m_previous);
    pager->addWidget(m_pageText);
    pager->addWidget(m_next);
    pager->addStretch(1);
    column->addLayout(pager);
    column->addSpacing(20);
    m_states->addWidget(shown);
    setBody(m_states);

    draw();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    fetchResults();
}

StudentAssessmentResultPage::View StudentAssessmentResultPage::view() const
{
    return View(m_states->currentIndex());
}

// A missing total, or one that can't be read as a whole number, counts as 1, and so does 0 or a
// negative one. The pager text therefore never says "of 0".
int StudentAssessmentResultPage::totalPages() const
{
    const Json* pages = json::find(json::object(m_reply, "pagination"), "total_pages");
    return pages ? int(std::max<qint64>(1, json::wholeNumber(*pages).value_or(1))) : 1;
}

QString StudentAssessmentResultPage::fileName() const
{
    return documents::suggestedFileName(m_title, QStringLiteral("_Result.pdf"));
}

// The closing stretch has no widget, so it drops out and only cards are returned.
QList<QWidget*> StudentAssessmentResultPage::answerCards() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget* w = m_cards->itemAt(i)->widget(); w && !w->property("disposed").toBool())
            out.append(w);
    return out;
}

// Loads page m_page. A thrown error, a status other than 200 and a body that is not an object all
// end in the same failed state. Switching to the spinner first also hides "Retry" and the pager
// buttons, which keeps a second click from starting another load meanwhile.
QCoro::Task<void> StudentAssessmentResultPage::fetchResults()
{
    QPointer self(this);
    m_loading = true;
    draw();
    bool failed = false;
    Json reply;
    try {
        // Both creating and awaiting the request sit inside the try, so an error from either is
        // caught.
        QCoro::Task<ApiReply> request = StudentAssessmentService::fetchResults(m_kind, m_id, m_page);
        const ApiReply answer = co_await std::move(request);
        // The page may be gone by the time the coroutine resumes. This check has to come before
        // any member is touched, here and in the catch block.
        if (!Navigator::isMounted(self))
            co_return;
        if (answer.status == 200 && answer.body.is_object())
            reply = answer.body;
        else
            failed = true;
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        log::line(QStringLiteral("Results load failed: ") + QString::fromUtf8(e.what()));
        failed = true;
    }
    m_loading = false;
    m_failed = failed;
    // A failed load leaves the last good reply in place, and m_hasReply is never reset.
    if (!failed) {
        m_reply = reply;
        m_hasReply = true;
    }
    draw();
}

// While loading or failed only the stack page and the PDF button change. The old cards stay,
// hidden, until the next good reply replaces them.
void StudentAssessmentResultPage::draw()
{
    m_states->setCurrentIndex(int(m_loading ? View::Loading : m_failed ? View::Failed : View::Shown));
    // The same condition as the guard in openReportPreview(); keep the two in step.
    m_pdf->setEnabled(!m_loading && !m_failed && m_hasReply);
    if (m_loading || m_failed)
        return;
    m_score->setText(resultScoreText(m_reply));
    theme::setTextLook(m_score, theme::text::title.withColor(kIndigo).withSize(32, 900));
    const QString grade = resultGradeText(m_reply);
    m_grade->setText(grade);
    // Only the exact text "F" is red; any other grade text, "N/A" included, is green.
    theme::setTextLook(m_grade, theme::text::title.withColor(grade == QStringLiteral("F") ? kWrong : kRight).withSize(32, 900));

    // Stops at one item, the stretch. takeAt() passes the layout item to the caller, hence the
    // delete, but not the widget, which goes through deleteLater() so that events still pending
    // for it are not cut off.
    while (m_cards->count() > 1) {
        QLayoutItem* item = m_cards->takeAt(0);
        if (QWidget* w = item->widget()) {
            w->setProperty("disposed", true);
            w->deleteLater();
        }
        delete item;
    }
    // The count covers this reply's rows only, so it starts at 1 again on each page, as it does in
    // the PDF.
    int number = 0;
    for (const Json& row : json::array(m_reply, "questions")) {
        ++number;
        // count() - 1 is the stretch's index: the first card goes in at 0, the third at 2, which
        // keeps the rows in order.
        m_cards->insertWidget(m_cards->count() - 1, buildAnswerCard(row, number));
    }
    const int pages = totalPages();
    m_pageText->setText(QStringLiteral("Page %1 of %2").arg(m_page).arg(pages));
    m_previous->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < pages);
}

// One verdict from answerreview::isRight() sets the outline, the icon and the colour of "Yours:",
// while "Correct:" is green either way. The PDF asks the same function, so both show the same
// verdict.
QWidget* StudentAssessmentResultPage::buildAnswerCard(const Json& row, int number)
{
    const bool right = answerreview::isRight(row);
    const QColor tone = right ? kRight : kWrong;
    auto* card = new OutlinedBox({Qt::white, tone, 1.5, 12});
    card->setObjectName(QStringLiteral("AnswerCard"));
    card->setProperty("right", right);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);
    auto* top = new QHBoxLayout();
    auto* mark = new QLabel();
    mark->setPixmap(iconPixmap(right ? QStringLiteral("check_circle") : QStringLiteral("cancel"), tone, 20));
    top->addWidget(mark);
    auto* heading = plainLabel(QStringLiteral("Question %1").arg(number));
    theme::setTextLook(heading, theme::text::itemHeading);
    top->addWidget(heading, 1);
    column->addLayout(top);
    auto* question = new MathMarkdownView();
    question->setStyle({.pixelSize = 15});
    question->setMarkdown(answerreview::questionText(row));
    column->addWidget(question);
    auto* rule = new QWidget();
    rule->setFixedHeight(1);
    theme::setFill(rule, theme::cool::grey200);
    column->addWidget(rule);
    column->addWidget(answerRow(QStringLiteral("Correct:"), answerreview::decodeChoice(row, "correct_answer"), kRight));
    column->addWidget(answerRow(QStringLiteral("Yours:"), answerreview::decodeChoice(row, "student_answer"), tone));
    return card;
}

// Returns null, and pushes nothing, unless a good reply is on screen.
PdfPreviewPage* StudentAssessmentResultPage::openReportPreview()
{
    if (m_loading || m_failed || !m_hasReply)
        return nullptr;
    // The preview calls the builder later and with a page setup of its own, so reply and title are
    // captured by value; a reload here or the end of this page can't change or invalidate them.
    const Json reply = m_reply;
    const QString title = m_title;
    PdfPreviewOptions options;
    options.fileName = fileName();
    options.offerOrientation = true;
    auto* page = new PdfPreviewPage(
        QStringLiteral("Report Preview"),
        [reply, title](PdfPageSetup setup) -> QCoro::Task<QByteArray> { co_return buildStudentResultPdf(setup, title, reply); },
        options);
    if (Navigator* nav = Navigator::of(this))
        nav->push(page);
    return page;
}

} // namespace brackenloft
