#pragma once
// The administrator's subjects register ("/admin-subjects"): ten subjects a page with the
// school's counters, a class filter, search while typing, add / edit / view / delete of one
// subject, and copying every subject of one class to other classes. The school's classes
// are read once, before the first page.
#include "modules/admin/pages/subjects/SubjectService.h"
#include "ui/register/RegisterPage.h"

#include <QHash>
#include <optional>

class QComboBox;
class QPushButton;

namespace brackenloft {

class StatCard;

class AdminSubjectsScreen : public RegisterPage {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 700;

    explicit AdminSubjectsScreen(QWidget* parent = nullptr);
    ~AdminSubjectsScreen() override;

    QComboBox* classFilter() const { return m_filter; }
    QPushButton* addSubjectButton() const { return m_addButton; }
    QPushButton* copySubjectsButton() const { return m_copyButton; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* coreCard() const { return m_coreCard; }
    StatCard* electiveCard() const { return m_electiveCard; }
    std::optional<QString> selectedClass() const { return m_selectedClass; }
    const QList<SubjectService::ClassChoice>& classes() const { return m_classes; }
    const QList<SubjectService::Subject>& subjects() const { return m_subjects; }

    // The class name of an id, or "-" when the classes do not hold it.
    QString className(const std::optional<QString>& classId) const;

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    void showPage(const Json& body, const QString& search) override;
    void drawState() override;

private:
    QCoro::Task<void> loadData();
    QCoro::Task<void> fetchClasses();
    void chooseFilter(int index);

    void showAddSubjectModal();
    void showEditSubjectModal(const SubjectService::Subject& subject);
    void showViewSubjectModal(const SubjectService::Subject& subject);
    void showDeleteSubjectDialog(const SubjectService::Subject& subject);
    void showCopySubjectsModal();

    void applyClasses();
    void applyTable();

    StatCard* m_totalCard = nullptr;
    StatCard* m_coreCard = nullptr;
    StatCard* m_electiveCard = nullptr;
    QComboBox* m_filter = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_copyButton = nullptr;

    QList<SubjectService::Subject> m_subjects;
    QList<SubjectService::ClassChoice> m_classes;
    QHash<QString, QString> m_classNames;
    std::optional<QString> m_selectedClass;
    qint64 m_total = 0;
    qint64 m_core = 0;
    qint64 m_elective = 0;
};

} // namespace brackenloft
