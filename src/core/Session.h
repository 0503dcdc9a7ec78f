#pragma once
// The session record: the bearer token in the platform's secure store ("authToken") and a
// handful of ids, names and school values in the preferences store. Only the sign-ins
// write it and only logout empties it; pages read it afresh before every request through
// the helpers below (no copies are kept between pages).
#include "core/net/Http.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace brackenloft {

namespace keys {
inline constexpr auto authToken = "authToken";
inline constexpr auto schoolId = "schoolId";
inline constexpr auto adminId = "adminId";
inline constexpr auto staffId = "staffId";
inline constexpr auto studentId = "studentId";
inline constexpr auto parentId = "parentId";
inline constexpr auto term = "term";
inline constexpr auto session = "session";
inline constexpr auto schoolLogo = "schoolLogo";
inline constexpr auto adminName = "adminName";
inline constexpr auto staffName = "staffName";
inline constexpr auto studentName = "studentName";
inline constexpr auto studentClass = "studentClass";
inline constexpr auto adminRole = "adminRole";
inline constexpr auto staffRole = "staffRole";
inline constexpr auto studentRole = "studentRole";
inline constexpr auto adminPosition = "adminPosition";
} // namespace keys

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Platform secure store (QtKeychain: Secret Service, Windows Credential Manager), under
// the service name of Config::secureStoreService.
class SecureStore {
public:
    // nullopt when there is no such entry; a store that cannot be read (after one retry)
    // raises SecureStoreError.
    static QCoro::Task<std::optional<QString>> read(QString key);
    static QCoro::Task<void> write(QString key, QString value);
    // Deletes one entry of this application's service; a missing entry is not an error.
    static QCoro::Task<void> remove(QString key);
};

// Preferences store (QSettings: the registry on Windows, an INI file where
// Config::preferencesPath is set).
class Preferences {
public:
    static std::optional<qint64> integer(const QString& key);
    static std::optional<QString> text(const QString& key);
    static void setInteger(const QString& key, qint64 value);
    static void setText(const QString& key, const QString& value);
    static void remove(const QString& key);
    static void clear();
    static QStringList keys();
};

// Values a sign-in writes, already checked and converted.
struct SessionRecord {
    QString nameKey;  // "adminName", "staffName" or "studentName"
    QString roleKey;  // "adminRole", "staffRole" or "studentRole"
    QString idKey;    // "adminId", "staffId" or "studentId"
    std::optional<QString> token;
    std::optional<QString> schoolLogo;
    QString displayName;
    std::optional<QString> role;
    std::optional<QString> position; // administrator only
    std::optional<qint64> userId;
    std::optional<qint64> schoolId;
    std::optional<QString> term;
    std::optional<QString> session;
};

class Session {
public:
    // "Content-Type" = "application/json" then "Authorization" = "Bearer <token>".
    static QCoro::Task<HttpHeaders> headers();
    // The same two headers, "Authorization" first.
    static QCoro::Task<HttpHeaders> headersAuthFirst();
    // "Authorization" alone.
    static QCoro::Task<HttpHeaders> headersAuthOnly();
    // Without a stored token the Authorization header is left out; the backend refuses
    // the request and the page shows its own failure. A secure store that cannot be read
    // raises SecureStoreError from these four, so no request goes out without its token.
    static QCoro::Task<std::optional<QString>> token();

    static qint64 schoolId();
    static qint64 adminId();
    static qint64 staffId();
    static qint64 studentId();
    // Text variants: the id in decimal, nullopt when none is stored.
    static std::optional<QString> schoolIdText();
    static std::optional<QString> staffIdText();
    static std::optional<QString> adminIdText();
    // A stored text, or fallback when missing.
    static QString text(const QString& key, const QString& fallback = {});

    // Whether a stored staff role opens the form-teacher pages: the role trimmed equals
    // "Form Teacher" in any letter case.
    static bool isFormTeacher(const QString& staffRole);
    static bool isFormTeacher();

    // Replaces the record with a sign-in's values: the token first (so a secure-store
    // failure changes nothing else), then the preferences keys of the record are removed
    // and the new ones written in sign-in order.
    static QCoro::Task<void> replace(SessionRecord record);
    // Logout: clears the whole preferences store and deletes this application's token.
    static QCoro::Task<void> clear();

    // Counts the sessions ended or replaced by this process (replace and clear add one
    // each, as they start): a write held back under one value is not sent under another.
    static quint64 generation();
};

} // namespace brackenloft
