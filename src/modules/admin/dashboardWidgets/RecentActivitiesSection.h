#pragma once
// The last section of the administrator dashboard, shown to every administrator: the
// school's recent activities as the backend lists them, each marked with the icon and the
// colour of its kind. It loads once, when it is first shown, and shows its spinner, its
// message or its rows inside its own card; it has no paging, refresh or retry.
#include "ui/dashboard/FeedCard.h"

#include <QColor>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QLabel;

namespace brackenloft {

namespace recentactivities {

// One row: the backend's "activity" and "created_time" (empty when absent), and the kind
// derived from the title.
struct Activity {
    QString title;
    QString type;
    QString time;
    bool operator==(const Activity&) const = default;
};

// The kind of a title: the first of "payment", "assignment", "report", "result",
// "attendance" that the lower-cased title contains, else "notification".
QString activityType(const QString& title);
// The icon and the colour of a kind; an unknown or empty kind counts as "notification".
QString iconName(const QString& type);
QColor color(const QString& type);

struct LoadResult {
    bool ok = false;
    QList<Activity> activities; // when ok
    QString message;            // when not ok
};

// GET /api/getAdminActivities ?admin_id&school_id ("Content-Type" then "Authorization").
// Without a stored administrator or school id nothing is sent. Never throws.
QCoro::Task<LoadResult> fetchActivities();

} // namespace recentactivities

class RecentActivitiesSection : public dashboard::FeedCard {
    Q_OBJECT
public:
    explicit RecentActivitiesSection(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool hasStartedLoading() const { return m_started; }
    QString message() const { return m_message; }
    const QList<recentactivities::Activity>& activities() const { return m_activities; }

    QCoro::Task<void> fetchActivities();

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();

    bool m_started = false;
    bool m_loading = true;
    QString m_message;
    QList<recentactivities::Activity> m_activities;

    QLabel* m_messageLabel = nullptr;
};

} // namespace brackenloft
