/*
 * Turns the teacher's and administrator's actions on an assessment into HTTP calls. The
 * AssessmentKind supplies the path, Session the identity in the query string, and the api helpers
 * do the sending. Except for outcome, the functions are plain ones that build the request at the
 * call and hand back its task for the caller to await. The task of a write can then go to outcome,
 * which sorts its reply or its exception into one of three results.
 */
#include "core/assessments/AssessmentService.h"

#include "core/Session.h"

namespace brackenloft {

namespace {

constexpr HeaderStyle kAssessmentHeaders = HeaderStyle::JsonFirst;
constexpr HeaderStyle kQuestionHeaders = HeaderStyle::AuthFirst;
constexpr HeaderStyle kMonitorHeaders = HeaderStyle::AuthFirst; // results and the administrator's lists

Query schoolQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return query;
}

// Adds staff_id for calls made in a teacher's name. The teacher's list, a creation and an import
// use it, while calls that address an existing record by id send no staff_id.
Query teacherQuery()
{
    Query query = schoolQuery();
    query.add(QStringLiteral("staff_id"), Session::staffId());
    return query;
}

} // namespace

QCoro::Task<WriteOutcome> AssessmentService::outcome(QCoro::Task<ApiReply> request)
{
    // kind starts as Failed, so the paths that only fill in failure need not set it.
    WriteOutcome out;
    try {
        out.reply = co_await std::move(request);
        // A null body counts as Failed even at status 200, because there is nothing in it to test
        // for success. The reply is already stored by then and stays available to the caller.
        if (out.reply.body.is_null())
            out.failure = QStringLiteral("the reply is not JSON");
        else
            out.kind = out.reply.succeeded() ? WriteOutcome::Accepted : WriteOutcome::Refused;
    } catch (const std::exception& e) {
        // An exception from the awaited request ends here as text, so the caller handles a value
        // rather than a throw.
        out.failure = QString::fromUtf8(e.what());
    }
    co_return out;
}

QCoro::Task<ApiReply> AssessmentService::fetchTeacherList(const AssessmentKind& kind, TeacherListQuery list)
{
    Query query = teacherQuery();
    query.add(QStringLiteral("term"), list.term)
        .add(QStringLiteral("page"), list.page)
        .add(QStringLiteral("limit"), list.limit)
        .add(QStringLiteral("search"), list.search);
    return api::get(kind.teacherList, std::move(query), kAssessmentHeaders);
}

QCoro::Task<ApiReply> AssessmentService::setStatus(const AssessmentKind& kind, QString id, bool publish)
{
    Json body = Json::object();
    // Sent as the number 1 or 0, not as a JSON boolean.
    body["status"] = publish ? 1 : 0;
    return api::sendJson(QByteArrayLiteral("PUT"), kind.statusPrefix + segment(id), std::move(body),
                         kAssessmentHeaders, schoolQuery());
}

QCoro::Task<ApiReply> AssessmentService::forceEnd(const AssessmentKind& kind, QString id)
{
    return api::sendEmpty(QByteArrayLiteral("POST"), kind.endPrefix + segment(id), schoolQuery(), kAssessmentHeaders);
}

QCoro::Task<ApiReply> AssessmentService::remove(const AssessmentKind& kind, QString id)
{
    return api::del(kind.deletePrefix + segment(id), schoolQuery(), kAssessmentHeaders);
}

QCoro::Task<ApiReply> AssessmentService::save(const AssessmentKind& kind, Json body, std::optional<QString> id)
{
    // The presence of id picks the call, not its content: an optional holding an empty string
    // still takes the PUT branch. An update carries no staff_id, a creation does.
    if (id)
        return api::sendJson(QByteArrayLiteral("PUT"), kind.updatePrefix + segment(*id), std::move(body),
                             kAssessmentHeaders, schoolQuery());
    return api::sendJson(QByteArrayLiteral("POST"), kind.create, std::move(body), kAssessmentHeaders, teacherQuery());
}

QCoro::Task<ApiReply> AssessmentService::duplicate(const AssessmentKind& kind, qint64 source, qint64 target)
{
    Json body = Json::object();
    // The key that names the source comes from the kind, while the target's key is fixed.
    body[kind.sourceKey] = source;
    body["target_class_id"] = target;
    return api::sendJson(QByteArrayLiteral("POST"), kind.importPath, std::move(body), kAssessmentHeaders,
                         teacherQuery());
}

QCoro::Task<ApiReply> AssessmentService::fetchQuestions(const AssessmentKind& kind, QString assessmentId,
                                                        QuestionListQuery list)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("page"), list.page).add(QStringLiteral("per_page"), list.perPage);
    // The filter is left out for an empty type or exactly "all". The comparison is case-sensitive,
    // so "All" would go out as a type.
    if (!list.type.isEmpty() && list.type != QLatin1String("all"))
        query.add(QStringLiteral("type"), list.type);
    return api::get(kind.questionsPrefix + segment(assessmentId) + QStringLiteral("/questions"), std::move(query),
                    kQuestionHeaders);
}

QCoro::Task<ApiReply> AssessmentService::createQuestions(const AssessmentKind& kind, QString assessmentId, Json records)
{
    Json body = Json::object();
    body["questions"] = std::move(records);
    return api::sendJson(QByteArrayLiteral("POST"),
                         kind.questionsPrefix + segment(assessmentId) + QStringLiteral("/questions/bulk"),
                         std::move(body), kQuestionHeaders, schoolQuery());
}

QCoro::Task<ApiReply> AssessmentService::updateQuestion(const AssessmentKind& kind, QString assessmentId,
                                                        QString questionId, Json record)
{
    // The record itself is the body here, whereas createQuestions wraps its records under
    // "questions".
    return api::sendJson(QByteArrayLiteral("PUT"),
                         kind.questionUpdatePrefix + segment(assessmentId) + QStringLiteral("/questions/")
                             + segment(questionId),
                         std::move(record), kQuestionHeaders, schoolQuery());
}

QCoro::Task<ApiReply> AssessmentService::fetchResults(const AssessmentKind& kind, QString assessmentId)
{
    return api::get(kind.resultsPrefix + segment(assessmentId), schoolQuery(), kMonitorHeaders);
}

QCoro::Task<ApiReply> AssessmentService::fetchAdminList(const AssessmentKind& kind, AdminListQuery list)
{
    // The query carries admin_id and no staff_id. The class is sent as given, so "All Classes"
    // reaches the backend as a value, unlike the "all" type that fetchQuestions drops.
    Query query = schoolQuery();
    query.add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("term"), list.term)
        .add(QStringLiteral("session"), list.session)
        .add(QStringLiteral("class_id"), list.classId)
        .add(QStringLiteral("page"), list.page)
        .add(QStringLiteral("limit"), list.limit)
        .add(QStringLiteral("search"), list.search);
    return api::get(kind.adminList, std::move(query), kMonitorHeaders);
}

QCoro::Task<ApiReply> AssessmentService::deleteQuestion(const AssessmentKind& kind, QString questionId)
{
    return api::del(kind.questionDeletePrefix + segment(questionId), schoolQuery(), kQuestionHeaders);
}

} // namespace brackenloft
