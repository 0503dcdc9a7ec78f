#pragma once
// The form teacher's daily register ("/teacher/classes"): the form class's students for a
// chosen day, 15 a page, with each student's attendance, engagement, behaviour and remark.
// Every change saves itself (one field a request) a moment after the last change to that
// field of that student; closing the page sends what is still waiting at once, and logout
// or the window's close send it and wait for the replies, of the saves already on their way
// too (PendingWrites). When a day's roster cannot be read, the rows shown stay and so does
// their day: the date field goes back to it.
#include "ui/frame/PendingWrites.h"
#include "ui/workspace/WorkspaceListPage.h"

#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <memory>
#include <optional>

namespace brackenloft {

class ColorPill;

class StaffClassAttendancePage : public WorkspaceListPage {
    Q_OBJECT
public:
    explicit StaffClassAttendancePage(QWidget* parent = nullptr);
    ~StaffClassAttendancePage() override;

    QString className() const { return m_className; }
    std::optional<QString> classId() const { return m_classId; }
    WorkspaceDateField* dateField() const { return m_date; }
    QToolButton* syncButton() const { return m_sync; }
    QStringList tileValues() const;
    int pendingSaves() const { return int(m_pending.size()); }

    // Schedules the save of one field of one student (the class and day noted now).
    void triggerFieldAutoSave(const QString& field, const QString& studentId, const QString& value);
    // A control's change: the row's field, then its save.
    void changeField(int row, const QString& field, const QString& value);

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    QCoro::Task<void> afterRead(quint64 serial) override;
    void refused(const ApiReply& reply) override;
    void readFailedKeepingRows() override;
    void drawRows() override;
    void drawState() override;
    void resetPageFilters() override;

private:
    struct PendingSave {
        QTimer* timer = nullptr;
        Json body;
    };
    QCoro::Task<void> loadSavedDailyReports(QString date, QString classId, quint64 serial);
    // Sends every waiting save now; the tasks end with their replies.
    std::vector<QCoro::Task<void>> flushPendingSaves();
    void updatePendingRegistration();
    // The saves of one student's field on one day go out one after another (OrderedWrites).
    QCoro::Task<void> queueSave(const QString& key, Json body);
    static QCoro::Task<void> sendSave(QPointer<StaffClassAttendancePage> page, Json body, QString key, quint64 change);
    // A change stays on screen until its save is answered: a read of the same class and day
    // meanwhile (Sync, a search) gets it laid over what the backend still holds.
    struct UnsavedChange {
        QString studentId;
        QString field;
        QString classId;
        QString date;
        QString value;
        quint64 change = 0;
    };
    void layUnsavedChanges();

    WorkspaceDateField* m_date = nullptr;
    QToolButton* m_sync = nullptr;
    WorkspaceMetricTile* m_totalTile = nullptr;
    WorkspaceMetricTile* m_activeTile = nullptr;
    WorkspaceMetricTile* m_inactiveTile = nullptr;
    QString m_className = QStringLiteral("Loading Class...");
    std::optional<QString> m_classId;
    qint64 m_total = 0;
    qint64 m_active = 0;
    qint64 m_inactive = 0;
    QDateTime m_readMoment; // the day of the newest roster read
    QDateTime m_rowsMoment; // the day of the rows shown
    QHash<QString, PendingSave> m_pending;
    int m_pendingWritesId = 0;
    std::shared_ptr<OrderedWrites> m_saves = std::make_shared<OrderedWrites>();
    QHash<QString, UnsavedChange> m_unsaved; // by the key of its save
    quint64 m_changes = 0;
};

} // namespace brackenloft
