/*
 * Turns one backend announcement record into the struct the noticeboard lists, keeping each
 * rich-text string beside its plain text, and cuts the day from the creation time.
 */
#include "modules/teacher/pages/announcements/AnnouncementModel.h"

#include "core/net/Api.h"
#include "core/records/RecordFields.h"
#include "core/text/RichText.h"

namespace brackenloft {

QString AnnouncementModel::day() const
{
    // "2024-05-01 08:30:00" gives "2024-05-01"; a text without a blank, the empty one included,
    // comes back whole.
    const qsizetype blank = createdAt.indexOf(QLatin1Char(' '));
    return blank < 0 ? createdAt : createdAt.left(blank);
}

AnnouncementModel AnnouncementModel::fromJson(const Json& record)
{
    if (!record.is_object())
        throw BadReply(QStringLiteral("an announcement is not an object"));
    AnnouncementModel m;
    const Json* id = json::find(record, "id");
    // An integer id is taken directly; any other present value goes through its text form and
    // becomes 0 when that is no whole number.
    if (id && id->is_number_integer())
        m.id = id->get<qint64>();
    else if (id)
        m.id = json::parseWholeNumber(json::textForm(*id)).value_or(0);
    m.title = records::strictText(record, "title").value_or(QStringLiteral("[]"));
    m.titleText = richtext::deltaToText(m.title);
    m.content = records::strictText(record, "announcement_content").value_or(QStringLiteral("[]"));
    m.contentText = richtext::deltaToText(m.content);
    m.status = json::optionalText(record, "status").value_or(QString());
    m.className = records::strictText(record, "class_name")
                      .value_or(QStringLiteral("Class (") + json::optionalText(record, "class_id").value_or(QStringLiteral("null"))
                                + QLatin1Char(')'));
    m.createdAt = records::strictText(record, "created_at").value_or(QString());
    return m;
}

} // namespace brackenloft
