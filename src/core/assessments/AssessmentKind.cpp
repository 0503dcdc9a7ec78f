/*
 * Supplies the fixed table of endpoints and JSON keys for each kind of assessment, so that shared
 * code can take a kind as a parameter instead of branching on it.
 */
#include "core/assessments/AssessmentKind.h"

namespace brackenloft {

// Both tables are built once, on the first call, and last until the process ends, so callers may
// keep the reference.
const AssessmentKind& AssessmentKind::of(Id id)
{
    // Values are matched to fields by position. Many neighbours are QStrings, so two swapped lines
    // would still compile and send requests to the wrong endpoint. Prefixes end in a slash because
    // an id is appended: "/api/updateExamination/" with id 15 gives "/api/updateExamination/15".
    static const AssessmentKind examination{
        Examination,
        "examination_id",
        "exam_status",
        "source_quiz_id",
        QStringLiteral("/api/getStaffExaminations"),
        QStringLiteral("/api/addExaminations"),
        QStringLiteral("/api/updateExamination/"),
        QStringLiteral("/api/updateExamStatus/"),
        QStringLiteral("/api/endExamination/"),
        QStringLiteral("/api/deleteExamination/"),
        QStringLiteral("/api/ImportExamination"),
        QStringLiteral("/api/examinations/"),
        QStringLiteral("/api/updateQuestion/"),
        QStringLiteral("/api/deleteQuestion/"),
        QStringLiteral("/api/exam-results/"),
        QStringLiteral("/api/getAdminExaminations"),
        QStringLiteral("/api/getStudentExaminations"),
        "examinations",
        QStringLiteral("/api/student-examinations/"),
        QStringLiteral("/api/submitExam"),
        QStringLiteral("/student/exams"),
    };
    // Spelled out in full because the paths cannot be derived from the examination ones:
    // "importQuiz" starts with a small letter where "ImportExamination" does not, and "/api/quiz/"
    // is singular beside "/api/student-quizzes/".
    static const AssessmentKind quiz{
        Quiz,
        "quiz_id",
        "exam_status",
        "source_quiz_id",
        QStringLiteral("/api/getStaffQuiz"),
        QStringLiteral("/api/addQuiz"),
        QStringLiteral("/api/updateQuiz/"),
        QStringLiteral("/api/updateQuizStatus/"),
        QStringLiteral("/api/endQuiz/"),
        QStringLiteral("/api/deleteQuiz/"),
        QStringLiteral("/api/importQuiz"),
        QStringLiteral("/api/quiz/"),
        QStringLiteral("/api/updateQuizQuestion/"),
        QStringLiteral("/api/deleteQuizQuestion/"),
        QStringLiteral("/api/quiz-results/"),
        QStringLiteral("/api/getAdminQuiz"),
        QStringLiteral("/api/getStudentQuiz"),
        "quizzes",
        QStringLiteral("/api/student-quizzes/"),
        QStringLiteral("/api/submitQuiz"),
        QStringLiteral("/student/quizzes"),
    };
    return id == Quiz ? quiz : examination;
}

} // namespace brackenloft
