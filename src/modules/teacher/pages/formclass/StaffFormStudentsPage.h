#pragma once
// The form teacher's class roster ("/teacher/students"): one page of the class's students
// at a time with the seat counters, a search, the profile dialog and the edit of a student's
// names, e-mail, gender and status.
#include "modules/teacher/pages/formclass/FormClassListPage.h"

#include <QDate>

namespace brackenloft {

class FormDialog;

class StaffFormStudentsPage : public FormClassListPage {
    Q_OBJECT
public:
    explicit StaffFormStudentsPage(QWidget* parent = nullptr);

    // Active: "status" the number 1, the text "1", or "ACTIVE" in any letter case.
    static bool isActive(const Json& row);
    // The table's name: first, middle and last joined by single spaces, then trimmed.
    static QString rowName(const Json& row);

    QDate rosterDate() const { return m_date; }
    qint64 total() const { return m_total; }
    qint64 active() const { return m_active; }
    qint64 inactive() const { return m_inactive; }

    void displayStudentDetailsModal(const Json& row);
    FormDialog* displayStudentModificationModal(const Json& row);

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void drawRows() override;
    void drawState() override;
    QString headerTitle() const override;

private:
    QCoro::Task<bool> updateStudentProfileRecord(QString studentId, Json body);

    QDate m_date;
    qint64 m_total = 0;
    qint64 m_active = 0;
    qint64 m_inactive = 0;
};

} // namespace brackenloft
