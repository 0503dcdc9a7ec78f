#pragma once
// The teacher's weekly class timetable ("/teacher/timetable"): any class the backend lists
// for the teacher, for one term and session, with the print preview. On the teacher's form
// class the header also offers "Duplicate Timetable" and "Add Entry", and each cell an edit
// pencil.
#include "core/lookups/TeacherLookups.h"
#include "modules/shared/timetable/TimetablePage.h"

class QPushButton;

namespace brackenloft {

class ModalDialog;
class TimetableEntryDialog;

class StaffTimetablePage : public TimetablePage {
    Q_OBJECT
public:
    explicit StaffTimetablePage(QWidget* parent = nullptr);

    std::optional<QString> formClassId() const { return m_formClassId; }
    const std::optional<Json>& formClassRecord() const { return m_formClass; }
    const QList<SubjectOption>& subjects() const { return m_subjects; }
    // The teacher is the form teacher of the class shown.
    bool isFormTeacherOfSelection() const;

    QToolButton* duplicateButton() const { return m_duplicate; }
    QPushButton* addEntryButton() const { return m_add; }

    // The entry dialog: a new entry without one, else the entry's edit.
    TimetableEntryDialog* showAddTimetableModal(const std::optional<Json>& existingEntry = std::nullopt);
    // The duplication dialog (the form teacher's copy of the week to a sibling class).
    ModalDialog* showDuplicateTimetableModal();
    // The stored session ("session" of the preferences), empty when absent.
    static QString runningSession();

protected:
    QCoro::Task<void> loadLookups() override;
    QCoro::Task<void> beforeTimetable() override;
    QWidget* makePreview(const Json& entries, const QString& className) override;
    bool canEdit() const override { return isFormTeacherOfSelection(); }
    void editEntry(const Json& entry) override;
    QStringList emptyTexts() const override;
    void drawPageState() override;

private:
    QCoro::Task<void> loadSubjectsForClass(QString classId);

    QToolButton* m_duplicate = nullptr;
    QPushButton* m_add = nullptr;
    std::optional<QString> m_formClassId;
    std::optional<Json> m_formClass;
    QList<SubjectOption> m_subjects;
    quint64 m_subjectSerial = 0; // of the newest subject read
};

} // namespace brackenloft
