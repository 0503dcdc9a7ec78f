#pragma once
// Examinations and quizzes are twins: the same records, pages and rules, reached through
// different endpoints and id keys. One AssessmentKind holds what differs on the wire; pages
// keep their own texts beside them. The twin irregularities are kept as the backend has
// them: the copy body names its source "source_quiz_id" for both kinds, and both read the
// publish state's fallback under "exam_status".
//
//   const AssessmentKind& kind = AssessmentKind::of(AssessmentKind::Quiz);
//   auto request = AssessmentService::fetchTeacherList(kind, query); // "/api/getStaffQuiz"
#include <QString>

namespace brackenloft {

struct AssessmentKind {
    enum Id { Examination, Quiz };

    Id id;
    const char* idKey;           // "examination_id" / "quiz_id"
    const char* statusFallbackKey; // "exam_status" for both
    const char* sourceKey;       // "source_quiz_id" for both
    QString teacherList;         // GET
    QString create;              // POST
    QString updatePrefix;        // PUT <prefix><id>
    QString statusPrefix;        // PUT <prefix><id>
    QString endPrefix;           // POST <prefix><id>
    QString deletePrefix;        // DELETE <prefix><id>
    QString importPath;          // POST
    QString questionsPrefix;     // <prefix><id>/questions, <prefix><id>/questions/bulk
    QString questionUpdatePrefix; // <prefix><id>/questions/<qid>
    QString questionDeletePrefix; // <prefix><qid>
    QString resultsPrefix;       // GET <prefix><id>
    QString adminList;           // GET
    // The student's side.
    QString studentList;         // GET
    const char* studentListKey;  // the rows' key in the list reply: "examinations" / "quizzes"
    QString studentQuestionsPrefix; // GET <prefix><id>/questions
    QString submitPath;          // POST the answers
    QString studentListRoute;    // the student's list page

    static const AssessmentKind& of(Id id);
};

} // namespace brackenloft
