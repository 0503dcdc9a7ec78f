#pragma once
// The school's settings record as the backend keeps it ("/api/getSettings"): identity,
// running session and term with the resumption date, assessment weights and switches,
// links. Pages never keep it between visits; each reads it when it opens through
// SchoolSettingsService::fetch and picks its values with the readers below, which never
// throw: a key that is missing, null or of the wrong kind reads as "none".
//
//   const SchoolSettingsRead read = co_await SchoolSettingsService::fetch();
//   if (!read.ok()) ... // the page's own failure text
//   const QString session = read.settings->runningSession().value_or("-");
#include "core/net/Api.h"
#include "core/Json.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string_view>

namespace brackenloft {

namespace settingskeys {
inline constexpr auto id = "id";
inline constexpr auto schoolName = "school_name";
inline constexpr auto schoolAddress = "school_address";
inline constexpr auto schoolPhone = "school_phone";
inline constexpr auto tagline = "tagline";
inline constexpr auto runningSession = "running_session";
inline constexpr auto runningTerm = "running_term";
inline constexpr auto termResumptionDate = "term_resumption_date";
inline constexpr auto latitude = "latitude";
inline constexpr auto longitude = "longitude";
inline constexpr auto continuousAssessment = "continous_assessment"; // spelled so on the wire
inline constexpr auto exam = "exam";
inline constexpr auto assignment = "assignment";
inline constexpr auto project = "project";
inline constexpr auto isExam = "is_exam";
inline constexpr auto isAssignment = "is_assignment";
inline constexpr auto isProject = "is_project";
inline constexpr auto isMidterm = "is_midterm";
inline constexpr auto telegramLink = "telegram_link";
inline constexpr auto whatsappLink = "whatsapp_link";
inline constexpr auto parentWhatsappLink = "parent_whatsapp_link";
inline constexpr auto whatsappNumber = "whatsapp_number";
inline constexpr auto customWhatsappMessage = "custom_whatsapp_messsage"; // three s on the wire
inline constexpr auto schoolLogo = "school_logo";
} // namespace settingskeys

class SchoolSettings {
public:
    SchoolSettings() = default;
    // Any JSON value; anything but an object reads as an empty record (isRecord false).
    static SchoolSettings fromJson(const Json& body);

    bool isRecord() const { return m_isRecord; }
    const Json& record() const { return m_record; }

    // `id` as read, whatever its type (null when absent), for writes that send it back.
    const Json& idValue() const;
    // The integer that the text form of `id` spells; 0 when absent or no integer.
    qint64 id() const;

    // Text form of the value under key (a number in decimal); nullopt when the key is
    // absent or null, or holds an object or a list.
    std::optional<QString> text(std::string_view key) const;
    QString text(std::string_view key, const QString& fallback) const;
    // A switch is on exactly when the text form of its value is "1".
    bool isOn(std::string_view key) const;

    // The running session and term: the text under the key; nullopt when it is absent,
    // null, empty or not text.
    std::optional<QString> runningSession() const;
    std::optional<QString> runningTerm() const;
    // The resumption date; nullopt when absent, null, empty, not text or not a date.
    std::optional<QDate> termResumptionDate() const;

    // Identity; a missing or non-text value reads as empty text.
    QString schoolName() const;
    QString schoolAddress() const;
    QString schoolPhone() const;
    QString schoolLogo() const;

    // For readers that refuse a record of the wrong shape: a failure text naming the
    // first of running_session, running_term and term_resumption_date that is present
    // but not text, or whose text is no date; empty when all three are usable (absent,
    // null and empty text are usable).
    QString sessionKeysProblem() const;

    // A calendar date written as "yyyy-MM-dd", optionally followed by "T" or a space and
    // a time of day with an optional zone ("2025-09-08T10:30:00Z"). Only the calendar date
    // is used, as written, with no time-zone conversion; impossible dates (2025-02-30)
    // are refused.
    static std::optional<QDate> parseDate(QStringView text);

private:
    const Json* value(std::string_view key) const;
    Json m_record = Json::object();
    bool m_isRecord = false;
};

// The outcome of a read: the HTTP status, and the record when the status was 200 and the
// body a JSON object. Each reader words its own failure.
struct SchoolSettingsRead {
    int status = 0;
    std::optional<SchoolSettings> settings;
    bool ok() const { return settings.has_value(); }
};

// The record's read and write. They send through Http::send with api::headers rather than
// api::send: a read whose body is not a JSON object is a failed read (not a raised
// BadReply), and the write's reply body is not read at all.
class SchoolSettingsService {
public:
    // GET /api/getSettings?school_id= with "Authorization" alone, or the headers of style.
    // Transport failures raise HttpError.
    static QCoro::Task<SchoolSettingsRead> fetch(HeaderStyle style = HeaderStyle::AuthOnly);

    // The four-key write of the running session, term and resumption date:
    // PUT /api/updateSettings?school_id= with "Authorization" then "Content-Type" and
    // {"id", "running_session", "running_term", "term_resumption_date"} in this order
    // (null for each value that is none; the date as "yyyy-MM-dd"). Success is HTTP 200;
    // the reply's body is not read. Transport failures raise HttpError.
    static QCoro::Task<HttpResponse> updateSession(qint64 id, std::optional<QString> runningSession,
                                                   std::optional<QString> runningTerm,
                                                   std::optional<QDate> resumptionDate);
    static Json sessionBody(qint64 id, const std::optional<QString>& runningSession,
                            const std::optional<QString>& runningTerm, const std::optional<QDate>& resumptionDate);
};

} // namespace brackenloft
