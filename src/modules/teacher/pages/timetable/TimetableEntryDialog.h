#pragma once
// The form teacher's entry dialog ("New Timetable Entry" / "Edit Entry"): the day, the
// subject ("Break Time" first), the start and end times (the time picker), "Cancel" and
// "Save" (enabled once all four are set). A new entry is a POST of a one-record list to
// "/api/addTimetable"; an edit a PUT of the record with its "id" to "/api/updateTimetable".
// While the save runs the dialog is busy: "Cancel", Escape and the barrier do nothing. HTTP
// 200 closes the dialog and runs the page's onSaved (also if the dialog has gone meanwhile);
// anything else keeps it open with a red line.
#include "core/Json.h"
#include "core/lookups/TeacherLookups.h"
#include "modules/shared/timetable/Timetable.h"
#include "ui/dialogs/ModalDialog.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace brackenloft {

// What the page hands the dialog: the class's subjects, the form class record and the
// term and session chosen on the page.
struct TimetableEntryContext {
    QList<SubjectOption> subjects;
    std::optional<Json> formClass;
    std::optional<QString> term;
    std::optional<QString> session;
};

class TimetableEntryDialog : public ModalDialog {
    Q_OBJECT
public:
    TimetableEntryDialog(QWidget* anyWidgetInWindow, TimetableEntryContext context,
                         const std::optional<Json>& existingEntry);

    // The subject choices: "Break Time" (827) first, then the class's subjects except 827.
    static QList<QPair<QString, QString>> subjectChoices(const QList<SubjectOption>& subjects);

    QComboBox* dayBox() const { return m_day; }
    QComboBox* subjectBox() const { return m_subject; }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* endButton() const { return m_endButton; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* errorLabel() const { return m_error; }
    bool isSaving() const { return m_saving; }

    void setStart(const std::optional<timetable::ClockTime>& time);
    void setEnd(const std::optional<timetable::ClockTime>& time);
    // The record the save sends (keys in the backend's order); raises BadReply without a
    // form class record or with a subject no longer offered.
    Json record() const;
    QCoro::Task<void> save();
    // What a stored entry sets off on the page (its timetable read).
    void setOnSaved(std::function<void()> onSaved) { m_onSaved = std::move(onSaved); }

private:
    QCoro::Task<void> pick(bool start);
    void refreshControls();
    void showError(const QString& text);

    TimetableEntryContext m_context;
    std::optional<Json> m_existing;
    QList<QPair<QString, QString>> m_choices; // id, name
    std::optional<timetable::ClockTime> m_start;
    std::optional<timetable::ClockTime> m_end;
    bool m_saving = false;
    std::function<void()> m_onSaved;

    QComboBox* m_day = nullptr;
    QComboBox* m_subject = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_endButton = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace brackenloft
