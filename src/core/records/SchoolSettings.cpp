#include "core/records/SchoolSettings.h"
#include "core/Session.h"

#include <QRegularExpression>

namespace brackenloft {

namespace {

const Json& nullJson()
{
    static const Json n;
    return n;
}

bool isScalar(const Json& v)
{
    return v.is_string() || v.is_number() || v.is_boolean();
}

} // namespace

SchoolSettings SchoolSettings::fromJson(const Json& body)
{
    SchoolSettings s;
    if (body.is_object()) {
        s.m_record = body;
        s.m_isRecord = true;
    }
    return s;
}

const Json* SchoolSettings::value(std::string_view key) const
{
    const Json* v = json::find(m_record, key);
    return v && !v->is_null() ? v : nullptr;
}

const Json& SchoolSettings::idValue() const
{
    const Json* v = json::find(m_record, settingskeys::id);
    return v ? *v : nullJson();
}

qint64 SchoolSettings::id() const
{
    const Json* v = value(settingskeys::id);
    if (!v || !isScalar(*v))
        return 0;
    return json::wholeNumber(*v).value_or(0);
}

std::optional<QString> SchoolSettings::text(std::string_view key) const
{
    const Json* v = value(key);
    if (!v || !isScalar(*v))
        return std::nullopt;
    return json::textForm(*v);
}

QString SchoolSettings::text(std::string_view key, const QString& fallback) const
{
    return text(key).value_or(fallback);
}

bool SchoolSettings::isOn(std::string_view key) const
{
    return text(key) == QStringLiteral("1");
}

namespace {
std::optional<QString> nonEmptyString(const Json* v)
{
    if (!v || !v->is_string())
        return std::nullopt;
    QString s = json::toQString(v->get_ref<const std::string&>());
    if (s.isEmpty())
        return std::nullopt;
    return s;
}
} // namespace

std::optional<QString> SchoolSettings::runningSession() const
{
    return nonEmptyString(value(settingskeys::runningSession));
}

std::optional<QString> SchoolSettings::runningTerm() const
{
    return nonEmptyString(value(settingskeys::runningTerm));
}

std::optional<QDate> SchoolSettings::termResumptionDate() const
{
    const auto s = nonEmptyString(value(settingskeys::termResumptionDate));
    return s ? parseDate(*s) : std::nullopt;
}

namespace {
QString stringOrEmpty(const Json* v)
{
    return v && v->is_string() ? json::toQString(v->get_ref<const std::string&>()) : QString();
}
} // namespace

QString SchoolSettings::schoolName() const { return stringOrEmpty(value(settingskeys::schoolName)); }
QString SchoolSettings::schoolAddress() const { return stringOrEmpty(value(settingskeys::schoolAddress)); }
QString SchoolSettings::schoolPhone() const { return stringOrEmpty(value(settingskeys::schoolPhone)); }
QString SchoolSettings::schoolLogo() const { return stringOrEmpty(value(settingskeys::schoolLogo)); }

QString SchoolSettings::sessionKeysProblem() const
{
    for (const char* key : {settingskeys::runningSession, settingskeys::runningTerm, settingskeys::termResumptionDate}) {
        const Json* v = value(key);
        if (v && !v->is_string())
            return QStringLiteral("Invalid settings reply: \"%1\" is not text").arg(QLatin1String(key));
    }
    if (const auto date = nonEmptyString(value(settingskeys::termResumptionDate)); date && !parseDate(*date))
        return QStringLiteral("Invalid date format: \"%1\"").arg(*date);
    return {};
}

std::optional<QDate> SchoolSettings::parseDate(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,]\d+)?)?)?\s*(?:Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    if (m.hasCaptured(4)) {
        if (m.capturedView(4).toInt() > 23 || (m.hasCaptured(5) && m.capturedView(5).toInt() > 59)
            || (m.hasCaptured(6) && m.capturedView(6).toInt() > 59))
            return std::nullopt;
    }
    return date;
}

QCoro::Task<SchoolSettingsRead> SchoolSettingsService::fetch(HeaderStyle style)
{
    HttpHeaders h = co_await api::headers(style);
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    HttpRequest request = HttpRequest::get(Http::api(QStringLiteral("/api/getSettings")), std::move(query), std::move(h));
    const HttpResponse response = co_await Http::send(std::move(request));
    SchoolSettingsRead read;
    read.status = response.status;
    if (response.status == 200) {
        if (const std::optional<Json> body = response.json(); body && body->is_object())
            read.settings = SchoolSettings::fromJson(*body);
    }
    co_return read;
}

Json SchoolSettingsService::sessionBody(qint64 id, const std::optional<QString>& runningSession,
                                        const std::optional<QString>& runningTerm,
                                        const std::optional<QDate>& resumptionDate)
{
    auto textOrNull = [](const std::optional<QString>& s) { return s ? Json(json::toStd(*s)) : Json(); };
    Json body = Json::object();
    body["id"] = id;
    body["running_session"] = textOrNull(runningSession);
    body["running_term"] = textOrNull(runningTerm);
    body["term_resumption_date"] =
        resumptionDate ? Json(json::toStd(resumptionDate->toString(QStringLiteral("yyyy-MM-dd")))) : Json();
    return body;
}

QCoro::Task<HttpResponse> SchoolSettingsService::updateSession(qint64 id, std::optional<QString> runningSession,
                                                               std::optional<QString> runningTerm,
                                                               std::optional<QDate> resumptionDate)
{
    HttpHeaders h = co_await api::headers(HeaderStyle::AuthFirst);
    HttpRequest request = HttpRequest::withJson("PUT", Http::api(QStringLiteral("/api/updateSettings")),
                                                sessionBody(id, runningSession, runningTerm, resumptionDate),
                                                std::move(h));
    request.query.add(QStringLiteral("school_id"), Session::schoolId());
    HttpResponse response = co_await Http::send(std::move(request));
    co_return response;
}

} // namespace brackenloft
