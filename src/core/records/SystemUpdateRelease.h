#pragma once
// The release record of a client build offered for download, as the release list returns
// it and the update check offers it: platform, build number and label, the title and notes
// of the update dialog, the download link and the forced / live flags. The readers here are
// lenient: any JSON value gives a record (missing or odd keys fall back), nothing throws.
#include "core/Json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace brackenloft {

struct SystemUpdateRelease {
    std::optional<qint64> id;          // whole number read from the text form of "id"
    std::optional<QString> platform;   // "desktop" or "mobile"; nullopt when absent or null
    QString versionCode;               // text form of "version_code"; "" when absent or null
    QString versionName;               // text form of "version_name"; "" when absent or null
    std::optional<QString> title;      // text form of "title"; nullopt when absent or null
    std::optional<QString> message;    // the notes (a rich-text string) when they are text
    QString redirectUrl;               // text form of "redirect_url"; "" when absent or null
    bool forceUpdate = false;          // the text form of "force_update" is the integer 1
    bool isActive = false;             // the text form of "is_active" is the integer 1

    // Reads one record; a value that is not an object gives the empty record.
    static SystemUpdateRelease fromJson(const Json& record);

    // The platform, "desktop" when the record names none.
    QString platformOrDefault() const;
};

// The release form as its save sends it (POST "/api/system-update/save"): a new record, or
// the record with editingId.
struct SystemUpdateReleaseDraft {
    std::optional<qint64> editingId; // the record being edited; none for a new record
    QString platform = QStringLiteral("desktop");
    QString versionCode;
    QString versionName;
    QString title;
    QString message;                 // the editor's document as its rich-text string
    QString redirectUrl;
    bool forceUpdate = false;

    static inline const QString kMissingCode = QStringLiteral("Missing code metric");
    static inline const QString kCodeNotWhole = QStringLiteral("Version code must be a whole number");
    static inline const QString kMissingName = QStringLiteral("Missing build name");
    static inline const QString kMissingLink = QStringLiteral("Redirect target link required");
    static inline const QString kDefaultTitle = QStringLiteral("New Update Available");

    enum class Field { VersionCode, VersionName, RedirectUrl };
    struct Problem {
        Field field;
        QString message;
    };
    // The required fields that are blank after trimming, and a version code that is no
    // whole number (an optional sign and digits after trimming, within 64 bits).
    QList<Problem> problems() const;
    // {platform, version_code, version_name, title, message, redirect_url, force_update,
    // is_active} in this order, then id when a record is edited: texts trimmed, a blank
    // title as kDefaultTitle, is_active 1 for a new record and 0 for an edited one.
    // nullopt while problems() is not empty.
    std::optional<Json> body() const;
};

// The update check's reading of its reply body, stricter than the list's: the release is
// offered only when "status" is the boolean true and "data"."is_new_update" is the number 1,
// and it is forced only when "force_update" is the number 1 (the text "1" is neither).
struct SystemUpdateCheckReply {
    enum class Kind {
        NewRelease, // a newer release is offered: release and forced are set
        NoUpdate,   // a well-formed answer without a newer release ("status" not true, ...)
        Unreadable, // not JSON, or not of the reply's shape: problem says why
    };
    Kind kind = Kind::Unreadable;
    SystemUpdateRelease release;
    bool forced = false;
    QString problem;

    static SystemUpdateCheckReply read(const QByteArray& body);
    static SystemUpdateCheckReply read(const Json& reply);
};

} // namespace brackenloft
