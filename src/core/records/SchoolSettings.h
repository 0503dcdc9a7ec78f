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
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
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

// The settings page's form: 18 texts and 4 switches, filled from a record and written back
// as the whole record. The session and the term are texts here too (the page edits them
// through drop-downs).
class SchoolSettingsForm {
public:
    // The keys of the texts in the form's order, and of the switches.
    static const std::array<const char*, 18>& textKeys();
    static const std::array<const char*, 4>& switchKeys();
    // The 23 keys of the whole-record write, in the order they are sent.
    static const std::array<const char*, 23>& bodyKeys();
    // The four weights, and the value a field shows when its key is missing or null.
    static bool isWeight(std::string_view key);
    static QString shownWhenMissing(std::string_view key);

    static inline const QString kWholeNumberMessage = QStringLiteral("Enter a whole number");
    static inline const QString kDateMessage = QStringLiteral("Enter a date as YYYY-MM-DD");

    // Every text and switch at its value when the key is missing, switches off.
    SchoolSettingsForm();
    // The form as a record fills it: the text form of each value, or the value shown when
    // it is missing; a resumption date written with a time of day gives its date only; a
    // switch is on when its text form is "1".
    static SchoolSettingsForm filledFrom(const SchoolSettings& record);

    QString text(std::string_view key) const;
    void setText(std::string_view key, const QString& text);
    bool isOn(std::string_view key) const;
    void setOn(std::string_view key, bool on);

    struct Problem {
        const char* key;
        QString message;
    };
    // What keeps the form from being saved, in the form's order: a weight that is no whole
    // number (an optional sign and digits after trimming, within 64 bits) and a resumption
    // date that is neither empty nor a calendar date "yyyy-MM-dd" after trimming.
    QList<Problem> problems() const;
    // The whole-record write: id as given, texts trimmed, weights as integers, switches 1
    // or 0, no school_logo. nullopt while problems() is not empty.
    std::optional<Json> body(const Json& id) const;

    // An exact calendar date "yyyy-MM-dd" and nothing else.
    static bool isPlainDate(QStringView text);

private:
    std::array<QString, 18> m_texts;
    std::array<bool, 4> m_switches{};
};

// A logo file as the upload sends it: the file's own name and the bytes read from it.
struct LogoFile {
    enum class Status { Ready, NotAnImage, TooLarge, Unreadable };
    Status status = Status::Unreadable;
    QString fileName;
    QByteArray bytes;
};

// What the logo upload's reply says.
struct LogoUploadReply {
    enum class Outcome {
        Uploaded,   // HTTP 200 and "status" "success": logoUrl is the reply's "logo"
        Refused,    // any other reply: message is its "message", empty when it has none
        Unreadable, // not JSON, or a "message" that is not text
    };
    Outcome outcome = Outcome::Unreadable;
    std::optional<QString> logoUrl;
    QString message;

    static LogoUploadReply read(const HttpResponse& response);
};

// The outcome of a read: the HTTP status, and the record when the status was 200 and the
// body a JSON object. Each reader words its own failure.
struct SchoolSettingsRead {
    int status = 0;
    std::optional<SchoolSettings> settings;
    QByteArray body; // the reply's body as received, for diagnostics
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

    // The whole-record write (SchoolSettingsForm::body): PUT /api/updateSettings?school_id=
    // with "Content-Type" then "Authorization". Success is HTTP 200; the reply's body is not
    // read. Transport failures raise HttpError.
    static QCoro::Task<HttpResponse> update(Json body);

    // The largest logo file the upload sends.
    static constexpr qint64 kMaxLogoBytes = 2097152;
    // Reads the logo file at path: its extension must be png, jpg or jpeg (any letter
    // case) and it may hold at most kMaxLogoBytes; what is read is what is sent. Reads no
    // more than one byte past the limit.
    static LogoFile readLogoFile(const QString& path);
    // POST /api/updateSchoolLogo?school_id= with "Authorization" alone and a multipart form
    // whose one file part "logo" carries the file's name and bytes. Transport failures
    // raise HttpError.
    static QCoro::Task<HttpResponse> uploadLogo(LogoFile file);

private:
    static QCoro::Task<HttpResponse> write(Json body, HeaderStyle style);
};

} // namespace brackenloft
