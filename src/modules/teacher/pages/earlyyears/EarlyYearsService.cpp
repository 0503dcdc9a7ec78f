/*
 * Builds the HTTP requests of the early-years pages and hands back their replies. Reads carry ids
 * from the stored session in the query, creates, edits and copies pass on a body the caller has
 * built, and all of them end in requireJson, which turns a reply without a JSON body into a thrown
 * BadReply. The HTTP status is not judged on the way, so a caller decides success with statusTrue
 * or succeeded and must be ready to catch. The request functions do not call hasSession
 * themselves; it has to be awaited before them.
 */
#include "modules/teacher/pages/earlyyears/EarlyYearsService.h"

#include "core/Log.h"
#include "core/Session.h"

namespace brackenloft {

namespace {

Query idsQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId()).add(QStringLiteral("staff_id"), Session::staffId());
    return query;
}

QCoro::Task<ApiReply> getJson(QString path, Query query)
{
    // getJson is no coroutine itself: it returns requireJson's task. The request is moved into
    // that function's by-value parameter, so it lives in the coroutine frame while the reply is
    // awaited.
    QCoro::Task<ApiReply> request = api::get(std::move(path), std::move(query), HeaderStyle::JsonFirst);
    return EarlyYearsService::requireJson(std::move(request));
}

QCoro::Task<ApiReply> postJson(QString path, Json body)
{
    QCoro::Task<ApiReply> request = api::sendJson("POST", std::move(path), std::move(body), HeaderStyle::JsonFirst);
    return EarlyYearsService::requireJson(std::move(request));
}

} // namespace

QCoro::Task<ApiReply> EarlyYearsService::requireJson(QCoro::Task<ApiReply> request)
{
    ApiReply reply = co_await std::move(request);
    // Only the body is judged: an error status with a JSON body passes through to the caller,
    // while a 200 with a null body throws.
    if (reply.body.is_null())
        throw BadReply(QStringLiteral("FormatException: the reply (HTTP %1) is not JSON").arg(reply.status));
    co_return reply;
}

QStringList EarlyYearsService::learningAreas()
{
    return {QStringLiteral("Cognitive Development"),      QStringLiteral("Communication & Language"),
            QStringLiteral("Physical Development"),       QStringLiteral("Personal, Social & Emotional"),
            QStringLiteral("Creative Arts & Expression"), QStringLiteral("Mathematical Understanding")};
}

QStringList EarlyYearsService::defaultGradingOptions()
{
    return {QStringLiteral("Emerging"), QStringLiteral("Meeting"), QStringLiteral("Exceeding")};
}

QCoro::Task<bool> EarlyYearsService::hasSession()
{
    // Ids of 0 or below count as absent, and the token store is then not read at all.
    if (Session::schoolId() <= 0 || Session::staffId() <= 0)
        co_return false;
    std::optional<QString> token;
    try {
        QCoro::Task<std::optional<QString>> reading = Session::token();
        token = co_await std::move(reading);
    } catch (const SecureStoreError& e) {
        // No request may go out without the token: an unreadable store is no session.
        log::line(QString::fromUtf8(e.what()));
        co_return false;
    }
    // An empty token counts as none, just like a missing one.
    co_return token && !token->isEmpty();
}

QCoro::Task<ApiReply> EarlyYearsService::fetchClasses()
{
    return getJson(QStringLiteral("/api/getEarlyYearsClasses"), idsQuery());
}

QCoro::Task<ApiReply> EarlyYearsService::fetchTemplatePage(int page, int perPage, QString search,
                                                           std::optional<QString> subjectId)
{
    Query query = idsQuery();
    query.add(QStringLiteral("page"), qint64(page)).add(QStringLiteral("per_page"), qint64(perPage));
    // A search of blanks only is left out of the query; otherwise it goes out trimmed, so " ab "
    // is sent as "ab".
    if (!search.trimmed().isEmpty())
        query.add(QStringLiteral("search"), search.trimmed());
    if (subjectId)
        query.add(QStringLiteral("subject_id"), *subjectId);
    return getJson(QStringLiteral("/api/getEarlyYearsTemplates"), std::move(query));
}

QCoro::Task<ApiReply> EarlyYearsService::fetchSubjectStatements(QString subjectId)
{
    Query query = idsQuery();
    // One request for up to 200 statements; no second page is asked for here.
    query.add(QStringLiteral("subject_id"), subjectId)
        .add(QStringLiteral("page"), qint64(1))
        .add(QStringLiteral("per_page"), qint64(200));
    return getJson(QStringLiteral("/api/getEarlyYearsTemplates"), std::move(query));
}

QCoro::Task<ApiReply> EarlyYearsService::createTemplate(Json body)
{
    return postJson(QStringLiteral("/api/createEarlyYearsTemplate"), std::move(body));
}

QCoro::Task<ApiReply> EarlyYearsService::updateTemplateDetail(Json body)
{
    return postJson(QStringLiteral("/api/updateEarlyYearsTemplateDetail"), std::move(body));
}

QCoro::Task<ApiReply> EarlyYearsService::deleteTemplateDetail(QString id)
{
    QCoro::Task<ApiReply> request =
        api::del(QStringLiteral("/api/deleteEarlyYearsTemplateDetail/") + segment(id), Query(), HeaderStyle::JsonFirst);
    return EarlyYearsService::requireJson(std::move(request));
}

QCoro::Task<ApiReply> EarlyYearsService::copyTemplate(Json body)
{
    return postJson(QStringLiteral("/api/copyEarlyYearsTemplate"), std::move(body));
}

QCoro::Task<ApiReply> EarlyYearsService::fetchScores(QString subjectId, QString session, QString term, QString studentIds)
{
    Query query;
    // No staff id belongs in this query, so idsQuery() is not used. The session is rewritten on
    // the way: "2024-2025" goes out as "2024/2025".
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("subject_id"), subjectId)
        .add(QStringLiteral("session"), slashedSession(session))
        .add(QStringLiteral("term"), term)
        .add(QStringLiteral("student_ids"), studentIds);
    return getJson(QStringLiteral("/api/getEarlyYearsScores"), std::move(query));
}

QCoro::Task<ApiReply> EarlyYearsService::saveScores(Json body)
{
    return postJson(QStringLiteral("/api/saveEarlyYearsScores"), std::move(body));
}

bool EarlyYearsService::statusTrue(const ApiReply& reply)
{
    // The type matters as well as the value: a "status" of 1 or of the string "true" is not a
    // success here.
    const Json* status = json::find(reply.body, "status");
    return status && status->is_boolean() && status->get<bool>();
}

bool EarlyYearsService::succeeded(const ApiReply& reply, bool created)
{
    // With created left false, a 201 fails even when its "status" is true.
    return (reply.status == 200 || (created && reply.status == 201)) && statusTrue(reply);
}

QString EarlyYearsService::slashedSession(const QString& session)
{
    // replace() changes the string in place, so it works on a copy and the caller's text keeps its
    // dashes.
    QString out = session;
    return out.replace(QLatin1Char('-'), QLatin1Char('/'));
}

Json EarlyYearsService::integerOrNull(const QString& text)
{
    if (const std::optional<qint64> n = json::parseWholeNumber(text))
        return *n;
    return nullptr;
}

} // namespace brackenloft
