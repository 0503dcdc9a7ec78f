/*
 * Makes the HTTP calls behind the student's lists, question pages, submission and results, with
 * paths taken from the AssessmentKind. The reads are plain functions that build a query from
 * Session and return the task of api::get. submit is a coroutine instead, because it awaits the
 * headers before it assembles a request with its own time limit. answerSubmission builds the body
 * that submit posts, from its arguments alone.
 */
#include "core/assessments/StudentAssessmentService.h"

#include "core/Config.h"
#include "core/Session.h"

namespace brackenloft {

namespace {

constexpr HeaderStyle kStudentHeaders = HeaderStyle::JsonFirst;
constexpr HeaderStyle kResultHeaders = HeaderStyle::AuthFirst;

// Shared by fetchList and listUrl, so that the address shown for a list and the one requested
// carry the same parameters in the same order.
Query listQuery(const StudentListQuery& list)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("student_id"), Session::studentId())
        .add(QStringLiteral("search"), list.search)
        .add(QStringLiteral("page"), list.page)
        .add(QStringLiteral("per_page"), list.perPage);
    return query;
}

} // namespace

QCoro::Task<ApiReply> StudentAssessmentService::fetchList(const AssessmentKind& kind, StudentListQuery list)
{
    return api::get(kind.studentList, listQuery(list), kStudentHeaders, ReplyRule::DecodeFirst);
}

QString StudentAssessmentService::listUrl(const AssessmentKind& kind, const StudentListQuery& list)
{
    // The request is built only to read its address and is not sent, so it gets no headers.
    return requestUrl(HttpRequest::get(Http::api(kind.studentList), listQuery(list))).toString(QUrl::FullyEncoded);
}

QCoro::Task<ApiReply> StudentAssessmentService::fetchQuestions(const AssessmentKind& kind, QString assessmentId, int page,
                                                               int perPage)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("per_page"), perPage);
    return api::get(kind.studentQuestionsPrefix + segment(assessmentId) + QStringLiteral("/questions"), std::move(query),
                    kStudentHeaders, ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> StudentAssessmentService::submit(const AssessmentKind& kind, Json body)
{
    // kind is held by reference and its submitPath is read after this await, so the caller must
    // keep the kind alive while the task runs. body is taken by value and lives in the coroutine.
    QCoro::Task<HttpHeaders> reading = api::headers(kStudentHeaders);
    HttpHeaders headers = co_await std::move(reading);
    HttpRequest request = HttpRequest::withJson(QByteArrayLiteral("POST"), Http::api(kind.submitPath), body, std::move(headers));
    request.totalTimeoutMs = config().answerSubmissionTimeoutMs;
    const QString where = kind.submitPath;
    QCoro::Task<ApiReply> sending = api::send(std::move(request), where, ReplyRule::DecodeFirst);
    ApiReply reply = co_await std::move(sending);
    co_return reply;
}

QCoro::Task<ApiReply> StudentAssessmentService::fetchResults(const AssessmentKind& kind, QString assessmentId, int page)
{
    // No page size is sent, unlike for the questions, and the call keeps the default reply rule of
    // api::get instead of DecodeFirst.
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("student_id"), Session::studentId())
        .add(QStringLiteral("page"), page);
    return api::get(kind.studentQuestionsPrefix + segment(assessmentId) + QStringLiteral("/results"), std::move(query),
                    kResultHeaders);
}

Json StudentAssessmentService::answerSubmission(const AssessmentKind& kind, qint64 schoolId, qint64 studentId,
                                                const QString& assessmentId, const QMap<QString, int>& answers,
                                                const QDateTime& now)
{
    Json body = Json::object();
    body["school_id"] = schoolId;
    body["student_id"] = studentId;
    body[kind.idKey] = json::toStd(assessmentId);
    // Starting from an object makes answers {} rather than null when nothing was picked. A
    // question missing from the map gets no key, so a value of 0 is a real pick of index 0, not a
    // blank.
    Json picked = Json::object();
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        picked[json::toStd(it.key())] = it.value();
    body["answers"] = std::move(picked);
    body["device_timestamp"] = json::toStd(deviceTimestamp(now));
    return body;
}

QString StudentAssessmentService::deviceTimestamp(const QDateTime& now)
{
    // QDateTime keeps milliseconds only: the microsecond digits would always be zero.
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace brackenloft
