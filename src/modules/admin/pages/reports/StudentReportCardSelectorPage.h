#pragma once
// The administrator's entry to the report cards ("/admin-terminal-report"): session, term and
// class; the class's students as chips; a chip opens the student's terminal card, or the
// early-years card when the backend marks the class as early-years.
#include "core/Json.h"
#include "modules/shared/reports/ReportSelectorPage.h"

#include <QList>

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace brackenloft {

class WrapLayout;

class StudentReportCardSelectorPage : public ReportSelectorPage {
    Q_OBJECT
public:
    explicit StudentReportCardSelectorPage(QWidget* parent = nullptr);

    bool isStudentListLoading() const { return m_studentsLoading; }
    bool isEarlyYears() const { return m_earlyYears; }
    const QList<Json>& students() const { return m_students; }
    // The notice shown, or empty while the chips (or the spinner) stand.
    QString notice() const;
    QLabel* studentHeading() const { return m_heading; }
    QWidget* earlyYearsBadge() const { return m_badge; }
    QList<QAbstractButton*> studentChips() const { return m_chips; }

    void navigateToResultPage(const QString& studentId);

protected:
    void classChosen(const QString& classId) override;

private:
    QCoro::Task<void> fetchStudents(QString classId);
    void drawStudents();

    QStackedWidget* m_area = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_heading = nullptr;
    QWidget* m_badge = nullptr;
    QWidget* m_chipBox = nullptr;
    WrapLayout* m_chipFlow = nullptr;
    QList<QAbstractButton*> m_chips;

    bool m_studentsLoading = false;
    bool m_earlyYears = false;
    QList<Json> m_students;
};

} // namespace brackenloft
