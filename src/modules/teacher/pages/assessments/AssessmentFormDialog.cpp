/*
 * Lets a teacher fill in an examination or quiz and turns the entries into the JSON body that the
 * dashboard page submits. Class, term, date and chosen subject ids live in members that the
 * handlers update, while title, counts and notes are read from their widgets when body() runs.
 * Picking a class empties the subject lists and starts a fetch, whose reply drawSubjects() turns
 * into chips. Saving goes through validate(), a check that a subject is chosen, body(), and then
 * the page's own coroutine, whose result becomes the result of the save.
 */
#include "modules/teacher/pages/assessments/AssessmentFormDialog.h"

#include "core/Log.h"
#include "core/assessments/AssessmentRecord.h"
#include "modules/shared/assessments/AssessmentCells.h"
#include "modules/teacher/pages/assessments/AssessmentTexts.h"
#include "modules/teacher/pages/assessments/StaffAssessmentDashboardPage.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/dialogs/FormField.h"
#include "ui/widgets/WrapLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kIndigo700 = theme::material::indigo700;
// Serves both the visible date line and the "date" value in body(), so a change made for display
// also changes what is sent.
const QString kDatePattern = QStringLiteral("yyyy-MM-dd");

// Runs while the base class is being constructed, before m_existing is set, so the editing state
// comes in as an argument instead of from isEditing().
FormDialog::Options dialogOptions(const AssessmentTexts& texts, bool editing)
{
    FormDialog::Options options;
    options.title = editing ? texts.formEditTitle : texts.formCreateTitle;
    options.width = ModalDialog::cardWidthFor(750);
    options.saveText = editing ? QObject::tr("Save Adjustments") : QObject::tr("Commit Provisioning");
    options.dismissOnBarrier = false;
    return options;
}

} // namespace

// The kind is kept as a reference and must outlive the dialog. The texts are read only during
// construction, and the context and the record are held as the dialog's own members.
AssessmentFormDialog::AssessmentFormDialog(StaffAssessmentDashboardPage* page, const AssessmentKind& kind,
                                           const AssessmentTexts& texts, Context context,
                                           const std::optional<Json>& existingExam)
    : FormDialog(page, dialogOptions(texts, existingExam.has_value())), m_page(page), m_kind(kind),
      m_context(std::move(context)), m_existing(existingExam)
{
    // The empty object gives the reference below something to bind to when there is no record.
    // Both last until the constructor ends, which is as long as they are read.
    const Json empty = Json::object();
    const Json& record = m_existing ? *m_existing : empty;
    // A new form starts with no class, so the teacher has to pick one, but takes over the term
    // selected on the dashboard. An edited record keeps its own term even when that is absent.
    m_classId = m_existing ? json::optionalText(record, "class_id") : std::nullopt;
    m_term = m_existing ? json::optionalText(record, "term") : m_context.selectedTerm;
    m_date = QDate::currentDate();
    if (m_existing) {
        const QString stored = json::string(record, "date");
        // Only the first ten characters are parsed, so a stored stamp with a time after the
        // yyyy-MM-dd part still yields its day. If they do not form a valid date, today's date set
        // above stays.
        QDate parsed = QDate::fromString(stored.left(10), Qt::ISODate);
        if (parsed.isValid())
            m_date = parsed;
        bool unreadable = false;
        m_selectedSubjectIds = assessments::subjectIds(record, &unreadable);
        // Unreadable subjects are only logged. The dialog still opens, with whatever ids
        // subjectIds() returned as the selection.
        if (unreadable)
            log::line(QStringLiteral("[WARN] Failed parsing stringified database subject vector: ")
                      + json::string(record, "subjects"));
    }

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(14);

    m_title = new QLineEdit(m_existing ? json::string(record, "title") : QString());
    column->addWidget(labelledField(texts.formTitleField, m_title));

    auto* pair = new QHBoxLayout();
    pair->setSpacing(16);
    m_classBox = new QComboBox();
    QList<QPair<QString, QString>> classes;
    for (const ClassOption& option : m_context.classes)
        classes.append({option.nameOr(QStringLiteral("Class Profile")), option.id.value_or(QString())});
    fillChoices(m_classBox, classes, m_classId);
    // The activated signal comes from a user's pick and not from the preselection made by
    // fillChoices(). That matters because the handler clears the chosen subjects, which would wipe
    // those just read from the record.
    connect(m_classBox, &QComboBox::activated, this,
            [this](int index) { handleClassCascadeSelection(m_classBox->itemData(index).toString()); });
    m_termBox = new QComboBox();
    QList<QPair<QString, QString>> terms;
    for (const QString& term : m_context.terms)
        terms.append({term, term});
    fillChoices(m_termBox, terms, m_term);
    connect(m_termBox, &QComboBox::activated, this, [this](int index) { m_term = m_termBox->itemData(index).toString(); });
    pair->addWidget(labelledField(tr("Target Classroom Allocation*"), m_classBox), 1);
    pair->addWidget(labelledField(tr("Tracking Academic Term*"), m_termBox), 1);
    column->addLayout(pair);

    auto* caption = new QLabel(texts.formSubjectCaption);
    theme::setTextLook(caption, theme::TextLook{theme::material::grey600, 13, 700});
    column->addWidget(caption);
    m_noSubjects = new QLabel(tr("Select an allocated classroom to query assigned subjects structural view."));
    m_noSubjects->setWordWrap(true);
    theme::setTextLook(m_noSubjects, theme::text::secondary);
    column->addWidget(m_noSubjects);
    m_chipBox = new QWidget();
    // No member points to this layout; drawSubjects() reaches it through m_chipBox->layout() when
    // it adds chips.
    new WrapLayout(m_chipBox, 8, 8);
    column->addWidget(m_chipBox);

    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(16);
    // An edited record without a stored number shows an empty field, which validate() then
    // refuses, rather than a default the teacher never chose. Only a new form is prefilled, with
    // 10 items here and 30 minutes below.
    m_items = new QLineEdit(m_existing ? json::optionalText(record, "questionsPerSubject").value_or(QString())
                                       : QStringLiteral("10"));
    m_minutes = new QLineEdit(m_existing ? json::optionalText(record, "time_frame").value_or(QString())
                                         : QStringLiteral("30"));
    // This is a hint to on-screen keyboards and does not stop other characters from being typed,
    // so body() has to cope with text that is not a number.
    for (QLineEdit* field : {m_items, m_minutes})
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    numbers->addWidget(labelledField(tr("MCQ Items Per Subject*"), m_items), 1);
    numbers->addWidget(labelledField(tr("Time Frame (Minutes)*"), m_minutes), 1);
    column->addLayout(numbers);

    auto* dateRow = new QHBoxLayout();
    m_dateLabel = new QLabel();
    m_dateButton = new QPushButton(icon(QStringLiteral("calendar_today"), kIndigo700, 18), tr("Pick Assessment Date"));
    m_dateButton->setProperty("variant", "text");
    m_dateButton->setAccessibleName(m_dateButton->text());
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDay(); });
    dateRow->addWidget(m_dateLabel);
    dateRow->addStretch(1);
    dateRow->addWidget(m_dateButton);
    column->addLayout(dateRow);

    m_notes = new QPlainTextEdit(m_existing ? json::string(record, "notes") : QString());
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(64);
    column->addWidget(labelledField(tr("Administrative Notes / Instructions"), m_notes));

    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(scroll, "transparent");
    scroll->setWidget(content);
    scroll->setMinimumHeight(420);
    setContent(scroll);

    theme::setTint(saveButton(), kIndigo700, 8);
    theme::setTextLook(saveButton(), theme::TextLook{Qt::white});
    setSaveAction([this] { return save(); });

    m_dateLabel->setText(tr("Scheduled Date: ") + m_date.toString(kDatePattern));
    describeDateButton(m_dateButton, m_date.toString(kDatePattern));
    drawSubjects();
    // The fetch is called directly and not through handleClassCascadeSelection(), which would
    // clear the subject ids read from the record. The chips arrive later, already checked for
    // those ids.
    if (m_existing && m_classId)
        loadSubjectsForClass(*m_classId);
}

// Subjects belong to a class, so both lists are emptied and redrawn before the new fetch starts;
// otherwise chips of the former class could still be picked while the reply is pending. Picking
// the same class again also clears the selection and reloads.
void AssessmentFormDialog::handleClassCascadeSelection(const QString& classId)
{
    m_classId = classId;
    m_availableSubjects.clear();
    m_selectedSubjectIds.clear();
    setFieldMessage(m_classBox, QString());
    drawSubjects();
    loadSubjectsForClass(classId);
}

// The class id is taken by value because a coroutine keeps its parameters in its own frame, while
// a reference could dangle once the caller returns at the first suspension.
QCoro::Task<void> AssessmentFormDialog::loadSubjectsForClass(QString classId)
{
    QPointer self(this);
    // Each call takes the next number, and a reply counts only if its number is still the latest.
    // If class A is requested as 1 and class B as 2, a late reply for A finds 2 in m_subjectSerial
    // and is dropped.
    const quint64 serial = ++m_subjectSerial;
    try {
        QCoro::Task<ApiReply> task = lookups::fetchStaffSubjects(classId, HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(task);
        // The dialog may have been destroyed or closed during the wait. The pointer test must come
        // first, since the other two read members.
        if (!self || !self->isOpen() || m_subjectSerial != serial)
            co_return;
        if (reply.succeeded()) {
            m_availableSubjects = lookups::subjectOptions(reply.body);
            drawSubjects();
        }
    } catch (const std::exception& e) {
        // A failure leaves the subject list as it was, and this handler touches no member, so it
        // needs no test that the dialog still exists.
        log::line(QStringLiteral("[ERROR] Subject validation stack error: ") + QString::fromUtf8(e.what()));
    }
}

// Rebuilds the chips from m_availableSubjects and m_selectedSubjectIds. It deletes the old chips
// at once, so it must not run directly inside a signal sent by one of them.
void AssessmentFormDialog::drawSubjects()
{
    qDeleteAll(m_chips);
    m_chips.clear();
    m_noSubjects->setVisible(m_availableSubjects.isEmpty());
    m_chipBox->setVisible(!m_availableSubjects.isEmpty());
    for (const SubjectOption& subject : m_availableSubjects) {
        const QString id = subject.id.value_or(QString());
        auto* chip = new QPushButton(subject.nameOr(QStringLiteral("Subject")), m_chipBox);
        chip->setCheckable(true);
        chip->setChecked(m_selectedSubjectIds.contains(id));
        chip->setProperty("variant", "outlined");
        chip->setAccessibleName(chip->text());
        chip->setCursor(Qt::PointingHandCursor);
        if (chip->isChecked())
            theme::setTint(chip, theme::withAlpha(theme::material::indigo, 0.15), 16, theme::material::indigo);
        // Connected after setChecked(), so the initial state does not count as a click. The ids
        // stay free of duplicates because one is appended only when absent.
        connect(chip, &QPushButton::toggled, this, [this, id](bool on) {
            if (on && !m_selectedSubjectIds.contains(id))
                m_selectedSubjectIds.append(id);
            else if (!on)
                m_selectedSubjectIds.removeAll(id);
            // Redrawing deletes the chip that is sending this signal, so it is queued until the
            // handler has returned. The redraw is needed because the tint of a checked chip is set
            // only when the chip is built.
            QMetaObject::invokeMethod(this, [this] { drawSubjects(); }, Qt::QueuedConnection);
        });
        m_chipBox->layout()->addWidget(chip);
        m_chips.append(chip);
    }
}

QCoro::Task<void> AssessmentFormDialog::pickDay()
{
    QPointer self(this);
    DatePickerOptions options;
    options.initial = m_date;
    options.first = QDate(2020, 1, 1);
    options.last = QDate(2030, 1, 1);
    QCoro::Task<std::optional<QDate>> picking = pickDate(this, std::move(options));
    const std::optional<QDate> day = co_await std::move(picking);
    // Without a chosen day the current date stays. The dialog may also have gone while the picker
    // was open, hence the pointer test before any member is used.
    if (!self || !day)
        co_return;
    m_date = *day;
    m_dateLabel->setText(tr("Scheduled Date: ") + m_date.toString(kDatePattern));
    describeDateButton(m_dateButton, m_date.toString(kDatePattern));
}

// Each check runs even after an earlier one has failed, so one attempt marks all the failing
// fields and clears the messages of those since corrected.
bool AssessmentFormDialog::validate()
{
    bool ok = true;
    auto check = [&ok](QWidget* field, bool failed, const QString& message) {
        setFieldMessage(field, failed ? message : QString());
        ok = ok && !failed;
    };
    check(m_title, m_title->text().isEmpty(), tr("Required field"));
    check(m_classBox, !m_classId, tr("Required"));
    check(m_termBox, !m_term || m_term->isEmpty(), tr("Required"));
    check(m_items, m_items->text().isEmpty(), tr("Required"));
    check(m_minutes, m_minutes->text().isEmpty(), tr("Required"));
    return ok;
}

// Reads the form as it stands and validates nothing. An unset class, term or session is sent as
// JSON null.
Json AssessmentFormDialog::body() const
{
    auto text = [](const std::optional<QString>& value) { return value ? Json(json::toStd(*value)) : Json(nullptr); };
    Json subjects = Json::array();
    for (const QString& id : m_selectedSubjectIds)
        subjects.push_back(json::toStd(id));
    Json body = Json::object();
    body["title"] = json::toStd(m_title->text().trimmed());
    body["class_id"] = text(m_classId);
    body["term"] = text(m_term);
    // Text that does not parse as a whole number falls back to the figure a new form starts with,
    // 10 here and 30 for the minutes.
    body["questionsPerSubject"] = json::parseWholeNumber(m_items->text()).value_or(10);
    body["time_frame"] = json::parseWholeNumber(m_minutes->text()).value_or(30);
    body["date"] = json::toStd(m_date.toString(kDatePattern));
    body["notes"] = json::toStd(m_notes->toPlainText().trimmed());
    body["runningTerm"] = text(m_term);
    body["runningSession"] = text(m_context.selectedSession);
    // The two requests differ in shape: an update carries the subject ids as a string holding the
    // JSON array, a creation carries the array itself.
    if (m_existing)
        body["subjects"] = json::dump(subjects).toStdString();
    else
        body["subjects"] = subjects;
    return body;
}

// Returns false without sending anything if a field fails, no subject is chosen or the page is
// gone. The subject check uses a toast on the page, as the chips have no field message.
QCoro::Task<bool> AssessmentFormDialog::save()
{
    if (!validate())
        co_return false;
    if (m_selectedSubjectIds.isEmpty()) {
        if (m_page)
            m_page->showToast(tr("Please choose at least one active subject node configuration."), true);
        co_return false;
    }
    if (!m_page)
        co_return false;
    // An id is passed only when editing, read under the key that the kind names; for a new record
    // it stays empty.
    std::optional<QString> id = m_existing ? json::optionalText(*m_existing, m_kind.idKey) : std::nullopt;
    Json payload = body();
    QCoro::Task<bool> submit = m_page->submitExaminationForm(std::move(payload), std::move(id));
    // After this wait no member is read, so the dialog may vanish meanwhile without harm to this
    // coroutine.
    const bool ok = co_await std::move(submit);
    co_return ok;
}

} // namespace brackenloft
