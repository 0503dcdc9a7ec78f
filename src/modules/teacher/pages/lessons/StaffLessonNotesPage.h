#pragma once
// The teacher's lesson notes ("/teacher/lesson-notes"): one of the teacher's classes, its
// notes fifteen a page as the backend pages them, a search on Enter, and per note: the
// read-only view, the content editor, publish or withdraw, and delete. Notes are written
// from the lesson-plan table; this page creates none.
#include "core/lookups/ClassLookup.h"
#include "core/records/LessonRecords.h"
#include "ui/workspace/WorkspaceListPage.h"

class QComboBox;

namespace brackenloft {

class FormDialog;

class StaffLessonNotesPage : public WorkspaceListPage {
    Q_OBJECT
public:
    explicit StaffLessonNotesPage(QWidget* parent = nullptr);

    QComboBox* classChoice() const { return m_classChoice; }
    QPushButton* refreshButton() const { return m_refresh; }
    const QList<LessonNoteModel>& notes() const { return m_notes; }
    std::optional<QString> selectedClassId() const { return m_selectedClass; }

    // The dialogs of a note's actions (also what its row buttons open).
    FormDialog* openUpdateNoteModal(const LessonNoteModel& note);
    FormDialog* showPublishModal(const LessonNoteModel& note);
    QCoro::Task<void> deleteLessonNote(LessonNoteModel note);

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void drawRows() override;
    void drawState() override;

private:
    QCoro::Task<void> loadClasses();
    QCoro::Task<void> updateLessonNoteStatus(qint64 noteId, QString status);
    QCoro::Task<bool> saveNote(qint64 noteId, QString content);
    void fillClassChoice();

    QComboBox* m_classChoice = nullptr;
    QPushButton* m_refresh = nullptr;
    QList<ClassOption> m_classes;
    std::optional<QString> m_selectedClass;
    QList<LessonNoteModel> m_notes;
};

} // namespace brackenloft
