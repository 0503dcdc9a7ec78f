#pragma once
// The backend calls of the student's examination and quiz pages, for either kind: the
// lists, the arena's question pages, the submission of the answers and the reviewed
// answers. Each returns the decoded reply and leaves the success test to its caller. The
// lists, the questions and the submission carry "Content-Type" then "Authorization"; the
// reviewed answers "Authorization" then "Content-Type". Without a stored token no
// "Authorization" goes out.
// The lists, the questions and the submission read the body before the status: a body
// that is not JSON raises BadReply at any status.
//
//   auto request = StudentAssessmentService::fetchList(kind, {.search = text, .page = 2});
//   const ApiReply reply = co_await std::move(request);
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/net/Api.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

struct StudentListQuery {
    QString search;
    int page = 1;
    int perPage = 10;
};

class StudentAssessmentService {
public:
    // GET <studentList>?school_id=&student_id=&search=&page=&per_page=
    static QCoro::Task<ApiReply> fetchList(const AssessmentKind& kind, StudentListQuery query);
    // The list request's full address, as the debug console shows it.
    static QString listUrl(const AssessmentKind& kind, const StudentListQuery& query);
    // GET <studentQuestions><id>/questions?school_id=&page=&per_page=
    static QCoro::Task<ApiReply> fetchQuestions(const AssessmentKind& kind, QString assessmentId, int page, int perPage);
    // POST <submit> with the body, bounded by Config::answerSubmissionTimeoutMs in all.
    static QCoro::Task<ApiReply> submit(const AssessmentKind& kind, Json body);
    // GET <studentQuestions><id>/results?school_id=&student_id=&page=
    static QCoro::Task<ApiReply> fetchResults(const AssessmentKind& kind, QString assessmentId, int page);

    // The submission body: school_id, student_id, the kind's id key, answers (question id to
    // the picked option's index) and device_timestamp.
    static Json answerSubmission(const AssessmentKind& kind, qint64 schoolId, qint64 studentId, const QString& assessmentId,
                                 const QMap<QString, int>& answers, const QDateTime& now);
    // Local date and time without a zone: 2025-03-04T09:05:07.042.
    static QString deviceTimestamp(const QDateTime& now);
};

} // namespace brackenloft
