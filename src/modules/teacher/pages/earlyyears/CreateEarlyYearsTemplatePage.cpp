/*
 * Builds a page on which a teacher composes grading statements for a class, session and term,
 * publishes them, and browses, edits, deletes or copies stored ones. reload() starts the load,
 * which fetches classes, subjects and one ledger page and hands them to the draw methods. Writes
 * check the session first, then go through sendWrite, and a successful one ends in a reload. These
 * operations are coroutines that can outlive the page, so they test a QPointer after waiting.
 * m_loadSerial marks the newest load, and m_publishing blocks a second publish.
 */
#include "modules/teacher/pages/earlyyears/CreateEarlyYearsTemplatePage.h"

#include "core/Log.h"
#include "core/lookups/SessionLists.h"
#include "core/Parallel.h"
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/earlyyears/EarlyYearsService.h"
#include "ui/dashboard/PortalDashboard.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/Pager.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/LineClampDelegate.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/register/RegistryTableView.h"
#include "ui/Theme.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/WrapLayout.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <optional>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace brackenloft {

namespace {

constexpr QColor kIndigo = theme::argb(0xFF303F9F);
constexpr QColor kErrorRed = theme::argb(0xFFC62828);
constexpr QColor kGrey = theme::argb(0xFF9E9E9E);
constexpr theme::TextLook kBannerTitle{theme::argb(0xFF1A237E), 22, 800};
constexpr theme::TextLook kCaption{theme::argb(0xFF64748B), 11, 700};

QLabel* chip(const QString& text)
{
    auto* label = new QLabel(text);
    theme::setLook(label, "chip");
    return label;
}

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    theme::setTextLook(label, theme::text::cardHeading);
    return label;
}

// A white card whose first row holds a heading and, at its right, one action button; the
// card's column is returned for the rest of its content.
QVBoxLayout* actionCard(QWidget* card, const QString& title, QPushButton* action, const char* variant)
{
    theme::setLook(card, "card");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    auto* top = new QHBoxLayout();
    top->addWidget(heading(title), 1);
    action->setProperty("variant", variant);
    action->setAccessibleName(action->text());
    top->addWidget(action);
    column->addLayout(top);
    return column;
}

// The tip doubles as the accessible name, and rowAction finds the ledger buttons by that name.
// Changing a tip therefore also changes the text rowAction has to be asked for.
QPushButton* iconButton(const QString& iconName, const QColor& color, const QString& tip)
{
    auto* b = new QPushButton(icon(iconName, color, 20), QString());
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setProperty("variant", "text");
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString textOr(const Json& row, const char* key, const QString& fallback)
{
    return json::optionalText(row, key).value_or(fallback);
}

// Keeps the order of the stored options and turns each element into text, so an element that is
// not a string still gets a chip.
QStringList gradingOptionsOf(const Json& row)
{
    QStringList out;
    for (const Json& option : json::array(row, "grading_options"))
        out << json::textForm(option);
    return out;
}

} // namespace

// Builds the three cards from top to bottom, installs the frame around them and starts the first
// load. The class and subject boxes stay empty until that load has answered; sessions and terms
// are filled right here.
CreateEarlyYearsTemplatePage::CreateEarlyYearsTemplatePage(QWidget* parent) : QWidget(parent)
{
    auto* body = new RegistryPageBody();
    body->setObjectName(QStringLiteral("EarlyYearsTemplateBody"));

    auto* banner = new QWidget();
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    auto* bannerTitle = new QLabel(QStringLiteral("Early Years Competency Template Builder"));
    theme::setTextLook(bannerTitle, kBannerTitle);
    auto* bannerLine = new QLabel(QStringLiteral("Draft and structure developmental modules, learning criteria sub-domains, "
                                                 "and tracking parameters globally."));
    bannerLine->setWordWrap(true);
    theme::setTextLook(bannerLine, theme::text::secondary);
    bannerColumn->addWidget(bannerTitle);
    bannerColumn->addWidget(bannerLine);
    body->addSection(banner);

    // Scope.
    auto* scope = new QWidget();
    m_clone = new QPushButton(icon(QStringLiteral("copy"), kIndigo, 18), QStringLiteral("Clone Template Set"));
    connect(m_clone, &QPushButton::clicked, this, [this] { openCopyTemplateDialog(); });
    QVBoxLayout* scopeColumn = actionCard(scope, QStringLiteral("Administrative Scope Allocations"), m_clone, "text");
    auto* scopeRow = new QHBoxLayout();
    m_classBox = new QComboBox();
    m_sessionBox = new QComboBox();
    m_termBox = new QComboBox();
    m_sessionBox->addItems(sessions::earlyYearsSessions());
    m_termBox->addItems(sessions::termOptions());
    scopeRow->addWidget(labelledField(QStringLiteral("Target Early Year Stream *"), m_classBox), 1);
    scopeRow->addWidget(labelledField(QStringLiteral("Active Session Context *"), m_sessionBox), 1);
    scopeRow->addWidget(labelledField(QStringLiteral("Evaluation Term *"), m_termBox), 1);
    // QComboBox selects the first entry by itself when items are added to an empty box. Going back
    // to -1 makes the teacher choose, and validateForm reads -1 as a missing answer.
    for (QComboBox* box : {m_classBox, m_sessionBox, m_termBox})
        box->setCurrentIndex(-1);
    // activated fires for a choice by the user and not for setCurrentIndex, so the redraws in
    // drawClasses do not come through here. The index can be used on m_classes because drawClasses
    // adds the entries in that same order.
    connect(m_classBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_classes.size())
            m_classId = m_classes.at(index).id.value_or(QString());
        setFieldMessage(m_classBox, {});
    });
    connect(m_sessionBox, &QComboBox::activated, this, [this](int index) {
        m_session = m_sessionBox->itemText(index);
        setFieldMessage(m_sessionBox, {});
    });
    connect(m_termBox, &QComboBox::activated, this, [this](int index) {
        m_term = m_termBox->itemText(index);
        setFieldMessage(m_termBox, {});
    });
    scopeColumn->addLayout(scopeRow);
    body->addSection(scope);

    // Statement rows.
    auto* rowsCard = new QWidget();
    m_addRow = new QPushButton(icon(QStringLiteral("add"), kIndigo, 18), QStringLiteral("Add New Skill Rule"));
    connect(m_addRow, &QPushButton::clicked, this, &CreateEarlyYearsTemplatePage::addNewMetricRow);
    QVBoxLayout* rowsCardColumn = actionCard(rowsCard, QStringLiteral("Skill Evaluation Modules & Grading Matrix"), m_addRow, "outlined");
    // Holds the statement cards, in the same order as m_rows; addNewMetricRow appends to both.
    m_rowsColumn = new QVBoxLayout();
    m_rowsColumn->setSpacing(12);
    rowsCardColumn->addLayout(m_rowsColumn);
    auto* publishRow = new QHBoxLayout();
    publishRow->addStretch(1);
    m_publish = new QPushButton(icon(QStringLiteral("cloud_upload"), Qt::white, 18), QStringLiteral("Publish Template Profile"));
    m_publish->setAccessibleName(m_publish->text());
    connect(m_publish, &QPushButton::clicked, this, [this] { submitEarlyYearsTemplateForm(); });
    publishRow->addWidget(m_publish);
    rowsCardColumn->addLayout(publishRow);
    body->addSection(rowsCard);

    // Ledger.
    auto* ledgerCard = new QWidget();
    theme::setLook(ledgerCard, "card");
    auto* ledgerColumn = new QVBoxLayout(ledgerCard);
    ledgerColumn->setContentsMargins(20, 18, 20, 18);
    auto* ledgerTop = new QHBoxLayout();
    auto* ledgerTitles = new QVBoxLayout();
    ledgerTitles->addWidget(heading(QStringLiteral("Active Framework Ledgers")));
    auto* ledgerLine = new QLabel(QStringLiteral("Review, audit, or search global template metrics collections safely."));
    theme::setTextLook(ledgerLine, theme::text::secondary);
    ledgerTitles->addWidget(ledgerLine);
    ledgerTop->addLayout(ledgerTitles, 1);
    m_search = new QLineEdit();
    m_search->setPlaceholderText(QStringLiteral("Search Competency..."));
    m_search->setAccessibleName(QStringLiteral("Search Competency..."));
    m_search->setMinimumWidth(220);
    // The search runs on Return, not on each key. It goes back to page 1 because a narrower result
    // may not have the page that was open.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_page = 1;
        reload();
    });
    // The clear icon empties the field: page 1 again, without the search.
    if (QAction* clear = enableClearIcon(m_search))
        connect(clear, &QAction::triggered, this, [this] {
            m_page = 1;
            reload();
        });
    ledgerTop->addWidget(m_search);
    m_filter = new QComboBox();
    m_filter->setMinimumWidth(180);
    // Entry 0 is "All Subjects", added first by drawSubjects, so an index of 0 or less means no
    // filter. Other entries carry the subject id as item data.
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        const QString id = m_filter->itemData(index).toString();
        m_filterSubject = index <= 0 ? std::nullopt : std::optional<QString>(id);
        m_page = 1;
        reload();
    });
    ledgerTop->addWidget(labelledField(QStringLiteral("Filter By Subject"), m_filter));
    ledgerColumn->addLayout(ledgerTop);
    m_empty = new QLabel(QStringLiteral("No templates match the chosen search or filter criteria."));
    m_empty->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_empty, theme::text::empty);
    ledgerColumn->addWidget(m_empty);
    m_table = new RegistryTableView();
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Domain Area"), QStringLiteral("Linked Subject"),
                                        QStringLiteral("Competency Statement Metric"), QStringLiteral("Class Scope Context"),
                                        QStringLiteral("Action Controls")});
    m_table->setAccessibleName(QStringLiteral("Active Framework Ledgers"));
    theme::setLook(m_table, "register");
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(true);
    m_table->setItemDelegateForColumn(2, new LineClampDelegate(2, m_table));
    // drawLedger uses the same 56 to work out the table's height; the two values must change
    // together or rows are cut off or followed by a gap.
    m_table->verticalHeader()->setDefaultSectionSize(56);
    // The table is made as tall as its rows, so it needs no scroll bar of its own.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The weights add up to 11, so the statement column's 4.4 is 40 percent of the total.
    keepColumnShares(m_table, {1.8, 1.8, 4.4, 1.4, 1.6});
    // The header items exist only after setHorizontalHeaderLabels has created them; before that
    // call horizontalHeaderItem would return null.
    for (int c : {0, 1, 2})
        m_table->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ledgerColumn->addWidget(m_table);
    m_pager = new PrevNextPager();
    m_pager->setLabels(QStringLiteral("Previous"), QStringLiteral("Next"));
    connect(m_pager, &PrevNextPager::pageRequested, this, [this](int page) {
        m_page = page;
        reload();
    });
    ledgerColumn->addWidget(m_pager);
    body->addSection(ledgerCard, 1);

    // Must come before the first reload: applyFrame uses m_frame without a null check, and a load
    // calls it at once.
    m_frame = StaffScaffold::installOn(this, body, QStringLiteral("Initialize Assessment Template"), [this] { reload(); }, false);

    drawLedger();
    reload();
}

CreateEarlyYearsTemplatePage::~CreateEarlyYearsTemplatePage() = default;

// Starts the load and returns without waiting for it; a QCoro task runs on when its handle is
// dropped. With clampPage set, a page that has become empty past the end is replaced by the last
// one, which is what deleting and copying ask for.
void CreateEarlyYearsTemplatePage::reload(bool clampPage)
{
    fetchTemplateRequiredContext(clampPage);
}

// ---- load --------------------------------------------------------------------------------

QCoro::Task<void> CreateEarlyYearsTemplatePage::fetchTemplateRequiredContext(bool clampPage)
{
    // The page can be closed while a request runs. The pointer lives in the coroutine and is
    // tested after each wait, before any member is touched.
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    // Lets only the newest load draw. If load 7 is waiting when a search starts load 8, load 7
    // wakes up, finds 8 in m_loadSerial and ends without touching the result or the loading state,
    // which now belong to load 8.
    const quint64 serial = ++m_loadSerial;
    m_loading = true;
    m_error.clear();
    applyFrame();
    QCoro::Task<bool> sessionCheck = EarlyYearsService::hasSession();
    const bool ready = co_await std::move(sessionCheck);
    if (!Navigator::isMounted(self) || serial != m_loadSerial)
        co_return;
    if (!ready) {
        m_error = PortalDashboard::sessionExpiredMessage();
        m_loading = false;
        applyFrame();
        co_return;
    }
    // Read after the session check, so a change made during it still goes out. The search text
    // comes straight from the field: text typed but not yet confirmed with Return is also used
    // when, for example, the pager starts the load.
    const int page = m_page;
    const QString search = m_search->text();
    const std::optional<QString> filter = m_filterSubject;
    QCoro::Task<ApiReply> classes = EarlyYearsService::fetchClasses();
    QCoro::Task<ApiReply> subjectLookup = lookups::fetchLoginStaffSubjects(HeaderStyle::JsonFirst);
    QCoro::Task<ApiReply> subjects = EarlyYearsService::requireJson(std::move(subjectLookup));
    QCoro::Task<ApiReply> ledger = EarlyYearsService::fetchTemplatePage(page, kPageSize, search, filter);
    // QCoro tasks start when they are created, so the three requests already run side by side and
    // this waits for the last one. Each result is a reply or an error, so one failed request does
    // not throw away the other two.
    auto all = whenAll(std::move(classes), std::move(subjects), std::move(ledger));
    auto [classReply, subjectReply, ledgerReply] = co_await std::move(all);
    if (!Navigator::isMounted(self) || serial != m_loadSerial)
        co_return;

    // Holds one message for up to three failures. A class error replaces whatever is there, while
    // subject and ledger errors are taken only if nothing is set yet: with subjects and ledger
    // both failing, the subject error is shown.
    QString failure;
    // A reply of another shape than an object cannot be read: it fails like one that is no JSON.
    const auto unreadable = [](const auto& r) { return r.ok() && !r.value().body.is_object(); };
    if (unreadable(classReply) || unreadable(subjectReply) || unreadable(ledgerReply))
        failure = QStringLiteral("a reply is not a JSON object");
    if (classReply.ok()) {
        // A reply that arrived but reports no success leaves the earlier class list and box as
        // they are. The subject and ledger branches follow the same rule.
        if (EarlyYearsService::succeeded(classReply.value())) {
            m_classes = lookups::classOptions(classReply.value().body);
            drawClasses();
        }
    } else {
        failure = classReply.errorText();
    }
    if (subjectReply.ok()) {
        if (subjectReply.value().succeeded()) {
            m_subjects = lookups::subjectOptions(subjectReply.value().body);
            drawSubjects();
        }
    } else if (failure.isEmpty()) {
        failure = subjectReply.errorText();
    }
    bool pastLastPage = false;
    if (ledgerReply.ok()) {
        const ApiReply& reply = ledgerReply.value();
        if (EarlyYearsService::succeeded(reply)) {
            // The old page is dropped only once a good reply is there, so a failed load keeps the
            // rows on screen. Entries that are not objects are left out because drawLedger looks
            // up keys in each row.
            m_ledger = Json::array();
            for (const Json& row : json::array(reply.body, "data"))
                if (row.is_object())
                    m_ledger.push_back(row);
            // Without pagination in the reply the earlier page count stays.
            if (json::has(reply.body, "pagination")) {
                const qint64 total = json::integer(json::object(reply.body, "pagination"), "total_pages", 1);
                // Bounded as a 64-bit value before the cast, so a huge number cannot overflow int:
                // 0 becomes 1, and 5000000000 becomes 1000000. At least one page keeps "Page 1 of
                // 1" meaningful for an empty ledger.
                m_totalPages = int(qBound(qint64(1), total, qint64(1000000)));
            }
            // True after the last row of the last page has gone: on page 3 the reply is empty and
            // total_pages is now 2, so page 2 has to be loaded instead.
            pastLastPage = clampPage && m_ledger.empty() && m_page > m_totalPages;
        }
    } else if (failure.isEmpty()) {
        failure = ledgerReply.errorText();
    }
    // Gives the form its first statement row, also when a request failed. It comes after
    // drawSubjects, so the new row's subject box is filled from the list just loaded.
    if (m_rows.isEmpty())
        addNewMetricRow();
    if (!failure.isEmpty()) {
        log::exception(QStringLiteral("Loading the early-years templates"), failure);
        m_error = QStringLiteral("Error syncing template records from live ledger: ") + failure;
    }
    drawLedger();
    // The second load runs without clampPage, so it cannot lead to a third. m_loading stays true
    // on this path, because the new load has taken it over and will clear it.
    if (pastLastPage) {
        m_page = m_totalPages;
        reload();
        co_return;
    }
    m_loading = false;
    applyFrame();
}

// False means either that the page is gone or that the session has ended; only in the second case
// is the message put on the frame. Callers can stop on false without telling the two apart, and
// after true the page was still mounted.
QCoro::Task<bool> CreateEarlyYearsTemplatePage::sessionOrExpire()
{
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    QCoro::Task<bool> sessionCheck = EarlyYearsService::hasSession();
    const bool ready = co_await std::move(sessionCheck);
    if (!Navigator::isMounted(self))
        co_return false;
    if (!ready) {
        m_error = PortalDashboard::sessionExpiredMessage();
        applyFrame();
    }
    co_return ready;
}

// ---- statement rows ----------------------------------------------------------------------

void CreateEarlyYearsTemplatePage::fillSubjectBox(QComboBox* box) const
{
    // Refills a box without losing the choice. The id is remembered, not the index, because the
    // new list may be ordered differently: with "12" chosen and ids 9 and 12 loaded, findData
    // gives 1. An id that is no longer listed gives -1, which is an unlinked row.
    const QString current = box->currentData().toString();
    const bool had = box->currentIndex() >= 0;
    box->clear();
    for (const SubjectOption& option : m_subjects)
        box->addItem(option.nameOr(QString()), option.id.value_or(QString()));
    box->setCurrentIndex(had ? box->findData(current) : -1);
}

// Makes the widgets of one statement and records them in m_rows, from which validation and
// publishing later read. The rating words are stored in the row as well as drawn as chips, and it
// is the stored list that is sent.
void CreateEarlyYearsTemplatePage::addNewMetricRow()
{
    MetricRow row;
    row.gradingOptions = EarlyYearsService::defaultGradingOptions();
    row.card = new QWidget();
    theme::setLook(row.card, "inset");
    auto* column = new QVBoxLayout(row.card);
    column->setContentsMargins(14, 12, 14, 12);
    auto* fields = new QHBoxLayout();
    row.area = new QComboBox();
    row.area->addItems(EarlyYearsService::learningAreas());
    row.subject = new QComboBox();
    fillSubjectBox(row.subject);
    row.topic = new QLineEdit();
    fields->addWidget(labelledField(QStringLiteral("Learning Domain"), row.area), 2);
    fields->addWidget(labelledField(QStringLiteral("Link Subject (Optional)"), row.subject), 2);
    fields->addWidget(labelledField(QStringLiteral("Target Assessment Topic Statement *"), row.topic), 4);
    QPushButton* remove = iconButton(QStringLiteral("delete"), kErrorRed, QStringLiteral("Remove Skill Rule"));
    QWidget* card = row.card;
    // Looks the row up by its card at the time of the click, because indexes shift: after row 0 of
    // three is removed, the last row has index 1 and no longer 2.
    connect(remove, &QPushButton::clicked, this, [this, card] {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).card == card)
                removeMetricRow(i);
    });
    fields->addWidget(remove, 0, Qt::AlignBottom);
    column->addLayout(fields);
    auto* chips = new QHBoxLayout();
    auto* caption = new QLabel(QStringLiteral("Grading Scale Metrics: "));
    theme::setTextLook(caption, theme::text::label);
    chips->addWidget(caption);
    for (const QString& option : row.gradingOptions)
        chips->addWidget(chip(option));
    chips->addStretch(1);
    column->addLayout(chips);
    m_rowsColumn->addWidget(row.card);
    m_rows.append(row);
}

void CreateEarlyYearsTemplatePage::removeMetricRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // The form keeps at least one row, so the last one is refused with a message instead of being
    // removed.
    if (m_rows.size() <= 1) {
        toast(QStringLiteral("Your template profile requires at least one assessment row."), true);
        return;
    }
    // The click comes from a button inside this card, so deleting the card at once would destroy
    // the sender during its own signal. deleteLater waits for the event loop, and hide takes the
    // card out of sight meanwhile.
    MetricRow row = m_rows.takeAt(index);
    row.card->deleteLater();
    row.card->hide();
}

// ---- publish -----------------------------------------------------------------------------

bool CreateEarlyYearsTemplatePage::validateForm()
{
    // Goes through all fields instead of stopping at the first gap, so each empty one gets its
    // message in one pass. Filled fields get an empty message, which clears an earlier one.
    bool valid = true;
    for (QComboBox* box : {m_classBox, m_sessionBox, m_termBox}) {
        const bool empty = box->currentIndex() < 0;
        setFieldMessage(box, empty ? QStringLiteral("Required field") : QString());
        valid = valid && !empty;
    }
    for (const MetricRow& row : m_rows) {
        // Trimmed as in the publish code, so a statement of spaces alone counts as missing.
        const bool empty = row.topic->text().trimmed().isEmpty();
        setFieldMessage(row.topic, empty ? QStringLiteral("Competency text description required") : QString());
        valid = valid && !empty;
    }
    return valid;
}

QCoro::Task<void> CreateEarlyYearsTemplatePage::submitEarlyYearsTemplateForm()
{
    if (m_publishing) // a press while one runs (its session check included) sends nothing
        co_return;
    if (!validateForm())
        co_return;
    // validateForm looks at the boxes; this looks at the stored values, which are dereferenced
    // further down and must not be empty there.
    if (!m_classId || !m_session || !m_term) {
        toast(QStringLiteral("Please ensure all structural drop-down filters are mapped."), true);
        co_return;
    }
    // What was on the form at the press is what goes out, whatever changes during the
    // session check.
    Json metrics = Json::array();
    for (const MetricRow& row : m_rows) {
        Json metric = Json::object();
        // The link is optional: a box without a selection sends null, and a chosen id goes through
        // integerOrNull.
        metric["subject_id"] = row.subject->currentIndex() < 0
                                   ? Json(nullptr)
                                   : EarlyYearsService::integerOrNull(row.subject->currentData().toString());
        metric["learning_area"] = json::toStd(row.area->currentText());
        metric["topic_metric"] = json::toStd(row.topic->text().trimmed());
        Json options = Json::array();
        for (const QString& option : row.gradingOptions)
            options.push_back(json::toStd(option));
        metric["grading_options"] = std::move(options);
        metrics.push_back(std::move(metric));
    }
    Json body = Json::object();
    body["school_id"] = Session::schoolId();
    const Json classId = EarlyYearsService::integerOrNull(*m_classId);
    // An id that integerOrNull turns into null is not lost but sent as its original text, so an id
    // such as "A12" would stay "A12".
    body["class_id"] = classId.is_null() ? Json(json::toStd(*m_classId)) : classId;
    body["session"] = json::toStd(*m_session);
    body["term"] = json::toStd(*m_term);
    body["staff_id"] = Session::staffId();
    body["metrics"] = std::move(metrics);
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    // Set before the first wait. Up to here the code runs without a break, so a second press
    // cannot get in between the check at the top and this line.
    m_publishing = true;
    QCoro::Task<bool> sessionCheck = sessionOrExpire();
    const bool sessionReady = co_await std::move(sessionCheck);
    if (!sessionReady) {
        // sessionOrExpire also returns false when the page was destroyed, so the flag may be
        // cleared only if the page still exists. Left set on a living page, it would block every
        // later publish.
        if (self)
            m_publishing = false;
        co_return;
    }

    QCoro::Task<bool> write = sendWrite(EarlyYearsService::createTemplate(std::move(body)),
                                        {.action = QStringLiteral("Publishing early-years statements"),
                                         .saved = QStringLiteral("Template framework metrics compiled successfully."),
                                         .refused = QStringLiteral("Failed to save framework ledger entry."),
                                         .failed = QStringLiteral("Network cluster dropped modification connection stream."),
                                         .created = true});
    const bool saved = co_await std::move(write);
    if (!Navigator::isMounted(self))
        co_return;
    // Cleared before the result is looked at, so a refused publish can be tried again. The form
    // keeps its contents in that case.
    m_publishing = false;
    if (!saved)
        co_return;
    // Only the class is cleared; session and term stay chosen for the next class. Value and box
    // are reset together, because validation reads the box and sending reads the value.
    m_classId.reset();
    m_classBox->setCurrentIndex(-1);
    // Empties the list directly, since removeMetricRow would refuse the last row. The fresh row
    // added below restores the minimum of one.
    while (!m_rows.isEmpty()) {
        MetricRow row = m_rows.takeLast();
        row.card->hide();
        row.card->deleteLater();
    }
    m_page = 1;
    addNewMetricRow();
    reload();
}

// ---- view, edit, delete ------------------------------------------------------------------

ModalDialog* CreateEarlyYearsTemplatePage::viewTemplateDetailsModal(const Json& row)
{
    // Shows the record it was given and sends no request. The dialog is opened without waiting, so
    // the caller gets the pointer while it is still on screen.
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Metric Inspection"), .width = 460});
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* close = new QToolButton();
    close->setIcon(icon(QStringLiteral("close"), theme::material::grey700, 20));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    QPointer<ModalDialog> guard(dialog);
    connect(close, &QToolButton::clicked, dialog, [guard] {
        if (guard)
            guard->done(ModalDialog::Rejected);
    });
    column->addWidget(close, 0, Qt::AlignRight);
    // Adds one caption and value pair below the previous ones, so the order of the calls is the
    // order on screen. Plain text format keeps markup in a stored value visible as typed.
    auto inspectionRow = [column](const QString& label, const QString& value) {
        auto* caption = new QLabel(label.toUpper());
        theme::setTextLook(caption, kCaption);
        auto* text = new QLabel(value);
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        column->addWidget(caption);
        column->addWidget(text);
    };
    inspectionRow(QStringLiteral("Learning Domain"), textOr(row, "learning_area", QStringLiteral("General")));
    inspectionRow(QStringLiteral("Linked Subject"),
                  textOr(row, "subject_name", QStringLiteral("General Core Assessment (No Link)")));
    inspectionRow(QStringLiteral("Target Statement"), textOr(row, "topic_metric", QString()));
    // The three values go into one arg call, which replaces all markers in a single pass: a "%2"
    // inside a class name is not taken for the session's place.
    inspectionRow(QStringLiteral("Assigned Context"),
                  QStringLiteral("Class: %1\nSession: %2\nTerm: %3")
                      .arg(textOr(row, "class_name", QStringLiteral("N/A")), textOr(row, "session", QString()),
                           textOr(row, "term", QString())));
    auto* scaleCaption = new QLabel(QStringLiteral("GRADING METRIC OPTIONS SCALE"));
    theme::setTextLook(scaleCaption, kCaption);
    column->addWidget(scaleCaption);
    auto* chips = new QWidget();
    // The number of rating words varies by record, so the chips wrap onto further rows instead of
    // widening the dialog.
    auto* wrap = new WrapLayout(chips, 8, 8);
    for (const QString& option : gradingOptionsOf(row))
        wrap->addWidget(chip(option));
    column->addWidget(chips);
    dialog->setContent(content);
    dialog->open();
    return dialog;
}

FormDialog* CreateEarlyYearsTemplatePage::showEditTemplateRowModal(const Json& row)
{
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);

    // A stored value no option holds stands as an extra first entry and goes back unchanged.
    auto* area = new QComboBox();
    const QStringList areas = EarlyYearsService::learningAreas();
    const std::optional<QString> storedArea = json::optionalText(row, "learning_area");
    if (storedArea && !areas.contains(*storedArea))
        area->addItem(*storedArea);
    area->addItems(areas);
    // The exact stored text is selected; it is certain to be found, as it was added above when
    // missing. A record without an area starts on the first learning area, so that list must not
    // be empty.
    area->setCurrentIndex(storedArea ? area->findText(*storedArea) : area->findText(areas.first()));
    column->addWidget(labelledField(QStringLiteral("Learning Area Domain"), area));

    auto* subject = new QComboBox();
    const Json* storedSubject = json::find(row, "subject_id");
    // An absent subject_id and a null one both mean no link. For a link, the id is compared as
    // text, so a stored number 42 matches the option id "42".
    const bool linked = storedSubject && !storedSubject->is_null();
    const QString storedId = linked ? json::textForm(*storedSubject) : QString();
    // Becomes false only for a link that is not in the loaded subjects. With id 42 missing from
    // the list, an extra entry is put first that shows the stored subject name, or "42" without
    // one, and carries "42" as its data.
    bool known = !linked;
    for (const SubjectOption& option : m_subjects)
        known = known || option.id.value_or(QString()) == storedId;
    if (!known)
        subject->addItem(json::optionalText(row, "subject_name").value_or(storedId), storedId);
    // The invalid QVariant marks "no subject". The save action tests isValid(), so an empty id and
    // no link remain two different things.
    subject->addItem(QStringLiteral("General Core (None)"), QVariant());
    for (const SubjectOption& option : m_subjects)
        subject->addItem(option.nameOr(QString()), option.id.value_or(QString()));
    subject->setCurrentIndex(linked ? subject->findData(storedId) : subject->findText(QStringLiteral("General Core (None)")));
    column->addWidget(labelledField(QStringLiteral("Link Subject Module"), subject));

    auto* topic = new QPlainTextEdit(json::optionalText(row, "topic_metric").value_or(QString()));
    // Room for three lines of text plus 16 pixels: with a line spacing of 18 that is 3 * 18 + 16 =
    // 70.
    topic->setFixedHeight(topic->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(labelledField(QStringLiteral("Competency Statement Criteria *"), topic));

    auto* dialog = new FormDialog(this, {.title = QStringLiteral("Modify Ledger Entry Metric"), .saveText = QStringLiteral("Save Changes")},
                                  form);
    // Id and rating words are copied now, because row is a reference that may not last until the
    // dialog is saved.
    const Json id = row.contains("id") ? row["id"] : Json(nullptr);
    // The stored rating words go back as they are; a row without them sends null.
    const Json options = row.contains("grading_options") ? row["grading_options"] : Json(nullptr);
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    // The field pointers are read only before the first wait, while the dialog's form is there;
    // the request body is complete before saveEditedRow starts. The returned bool tells the dialog
    // whether the save went through.
    dialog->setSaveAction([self, area, subject, topic, id, options]() -> QCoro::Task<bool> {
        const QString text = topic->toPlainText().trimmed();
        setFieldMessage(topic, text.isEmpty() ? QStringLiteral("Field criteria is required") : QString());
        if (text.isEmpty() || !self)
            co_return false;
        Json body = Json::object();
        body["id"] = id;
        body["learning_area"] = json::toStd(area->currentText());
        const QVariant chosen = subject->currentData();
        // A chosen subject goes out as text here, while publishing sends it through integerOrNull.
        body["subject_id"] = chosen.isValid() ? Json(json::toStd(chosen.toString())) : Json(nullptr);
        body["topic_metric"] = json::toStd(text);
        body["grading_options"] = options;
        QCoro::Task<bool> save = self->saveEditedRow(std::move(body));
        co_return co_await std::move(save);
    });
    dialog->open();
    return dialog;
}

// Checks the session, sends the change and reloads the ledger on success. It runs without the
// processing veil, and its result is handed back to the edit dialog. The page number stays as it
// is.
QCoro::Task<bool> CreateEarlyYearsTemplatePage::saveEditedRow(Json body)
{
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    QCoro::Task<bool> sessionCheck = sessionOrExpire();
    const bool sessionReady = co_await std::move(sessionCheck);
    if (!sessionReady)
        co_return false;
    QCoro::Task<bool> write = sendWrite(EarlyYearsService::updateTemplateDetail(std::move(body)),
                                        {.action = QStringLiteral("Editing an early-years statement"),
                                         .saved = QStringLiteral("Metric mutation saved cleanly."),
                                         .refused = QStringLiteral("Mutation failed to write."),
                                         .failed = QStringLiteral("Network operation dropped connection stream."),
                                         .veil = false});
    const bool saved = co_await std::move(write);
    if (saved)
        reload();
    co_return saved;
}

// The id is taken by value because the coroutine waits for the dialog and the requests; a
// reference could be gone by then.
QCoro::Task<void> CreateEarlyYearsTemplatePage::confirmPurgeRowRecordDialog(QString id)
{
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Purge Metric Record?"), .width = 440});
    dialog->setMessage(QStringLiteral("This action will permanently delete this specific competency mapping statement from "
                                      "the database layout. This action cannot be undone."));
    dialog->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected);
    dialog->addButton(QStringLiteral("Purge Entry"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
    // Waits for the answer without blocking the event loop, so the page can be closed meanwhile.
    // That is why the answer and the page are both checked afterwards.
    QCoro::Task<int> waiting = dialog->exec();
    const int answer = co_await std::move(waiting);
    if (answer != ModalDialog::Accepted || !Navigator::isMounted(self))
        co_return;
    QCoro::Task<bool> sessionCheck = sessionOrExpire();
    const bool sessionReady = co_await std::move(sessionCheck);
    if (!sessionReady)
        co_return;
    QCoro::Task<bool> write = sendWrite(EarlyYearsService::deleteTemplateDetail(id),
                                        {.action = QStringLiteral("Deleting an early-years statement"),
                                         .saved = QStringLiteral("Metric purged from ledger successfully."),
                                         .refused = QStringLiteral("Purge sequence rejected by database server."),
                                         .failed = QStringLiteral("Failed to verify remote delete block operations execution.")});
    const bool purged = co_await std::move(write);
    // The deleted row may have been the only one on the last page, so the load may step back to
    // the page that is now last.
    if (purged)
        reload(true);
}

// ---- copy --------------------------------------------------------------------------------

QCoro::Task<void> CreateEarlyYearsTemplatePage::openCopyTemplateDialog()
{
    // The scope boxes at the top of the page name the source of the copy; the dialog asks only for
    // the destination.
    if (!m_classId || !m_session || !m_term) {
        toast(QStringLiteral("Select a Class, Session, and Term first to specify your copy source context."), true);
        co_return;
    }
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    QCoro::Task<bool> sessionCheck = sessionOrExpire();
    const bool sessionReady = co_await std::move(sessionCheck);
    // A second press during the session check, or another page or dialog opened meanwhile:
    // one copy dialog, and only over this page.
    if (!sessionReady || !ModalDialog::mayOpenOver(self))
        co_return;
    // A copy of the source class for the request below, since a load finishing meanwhile can reset
    // m_classId.
    const QString sourceClass = *m_classId;
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Clone Configuration Structure"), .width = 500});
    QPointer<ModalDialog> guard(dialog);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* close = new QToolButton();
    close->setIcon(icon(QStringLiteral("close"), theme::material::grey700, 20));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, dialog, [guard] {
        if (guard)
            guard->done(ModalDialog::Rejected);
    });
    column->addWidget(close, 0, Qt::AlignRight);
    auto* spinner = new Spinner(28, kIndigo);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    auto* error = new QLabel();
    error->setWordWrap(true);
    error->setTextFormat(Qt::PlainText);
    theme::setTextLook(error, theme::TextLook{kErrorRed});
    error->hide();
    column->addWidget(error);
    auto* chooser = new QWidget();
    auto* chooserColumn = new QVBoxLayout(chooser);
    chooserColumn->setContentsMargins(0, 0, 0, 0);
    auto* explain = new QLabel(QStringLiteral("This replicates all current metrics mapped for your active session context "
                                              "(%1 - %2) over into another stream cohort.")
                                   .arg(*m_session, *m_term));
    explain->setWordWrap(true);
    auto* warning = new QLabel(QStringLiteral("⚠️ WARNING: This will overwrite any existing evaluation templates setup at the "
                                              "target class for this specific term/session."));
    warning->setWordWrap(true);
    theme::setTextLook(warning, theme::TextLook{kErrorRed, 12, 600});
    auto* destination = new QComboBox();
    destination->setCurrentIndex(-1);
    chooserColumn->addWidget(explain);
    chooserColumn->addWidget(warning);
    chooserColumn->addWidget(labelledField(QStringLiteral("Select Destination Class Stream *"), destination));
    chooser->hide();
    column->addWidget(chooser);
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected);
    QPushButton* execute = dialog->addButton(QStringLiteral("Execute Clone Overwrite"), ModalDialog::Accepted,
                                             ModalDialog::ButtonStyle::Filled);
    // Enabled only by a choice in the destination box. While the list is loading, and after an
    // error, the copy cannot be started.
    execute->setEnabled(false);
    // Shared between the handler and this coroutine, so the choice outlives the combo box, which
    // belongs to the dialog. It is renewed with each choice and therefore holds the last one when
    // the dialog is accepted.
    auto chosenTarget = std::make_shared<QString>();
    connect(destination, &QComboBox::activated, execute, [execute, destination, chosenTarget] {
        execute->setEnabled(destination->currentIndex() >= 0);
        *chosenTarget = destination->currentData().toString();
    });
    // Opened before the request so that the spinner is seen while the classes load; the answer is
    // awaited further down.
    dialog->open();

    // The destinations: the classes of the source class's section.
    QString errorText;
    QList<ClassOption> targets;
    // Awaited on its own, a failed request arrives as an exception and not as a result to be
    // tested. It is turned into a text here, so that failure and refusal share the error label
    // below.
    try {
        QCoro::Task<ApiReply> request = lookups::fetchSectionSiblingClasses(sourceClass, HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        if (reply.succeeded())
            targets = lookups::classOptions(reply.body);
        else
            errorText = reply.message(QStringLiteral("Failed fetching section mappings."));
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Loading the sibling classes"), QString::fromUtf8(e.what()));
        errorText = QStringLiteral("Network error while parsing classes.");
    }
    // The dialog or the page may have gone during the request. Spinner, label and combo box belong
    // to the dialog, so none of them may be touched before this check.
    if (!guard || !Navigator::isMounted(self))
        co_return;
    spinner->hide();
    // On an error the chooser stays hidden, which leaves Cancel and the close icon as the buttons
    // that can be used.
    if (!errorText.isEmpty()) {
        error->setText(errorText);
        error->show();
    } else {
        for (const ClassOption& option : targets)
            destination->addItem(option.nameOr(QString()), option.id.value_or(QString()));
        // Adding the first item selected it; without this reset the box would show a destination
        // while the execute button is still disabled.
        destination->setCurrentIndex(-1);
        chooser->show();
    }
    QCoro::Task<int> waiting = dialog->exec();
    const int answer = co_await std::move(waiting);
    if (answer != ModalDialog::Accepted || !Navigator::isMounted(self))
        co_return;
    // The dialog has closed: the choice was read when "Execute Clone Overwrite" was pressed.
    QCoro::Task<void> cloning = executeTemplateCloningTransaction(*chosenTarget);
    co_await std::move(cloning);
}

QCoro::Task<void> CreateEarlyYearsTemplatePage::executeTemplateCloningTransaction(QString targetClassId)
{
    // Checked again because time has passed since the dialog was requested: a load finishing
    // meanwhile resets m_classId when its class is no longer listed, and the values are
    // dereferenced below.
    if (!m_classId || !m_session || !m_term)
        co_return;
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    Json body = Json::object();
    body["school_id"] = Session::schoolId();
    body["source_class_id"] = json::toStd(*m_classId);
    body["target_class_id"] = json::toStd(targetClassId);
    body["session"] = json::toStd(*m_session);
    body["term"] = json::toStd(*m_term);
    body["staff_id"] = Session::staffId();
    QCoro::Task<bool> write = sendWrite(EarlyYearsService::copyTemplate(std::move(body)),
                                        {.action = QStringLiteral("Copying early-years statements"),
                                         .saved = QStringLiteral("Template framework layout mapped and updated at destination cleanly."),
                                         .refused = QStringLiteral("Cloning replication parameters rejected."),
                                         .failed = QStringLiteral("Replication execution connection pipeline dropped.")});
    const bool copied = co_await std::move(write);
    // The copy may change what the current page number stands for, so this load may also move back
    // to the last page.
    if (copied)
        reload(true);
}

// The common path of the create, edit, delete and copy requests: it waits for the reply, shows one
// toast for success, refusal or failure, and returns true only when the reply was accepted and the
// page was still mounted. That is why callers may reload on true without a further check.
QCoro::Task<bool> CreateEarlyYearsTemplatePage::sendWrite(QCoro::Task<ApiReply> request, WriteTexts texts)
{
    QPointer<CreateEarlyYearsTemplatePage> self(this);
    QCoro::Task<ApiReply> pending = std::move(request);
    ++m_busy;
    // The guard is built only when asked for and lives in the coroutine, so leaving by any return
    // or by an exception ends it.
    std::optional<ProcessingGuard> veil;
    if (texts.veil)
        veil.emplace(this);
    bool accepted = false;
    try {
        const ApiReply reply = co_await std::move(pending);
        if (!Navigator::isMounted(self))
            co_return false;
        // texts.created is passed on to the success test; publishing is the one call that sets it.
        accepted = EarlyYearsService::succeeded(reply, texts.created);
        if (accepted)
            toast(texts.saved);
        else
            toast(reply.message(texts.refused), true);
    } catch (const std::exception& e) {
        // Logged before the page is checked, so a failed write leaves a trace even when nobody is
        // there to see the toast.
        log::exception(texts.action, QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return false;
        toast(texts.failed, true);
    }
    --m_busy;
    co_return accepted;
}

// ---- drawing -----------------------------------------------------------------------------

void CreateEarlyYearsTemplatePage::drawClasses()
{
    // Rebuilds the box and selects the chosen class again by its id, since its position may have
    // changed. setCurrentIndex does not fire activated, so the handler of the box stays out of
    // this.
    m_classBox->clear();
    for (const ClassOption& option : m_classes)
        m_classBox->addItem(option.nameOr(QString()), option.id.value_or(QString()));
    m_classBox->setCurrentIndex(m_classId ? m_classBox->findData(*m_classId) : -1);
    // A class that is no longer offered is forgotten as well, so that publishing and copying ask
    // for a new choice instead of using an id that the box does not show.
    if (m_classBox->currentIndex() < 0)
        m_classId.reset();
}

void CreateEarlyYearsTemplatePage::drawSubjects()
{
    // The rows on the form are refilled first, and each keeps its own link as long as that subject
    // is still listed.
    for (const MetricRow& row : m_rows)
        fillSubjectBox(row.subject);
    m_filter->clear();
    // Has to be the first entry, because the handler of the filter takes index 0 for no filter.
    m_filter->addItem(QStringLiteral("All Subjects"), QVariant());
    for (const SubjectOption& option : m_subjects)
        m_filter->addItem(option.nameOr(QString()), option.id.value_or(QString()));
    m_filter->setCurrentIndex(m_filterSubject ? qMax(0, m_filter->findData(*m_filterSubject)) : 0);
}

// Finds a button of a ledger row by its accessible name: "View", "Edit" or "Delete". It returns
// null for a row that does not exist and for any other name.
QPushButton* CreateEarlyYearsTemplatePage::rowAction(int row, const QString& action) const
{
    QWidget* holder = m_table->cellWidget(row, 4);
    if (!holder)
        return nullptr;
    for (QPushButton* b : holder->findChildren<QPushButton*>())
        if (b->accessibleName() == action)
            return b;
    return nullptr;
}

// Draws the whole ledger from m_ledger, m_page and m_totalPages, so it can be called at any time
// after one of them has changed. The constructor calls it once before the first load to show the
// empty state.
void CreateEarlyYearsTemplatePage::drawLedger()
{
    const bool empty = m_ledger.empty();
    m_empty->setVisible(empty);
    m_table->setVisible(!empty);
    // Dropping all rows also removes their items and button widgets, so nothing of the previous
    // page is left.
    m_table->setRowCount(0);
    for (const Json& row : m_ledger) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, 0, new QTableWidgetItem(textOr(row, "learning_area", QStringLiteral("General"))));
        const std::optional<QString> subject = json::optionalText(row, "subject_name");
        auto* subjectItem = new QTableWidgetItem(subject.value_or(QStringLiteral("General (None)")));
        subjectItem->setForeground(subject ? kIndigo : kGrey);
        m_table->setItem(r, 1, subjectItem);
        const QString topic = textOr(row, "topic_metric", QString());
        auto* topicItem = new QTableWidgetItem(topic);
        // The column is clamped to two lines, so the tool tip is where a long statement can be
        // read in full without opening the record.
        topicItem->setToolTip(topic);
        m_table->setItem(r, 2, topicItem);
        auto* scopeItem = new QTableWidgetItem(QStringLiteral("%1\n(%2)").arg(textOr(row, "class_name", QStringLiteral("N/A")),
                                                                              textOr(row, "session", QString())));
        scopeItem->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(r, 3, scopeItem);
        auto* actions = new QWidget();
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->setAlignment(Qt::AlignCenter);
        QPushButton* view = iconButton(QStringLiteral("visibility"), kIndigo, QStringLiteral("View"));
        QPushButton* edit = iconButton(QStringLiteral("edit"), theme::material::orange, QStringLiteral("Edit"));
        QPushButton* del = iconButton(QStringLiteral("delete"), kErrorRed, QStringLiteral("Delete"));
        // The buttons get their own copy of the record, because m_ledger is replaced by the next
        // load while a dialog may still be using the row.
        const Json record = row;
        connect(view, &QPushButton::clicked, this, [this, record] { viewTemplateDetailsModal(record); });
        connect(edit, &QPushButton::clicked, this, [this, record] { showEditTemplateRowModal(record); });
        const QString id = json::optionalText(row, "id").value_or(QString());
        connect(del, &QPushButton::clicked, this, [this, id] { confirmPurgeRowRecordDialog(id); });
        actionRow->addWidget(view);
        actionRow->addWidget(edit);
        actionRow->addWidget(del);
        m_table->setCellWidget(r, 4, actions);
    }
    // Header, 56 for each row and 4 spare: with a header of 30 and ten rows that is 30 + 560 + 4 =
    // 594. Counting at least one row keeps the height sensible for an empty ledger.
    m_table->setFixedHeight(m_table->horizontalHeader()->height() + 56 * qMax(1, m_table->rowCount()) + 4);
    m_pager->setVisible(m_totalPages > 1);
    m_pager->setPages(m_page, m_totalPages);
    m_pager->setInfoText(QStringLiteral("Page %1 of %2").arg(m_page).arg(m_totalPages));
}

// The only place where loading state and error text reach the frame, so it must be called after
// either field changes. An empty m_error is passed on too, which is how a new load takes back the
// previous message.
void CreateEarlyYearsTemplatePage::applyFrame()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

void CreateEarlyYearsTemplatePage::toast(const QString& message, bool error)
{
    // Earlier toasts are removed first, so a new message replaces the old one instead of joining
    // it.
    clearToasts(this);
    showToast(this, message, ToastOptions::withColor(error ? kErrorRed : kIndigo).medium());
}

} // namespace brackenloft
