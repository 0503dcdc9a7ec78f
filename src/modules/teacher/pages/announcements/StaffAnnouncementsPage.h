#pragma once
// The teacher's class noticeboard ("/teacher/announcements"): the announcements the teacher
// posted to one class, 15 to a page, with a search, a class selector and the workspace
// pager; posting (a rich-text headline and body), editing, showing or hiding and deleting
// one. A failed list read covers the page with the frame's error overlay.
#include "core/Json.h"
#include "core/net/Api.h"
#include "modules/teacher/pages/announcements/AnnouncementModel.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;
class QToolButton;

namespace brackenloft {

class FormDialog;
class ProcessingVeil;
class RegistryTable;
class SearchField;
class StaffScaffold;
class WorkspacePager;

class StaffAnnouncementsPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Noticeboard Workspace");

    explicit StaffAnnouncementsPage(QWidget* parent = nullptr);

    StaffScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_pageLoading; }
    bool isTableBusy() const { return m_tableBusy; }
    QString pageError() const { return m_error; }
    const QList<AnnouncementModel>& announcements() const { return m_rows; }
    std::optional<QString> selectedClassId() const { return m_classId; }
    int currentPage() const { return m_page; }
    int totalPages() const { return m_totalPages; }

    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* newButton() const { return m_new; }
    SearchField* searchField() const { return m_search; }
    QToolButton* resetButton() const { return m_reset; }
    QComboBox* classChoice() const { return m_classChoice; }
    RegistryTable* table() const { return m_table; }
    WorkspacePager* pager() const { return m_pager; }

    QCoro::Task<void> fetchAnnouncements(int page);
    FormDialog* openCreateAnnouncementModal();
    FormDialog* openUpdateAnnouncementModal(const AnnouncementModel& record);
    FormDialog* showPublishModal(const AnnouncementModel& record);
    QCoro::Task<void> deleteAnnouncement(AnnouncementModel record);

private:
    QCoro::Task<void> loadClasses();
    QCoro::Task<void> updateAnnouncementStatus(qint64 id, QString status);
    // Sends a write with the table busy; on success the toast and a read of reloadPage.
    QCoro::Task<bool> write(QCoro::Task<ApiReply> request, int reloadPage, QString saved, QString refused, QString failed);
    void drawClasses();
    void drawRows();
    void applyState();
    void showToast(const QString& message, bool error = false);

    StaffScaffold* m_frame = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_new = nullptr;
    SearchField* m_search = nullptr;
    QToolButton* m_reset = nullptr;
    QComboBox* m_classChoice = nullptr;
    RegistryTable* m_table = nullptr;
    WorkspacePager* m_pager = nullptr;
    ProcessingVeil* m_veil = nullptr;

    QList<AnnouncementModel> m_rows;
    QList<Json> m_classes;
    std::optional<QString> m_classId;
    int m_page = 1;
    int m_totalPages = 1;
    bool m_pageLoading = true;
    bool m_tableBusy = false;
    QString m_error;
    quint64 m_serial = 0;
};

} // namespace brackenloft
