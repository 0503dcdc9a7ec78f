/*
 * Collects one timetable entry, a day, a subject and two times, and sends it as a new record or as
 * a change to a stored one. Whether m_existing is set decides the title, the prefilled values, the
 * HTTP method, the path and the shape of the body. Field changes lead to refreshControls, which
 * enables "Save" once the form is complete; save then builds the body with record, sends it
 * through sendEntry and either closes the dialog or shows the failure. The page's callback must be
 * set before save starts, because save copies it up front.
 */
#include "modules/teacher/pages/timetable/TimetableEntryDialog.h"

#include "core/Log.h"
#include "core/Session.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/TimePicker.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace brackenloft {

namespace {

const QString kNotSaved = QStringLiteral("The entry could not be saved.");

// The parameters are taken by value, so the coroutine's frame owns them across its two suspensions
// and the request does not depend on the dialog. It returns the raw response: save judges the
// status and parses the body itself.
QCoro::Task<HttpResponse> sendEntry(QByteArray method, QString path, Query query, Json body)
{
    QCoro::Task<HttpHeaders> headersTask = api::headers(HeaderStyle::AuthFirst);
    HttpHeaders headers = co_await std::move(headersTask);
    HttpRequest request = HttpRequest::withJson(method, Http::api(path), body, headers);
    request.query = std::move(query);
    QCoro::Task<HttpResponse> sending = Http::send(std::move(request));
    co_return co_await std::move(sending);
}

} // namespace

// No subject may repeat the break's id, since findData and record take the first match. Subjects
// 827 and 12 therefore give two choices, the fixed break and 12. A subject without an id or a name
// is kept, with an empty string in its place.
QList<QPair<QString, QString>> TimetableEntryDialog::subjectChoices(const QList<SubjectOption>& subjects)
{
    QList<QPair<QString, QString>> out{{QString::number(timetable::kBreakSubjectId), timetable::kBreakSubjectName}};
    for (const SubjectOption& subject : subjects) {
        const QString id = subject.id.value_or(QString());
        if (id == QString::number(timetable::kBreakSubjectId))
            continue;
        out.append({id, subject.name.value_or(QString())});
    }
    return out;
}

// Members are initialised in declaration order, so m_context already holds the moved-in context
// when m_choices is built from it; reading the parameter there would see a moved-from object.
TimetableEntryDialog::TimetableEntryDialog(QWidget* anyWidgetInWindow, TimetableEntryContext context,
                                           const std::optional<Json>& existingEntry)
    : ModalDialog(anyWidgetInWindow,
                  {.title = existingEntry ? QStringLiteral("Edit Entry") : QStringLiteral("New Timetable Entry"),
                   .dismissOnBarrier = true,
                   .width = 420})
    , m_context(std::move(context))
    , m_existing(existingEntry)
    , m_choices(subjectChoices(m_context.subjects))
{
    setObjectName(QStringLiteral("TimetableEntryDialog"));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_day = new QComboBox();
    m_day->setObjectName(QStringLiteral("EntryDay"));
    m_day->setAccessibleName(QStringLiteral("Day"));
    m_day->addItems(timetable::weekdays());
    m_subject = new QComboBox();
    m_subject->setObjectName(QStringLiteral("EntrySubject"));
    m_subject->setAccessibleName(QStringLiteral("Subject"));
    for (const auto& [id, name] : m_choices)
        m_subject->addItem(name, id);
    column->addWidget(labelledField(QStringLiteral("Day"), m_day));
    column->addWidget(labelledField(QStringLiteral("Subject"), m_subject));

    m_startButton = new QPushButton();
    m_startButton->setObjectName(QStringLiteral("EntryStartTime"));
    m_startButton->setProperty("variant", "field");
    m_endButton = new QPushButton();
    m_endButton->setObjectName(QStringLiteral("EntryEndTime"));
    m_endButton->setProperty("variant", "field");
    column->addWidget(m_startButton);
    column->addWidget(m_endButton);
    connect(m_startButton, &QPushButton::clicked, this, [this] { pick(true); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { pick(false); });

    m_error = new QLabel();
    m_error->setObjectName(QStringLiteral("EntryError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    theme::setTextLook(m_error, theme::text::body.withColor(theme::material::red800));
    m_error->hide();
    column->addWidget(m_error);
    setContent(content);

    m_cancel = addButton(QStringLiteral("Cancel"), Rejected);
    m_save = addButton(QStringLiteral("Save"), -1, ButtonStyle::Filled);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    if (m_existing) {
        // A stored day or subject that is not on offer gives index -1, which leaves that box
        // unchosen and "Save" disabled until the user picks one.
        m_day->setCurrentIndex(int(timetable::weekdays().indexOf(timetable::field(*m_existing, "day"))));
        m_subject->setCurrentIndex(m_subject->findData(timetable::field(*m_existing, "subject_id")));
        m_start = timetable::parseTime(timetable::field(*m_existing, "start_time"));
        m_end = timetable::parseTime(timetable::field(*m_existing, "end_time"));
    } else {
        // A combo box filled like these starts on its first item; -1 undoes that, so a new entry
        // is not saved under a day or subject nobody chose.
        m_day->setCurrentIndex(-1);
        m_subject->setCurrentIndex(-1);
    }
    connect(m_day, &QComboBox::currentIndexChanged, this, [this] { refreshControls(); });
    connect(m_subject, &QComboBox::currentIndexChanged, this, [this] { refreshControls(); });
    refreshControls();
}

void TimetableEntryDialog::setStart(const std::optional<timetable::ClockTime>& time)
{
    m_start = time;
    refreshControls();
}

void TimetableEntryDialog::setEnd(const std::optional<timetable::ClockTime>& time)
{
    m_end = time;
    refreshControls();
}

void TimetableEntryDialog::refreshControls()
{
    m_startButton->setText(QStringLiteral("Start Time: ") + timetable::formatTime(m_start));
    m_startButton->setAccessibleName(m_startButton->text());
    m_endButton->setText(QStringLiteral("End Time: ") + timetable::formatTime(m_end));
    m_endButton->setAccessibleName(m_endButton->text());
    // Index -1 means nothing is chosen, so 0, the first item, counts as a choice. m_saving keeps
    // the button off while a request is out.
    m_save->setEnabled(!m_saving && m_day->currentIndex() >= 0 && m_subject->currentIndex() >= 0 && m_start && m_end);
}

// An empty text hides the line, which is how save clears an earlier failure.
void TimetableEntryDialog::showError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QCoro::Task<void> TimetableEntryDialog::pick(bool start)
{
    QPointer<TimetableEntryDialog> self(this);
    const std::optional<timetable::ClockTime> held = start ? m_start : m_end;
    // The picker opens on the time already held, say 08:30, or on the current time when there is
    // none.
    const QTime initial = held ? QTime(held->hour, held->minute) : QTime::currentTime();
    QCoro::Task<std::optional<QTime>> picking = pickTime(this, initial);
    const std::optional<QTime> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    const timetable::ClockTime time{picked->hour(), picked->minute()};
    if (start)
        setStart(time);
    else
        setEnd(time);
}

// Finds the name through the chosen id in m_choices, so id and name come from the same pair. The
// subject is tested before the form class; either failure throws before the record is begun, and
// save turns it into kNotSaved without sending anything.
Json TimetableEntryDialog::record() const
{
    const QString subjectId = m_subject->currentData().toString();
    const auto chosen = std::find_if(m_choices.cbegin(), m_choices.cend(),
                                     [&subjectId](const auto& choice) { return choice.first == subjectId; });
    if (m_subject->currentIndex() < 0 || chosen == m_choices.cend())
        throw BadReply(QStringLiteral("the chosen subject is no longer offered"));
    if (!m_context.formClass)
        throw BadReply(QStringLiteral("no form class record is loaded"));
    const Json* classId = json::find(*m_context.formClass, "class_id");
    Json record = Json::object();
    record["day"] = json::toStd(m_day->currentText());
    record["start_time"] = json::toStd(timetable::formatTime(m_start));
    record["end_time"] = json::toStd(timetable::formatTime(m_end));
    record["subject_id"] = json::toStd(subjectId);
    record["subject_name"] = json::toStd(chosen->second);
    // An absent or null class_id is sent as null; other values go as text, whatever their JSON
    // type.
    record["class_id"] = classId && !classId->is_null() ? Json(json::toStd(json::textForm(*classId))) : Json();
    record["term"] = m_context.term ? Json(json::toStd(*m_context.term)) : Json();
    record["session"] = m_context.session ? Json(json::toStd(*m_context.session)) : Json();
    if (m_existing) {
        const Json* id = json::find(*m_existing, "id");
        // Copied as the stored JSON value, not turned into text like class_id, so a numeric id
        // stays numeric.
        record["id"] = id ? *id : Json();
    }
    return record;
}

QCoro::Task<void> TimetableEntryDialog::save()
{
    if (m_saving)
        co_return;
    QPointer<TimetableEntryDialog> self(this);
    Json body;
    try {
        // Built before m_saving and the busy state are set, so a throw here leaves nothing to
        // undo.
        body = record();
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        showError(kNotSaved);
        co_return;
    }
    // Set before the first co_await, so a second call during the request returns at the guard
    // above.
    m_saving = true;
    setBusy(true);
    showError(QString());
    refreshControls();
    const bool edit = m_existing.has_value();
    Query query;
    // A new entry repeats the session in the query; an edit carries it in the body alone.
    if (!edit)
        query.add(QStringLiteral("session"), m_context.session.value_or(QString()));
    query.add(QStringLiteral("school_id"), Session::schoolId()).add(QStringLiteral("staff_id"), Session::staffId());
    const QByteArray method = edit ? QByteArrayLiteral("PUT") : QByteArrayLiteral("POST");
    const QString path = edit ? QStringLiteral("/api/updateTimetable") : QStringLiteral("/api/addTimetable");
    const Json sent = edit ? body : Json::array({body});
    // A copy in this frame: the stored entry is read again on the page even if the dialog
    // has gone by the time the reply comes.
    const std::function<void()> onSaved = m_onSaved;
    QString failure;
    try {
        QCoro::Task<HttpResponse> sending = sendEntry(method, path, query, sent);
        const HttpResponse response = co_await std::move(sending);
        if (response.status == 200) {
            // Runs on the frame's copy, hence ahead of the check of self, which is needed just for
            // done.
            if (onSaved)
                onSaved();
            if (self)
                done(Accepted);
            co_return;
        }
        log::line(QStringLiteral("Server Error: ") + QString::fromUtf8(response.body));
        if (!self)
            co_return;
        const ApiReply reply{response.status, json::parse(response.body).value_or(Json())};
        failure = reply.message(kNotSaved);
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        if (!self)
            co_return;
        failure = QStringLiteral("Network error: ") + QString::fromUtf8(e.what());
    }
    // Failures with the dialog still there end here; clearing both states allows another try with
    // the fields unchanged.
    m_saving = false;
    setBusy(false);
    showError(failure);
    refreshControls();
}

} // namespace brackenloft
