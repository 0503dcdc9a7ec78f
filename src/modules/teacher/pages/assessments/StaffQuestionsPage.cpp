/*
 * Shows the questions of one assessment a page at a time and lets the teacher add, edit and delete
 * them. A new type, page size or page number changes the query state and starts a load, while the
 * search text and the math toggle only narrow the rows already in memory. A load raises a counter,
 * asks the service, stores the rows and pagination unless a newer load has begun, then lowers the
 * counter, and that last step redraws the grid. An accepted write ends in a fresh load instead of
 * changing rows in place. The page can be closed while a request runs, so its coroutines hold a
 * QPointer to it and test it after the wait.
 */
#include "modules/teacher/pages/assessments/StaffQuestionsPage.h"

#include "core/Log.h"
#include "core/assessments/AssessmentRecord.h"
#include "core/assessments/AssessmentService.h"
#include "modules/teacher/pages/assessments/QuestionFormDialog.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/text/MathMarkdown.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/SvgThumbnail.h"

#include <QComboBox>
#include <QGridLayout>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace brackenloft {

namespace {

constexpr QColor kQuestionsTeal700 = theme::material::teal700;
constexpr QColor kRedAccent700 = theme::argb(0xFFD50000);
constexpr QColor kGreen800 = theme::successDark;
constexpr QColor kNearBlack = theme::argb(0xFF212121);

// The label is translated when the type box is filled. The value stays as written: it goes into
// the list query and is compared with questions::type().
struct TypeEntry {
    const char* label;
    const char* value;
};
// The value "all" turns off the type test in shownQuestions(). The other three must be spelled as
// in typeColor(), or their badges fall back to blue grey.
constexpr TypeEntry kTypeEntries[] = {{"All Type Vectors", "all"},
                                      {"Multiple Choice", "multiple-choice"},
                                      {"True / False", "true-false"},
                                      {"Fill-in Blanks", "fill-in-the-blank"}};

QColor typeColor(const QString& type)
{
    if (type == QLatin1String("multiple-choice"))
        return theme::material::purple;
    if (type == QLatin1String("true-false"))
        return theme::material::orange;
    if (type == QLatin1String("fill-in-the-blank"))
        return theme::material::blue;
    return theme::material::blueGrey;
}

// One colour gives the whole look: alpha 0.12 and 0.4 for the tint, full strength for the text.
// The label is returned without a parent, so the caller has to put it into a cell.
QLabel* tintedChip(const QString& text, const QColor& color, int pixelSize)
{
    auto* label = new QLabel(text);
    label->setContentsMargins(8, 3, 8, 3);
    theme::setTint(label, theme::withAlpha(color, 0.12), 6, theme::withAlpha(color, 0.4));
    theme::setTextLook(label, theme::TextLook{color, pixelSize, 700});
    label->setAccessibleName(text);
    return label;
}

// Tells whether a text carries TeX: a "$$", a "\(" or a pair of single dollar signs with something
// between them. "$x^2$" counts, but "costs $5" does not, because the pattern needs a closing
// dollar sign. The pattern is static, so it is built once and not for each question tested.
bool holdsTex(const QString& text)
{
    static const QRegularExpression inlineMath(QStringLiteral("\\$[^$]+\\$"));
    return text.contains(QLatin1String("$$")) || text.contains(QLatin1String("\\(")) || inlineMath.match(text).hasMatch();
}

// Builds one answer option, with its letter taken from its position: index 0 gives "A. " and index
// 2 gives "C. ". The index must therefore be the option's place in the full list, which is also
// what questions::isCorrect() is asked about. A correct option differs in ink, weight and object
// name.
QWidget* optionItem(const Json& question, int index, const QString& text)
{
    auto* item = new QWidget();
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const bool correct = questions::isCorrect(question, index);
    const QColor ink = correct ? kGreen800 : kNearBlack;
    const int weight = correct ? 700 : 400;
    auto* letter = new QLabel(QString(QChar(u'A' + index)) + QStringLiteral(". "));
    theme::setTextLook(letter, theme::TextLook{ink, 11, weight});
    row->addWidget(letter, 0, Qt::AlignTop);
    auto* view = new MathMarkdownView();
    view->setStyle({.pixelSize = 11, .weight = weight, .color = ink});
    view->setMarkdown(text);
    row->addWidget(view, 1);
    item->setObjectName(correct ? QStringLiteral("CorrectOption") : QStringLiteral("Option"));
    item->setAccessibleName(letter->text() + text);
    return item;
}

// A question's cells, as the grid shows them.
QWidget* questionContent(const Json& question)
{
    auto* content = new QWidget();
    auto* contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(6, 4, 6, 4);
    contentRow->setSpacing(8);
    const QString image = json::string(question, "image");
    // Only inline SVG markup gets a thumbnail. Any other value, such as a file name or an empty
    // string, leaves the box out and the text takes the full width.
    if (image.trimmed().startsWith(QLatin1String("<svg"))) {
        auto* box = new QLabel();
        box->setObjectName(QStringLiteral("QuestionImage"));
        box->setFixedSize(47, 47);
        theme::setTint(box, Qt::white, 2, theme::cool::grey200);
        box->setPixmap(svgthumb::pixmap(image, QSize(45, 45)));
        contentRow->addWidget(box, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* view = new MathMarkdownView();
    view->setObjectName(QStringLiteral("QuestionText"));
    view->setStyle({.pixelSize = 13, .weight = 500});
    view->setMarkdown(json::string(question, "text"));
    texts->addWidget(view);
    // The solution may be missing, null or not a string; textForm() turns other JSON values into
    // text, and an empty result adds no line.
    if (const Json* solution = json::find(question, "solution"); solution && !solution->is_null()) {
        const QString text = json::textForm(*solution);
        if (!text.isEmpty()) {
            auto* line = new QLabel();
            line->setObjectName(QStringLiteral("SolutionLine"));
            theme::setTextLook(line, theme::TextLook{kQuestionsTeal700, 11}.italicised());
            // The text is cut to 280 pixels with the label's own font metrics, so the look has to
            // be set before this line. The accessible name keeps the full solution.
            line->setText(line->fontMetrics().elidedText(StaffQuestionsPage::tr("Sol: ") + text, Qt::ElideRight, 280));
            line->setAccessibleName(StaffQuestionsPage::tr("Sol: ") + text);
            texts->addWidget(line);
        }
    }
    texts->addStretch(1);
    contentRow->addLayout(texts, 1);
    return content;
}

QWidget* typeCell(const Json& question)
{
    const QString type = questions::type(question);
    QLabel* badge = tintedChip(type.toUpper(), typeColor(type), 10);
    badge->setObjectName(QStringLiteral("TypeBadge"));
    return leftCell(badge, 6);
}

// Falls back step by step: the subject's name, else its id as in "ID: 7", else "ID: N/A".
QWidget* subjectCell(const Json& question)
{
    const QString subject = json::optionalText(question, "subject_name")
                                .value_or(StaffQuestionsPage::tr("ID: ")
                                          + json::optionalText(question, "subject_id").value_or(QStringLiteral("N/A")));
    QLabel* chip = tintedChip(subject, kQuestionsTeal700, 10);
    chip->setObjectName(QStringLiteral("SubjectChip"));
    return leftCell(chip, 6);
}

QWidget* optionsCell(const Json& question)
{
    auto* cell = new QWidget();
    auto* grid = new QGridLayout(cell);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const QStringList options = questions::optionTexts(question);
    // Two options to a row, filled left to right: with four options A and B share row 0, and index
    // 3 (D) lands in row 1, column 1.
    for (int o = 0; o < options.size(); ++o)
        grid->addWidget(optionItem(question, o, options.at(o)), o / 2, o % 2);
    return cell;
}

} // namespace

// The list is a function-local static, so the returned reference stays valid after the call.
const QList<int>& StaffQuestionsPage::pageSizes()
{
    static const QList<int> sizes{5, 10, 15, 25, 50};
    return sizes;
}

// Builds the controls first, then draws once and starts the first load. draw() touches the metrics
// label, the bar's refresh button and spinner, both combo boxes and the pager without null checks,
// so it can't run before all of them exist.
StaffQuestionsPage::StaffQuestionsPage(AssessmentKind::Id kind, const QString& assessmentId,
                                       const QString& assessmentTitle, QWidget* parent)
    : StandalonePage(tr("Question Bank Workbench"), parent), m_kind(AssessmentKind::of(kind)),
      m_assessmentId(assessmentId)
{
    setSubtitle(tr("Exam Matrix: %1 (#%2)").arg(assessmentTitle, assessmentId));
    setBarColor(kQuestionsTeal700);
    m_refresh = new QToolButton();
    m_refresh->setIcon(icon(QStringLiteral("refresh"), Qt::white, 22));
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(tr("Refresh Local Matrix Grid"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    connect(m_refresh, &QToolButton::clicked, this, [this] { startLoad(); });
    m_submitSpinner = new Spinner(18, Qt::white);
    m_submitSpinner->hide();
    addAction(m_refresh);
    addAction(m_submitSpinner);

    auto* body = new QWidget();
    theme::setLook(body, "canvas");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 12);
    column->setSpacing(16);
    column->addWidget(buildMetrics());
    column->addWidget(buildFilters());

    // The order in which pages are added here is a contract: 0 is the spinner, 1 the empty notice,
    // 2 the table. drawGrid() and gridSpinner() use these numbers directly.
    m_gridStates = new QStackedWidget();
    auto* spinnerBox = new QWidget();
    auto* spinnerColumn = new QVBoxLayout(spinnerBox);
    m_gridSpinner = new Spinner(32, kQuestionsTeal700);
    spinnerColumn->addWidget(m_gridSpinner, 0, Qt::AlignCenter);
    m_gridStates->addWidget(spinnerBox);

    auto* emptyBox = new RegistryCard();
    auto* emptyColumn = new QVBoxLayout(emptyBox);
    auto* emptyIcon = new QLabel();
    emptyIcon->setPixmap(iconPixmap(QStringLiteral("layers_clear"), theme::cool::grey400, 48));
    m_empty = new QLabel(tr("No structural data matches standard configuration rules inside current matrix."));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_empty, theme::text::empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignCenter);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    m_gridStates->addWidget(emptyBox);

    m_grid = new RegistryTable();
    // The widths are shares that add up to 1. The column order matters too: drawGrid() fills
    // columns by number, and rowButton() looks for the actions in column 5.
    m_grid->setColumns({{tr("Idx"), 0.06},
                        {tr("Question Content Spec"), 0.32},
                        {tr("Type"), 0.12},
                        {tr("Subject"), 0.12},
                        {tr("Target Options Schema"), 0.28},
                        {tr("Action Panel"), 0.10}});
    // Paging is done by the page's own bar from buildPager(), which counts the server's pages and
    // not the rows in the table.
    m_grid->setPagerShown(false);
    m_grid->setRowHeight(100);
    m_grid->setMinimumTableWidth(1000);
    auto* gridScroll = new QScrollArea();
    gridScroll->setWidgetResizable(true);
    gridScroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(gridScroll, "transparent");
    gridScroll->setWidget(m_grid);
    m_gridStates->addWidget(gridScroll);
    column->addWidget(m_gridStates, 1);
    column->addWidget(buildPager());
    setBody(body);

    draw();
    startLoad();
}

StaffQuestionsPage::~StaffQuestionsPage() = default;

// Returns the spinner only while its page of the stack is in front, so a null result means that
// the grid or the empty notice is showing.
QWidget* StaffQuestionsPage::gridSpinner() const
{
    return m_gridStates->currentIndex() == 0 ? m_gridSpinner : nullptr;
}

QWidget* StaffQuestionsPage::buildMetrics()
{
    auto* card = new RegistryCard();
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 14, 20, 14);
    m_metrics = new QLabel();
    theme::setTextLook(m_metrics, theme::text::cardHeading);
    auto* line = new QLabel(
        tr("Data synchronization utilizing raw JSON queries combined with localized pagination segments."));
    line->setWordWrap(true);
    theme::setTextLook(line, theme::text::muted);
    column->addWidget(m_metrics);
    column->addWidget(line);
    return card;
}

QWidget* StaffQuestionsPage::buildFilters()
{
    auto* card = new RegistryCard();
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    auto* search = new SearchField(tr("Filter content or subject fields dynamically..."));
    search->setPauseMs(0); // every keystroke redraws at once
    enableClearIcon(search);
    m_search = search;
    // Typing starts no load. draw() is needed besides drawGrid() because the pager hides when no
    // loaded row matches.
    connect(m_search, &QLineEdit::textChanged, this, [this] { drawGrid(); draw(); });
    row->addWidget(m_search, 1);

    m_mathChip = new QPushButton(icon(QStringLiteral("functions"), kQuestionsTeal700, 18), tr("Math & Formulas Only"));
    m_mathChip->setCheckable(true);
    m_mathChip->setProperty("variant", "outlined");
    m_mathChip->setAccessibleName(m_mathChip->text());
    connect(m_mathChip, &QPushButton::toggled, this, [this](bool on) {
        m_mathOnly = on;
        theme::setTint(m_mathChip, on ? theme::withAlpha(kQuestionsTeal700, 0.15) : QColor(Qt::white), 16, kQuestionsTeal700);
        drawGrid();
        draw();
    });
    row->addWidget(m_mathChip);

    m_typeBox = new QComboBox();
    m_typeBox->setAccessibleName(tr("Question type filter"));
    for (const TypeEntry& entry : kTypeEntries)
        m_typeBox->addItem(tr(entry.label), QString::fromLatin1(entry.value));
    // activated comes from the user's choice only, so setting the index in draw() can't start a
    // load. The page goes back to 1 because the old number belongs to a list of another length.
    connect(m_typeBox, &QComboBox::activated, this, [this](int index) {
        m_typeFilter = m_typeBox->itemData(index).toString();
        m_currentPage = 1;
        draw();
        startLoad();
    });
    row->addWidget(m_typeBox);

    m_append = new QPushButton(icon(QStringLiteral("add"), Qt::white, 18), tr("Append Question Struct"));
    m_append->setAccessibleName(m_append->text());
    theme::setTint(m_append, kQuestionsTeal700, 8);
    theme::setTextLook(m_append, theme::TextLook{Qt::white});
    connect(m_append, &QPushButton::clicked, this, [this] { openQuestionFormDialog(std::nullopt); });
    row->addWidget(m_append);
    return card;
}

QWidget* StaffQuestionsPage::buildPager()
{
    m_pager = new QWidget();
    auto* row = new QHBoxLayout(m_pager);
    row->setContentsMargins(4, 0, 4, 0);
    m_pagerLabel = new QLabel();
    theme::setTextLook(m_pagerLabel, theme::text::label);
    row->addWidget(m_pagerLabel);
    row->addStretch(1);
    auto* rows = new QLabel(tr("Rows per page: "));
    theme::setTextLook(rows, theme::text::label);
    row->addWidget(rows);
    m_sizeBox = new QComboBox();
    m_sizeBox->setAccessibleName(tr("Rows per page"));
    // A page number means something else under a new size: record 21 is on page 3 with 10 rows per
    // page but on page 1 with 25. The count therefore starts again at page 1.
    connect(m_sizeBox, &QComboBox::activated, this, [this](int index) {
        m_perPage = m_sizeBox->itemData(index).toInt();
        m_currentPage = 1;
        draw();
        startLoad();
    });
    row->addWidget(m_sizeBox);
    m_previous = new QToolButton();
    m_previous->setIcon(icon(QStringLiteral("chevron_left"), theme::cool::grey700, 22));
    m_previous->setToolTip(tr("Previous page"));
    m_next = new QToolButton();
    m_next->setIcon(icon(QStringLiteral("chevron_right"), theme::cool::grey700, 22));
    m_next->setToolTip(tr("Next page"));
    for (QToolButton* b : {m_previous, m_next}) {
        b->setAutoRaise(true);
        b->setAccessibleName(b->toolTip());
        row->addWidget(b);
    }
    // There is no lower bound check here: draw() enables this button only from page 2 on. It runs
    // before the load so that the buttons fit the new number at once; the next button relies on
    // draw() in the same way for the last page.
    connect(m_previous, &QToolButton::clicked, this, [this] {
        --m_currentPage;
        draw();
        startLoad();
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        ++m_currentPage;
        draw();
        startLoad();
    });
    return m_pager;
}

// ---- State ------------------------------------------------------------------------------

bool StaffQuestionsPage::holdsMath(const Json& question)
{
    // Looks at the question text first, then at the options. Options stored as one string are
    // tested raw before they are split into single texts; a question without options is decided by
    // its text alone.
    if (holdsTex(json::string(question, "text")))
        return true;
    const Json* options = json::find(question, "options");
    if (!options)
        return false;
    if (options->is_string() && holdsTex(json::toQString(options->get_ref<const std::string&>())))
        return true;
    for (const QString& option : questions::optionTexts(question))
        if (holdsTex(option))
            return true;
    return false;
}

// Gives the loaded questions that pass every filter in use, in their loaded order. It is computed
// anew on each call and covers the current page only, so a match on another page of the server's
// list does not appear.
QList<Json> StaffQuestionsPage::shownQuestions() const
{
    const QString needle = m_search->text().toLower();
    QList<Json> shown;
    for (const Json& question : m_questions) {
        if (!needle.isEmpty() && !json::string(question, "text").toLower().contains(needle))
            continue;
        if (m_mathOnly && !holdsMath(question))
            continue;
        if (m_typeFilter != QLatin1String("all") && questions::type(question) != m_typeFilter)
            continue;
        shown.append(question);
    }
    return shown;
}

// Counts running operations instead of keeping a flag, because a write and the reload it starts
// overlap: the count goes 1, 2, then 1 when the write ends, and the spinner stays until the reload
// brings it to 0. The count never drops below 0. Each call with true needs one with false.
void StaffQuestionsPage::setLoading(bool on)
{
    m_loading = qMax(0, m_loading + (on ? 1 : -1));
    drawGrid();
    draw();
}

void StaffQuestionsPage::showToast(const QString& message, bool error)
{
    ToastOptions options = ToastOptions::withColor(error ? kRedAccent700 : kQuestionsTeal700);
    options.width = 400;
    brackenloft::showToast(this, message, options);
}

void StaffQuestionsPage::startLoad()
{
    // The page is passed as a parameter and not captured: a coroutine copies its parameters into
    // its frame, while captures would die with the temporary lambda at the end of this statement.
    // Nobody awaits the result, so exceptions have to be caught and logged here. QCoro tasks start
    // at once, so the loading count is already raised when startLoad() returns.
    [](QPointer<StaffQuestionsPage> self) -> QCoro::Task<void> {
        try {
            if (!self)
                co_return;
            QCoro::Task<void> load = self->fetchExaminationQuestions();
            co_await std::move(load);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("question bank load"), QString::fromUtf8(e.what()));
        }
    }(this);
}

// Reads one page of questions with the current page, size and type. Failures are logged or shown
// and leave the loaded rows as they are.
QCoro::Task<void> StaffQuestionsPage::fetchExaminationQuestions()
{
    QPointer self(this);
    // Each load takes the next number. If the user turns two pages quickly, the first reply finds
    // a higher number in m_loadSerial and is dropped, even if it arrives last.
    const quint64 serial = ++m_loadSerial;
    setLoading(true);
    try {
        QuestionListQuery query;
        query.page = m_currentPage;
        query.perPage = m_perPage;
        query.type = m_typeFilter;
        QCoro::Task<ApiReply> task = AssessmentService::fetchQuestions(m_kind, m_assessmentId, query);
        const ApiReply reply = co_await std::move(task);
        // This must come straight after the wait: from here on every member access needs a living
        // page.
        if (!self)
            co_return;
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("reply is not JSON"));
        if (m_loadSerial == serial) {
            if (!reply.succeeded()) {
                showToast(reply.message(tr("Failed to compile questions database matrix.")), true);
            } else {
                // A missing or null list counts as empty. An entry that is not an object becomes
                // an empty object, so it still takes a row and the later field lookups have an
                // object to read.
                const Json* list = json::find(reply.body, "questions");
                QList<Json> rows;
                if (list && list->is_array()) {
                    for (const Json& row : *list)
                        rows.append(row.is_object() ? row : Json::object());
                } else if (list && !list->is_null()) {
                    // Thrown before m_questions is assigned, so a malformed reply can't replace
                    // the rows on screen; the handler below logs it and tells the user.
                    throw BadReply(QStringLiteral("questions is not a list"));
                }
                m_questions = rows;
                // A reply without pagination leaves the counts and the page number as they were.
                if (const Json* pagination = json::find(reply.body, "pagination"); pagination && pagination->is_object()) {
                    // Counts out of range read as their nearest bound; a page size below 1
                    // as the usual 10 (it is asked for again with the next read).
                    m_totalRecords = json::integerWithin(*pagination, "total", 0, 0, INT_MAX);
                    m_lastPage = json::integerWithin(*pagination, "last_page", 1, 1, INT_MAX);
                    // The server's page number replaces the requested one, so the row numbers and
                    // the pager follow the page that was really delivered.
                    m_currentPage = json::integerWithin(*pagination, "current_page", 1, 1, INT_MAX);
                    const qint64 perPage = json::integer(*pagination, "per_page", 10);
                    m_perPage = perPage >= 1 && perPage <= INT_MAX ? int(perPage) : 10;
                }
            }
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("question bank load"), QString::fromUtf8(e.what()));
        // An overtaken load is logged but shows no message, since a newer one is already under
        // way.
        if (self && m_loadSerial == serial)
            showToast(tr("Network execution fault accessing questions vector."), true);
    }
    // Runs for good, failed and overtaken replies alike, to balance the setLoading(true) above.
    // When the count reaches 0, this call also puts the new rows on screen.
    if (self)
        setLoading(false);
}

// ---- Drawing ----------------------------------------------------------------------------

void StaffQuestionsPage::draw()
{
    // Brings everything except the grid in line with the state: counts, pager, combo boxes and the
    // bar's buttons. It starts no load, so handlers may call it freely after changing a member.
    m_metrics->setText(tr("Database Matching Metrics: %1 Found Matrix Records").arg(m_totalRecords));
    m_refresh->setVisible(!m_submitting);
    m_submitSpinner->setVisible(m_submitting);
    const bool anyShown = !shownQuestions().isEmpty();
    m_pager->setVisible(!isLoading() && anyShown);
    m_pagerLabel->setText(tr("Showing Page %1 of %2 (Total records: %3)").arg(m_currentPage).arg(m_lastPage).arg(m_totalRecords));
    {
        const QSignalBlocker block(m_sizeBox);
        m_sizeBox->clear();
        // The server may answer with a size that is not in the list. It is then put in front, so
        // 20 gives 20, 5, 10, 15, 25, 50; without it findData() would return -1 and the box would
        // show nothing.
        if (!pageSizes().contains(m_perPage))
            m_sizeBox->addItem(QString::number(m_perPage), m_perPage);
        for (int size : pageSizes())
            m_sizeBox->addItem(QString::number(size), size);
        m_sizeBox->setCurrentIndex(m_sizeBox->findData(m_perPage));
    }
    {
        const QSignalBlocker block(m_typeBox);
        m_typeBox->setCurrentIndex(m_typeBox->findData(m_typeFilter));
    }
    // On page 1 of 3 only the next button works, on page 3 only the previous one, and with a
    // single page neither does.
    m_previous->setEnabled(m_currentPage >= 2);
    m_next->setEnabled(m_currentPage < m_lastPage);
}

// Picks the spinner, the empty notice or the table, and fills the table only when nothing is
// loading. Changing a filter during a load thus has no visible effect until the load ends.
void StaffQuestionsPage::drawGrid()
{
    if (isLoading()) {
        m_gridStates->setCurrentIndex(0);
        return;
    }
    const QList<Json> shown = shownQuestions();
    if (shown.isEmpty()) {
        m_gridStates->setCurrentIndex(1);
        m_grid->setRowCount(0);
        return;
    }
    m_gridStates->setCurrentIndex(2);
    m_grid->setRowCount(int(shown.size()));
    // A row's typeset text and options take a few milliseconds to make: the rows in the
    // window are made now and the rest over the next turns, so that a page of 50 questions
    // does not hold the window while it is made.
    QPointer self(this);
    for (int i = 0; i < shown.size(); ++i) {
        const Json& question = shown.at(i);
        // Numbers run on across pages: with 10 rows per page, the first row of page 3 is (3 - 1) *
        // 10 + 0 + 1 = #21. Under a filter they count the rows shown, not the places in the full
        // list.
        m_grid->setCellText(i, 0, QStringLiteral("#%1").arg((m_currentPage - 1) * m_perPage + i + 1));
        // The builders run after this function has returned, when the local list is gone, so each
        // one captures its own copy of the question.
        m_grid->setCellWidgetLater(i, 1, [question] { return questionContent(question); });
        m_grid->setCellWidgetLater(i, 2, [question] { return typeCell(question); });
        m_grid->setCellWidgetLater(i, 3, [question] { return subjectCell(question); });
        m_grid->setCellWidgetLater(i, 4, [question] { return optionsCell(question); });
        const QString id = json::optionalText(question, "id").value_or(QStringLiteral("0"));
        m_grid->setRowActions(i, 5, {
            RowAction::edit(tr("Edit Question"), [self, question] { if (self) self->openQuestionFormDialog(question); }),
            RowAction::remove(tr("Delete Question"), [self, id] { if (self) self->confirmDeleteQuestion(id); }),
        });
    }
}

// Finds an action of a row by its exact tooltip. The result is null when the cell holds no widget
// or no button carries that text.
QAbstractButton* StaffQuestionsPage::rowButton(int row, const QString& tooltip) const
{
    QWidget* cell = m_grid->cellWidget(row, 5);
    if (!cell)
        return nullptr;
    for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

// ---- Delete -----------------------------------------------------------------------------

void StaffQuestionsPage::confirmDeleteQuestion(const QString& questionId)
{
    auto* dialog = new ModalDialog(this, {.title = tr("Purge Question Model?")});
    dialog->setTitleIcon(QStringLiteral("warning"), theme::danger);
    dialog->setMessage(tr("Are you sure you want to permanently erase this Question from this examination context?"));
    dialog->addButton(tr("Cancel"), ModalDialog::Rejected);
    dialog->addButton(tr("Purge Entry"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
    QPointer self(this);
    // open() does not wait for an answer; the choice arrives here later. Any result other than
    // Accepted leaves the question alone.
    connect(dialog, &ModalDialog::finished, this, [self, questionId](int result) {
        if (self && result == ModalDialog::Accepted)
            self->deleteQuestion(questionId);
    });
    dialog->open();
}

// The id is taken by value so that it lives in the coroutine's frame and not in the caller's
// lambda. The grid shows the spinner from the request until the reload is done.
QCoro::Task<void> StaffQuestionsPage::deleteQuestion(QString questionId)
{
    QPointer self(this);
    setLoading(true);
    QCoro::Task<WriteOutcome> sending = AssessmentService::outcome(AssessmentService::deleteQuestion(m_kind, questionId));
    const WriteOutcome out = co_await std::move(sending);
    if (!self)
        co_return;
    report(out, tr("Question record successfully purged."), tr("Purge sequence rejected by database constraints."),
           tr("Network exception running core data purge sequence."));
    // Comes after report(), which on success has already raised the count for the reload. Lowering
    // it first would bring the old rows, with the deleted one, back for a moment.
    setLoading(false);
}

// The common end of every write: shows the message that fits the outcome and, only when it was
// accepted, starts the reload. The return value tells the caller whether the write went through. A
// failure is also logged with its detail, while the user sees the general text.
bool StaffQuestionsPage::report(const WriteOutcome& out, const QString& done, const QString& refused,
                                const QString& failed)
{
    switch (out.kind) {
    case WriteOutcome::Accepted:
        showToast(done);
        startLoad();
        return true;
    case WriteOutcome::Refused: showToast(out.reply.message(refused), true); break;
    case WriteOutcome::Failed:
        log::exception(QStringLiteral("question bank write"), out.failure);
        showToast(failed, true);
        break;
    }
    return false;
}

// ---- Form -------------------------------------------------------------------------------

void StaffQuestionsPage::openQuestionFormDialog(const std::optional<Json>& existingQuestion)
{
    auto* dialog = new QuestionFormDialog(this, existingQuestion);
    dialog->open();
}

// Sends new questions as one array. Anything that is not an array, or an empty one, returns false
// at once, with no request and no message.
QCoro::Task<bool> StaffQuestionsPage::submitQuestionsBulk(Json records)
{
    if (!records.is_array() || records.empty())
        co_return false;
    QPointer self(this);
    // Uses its own flag instead of the loading count: the grid stays visible while the questions
    // are sent, and the bar shows the small spinner in place of the refresh button.
    m_submitting = true;
    draw();
    QCoro::Task<WriteOutcome> sending =
        AssessmentService::outcome(AssessmentService::createQuestions(m_kind, m_assessmentId, std::move(records)));
    const WriteOutcome out = co_await std::move(sending);
    if (!self)
        co_return false;
    // Prefers the reply's own message for a success. report() uses this text only for an accepted
    // write, so building it before the outcome is checked does no harm.
    const QString done = out.reply.message(tr("Questions bulk-loaded successfully."));
    const bool ok = report(out, done, tr("Bulk data insertion rejected by system rules."),
                           tr("Network pipeline failure during batch data deployment."));
    // Reset after every outcome, or the refresh button would stay hidden. After a success the
    // reload started in report() is still running and shows the grid spinner.
    m_submitting = false;
    draw();
    co_return ok;
}

// Replaces one question's data under the loading spinner and returns true when the service
// accepted it. The record is moved into the request, so it can't be read after that call.
QCoro::Task<bool> StaffQuestionsPage::updateQuestionData(QString questionId, Json record)
{
    QPointer self(this);
    setLoading(true);
    QCoro::Task<WriteOutcome> sending = AssessmentService::outcome(
        AssessmentService::updateQuestion(m_kind, m_assessmentId, questionId, std::move(record)));
    const WriteOutcome out = co_await std::move(sending);
    if (!self)
        co_return false;
    // The reply's "message" is not used on success.
    const bool ok = report(out, tr("Question record successfully updated."), tr("Update sequence rejected by database rules."),
                           tr("Network exception running data mutation stream."));
    // As in deleteQuestion(), the count drops only after report() has had the chance to start the
    // reload. After a refusal or failure it returns to its former value and the unchanged rows
    // come back.
    setLoading(false);
    co_return ok;
}

} // namespace brackenloft
