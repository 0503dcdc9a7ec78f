#pragma once
// The form teacher's class subjects ("/teacher/subjects"): one page of the class's subjects
// at a time with the core and elective counters, a search, and adding, renaming,
// re-categorising and deleting a subject.
#include "modules/teacher/pages/formclass/FormClassListPage.h"

class QPushButton;

namespace brackenloft {

class FormDialog;

class StaffFormSubjectsPage : public FormClassListPage {
    Q_OBJECT
public:
    explicit StaffFormSubjectsPage(QWidget* parent = nullptr);

    // The category the edit dialog holds for a row: its category in upper case when that is
    // "CORE", "ELECTIVE" or "GENERAL", else "CORE".
    static QString heldCategory(const Json& row);
    // The chip's word: the category in upper case, "GENERAL" when absent.
    static QString chipWord(const Json& row);

    QString staffName() const { return m_staffName; }
    QPushButton* addButton() const { return m_add; }

    FormDialog* displaySubjectCreationDialogModal();
    FormDialog* displaySubjectModificationDialogModal(const Json& row);
    QCoro::Task<void> confirmCurriculumExtractionDeletionDialog(Json row);

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void drawRows() override;
    void drawState() override;
    QString headerTitle() const override;

private:
    // Sends a write under the veil; on success the toast and a reload of page (the veil
    // stays until it ends), otherwise the reply's message or refused, or failed.
    QCoro::Task<bool> write(QCoro::Task<ApiReply> request, int reloadPage, QString saved, QString refused, QString failed);

    QPushButton* m_add = nullptr;
    QString m_staffName = QStringLiteral("Form Teacher");
    qint64 m_total = 0;
    qint64 m_core = 0;
    qint64 m_elective = 0;
};

} // namespace brackenloft
