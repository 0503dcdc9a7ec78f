/*
 * Reads the school's settings, lets a form edit them, and exchanges them and the logo with the
 * backend. A fetched object becomes a SchoolSettings, whose readers all go through value(), where
 * null and absent are one case. SchoolSettingsForm::filledFrom copies such a record into text and
 * switch slots; problems() checks the edited texts, and body() builds the JSON for update() only
 * when there are none. The session write skips the form and sends four keys through the same
 * private write(). Replies come back raw from the writes, and LogoUploadReply::read interprets the
 * upload's.
 */
#include "core/records/SchoolSettings.h"
#include "core/Session.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace brackenloft {

namespace {

// A function-local static, so idValue() can return a reference that stays valid when the record
// has no id.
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

// A body that is not an object leaves the default empty object in place, so the readers work on it
// and find nothing; isRecord() tells the two cases apart.
SchoolSettings SchoolSettings::fromJson(const Json& body)
{
    SchoolSettings s;
    if (body.is_object()) {
        s.m_record = body;
        s.m_isRecord = true;
    }
    return s;
}

// The pointer leads into m_record and is valid only while this object lives and is not reassigned.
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

// The scalar test makes an object or a list under the key read as 0, the same answer as for a
// missing id. A writer that must send back the id unchanged uses idValue() instead.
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

// The fallback stands in only for what the other overload gives as nullopt. A text stored empty is
// a value, so it comes back empty and not as the fallback.
QString SchoolSettings::text(std::string_view key, const QString& fallback) const
{
    return text(key).value_or(fallback);
}

bool SchoolSettings::isOn(std::string_view key) const
{
    // An empty optional never equals a text, so a missing or null switch is off without a separate
    // check.
    return text(key) == QStringLiteral("1");
}

namespace {
// Stricter than text(): a number 2024 under "running_session" is none here, while text() would
// give "2024".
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

// A text that is no date reads as none, just like an absent one; sessionKeysProblem() is the
// reader that reports the difference.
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

// Reports one problem at a time. Kinds are checked for all three keys before the date's wording,
// so a number in "running_session" is named even when the date text is bad too.
QString SchoolSettings::sessionKeysProblem() const
{
    for (const char* key : {settingskeys::runningSession, settingskeys::runningTerm, settingskeys::termResumptionDate}) {
        const Json* v = value(key);
        if (v && !v->is_string())
            return QStringLiteral("Invalid settings reply: \"%1\" is not text").arg(QLatin1String(key));
    }
    // Reached only when the date is text or absent. Empty text is filtered out here and so passes
    // as usable.
    if (const auto date = nonEmptyString(value(settingskeys::termResumptionDate)); date && !parseDate(*date))
        return QStringLiteral("Invalid date format: \"%1\"").arg(*date);
    return {};
}

std::optional<QDate> SchoolSettings::parseDate(QStringView text)
{
    // The time may stop after the hour or the minutes, and its colons are optional:
    // "2025-09-08T10", "2025-09-08T1030" and "2025-09-08 10:30:00.5+01:00" all match and give 8
    // September 2025. A zone is accepted only after a time.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,]\d+)?)?)?\s*(?:Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks digits, not the calendar: "2025-02-30" matches and is refused here.
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // The time is not returned, but an impossible one still refuses the whole text:
    // "2025-09-08T24:00" fails because 24 is above 23. Minutes and seconds are tested only if
    // captured, since only the hour is certain when there is a time.
    if (m.hasCaptured(4)) {
        if (m.capturedView(4).toInt() > 23 || (m.hasCaptured(5) && m.capturedView(5).toInt() > 59)
            || (m.hasCaptured(6) && m.capturedView(6).toInt() > 59))
            return std::nullopt;
    }
    return date;
}

// ---------------------------------------------------------------------------------------
// SchoolSettingsForm

namespace {

namespace k = settingskeys;

// Comparing with a string_view compares characters, not pointers. The result is also the slot in
// m_texts or m_switches, and -1 marks a key the list does not hold.
template <size_t N>
int indexOf(const std::array<const char*, N>& keys, std::string_view key)
{
    for (size_t i = 0; i < N; ++i)
        if (key == keys[i])
            return int(i);
    return -1;
}

} // namespace

// The position of a key here is its slot in m_texts, so the order and the array size have to
// change together with that member.
const std::array<const char*, 18>& SchoolSettingsForm::textKeys()
{
    static const std::array<const char*, 18> keys{
        k::schoolName,   k::schoolAddress,        k::schoolPhone,  k::tagline,        k::runningSession,
        k::runningTerm,  k::termResumptionDate,   k::latitude,     k::longitude,      k::continuousAssessment,
        k::exam,         k::assignment,           k::project,      k::telegramLink,   k::whatsappLink,
        k::parentWhatsappLink, k::whatsappNumber, k::customWhatsappMessage};
    return keys;
}

const std::array<const char*, 4>& SchoolSettingsForm::switchKeys()
{
    static const std::array<const char*, 4> keys{k::isExam, k::isAssignment, k::isProject, k::isMidterm};
    return keys;
}

// The count is id plus the 18 texts plus the 4 switches, 23. The switches sit in the middle, so
// body() looks values up by key and not by position. If the size grew without a new name, the last
// entry would be a null pointer, which the string comparisons cannot take.
const std::array<const char*, 23>& SchoolSettingsForm::bodyKeys()
{
    static const std::array<const char*, 23> keys{
        k::id,          k::schoolName,     k::schoolAddress,      k::schoolPhone,        k::tagline,
        k::runningSession, k::runningTerm, k::termResumptionDate, k::latitude,           k::longitude,
        k::continuousAssessment, k::exam,  k::assignment,         k::project,            k::isExam,
        k::isAssignment, k::isProject,     k::isMidterm,          k::telegramLink,       k::whatsappLink,
        k::parentWhatsappLink, k::whatsappNumber, k::customWhatsappMessage};
    return keys;
}

bool SchoolSettingsForm::isWeight(std::string_view key)
{
    return key == k::continuousAssessment || key == k::exam || key == k::assignment || key == k::project;
}

// The four default weights add up to 100: 30 + 50 + 10 + 10. Keys not named here, the date among
// them, start empty.
QString SchoolSettingsForm::shownWhenMissing(std::string_view key)
{
    if (key == k::runningSession)
        return QStringLiteral("2024-2025");
    if (key == k::runningTerm)
        return QStringLiteral("First Term");
    if (key == k::continuousAssessment)
        return QStringLiteral("30");
    if (key == k::exam)
        return QStringLiteral("50");
    if (key == k::assignment || key == k::project)
        return QStringLiteral("10");
    return {};
}

SchoolSettingsForm::SchoolSettingsForm()
{
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i] = shownWhenMissing(textKeys()[i]);
}

SchoolSettingsForm SchoolSettingsForm::filledFrom(const SchoolSettings& record)
{
    SchoolSettingsForm form;
    for (size_t i = 0; i < form.m_texts.size(); ++i) {
        const char* key = textKeys()[i];
        QString text = record.text(key, shownWhenMissing(key));
        // The string_view is needed because both sides are const char* and would otherwise be
        // compared as addresses. "2025-09-08T10:30:00Z" becomes "2025-09-08", which problems()
        // accepts. Text that is no date at all stays as stored, so the user sees it and problems()
        // reports it.
        if (key == std::string_view(k::termResumptionDate) && !isPlainDate(text.trimmed())) {
            // A date stored with a time of day is edited as its date.
            if (const std::optional<QDate> date = SchoolSettings::parseDate(text.trimmed()))
                text = date->toString(QStringLiteral("yyyy-MM-dd"));
        }
        form.m_texts[i] = text;
    }
    for (size_t i = 0; i < form.m_switches.size(); ++i)
        form.m_switches[i] = record.isOn(switchKeys()[i]);
    return form;
}

// An unknown key, including that of a switch, gives empty text, and setText() ignores it without
// an error.
QString SchoolSettingsForm::text(std::string_view key) const
{
    const int i = indexOf(textKeys(), key);
    return i < 0 ? QString() : m_texts[size_t(i)];
}

// Stores the text as typed, without trimming or checking; problems() judges it and body() trims it
// later.
void SchoolSettingsForm::setText(std::string_view key, const QString& text)
{
    if (const int i = indexOf(textKeys(), key); i >= 0)
        m_texts[size_t(i)] = text;
}

bool SchoolSettingsForm::isOn(std::string_view key) const
{
    const int i = indexOf(switchKeys(), key);
    return i >= 0 && m_switches[size_t(i)];
}

void SchoolSettingsForm::setOn(std::string_view key, bool on)
{
    if (const int i = indexOf(switchKeys(), key); i >= 0)
        m_switches[size_t(i)] = on;
}

// Both tests are needed: the pattern demands the full width, so "2025-9-8" fails, and the
// conversion refuses days that do not exist, such as "2025-02-30".
bool SchoolSettingsForm::isPlainDate(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(text).hasMatch())
        return false;
    return QDate::fromString(text.toString(), QStringLiteral("yyyy-MM-dd")).isValid();
}

// A blank weight is a problem while a blank date is not, since a school may have no resumption
// date set. The key pointers refer to constant texts, so the list may outlive the form.
QList<SchoolSettingsForm::Problem> SchoolSettingsForm::problems() const
{
    QList<Problem> out;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const char* key = textKeys()[i];
        if (isWeight(key) && !json::parseWholeNumber(m_texts[i]))
            out.append({key, kWholeNumberMessage});
        else if (key == std::string_view(k::termResumptionDate)) {
            const QString date = m_texts[i].trimmed();
            if (!date.isEmpty() && !isPlainDate(date))
                out.append({key, kDateMessage});
        }
    }
    return out;
}

std::optional<Json> SchoolSettingsForm::body(const Json& id) const
{
    // This gate is what makes it valid to dereference the parsed weights below: each has just been
    // shown to parse, and nothing changes the texts in between.
    if (!problems().isEmpty())
        return std::nullopt;
    Json body = Json::object();
    for (const char* key : bodyKeys()) {
        // The order of the tests matters. Weights are also text keys, so they must be caught
        // before the last branch or " 30 " would go out as the text "30" and not the number 30.
        // Switches must be caught as well, because text() gives an empty text for their keys.
        if (key == std::string_view(k::id))
            body[key] = id;
        else if (isWeight(key))
            body[key] = *json::parseWholeNumber(text(key));
        else if (indexOf(switchKeys(), key) >= 0)
            body[key] = isOn(key) ? 1 : 0;
        else
            body[key] = json::toStd(text(key).trimmed());
    }
    return body;
}

// ---------------------------------------------------------------------------------------
// The logo

LogoUploadReply LogoUploadReply::read(const HttpResponse& response)
{
    // Starts as Unreadable, so the early returns below need only leave it untouched.
    LogoUploadReply out;
    const std::optional<Json> body = response.json();
    if (!body)
        return out;
    // Both conditions must hold: a 201 with "success" goes on to be read as refused. A missing
    // "logo" still counts as uploaded, with logoUrl left unset.
    if (response.status == 200 && json::string(*body, "status") == QStringLiteral("success")) {
        out.outcome = Outcome::Uploaded;
        if (const Json* logo = json::find(*body, "logo"); logo && !logo->is_null())
            out.logoUrl = json::textForm(*logo);
        return out;
    }
    if (const Json* message = json::find(*body, "message"); message && !message->is_null()) {
        if (!message->is_string())
            return out;
        out.message = json::toQString(message->get_ref<const std::string&>());
        // A message of blanks only is emptied, so callers can test for an empty message before
        // falling back to their own wording.
        if (out.message.trimmed().isEmpty())
            out.message.clear();
    }
    out.outcome = Outcome::Refused;
    return out;
}

LogoFile SchoolSettingsService::readLogoFile(const QString& path)
{
    LogoFile file;
    const QFileInfo info(path);
    // Set before any check, so a refused file can still be named to the user.
    file.fileName = info.fileName();
    const QString suffix = info.suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg")) {
        file.status = LogoFile::Status::NotAnImage;
        return file;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        file.status = LogoFile::Status::Unreadable;
        return file;
    }
    // The extra byte tells a full file from an oversized one: 2097152 bytes read is within the
    // limit, 2097153 is too large. Measuring what was read, not the size reported earlier, also
    // covers a file that grows meanwhile.
    file.bytes = f.read(kMaxLogoBytes + 1);
    // Tested before the size, because a read that broke off could leave a short block that would
    // pass as Ready.
    if (f.error() != QFileDevice::NoError) {
        file.bytes.clear();
        file.status = LogoFile::Status::Unreadable;
    } else if (file.bytes.size() > kMaxLogoBytes) {
        file.bytes.clear();
        file.status = LogoFile::Status::TooLarge;
    } else {
        file.status = LogoFile::Status::Ready;
    }
    return file;
}

// Does not look at file.status; callers should pass only a file that readLogoFile() marked Ready.
QCoro::Task<HttpResponse> SchoolSettingsService::uploadLogo(LogoFile file)
{
    HttpHeaders h = co_await api::headers(HeaderStyle::AuthOnly);
    MultipartForm form;
    form.addFile(QStringLiteral("logo"), file.fileName, file.bytes);
    HttpRequest request = HttpRequest::multipart("POST", Http::api(QStringLiteral("/api/updateSchoolLogo")), form, std::move(h));
    request.query.add(QStringLiteral("school_id"), Session::schoolId());
    HttpResponse response = co_await Http::send(std::move(request));
    co_return response;
}

// Shared by both settings writes, which differ only in the body and the header order. An HTTP
// refusal is returned like a success, so callers must check the status.
QCoro::Task<HttpResponse> SchoolSettingsService::write(Json body, HeaderStyle style)
{
    HttpHeaders h = co_await api::headers(style);
    HttpRequest request = HttpRequest::withJson("PUT", Http::api(QStringLiteral("/api/updateSettings")), body, std::move(h));
    request.query.add(QStringLiteral("school_id"), Session::schoolId());
    HttpResponse response = co_await Http::send(std::move(request));
    co_return response;
}

QCoro::Task<HttpResponse> SchoolSettingsService::update(Json body)
{
    return write(std::move(body), HeaderStyle::JsonFirst);
}

QCoro::Task<SchoolSettingsRead> SchoolSettingsService::fetch(HeaderStyle style)
{
    HttpHeaders h = co_await api::headers(style);
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    HttpRequest request = HttpRequest::get(Http::api(QStringLiteral("/api/getSettings")), std::move(query), std::move(h));
    const HttpResponse response = co_await Http::send(std::move(request));
    SchoolSettingsRead read;
    // Filled in before the status is judged, so a failed read still carries what its caller needs
    // for a message.
    read.status = response.status;
    read.body = response.body;
    // The object test keeps ok() honest: fromJson() would turn a list into an empty record, and a
    // 200 with "[]" would then pass as a successful read.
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
    // A default-constructed Json is null, so a value that is none is sent as an explicit null and
    // its key is still present in the body.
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
    return write(sessionBody(id, runningSession, runningTerm, resumptionDate), HeaderStyle::AuthFirst);
}

} // namespace brackenloft
