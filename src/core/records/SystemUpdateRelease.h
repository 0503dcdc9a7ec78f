#pragma once
// The release record of a client build offered for download, as the release list returns
// it and the update check offers it: platform, build number and label, the title and notes
// of the update dialog, the download link and the forced / live flags. The readers here are
// lenient: any JSON value gives a record (missing or odd keys fall back), nothing throws.
#include "core/Json.h"

#include <QByteArray>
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
