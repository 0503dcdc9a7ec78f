/*
 * Shows a rating sheet for one subject, session and term: each student of the subject's class gets
 * a block with one line of rating chips per statement. The first load fills the subject box; once
 * all three choices are set, students and statements are fetched together, split into pages,
 * drawn, and then topped up with the saved scores of the visible page. Ratings sit in one map
 * keyed by student id, underscore and statement id, which the score merge, the chips and the save
 * share, while a separate set marks those chosen here and not yet saved. Work resumed after a wait
 * first checks that the page still exists and, for worksheet loads, that no newer load has begun.
 */
#include "modules/teacher/pages/earlyyears/EarlyYearsGradingSheetPage.h"

#include "core/Log.h"
#include "core/lookups/SessionLists.h"
#include "core/lookups/StudentLookup.h"
#include "core/lookups/TeacherLookups.h"
#include "core/Parallel.h"
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/earlyyears/EarlyYearsService.h"
#include "ui/dashboard/PortalDashboard.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/Pager.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/widgets/ColorPill.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/WrapLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kGreen = theme::argb(0xFF10B981);
constexpr QColor kBlue = theme::argb(0xFF3B82F6);
constexpr QColor kOrange = theme::argb(0xFFF97316);
constexpr QColor kRed = theme::argb(0xFFEF4444);
constexpr QColor kSlate = theme::argb(0xFF64748B);
constexpr QColor kGradingSheetErrorRed = theme::argb(0xFFC62828);
constexpr QColor kChipBorder = theme::argb(0xFFCBD5E1);
constexpr QColor kChipText = theme::argb(0xFF475569);
constexpr theme::TextLook kGradingSheetBannerTitle{theme::argb(0xFF0F172A), 22, 800};
constexpr theme::TextLook kStudentName{theme::argb(0xFF0F172A), 14, 700};

} // namespace

// Matches whole words with case, so "Meeting" is blue but "meeting" falls through to slate.
// Statements can bring their own words, and slate is the colour for those not listed here.
QColor EarlyYearsGradingSheetPage::milestoneColor(const QString& word)
{
    if (word == QLatin1String("Exceeding") || word == QLatin1String("Excellent"))
        return kGreen;
    if (word == QLatin1String("Meeting") || word == QLatin1String("Good") || word == QLatin1String("Very Good"))
        return kBlue;
    if (word == QLatin1String("Developing"))
        return kOrange;
    if (word == QLatin1String("Needs Support"))
        return kRed;
    return kSlate;
}

// A statement's own words win, in their stored order. A stored empty list is respected and gives
// that statement no chips; the four default words apply only when the field is missing or null.
QStringList EarlyYearsGradingSheetPage::ratingWords(const Json& statement)
{
    QStringList words;
    for (const Json& option : json::array(statement, "grading_options"))
        words << json::textForm(option);
    // Missing or null: the statement has no words of its own.
    const Json* stored = json::find(statement, "grading_options");
    if (words.isEmpty() && (!stored || stored->is_null()))
        words = {QStringLiteral("Developing"), QStringLiteral("Meeting"), QStringLiteral("Exceeding"),
                 QStringLiteral("Needs Support")};
    return words;
}

// Builds the fixed widgets once. Later changes only refill m_blocks and switch what is visible, so
// the member pointers set here stay valid for the life of the page.
EarlyYearsGradingSheetPage::EarlyYearsGradingSheetPage(QWidget* parent) : QWidget(parent)
{
    auto* body = new RegistryPageBody();
    body->setObjectName(QStringLiteral("EarlyYearsGradingBody"));

    auto* banner = new QWidget();
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Early Years Grading Matrix Worksheet"));
    theme::setTextLook(title, kGradingSheetBannerTitle);
    auto* line = new QLabel(QStringLiteral("Select an assigned subject to instantly pull students, query required metrics "
                                           "profiles, and update marks."));
    line->setWordWrap(true);
    theme::setTextLook(line, theme::text::secondary);
    bannerColumn->addWidget(title);
    bannerColumn->addWidget(line);
    body->addSection(banner);

    auto* choices = new QWidget();
    theme::setLook(choices, "card");
    auto* choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(20, 18, 20, 18);
    m_subjectBox = new QComboBox();
    m_sessionBox = new QComboBox();
    m_termBox = new QComboBox();
    m_sessionBox->addItems(sessions::earlyYearsSessions());
    m_termBox->addItems(sessions::termOptions());
    choiceRow->addWidget(labelledField(QStringLiteral("Select Active Assigned Subject *"), m_subjectBox), 3);
    choiceRow->addWidget(labelledField(QStringLiteral("Session Context *"), m_sessionBox), 2);
    choiceRow->addWidget(labelledField(QStringLiteral("Term *"), m_termBox), 2);
    // A combo box selects its first item as soon as items are added to it. Without this reset the
    // boxes would show a session and a term while m_session and m_term are still empty.
    for (QComboBox* box : {m_subjectBox, m_sessionBox, m_termBox})
        box->setCurrentIndex(-1);
    // The number passed on tells choiceChanged which box spoke: 0 subject, 1 session, 2 term. The
    // activated signal comes from the user's picks and not from setCurrentIndex, so code can move
    // a box without starting a load.
    connect(m_subjectBox, &QComboBox::activated, this, [this](int index) { choiceChanged(0, index); });
    connect(m_sessionBox, &QComboBox::activated, this, [this](int index) { choiceChanged(1, index); });
    connect(m_termBox, &QComboBox::activated, this, [this](int index) { choiceChanged(2, index); });
    body->addSection(choices);

    m_worksheet = new QWidget();
    theme::setLook(m_worksheet, "card");
    m_worksheetColumn = new QVBoxLayout(m_worksheet);
    m_worksheetColumn->setContentsMargins(20, 18, 20, 18);
    m_spinner = new Spinner(32, kGreen);
    // Spinner, text and grid share this column, and drawWorksheet shows exactly one of them at a
    // time.
    m_worksheetColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_worksheetText = new QLabel();
    m_worksheetText->setAlignment(Qt::AlignCenter);
    m_worksheetText->setWordWrap(true);
    theme::setTextLook(m_worksheetText, theme::text::empty);
    m_worksheetColumn->addWidget(m_worksheetText);
    m_grid = new QWidget();
    auto* gridColumn = new QVBoxLayout(m_grid);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout();
    m_gridTitle = new QLabel();
    theme::setTextLook(m_gridTitle, theme::text::cardHeading);
    titleRow->addWidget(m_gridTitle, 1);
    m_save = new QPushButton(icon(QStringLiteral("save"), Qt::white, 18), QStringLiteral("Commit & Save Full Sheet"));
    m_save->setAccessibleName(m_save->text());
    connect(m_save, &QPushButton::clicked, this, [this] { saveWorksheetScoresLedger(); });
    titleRow->addWidget(m_save);
    gridColumn->addLayout(titleRow);
    m_blocks = new QVBoxLayout();
    m_blocks->setSpacing(12);
    gridColumn->addLayout(m_blocks);
    m_pager = new PrevNextPager();
    m_pager->setLabels(QStringLiteral("Previous Students"), QStringLiteral("Next Students"));
    // Turning a page leaves the held ratings alone, so marks chosen on page 1 are still there when
    // page 2 is shown and go out in the same save.
    connect(m_pager, &PrevNextPager::pageRequested, this, [this](int page) {
        m_page = page;
        paginateStudentsWorkspaceSlice();
    });
    gridColumn->addWidget(m_pager);
    m_worksheetColumn->addWidget(m_grid);
    body->addSection(m_worksheet, 1);

    // The frame has to exist before the first fetch, because that fetch starts by pushing the
    // loading state into it through applyFrame.
    m_frame = StaffScaffold::installOn(this, body, QStringLiteral("Early Years Evaluation Processing"), [this] { fetchInitialStaffContext(); }, false);

    // The first fetch fills the subject box but does not draw the worksheet, so this call is what
    // sets the initial visibility of spinner, text and grid.
    drawWorksheet();
    fetchInitialStaffContext();
}

EarlyYearsGradingSheetPage::~EarlyYearsGradingSheetPage() = default;

// Returns an empty string both when nothing is held and when the held word is itself empty;
// callers that must tell the two apart ask m_held.contains as well.
QString EarlyYearsGradingSheetPage::heldRating(const QString& studentId, const QString& statementId) const
{
    return m_held.value(studentId + QLatin1Char('_') + statementId);
}

// Reads one field of the chosen subject record as text. No subject and an absent field both give
// an empty string.
QString EarlyYearsGradingSheetPage::chosenText(const char* key) const
{
    return m_subject ? json::optionalText(*m_subject, key).value_or(QString()) : QString();
}

// A fingerprint of the current choices: the whole subject record as JSON, then session and term,
// joined by bars. A request takes it before waiting and compares it afterwards. The page number is
// left out on purpose of the comparison: scores for a page already left are still valid for this
// sheet.
QString EarlyYearsGradingSheetPage::choiceKey() const
{
    return (m_subject ? json::toQString(m_subject->dump()) : QString()) + QLatin1Char('|') + m_session.value_or(QString())
           + QLatin1Char('|') + m_term.value_or(QString());
}

// ---- first load --------------------------------------------------------------------------

QCoro::Task<void> EarlyYearsGradingSheetPage::fetchInitialStaffContext()
{
    // The page may be destroyed while this coroutine waits. The QPointer turns null at that
    // moment, so the check after each wait can stop before a member is touched.
    QPointer<EarlyYearsGradingSheetPage> self(this);
    m_loading = true;
    m_error.clear();
    applyFrame();
    QCoro::Task<bool> sessionCheck = EarlyYearsService::hasSession();
    const bool ready = co_await std::move(sessionCheck);
    if (!Navigator::isMounted(self))
        co_return;
    if (!ready) {
        m_error = PortalDashboard::sessionExpiredMessage();
    } else {
        try {
            QCoro::Task<ApiReply> lookup = lookups::fetchLoginStaffSubjects(HeaderStyle::JsonFirst);
            QCoro::Task<ApiReply> request = EarlyYearsService::requireJson(std::move(lookup));
            const ApiReply reply = co_await std::move(request);
            if (!Navigator::isMounted(self))
                co_return;
            if (reply.succeeded()) {
                // List and box are cleared and refilled together, and an item that is not an
                // object is skipped in both. That keeps a box index usable as an index into
                // m_subjects. A refused reply does not get here, so the earlier list survives it.
                m_subjects.clear();
                m_subjectBox->clear();
                for (const Json& item : json::array(reply.body, "data")) {
                    if (!item.is_object())
                        continue;
                    m_subjects.append(item);
                    // The two-argument form of arg replaces both markers in one pass, so a subject
                    // name that happens to contain "%2" is not expanded again.
                    m_subjectBox->addItem(QStringLiteral("%1 (%2)").arg(
                        json::optionalText(item, "subject_name").value_or(QString()),
                        json::optionalText(item, "class_name").value_or(QStringLiteral("N/A"))));
                }
                // Finds the earlier choice by comparing whole records, since its position may have
                // changed in the new list. With no match, -1 leaves the box without a selection
                // and undoes the automatic pick of the first item.
                const int at = m_subject ? int(m_subjects.indexOf(*m_subject)) : -1;
                m_subjectBox->setCurrentIndex(at);
            } else {
                m_error = reply.message(QStringLiteral("Failed to sync staff configuration mappings."));
            }
        } catch (const std::exception& e) {
            if (!Navigator::isMounted(self))
                co_return;
            m_error = QStringLiteral("Connection error syncing context parameters: ") + QString::fromUtf8(e.what());
        }
    }
    // Success, refusal, an expired session and a caught exception all meet here, so the frame
    // leaves its loading state in each case. Only a page that has gone skips it.
    m_loading = false;
    applyFrame();
}

// ---- choices -----------------------------------------------------------------------------

QCoro::Task<void> EarlyYearsGradingSheetPage::choiceChanged(int which, int index)
{
    QComboBox* box = which == 0 ? m_subjectBox : which == 1 ? m_sessionBox : m_termBox;
    const std::optional<QString> previousText = which == 1 ? m_session : which == 2 ? m_term : std::nullopt;
    // The old index is worked out from the stored choice, because the box already shows the new
    // item when this runs. It is -1 if nothing was chosen before.
    const int previousIndex = which == 0 ? (m_subject ? int(m_subjects.indexOf(*m_subject)) : -1)
                                         : (previousText ? box->findText(*previousText) : -1);
    // Picking the current item again must do nothing: a reload would throw away the ratings held
    // on the sheet.
    if (index < 0 || index == previousIndex)
        co_return;
    // Only ratings chosen here are worth a question; those read from the backend can be fetched
    // again. The stored choice is still unchanged at this point, so declining needs no more than
    // putting the box back.
    if (!m_unsaved.isEmpty()) {
        QPointer<EarlyYearsGradingSheetPage> self(this);
        auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Discard Unsaved Ratings?"), .width = 420});
        dialog->setMessage(QStringLiteral("Ratings chosen on this sheet are not saved yet. Discard them?"));
        dialog->addButton(QStringLiteral("Keep Editing"), ModalDialog::Rejected);
        dialog->addButton(QStringLiteral("Discard"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
        QCoro::Task<int> waiting = dialog->exec();
        const int answer = co_await std::move(waiting);
        if (!Navigator::isMounted(self))
            co_return;
        if (answer != ModalDialog::Accepted) {
            box->setCurrentIndex(previousIndex);
            co_return;
        }
    }
    if (which == 0) {
        // The index dates from before the dialog, and the subject list may have been refilled
        // while it was open, so the bound is checked at the moment of use.
        if (index >= m_subjects.size())
            co_return;
        m_subject = m_subjects.at(index);
        // Only a new subject goes back to page 1, as it can bring another class. Session and term
        // play no part in the student lookup, so the page is kept for them.
        m_page = 1;
        loadGradingWorksheetMatrix();
    } else {
        (which == 1 ? m_session : m_term) = box->itemText(index);
        if (m_subject)
            loadGradingWorksheetMatrix();
    }
    // The load draws only when all three choices are set; this call covers a choice made before
    // that.
    drawWorksheet();
}

// ---- worksheet ---------------------------------------------------------------------------

QCoro::Task<void> EarlyYearsGradingSheetPage::loadGradingWorksheetMatrix()
{
    // Callers may start a load after any choice; it does nothing until session, term and subject
    // are all present.
    if (!m_session || !m_term || !m_subject)
        co_return;
    QPointer<EarlyYearsGradingSheetPage> self(this);
    // Each load takes a new number, and a resumed load whose number is no longer the current one
    // stops. If load 4 is waiting when the user picks another term, load 5 starts, and the late
    // reply of load 4 is dropped instead of filling the sheet of load 5.
    const quint64 serial = ++m_worksheetSerial;
    // The ids are read before the first wait, since m_subject may be replaced while this coroutine
    // is suspended.
    const QString classId = chosenText("class_id");
    const QString subjectId = chosenText("subject_id");
    m_worksheetLoading = true;
    // Empties the whole sheet, unsaved ratings included, so callers must have had them discarded
    // or saved first. m_pageStudents holds indexes into m_students and has to be cleared with it.
    m_students = Json::array();
    m_statements = Json::array();
    m_pageStudents.clear();
    m_held.clear();
    m_heldOrder.clear();
    m_unsaved.clear();
    drawWorksheet();

    QCoro::Task<bool> sessionCheck = EarlyYearsService::hasSession();
    const bool ready = co_await std::move(sessionCheck);
    if (!Navigator::isMounted(self) || serial != m_worksheetSerial)
        co_return;
    if (!ready) {
        m_worksheetLoading = false;
        m_error = PortalDashboard::sessionExpiredMessage();
        applyFrame();
        drawWorksheet();
        co_return;
    }
    QCoro::Task<ApiReply> studentLookup = lookups::fetchStudentsOfClass(classId, HeaderStyle::JsonFirst);
    QCoro::Task<ApiReply> students = EarlyYearsService::requireJson(std::move(studentLookup));
    QCoro::Task<ApiReply> statements = EarlyYearsService::fetchSubjectStatements(subjectId);
    // Both lookups are awaited together, and each result carries its own error, so a failure of
    // one does not lose the answer of the other.
    auto both = whenAll(std::move(students), std::move(statements));
    auto [studentReply, statementReply] = co_await std::move(both);
    if (!Navigator::isMounted(self) || serial != m_worksheetSerial)
        co_return;
    // Two levels are tested: ok() says that a reply arrived, succeeded() that the backend accepted
    // it. A refused reply just leaves its list empty, and the worksheet then shows the text for
    // that case.
    if (studentReply.ok() && studentReply.value().succeeded())
        for (const Json& s : json::array(studentReply.value().body, "data"))
            if (s.is_object())
                m_students.push_back(s);
    if (statementReply.ok() && EarlyYearsService::succeeded(statementReply.value()))
        for (const Json& s : json::array(statementReply.value().body, "data"))
            if (s.is_object())
                m_statements.push_back(s);
    // Only a request that brought no reply raises the toast. If both failed, the students' error
    // is the one logged.
    if (!studentReply.ok() || !statementReply.ok()) {
        log::exception(QStringLiteral("Loading the rating worksheet"),
                       studentReply.ok() ? statementReply.errorText() : studentReply.errorText());
        toast(QStringLiteral("Error processing data layout synchronization."), true);
    }
    m_worksheetLoading = false;
    paginateStudentsWorkspaceSlice();
}

// Rounds the page count up: with a page size of 10, 23 students give (23 + 9) / 10 = 3 pages, and
// page 3 holds indexes 20 to 22. The requested page is clamped because a reload may return fewer
// students. With no students there is one page and an empty slice.
void EarlyYearsGradingSheetPage::paginateStudentsWorkspaceSlice()
{
    m_pageStudents.clear();
    const int count = int(m_students.size());
    if (count == 0) {
        m_totalPages = 1;
    } else {
        m_totalPages = (count + kPageSize - 1) / kPageSize;
        m_page = qBound(1, m_page, m_totalPages);
        for (int i = (m_page - 1) * kPageSize; i < qMin(m_page * kPageSize, count); ++i)
            m_pageStudents << i;
    }
    // Draws before asking for scores, so the students appear at once and their saved ratings
    // follow when the reply comes.
    drawWorksheet();
    fetchSavedScoresForActiveSlice();
}

QCoro::Task<void> EarlyYearsGradingSheetPage::fetchSavedScoresForActiveSlice()
{
    if (m_pageStudents.isEmpty() || !m_subject || !m_session || !m_term)
        co_return;
    QPointer<EarlyYearsGradingSheetPage> self(this);
    // Choice and load number are both noted before the wait, to be compared with the current ones
    // when the reply arrives.
    const QString choice = choiceKey();
    const quint64 serial = m_worksheetSerial;
    // Asks only for the students of the visible page, as one comma-separated list; other pages ask
    // when they are opened.
    QStringList ids;
    for (int i : m_pageStudents)
        ids << json::optionalText(m_students[size_t(i)], "student_id").value_or(QString());
    try {
        QCoro::Task<ApiReply> request =
            EarlyYearsService::fetchScores(chosenText("subject_id"), *m_session, *m_term, ids.join(QLatin1Char(',')));
        const ApiReply reply = co_await std::move(request);
        // A reply made for another subject, session or term, or before a reload, is dropped.
        if (!Navigator::isMounted(self) || choice != choiceKey() || serial != m_worksheetSerial)
            co_return;
        // A refusal is passed over silently: the sheet is already drawn and can be used without
        // the saved scores.
        if (!EarlyYearsService::succeeded(reply))
            co_return;
        for (const Json& row : json::array(reply.body, "data")) {
            const QString key = json::optionalText(row, "student_id").value_or(QString()) + QLatin1Char('_')
                                + json::optionalText(row, "template_detail_id").value_or(QString());
            // A key that is already held keeps its word. A rating chosen while the request was
            // under way, or on an earlier visit to this page, is therefore not overwritten by the
            // stored one.
            if (!m_held.contains(key))
                hold(key, json::optionalText(row, "score_value").value_or(QString()), false);
        }
        drawWorksheet();
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Background score processing pipelines dropped softly: ") + QString::fromUtf8(e.what()));
    }
}

// m_heldOrder gets a key once, on first sight, and later calls only replace the word: "12_7" rated
// Developing and then Meeting stays one entry and is sent as Meeting. Scores read from the backend
// pass false for chosenHere, so they do not trigger the discard question.
void EarlyYearsGradingSheetPage::hold(const QString& key, const QString& word, bool chosenHere)
{
    if (!m_held.contains(key))
        m_heldOrder << key;
    m_held.insert(key, word);
    if (chosenHere)
        m_unsaved.insert(key);
}

QCoro::Task<void> EarlyYearsGradingSheetPage::saveWorksheetScoresLedger()
{
    if (m_saving) // a press while a save runs (its session check included) sends nothing
        co_return;
    if (!m_session || !m_term || m_held.isEmpty()) {
        toast(QStringLiteral("The grading ledger worksheet contains no modification updates."), true);
        co_return;
    }
    QPointer<EarlyYearsGradingSheetPage> self(this);
    // Set before the first wait, so the check at the top also catches a second press during the
    // session check. Every later exit with the page still present has to reset it, or saving would
    // stay blocked.
    m_saving = true;
    // This local lives in the coroutine's frame, so it lasts across the waits below until the
    // function ends.
    ProcessingGuard busy(this);
    QCoro::Task<bool> sessionCheck = EarlyYearsService::hasSession();
    const bool ready = co_await std::move(sessionCheck);
    if (!Navigator::isMounted(self))
        co_return;
    if (!ready) {
        m_saving = false;
        m_error = PortalDashboard::sessionExpiredMessage();
        applyFrame();
        co_return;
    }
    const Json subjectId = EarlyYearsService::integerOrNull(chosenText("subject_id"));
    Json scores = Json::array();
    // Sends all held ratings in the order they were first held, those read from the backend as
    // well as the new ones. Pages not opened yet have contributed nothing.
    for (const QString& key : m_heldOrder) {
        // Splits at the first underscore: "12_7" gives student "12" and statement "7". This relies
        // on student ids containing no underscore; one in a statement id would do no harm.
        const int cut = int(key.indexOf(QLatin1Char('_')));
        Json score = Json::object();
        score["student_id"] = EarlyYearsService::integerOrNull(key.left(cut));
        score["template_detail_id"] = EarlyYearsService::integerOrNull(key.mid(cut + 1));
        score["subject_id"] = subjectId;
        score["score_value"] = json::toStd(m_held.value(key));
        scores.push_back(std::move(score));
    }
    Json body = Json::object();
    body["school_id"] = Session::schoolId();
    body["session"] = json::toStd(EarlyYearsService::slashedSession(*m_session));
    body["term"] = json::toStd(*m_term);
    body["staff_id"] = Session::staffId();
    body["scores"] = std::move(scores);

    try {
        QCoro::Task<ApiReply> request = EarlyYearsService::saveScores(std::move(body));
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (EarlyYearsService::succeeded(reply)) {
            toast(QStringLiteral("Early Years grading sheet observations updated cleanly."));
            m_unsaved.clear();
            // Reads the sheet back from the backend, so it shows what was stored. m_page is
            // untouched, and the user returns to the same page of students.
            loadGradingWorksheetMatrix();
        } else {
            // After a refusal the held and unsaved ratings stay as they are, so the user can press
            // save again.
            toast(reply.message(QStringLiteral("Failed to save worksheet matrix entries.")), true);
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Saving the rating worksheet"), QString::fromUtf8(e.what()));
        // An exception also arrives after a wait, so the page's existence is checked here too
        // before a toast is shown on it.
        if (!Navigator::isMounted(self))
            co_return;
        toast(QStringLiteral("Network dropping communication pipeline channels."), true);
    }
    m_saving = false;
}

// ---- drawing -----------------------------------------------------------------------------

ColorPill* EarlyYearsGradingSheetPage::chip(const QString& studentId, const QString& statementId, const QString& word) const
{
    // Looks up a pill by the key drawWorksheet stored, such as "12_7|Meeting". The result is null
    // for a student not on the drawn page, and a pointer is good only until the next draw, which
    // replaces the pills.
    return m_chips.value(studentId + QLatin1Char('_') + statementId + QLatin1Char('|') + word);
}

void EarlyYearsGradingSheetPage::drawWorksheet()
{
    // The index is emptied first, as the pills it points to are about to be deleted.
    m_chips.clear();
    while (QLayoutItem* item = m_blocks->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // A redraw can be started by the click of one of these very pills, so deleting it
            // directly would destroy the sender inside its own signal. deleteLater waits for the
            // event loop, and hide() takes the old block off the screen until then.
            w->deleteLater();
        }
        // takeAt hands the layout item over to the caller, so it is deleted separately from its
        // widget.
        delete item;
    }
    QString text;
    if (!m_worksheetLoading) {
        // The order matters: without a subject the student list is empty too, so the missing
        // subject has to be tested first to give the right text.
        if (!m_subject)
            text = QStringLiteral("Select an assigned subject block profile to build the ledger worksheet grid.");
        else if (m_students.empty())
            text = QStringLiteral("No active students found assigned within the target stream class profile.");
        else if (m_statements.empty())
            text = QStringLiteral("No Early Years assessment metrics mapped for this subject yet.");
    }
    m_spinner->setVisible(m_worksheetLoading);
    m_worksheetText->setText(text);
    m_worksheetText->setVisible(!text.isEmpty());
    const bool grid = !m_worksheetLoading && text.isEmpty();
    m_grid->setVisible(grid);
    if (!grid)
        return;

    m_gridTitle->setText(QStringLiteral("Grading Worksheet Sheet (Page %1, Showing %2 of %3 Students)")
                             .arg(m_page)
                             .arg(m_pageStudents.size())
                             .arg(m_students.size()));
    for (int n = 0; n < m_pageStudents.size(); ++n) {
        const Json& student = m_students[size_t(m_pageStudents.at(n))];
        const QString studentId = json::optionalText(student, "student_id").value_or(QString());
        auto* block = new QWidget();
        theme::setLook(block, "inset");
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(14, 12, 14, 12);
        auto* head = new QHBoxLayout();
        // Numbers run on across pages: with a page size of 10, the first student of page 2 gets (2
        // - 1) * 10 + 0 + 1 = 11.
        auto* number = new ColorPill(QString::number((m_page - 1) * kPageSize + n + 1));
        number->setColors(kBlue, withAlpha(kBlue, 0.12), QColor());
        number->setPressable(false);
        number->setFixedSize(28, 28);
        head->addWidget(number);
        const QString name = (json::optionalText(student, "first_name").value_or(QString()) + QLatin1Char(' ')
                              + json::optionalText(student, "last_name").value_or(QString()))
                                 .toUpper();
        auto* nameLabel = new QLabel(name);
        // A label guesses its format from the text by default; plain text makes a name from the
        // backend appear literally even if it contains markup.
        nameLabel->setTextFormat(Qt::PlainText);
        theme::setTextLook(nameLabel, kStudentName);
        head->addWidget(nameLabel);
        auto* reg = new QLabel(QStringLiteral("Reg: ") + json::optionalText(student, "reg_num").value_or(QStringLiteral("N/A")));
        reg->setTextFormat(Qt::PlainText);
        theme::setTextLook(reg, theme::text::muted);
        head->addWidget(reg);
        head->addStretch(1);
        column->addLayout(head);
        for (const Json& statement : m_statements) {
            const QString statementId = json::optionalText(statement, "id").value_or(QString());
            const QString key = studentId + QLatin1Char('_') + statementId;
            auto* line = new QHBoxLayout();
            auto* label = new QLabel(QStringLiteral("• [%1] %2").arg(
                json::optionalText(statement, "learning_area").value_or(QStringLiteral("Skill")),
                json::optionalText(statement, "topic_metric").value_or(QString())));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            line->addWidget(label, 1);
            for (const QString& word : ratingWords(statement)) {
                auto* pill = new ColorPill(word);
                pill->setAccessibleName(QStringLiteral("%1 for %2").arg(word, name));
                const QColor colour = milestoneColor(word);
                // The contains test is needed because a missing key reads as an empty string,
                // which would otherwise light up a chip whose word is empty.
                if (m_held.value(key, QString()) == word && m_held.contains(key))
                    pill->setColors(colour, withAlpha(colour, 0.18), colour);
                else
                    pill->setColors(kChipText, QColor(Qt::white), kChipBorder);
                // Key and word are captured by copy, since the loop's variables are gone by the
                // time of a click.
                connect(pill, &ColorPill::clicked, this, [this, key, word] {
                    // Pressing the chip that is already lit changes nothing, so a rating read from
                    // the backend is not marked as unsaved by it. A rating can be replaced by
                    // another word but not taken back.
                    if (m_held.value(key) == word && m_held.contains(key))
                        return;
                    hold(key, word, true);
                    drawWorksheet();
                });
                m_chips.insert(key + QLatin1Char('|') + word, pill);
                line->addWidget(pill);
            }
            column->addLayout(line);
        }
        m_blocks->addWidget(block);
    }
    m_pager->setPages(m_page, m_totalPages);
    m_pager->setInfoText(QStringLiteral("Showing students page %1 of %2").arg(m_page).arg(m_totalPages));
}

// The frame does not watch m_loading and m_error, so this has to be called after a change to
// either of them.
void EarlyYearsGradingSheetPage::applyFrame()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

// Earlier toasts are cleared first, so the latest outcome does not stack up on older ones.
void EarlyYearsGradingSheetPage::toast(const QString& message, bool error)
{
    clearToasts(this);
    showToast(this, message, ToastOptions::withColor(error ? kGradingSheetErrorRed : kGreen).medium());
}

} // namespace brackenloft
