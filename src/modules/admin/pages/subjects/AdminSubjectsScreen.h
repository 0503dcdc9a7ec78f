#pragma once
// The administrator's subjects register ("/admin-subjects"): ten subjects a page with the
// school's counters, a class filter, search while typing, add / edit / view / delete of one
// subject, and copying every subject of one class to other classes.
#include "modules/admin/pages/subjects/SubjectService.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace brackenloft {

class AdminScaffold;
class RegistryHeaderCard;
class RegistryTable;
class RegistryToolbar;
class StatCard;

class AdminSubjectsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 700;
    static constexpr int kToastMs = 2000;

    explicit AdminSubjectsScreen(QWidget* parent = nullptr);
    ~AdminSubjectsScreen() override;

    // What the page holds, for the frame and for tests.
    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    RegistryToolbar* toolbar() const { return m_toolbar; }
    QComboBox* classFilter() const { return m_filter; }
    RegistryTable* table() const { return m_table; }
    QPushButton* addSubjectButton() const { return m_addButton; }
    QPushButton* copySubjectsButton() const { return m_copyButton; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* coreCard() const { return m_coreCard; }
    StatCard* electiveCard() const { return m_electiveCard; }
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    QString searchText() const { return m_searchText; }
    std::optional<QString> selectedClass() const { return m_selectedClass; }
    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_refreshing; }
    QString errorText() const { return m_error; }
    const QList<SubjectService::ClassChoice>& classes() const { return m_classes; }
    const QList<SubjectService::Subject>& subjects() const { return m_subjects; }

    // The class name of an id, or "-" when the classes do not hold it.
    QString className(const std::optional<QString>& classId) const;

private:
    void buildPage();
    QCoro::Task<void> loadData();
    QCoro::Task<void> fetchClasses();
    QCoro::Task<void> fetchSubjects(int page, QString search, std::optional<QString> classId, bool silent,
                                    bool isSearch);
    void startFetch(int page, const QString& search, const std::optional<QString>& classId, bool silent,
                    bool isSearch = false);
    void reload();
    void reloadAfterAction();
    void searchSubjects(const QString& text);
    void goToPage(int page);
    void chooseFilter(int index);

    void showAddSubjectModal();
    void showEditSubjectModal(const SubjectService::Subject& subject);
    void showViewSubjectModal(const SubjectService::Subject& subject);
    void showDeleteSubjectDialog(const SubjectService::Subject& subject);
    void showCopySubjectsModal();

    void applyState();
    void applyClasses();
    void applyTable();

    AdminScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    StatCard* m_totalCard = nullptr;
    StatCard* m_coreCard = nullptr;
    StatCard* m_electiveCard = nullptr;
    RegistryToolbar* m_toolbar = nullptr;
    QComboBox* m_filter = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    RegistryTable* m_table = nullptr;

    QList<SubjectService::Subject> m_subjects;
    QList<SubjectService::ClassChoice> m_classes;
    QHash<QString, QString> m_classNames;
    std::optional<QString> m_selectedClass;
    QString m_searchText;
    int m_currentPage = 1;
    int m_totalPages = 1;
    qint64 m_total = 0;
    qint64 m_core = 0;
    qint64 m_elective = 0;
    bool m_loading = true;
    bool m_refreshing = false;
    QString m_error;
    // Serial of the newest list request; an older reply is dropped.
    quint64 m_listSerial = 0;
};

} // namespace brackenloft
