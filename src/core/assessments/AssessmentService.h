#pragma once
// The backend calls of the teacher's examination and quiz pages, for either kind. Each
// returns the decoded reply (ApiReply: a non-JSON refusal has a null body) and leaves the
// success test to its caller. The teacher's assessment calls carry "Content-Type" then
// "Authorization"; the question, result and administrator list calls "Authorization" then
// "Content-Type".
//
//   auto request = AssessmentService::setStatus(kind, id, true);
//   const ApiReply reply = co_await std::move(request);
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

struct TeacherListQuery {
    QString term;
    int page = 1;
    int limit = 10;
    QString search;
};

struct AdminListQuery {
    QString term;
    QString session;
    QString classId; // "All Classes" for every class
    int page = 1;
    int limit = 10;
    QString search;
};

struct QuestionListQuery {
    int page = 1;
    int perPage = 10;
    QString type; // "all" or empty: no type key
};

// How a write of these pages ended: accepted (HTTP 200 and "success"), refused (any other
// readable reply) or failed (no connection, a body that is not JSON, whatever its status).
struct WriteOutcome {
    enum Kind { Accepted, Refused, Failed };
    Kind kind = Failed;
    ApiReply reply;   // Accepted and Refused
    QString failure;  // Failed: what went wrong, for the debug console
};

class AssessmentService {
public:
    // Awaits request and sorts its reply; never raises.
    static QCoro::Task<WriteOutcome> outcome(QCoro::Task<ApiReply> request);

    // GET <list>?school_id=&staff_id=&term=&page=&limit=&search=
    static QCoro::Task<ApiReply> fetchTeacherList(const AssessmentKind& kind, TeacherListQuery query);
    // PUT <status><id>?school_id= {"status": 1|0}
    static QCoro::Task<ApiReply> setStatus(const AssessmentKind& kind, QString id, bool publish);
    // POST <end><id>?school_id= without a body
    static QCoro::Task<ApiReply> forceEnd(const AssessmentKind& kind, QString id);
    // DELETE <delete><id>?school_id=
    static QCoro::Task<ApiReply> remove(const AssessmentKind& kind, QString id);
    // POST <create>?school_id=&staff_id= body, or PUT <update><id>?school_id= body when id is given
    static QCoro::Task<ApiReply> save(const AssessmentKind& kind, Json body, std::optional<QString> id);
    // POST <import>?school_id=&staff_id= {"source_quiz_id": source, "target_class_id": target}
    static QCoro::Task<ApiReply> duplicate(const AssessmentKind& kind, qint64 source, qint64 target);

    // GET <questions><id>/questions?school_id=&page=&per_page=[&type=]
    static QCoro::Task<ApiReply> fetchQuestions(const AssessmentKind& kind, QString assessmentId, QuestionListQuery query);
    // POST <questions><id>/questions/bulk?school_id= {"questions": records}
    static QCoro::Task<ApiReply> createQuestions(const AssessmentKind& kind, QString assessmentId, Json records);
    // PUT <questionUpdate><id>/questions/<qid>?school_id= record
    static QCoro::Task<ApiReply> updateQuestion(const AssessmentKind& kind, QString assessmentId, QString questionId,
                                                Json record);
    // GET <results><id>?school_id= ("Authorization" then "Content-Type")
    static QCoro::Task<ApiReply> fetchResults(const AssessmentKind& kind, QString assessmentId);
    // GET <adminList>?school_id=&admin_id=&term=&session=&class_id=&page=&limit=&search=
    // ("Authorization" then "Content-Type")
    static QCoro::Task<ApiReply> fetchAdminList(const AssessmentKind& kind, AdminListQuery query);

    // DELETE <questionDelete><qid>?school_id=
    static QCoro::Task<ApiReply> deleteQuestion(const AssessmentKind& kind, QString questionId);
};

} // namespace brackenloft
