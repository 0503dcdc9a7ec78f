/*
 * Fetches the school's activity list, derives a kind from each title and draws one row per
 * activity inside the shared feed card. The free fetchActivities does the network work and folds
 * failures into a LoadResult; the member of the same name awaits it, copies the outcome into the
 * section's state and calls redraw. redraw chooses the visible body from the loading flag, the
 * message and the list, so those three must be set before it is called.
 */
#include "modules/admin/dashboardWidgets/RecentActivitiesSection.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/net/Api.h"
#include "core/records/RecordFields.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dashboard/DashboardTiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace brackenloft {

namespace recentactivities {

namespace {

struct Kind {
    const char* type;
    const char* icon;
    QRgb color;
};

// In the order the title is tested; the last is the kind of every other title.
constexpr Kind kKinds[] = {
    {"payment", "payment", 0xFF10B981},
    {"assignment", "assignment", 0xFFF59E0B},
    {"report", "description", 0xFF06B6D4},
    {"result", "bar_chart", 0xFF8B5CF6},
    {"attendance", "fact_check", 0xFF3B82F6},
    {"notification", "notifications", 0xFF64748B},
};

// An unmatched type falls back to the table's last entry, so "notification" must stay last when
// kinds are added.
const Kind& kindOf(const QString& type)
{
    for (const Kind& k : kKinds)
        if (type == QLatin1String(k.type))
            return k;
    return kKinds[std::size(kKinds) - 1];
}

} // namespace

QString activityType(const QString& title)
{
    // Table order settles titles that contain several words: "Payment report ready" holds both
    // "payment" and "report" and becomes "payment". The match is on substrings, so "Results
    // published" counts as "result".
    const QString lower = title.toLower();
    for (const Kind& k : kKinds)
        if (lower.contains(QLatin1String(k.type)))
            return QLatin1String(k.type);
    return QStringLiteral("notification");
}

QString iconName(const QString& type)
{
    return QLatin1String(kindOf(type).icon);
}

QColor color(const QString& type)
{
    return QColor::fromRgba(kindOf(type).color);
}

QCoro::Task<LoadResult> fetchActivities()
{
    const QString path = QStringLiteral("/api/getAdminActivities");
    LoadResult result;
    try {
        const qint64 adminId = Session::adminId();
        const qint64 schoolId = Session::schoolId();
        // A zero id counts as not stored. The result leaves with ok still false, so the section
        // shows this text in its message view.
        if (adminId == 0 || schoolId == 0) {
            result.message = QStringLiteral("Admin or School ID not found.");
            co_return result;
        }
        Query query;
        query.add(QStringLiteral("admin_id"), adminId);
        query.add(QStringLiteral("school_id"), schoolId);
        auto request = api::get(path, std::move(query), HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        if (!reply.body.is_object())
            throw BadReply(QStringLiteral("the reply is not a JSON object"));
        if (!reply.succeeded()) {
            // A "message" of another kind makes the reply unreadable; a blank one says nothing.
            const QString message = records::strictText(reply.body, "message").value_or(QString());
            result.message = message.trimmed().isEmpty() ? QStringLiteral("Failed to fetch activities") : message;
            co_return result;
        }
        // A missing or null "data" in a successful reply is an empty list, not an error; the
        // section then shows its empty text.
        const Json* data = json::find(reply.body, "data");
        if (data && !data->is_null()) {
            if (!data->is_array())
                throw BadReply(QStringLiteral("\"data\" is not a list"));
            for (const Json& item : *data) {
                if (!item.is_object())
                    throw BadReply(QStringLiteral("an activity is not an object"));
                Activity a;
                // An absent title becomes empty text, which activityType turns into
                // "notification"; the row is kept.
                a.title = records::strictText(item, "activity").value_or(QString());
                a.type = activityType(a.title);
                a.time = records::strictText(item, "created_time").value_or(QString());
                result.activities << a;
            }
        }
        result.ok = true;
    } catch (const std::exception& e) {
        log::exception(path, QString::fromUtf8(e.what()));
        // Rows read before a malformed item are dropped here, so a failed result does not carry
        // part of a list.
        result = LoadResult{};
        result.message = QStringLiteral("Network error. Try again.");
    }
    co_return result;
}

} // namespace recentactivities

using namespace recentactivities;

namespace {

constexpr QColor kActivitiesIndigo = theme::argb(0xFF4F46E5);
constexpr QColor kRed = theme::argb(0xFFEF4444);
constexpr int kRowGap = 12;
constexpr int kBadge = 36;

constexpr theme::TextLook kActivitiesTitleLook = theme::text::itemHeading.withSize(13, 600);
constexpr theme::TextLook kMessageLook{kRed, 13};

QWidget* activityRow(const Activity& a, QWidget* parent)
{
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("ActivityRow"));
    theme::setLook(row, "card");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    const QColor colour = color(a.type);
    auto* badge = new QLabel(row);
    badge->setObjectName(QStringLiteral("ActivityIcon"));
    badge->setProperty("activityType", a.type);
    badge->setPixmap(iconPixmap(iconName(a.type), colour, 18));
    badge->setFixedSize(kBadge, kBadge);
    badge->setAlignment(Qt::AlignCenter);
    theme::setTint(badge, theme::withAlpha(colour, 0.08), kBadge / 2);
    // Top alignment keeps the icon beside the first line when a long title wraps.
    line->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = dashboard::plainLabel(a.title, kActivitiesTitleLook, row);
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(dashboard::plainLabel(a.time, theme::text::hint, row));
    line->addLayout(texts, 1);
    row->setAccessibleName(a.title + QStringLiteral(", ") + a.time);
    return row;
}

} // namespace

RecentActivitiesSection::RecentActivitiesSection(QWidget* parent)
    : FeedCard(QStringLiteral("Recent Activities"), QStringLiteral("No recent activities"), kActivitiesIndigo, kRowGap, parent)
{
    setObjectName(QStringLiteral("RecentActivitiesSection"));
    m_messageLabel = dashboard::plainLabel(QString(), kMessageLook, this);
    m_messageLabel->setWordWrap(true);
    setMessageView(m_messageLabel);
    // m_loading starts out true, so this first redraw shows the loading body, which stays until
    // the load begun by the first show event ends. The message label must exist by now because
    // redraw writes to it.
    redraw();
}

void RecentActivitiesSection::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (!m_started) {
        m_started = true;
        // QCoro tasks start running when called, so the returned task can be dropped and the load
        // still runs to its end.
        fetchActivities();
    }
}

QCoro::Task<void> RecentActivitiesSection::fetchActivities()
{
    QPointer<QWidget> self(this);
    if (!dashboard::stillShown(self))
        co_return;
    // The state is reset before the wait, so a repeated call replaces an earlier message or list
    // with the loading body.
    m_loading = true;
    m_message.clear();
    redraw();
    // The qualified name is needed: inside the class the plain name finds this member, which would
    // call itself.
    auto load = recentactivities::fetchActivities();
    const LoadResult result = co_await std::move(load);
    // The section may have gone during the wait; nothing of it may be touched before this test.
    if (!dashboard::stillShown(self))
        co_return;
    // A failure also empties the list, so rows from an earlier load do not outlive it beside a new
    // message.
    m_activities = result.ok ? result.activities : QList<Activity>();
    m_message = result.ok ? QString() : result.message;
    m_loading = false;
    redraw();
    Q_EMIT loaded();
}

void RecentActivitiesSection::redraw()
{
    // The order of the tests matters. Loading hides whatever else is set, and the message comes
    // before the empty list because a failed load leaves the list empty too and would otherwise
    // read as "No recent activities".
    m_messageLabel->setText(m_message);
    if (m_loading) {
        showBody(Body::Loading);
    } else if (!m_message.isEmpty()) {
        showBody(Body::Message);
    } else if (m_activities.isEmpty()) {
        showBody(Body::Empty);
    } else {
        QList<QWidget*> rows;
        for (const Activity& a : m_activities)
            rows << activityRow(a, rowParent());
        showBody(Body::List, rows);
    }
}

} // namespace brackenloft
