/*
 * Reads release records out of JSON, turns the release form into a save body, and interprets the
 * reply of an update check. Raw bytes are decoded first and handed to the JSON overload of read,
 * which passes the "data" object to fromJson once the reply offers a release. Flags follow two
 * rules: fromJson accepts the text form of 1, while the check reply accepts only the JSON number.
 * On the way out, body() depends on problems() having passed the same draft.
 */
#include "core/records/SystemUpdateRelease.h"

namespace brackenloft {

namespace {

// Text form of the value under key; nullopt when the key is missing or null.
std::optional<QString> presentText(const Json& record, std::string_view key)
{
    const Json* v = json::find(record, key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::textForm(*v);
}

// Looser than isNumberOne: the text "1" counts too. A value with no whole number compares unequal
// to 1, so it reads as false.
bool textFormIsOne(const Json& record, std::string_view key)
{
    const Json* v = json::find(record, key);
    return v && json::wholeNumber(*v) == 1;
}

// The JSON number 1 (1 or 1.0); a text, a boolean or any other number is not.
bool isNumberOne(const Json* v)
{
    // The type test must come first, because get<double>() throws on a text.
    return v && v->is_number() && v->get<double>() == 1.0;
}

} // namespace

SystemUpdateRelease SystemUpdateRelease::fromJson(const Json& record)
{
    SystemUpdateRelease r;
    if (!record.is_object())
        return r;
    if (const Json* id = json::find(record, "id"))
        r.id = json::wholeNumber(*id);
    r.platform = presentText(record, "platform");
    r.versionCode = presentText(record, "version_code").value_or(QString());
    r.versionName = presentText(record, "version_name").value_or(QString());
    r.title = presentText(record, "title");
    // Unlike title, a number or object here is dropped rather than turned into its text form.
    if (const Json* m = json::find(record, "message"); m && m->is_string())
        r.message = json::toQString(m->get_ref<const std::string&>());
    r.redirectUrl = presentText(record, "redirect_url").value_or(QString());
    r.forceUpdate = textFormIsOne(record, "force_update");
    r.isActive = textFormIsOne(record, "is_active");
    return r;
}

QString SystemUpdateRelease::platformOrDefault() const
{
    return platform.value_or(QStringLiteral("desktop"));
}

QList<SystemUpdateReleaseDraft::Problem> SystemUpdateReleaseDraft::problems() const
{
    QList<Problem> out;
    // Blank is tested before the number, so a version code yields at most one problem: "" is
    // missing, "12a" is not whole.
    if (versionCode.trimmed().isEmpty())
        out.append({Field::VersionCode, kMissingCode});
    else if (!json::parseWholeNumber(versionCode))
        out.append({Field::VersionCode, kCodeNotWhole});
    if (versionName.trimmed().isEmpty())
        out.append({Field::VersionName, kMissingName});
    if (redirectUrl.trimmed().isEmpty())
        out.append({Field::RedirectUrl, kMissingLink});
    return out;
}

std::optional<Json> SystemUpdateReleaseDraft::body() const
{
    // This check is what makes the dereference of parseWholeNumber below valid.
    if (!problems().isEmpty())
        return std::nullopt;
    const QString shownTitle = title.trimmed();
    Json body = Json::object();
    body["platform"] = json::toStd(platform);
    body["version_code"] = *json::parseWholeNumber(versionCode);
    body["version_name"] = json::toStd(versionName.trimmed());
    body["title"] = json::toStd(shownTitle.isEmpty() ? kDefaultTitle : shownTitle);
    body["message"] = json::toStd(message);
    body["redirect_url"] = json::toStd(redirectUrl.trimmed());
    body["force_update"] = forceUpdate ? 1 : 0;
    body["is_active"] = editingId ? 0 : 1;
    if (editingId)
        body["id"] = *editingId;
    return body;
}

SystemUpdateCheckReply SystemUpdateCheckReply::read(const QByteArray& body)
{
    const std::optional<Json> decoded = json::parse(body);
    if (!decoded) {
        SystemUpdateCheckReply out;
        out.problem = QStringLiteral("FormatException: the reply is not JSON");
        return out;
    }
    return read(*decoded);
}

SystemUpdateCheckReply SystemUpdateCheckReply::read(const Json& reply)
{
    SystemUpdateCheckReply out;
    if (!reply.is_object()) {
        out.problem = QStringLiteral("FormatException: the reply is not a JSON object");
        return out;
    }
    const Json* status = json::find(reply, "status");
    // A missing status, the text "true" or the number 1 all end here as NoUpdate, not as
    // Unreadable.
    if (!status || !status->is_boolean() || !status->get<bool>()) {
        out.kind = Kind::NoUpdate;
        return out;
    }
    const Json* data = json::find(reply, "data");
    if (!data || !data->is_object()) {
        out.problem = QStringLiteral("FormatException: the reply holds no release object under \"data\"");
        return out;
    }
    if (!isNumberOne(json::find(*data, "is_new_update"))) {
        out.kind = Kind::NoUpdate;
        return out;
    }
    out.kind = Kind::NewRelease;
    out.release = SystemUpdateRelease::fromJson(*data);
    // Read from the raw data, not from release: with "force_update": "1", release.forceUpdate is
    // true while forced stays false.
    out.forced = isNumberOne(json::find(*data, "force_update"));
    return out;
}

} // namespace brackenloft
