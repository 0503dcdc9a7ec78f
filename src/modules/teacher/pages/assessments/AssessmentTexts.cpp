/*
 * Supplies the wording for the examination and quiz pages as two constant sets, built together on
 * the first request and shared by later callers. Confirmation messages are put together from an
 * opening that differs by kind and an ending common to both; the %1 in them is left for the caller
 * to fill with the row title.
 */
#include "modules/teacher/pages/assessments/AssessmentTexts.h"

#include <QObject>

namespace brackenloft {

// The returned reference stays valid until the program ends. The tr() calls run once, on the first
// call, so a translator has to be installed before then, and a later language change does not
// reach these strings.
const AssessmentTexts& AssessmentTexts::of(AssessmentKind::Id id)
{
    // These endings are declared ahead of the two sets because the sets read them while being
    // initialised.
    static const QString publishRest = QStringLiteral(
        "? This will make the assessment immediately visible and accessible on student portal dashboards.");
    static const QString hideRest = QStringLiteral("? This will withdraw visibility from all student portal dashboards.");
    // Begins with the bracket that the opening leaves unclosed. With the title Algebra, "ending
    // this exam (%1" and this ending join to "ending this exam (Algebra) will instantly
    // disconnect".
    static const QString endRest = QStringLiteral(
        ") will instantly disconnect all active student testing sessions. Students will no longer be able to submit "
        "answers. This action cannot be reversed.");
    static const QString deleteRest = QStringLiteral(
        " along with its associated questions cascade? This action cannot be undone.");

    // Values are matched to members purely by position, in the order the struct declares them. As
    // the members are all strings, a swapped or inserted entry still compiles and shows up only as
    // wrong words on the page, so change the struct and both sets together.
    static const AssessmentTexts examination{
        QObject::tr("Examination Suite Management Studio"),
        QObject::tr("Examination & Testing Workspace"),
        QObject::tr("Review, schedule, structure queries, and track execution parameters for assigned classrooms."),
        QObject::tr("Create Examination"),
        QObject::tr("Search examination title..."),
        QObject::tr("Examination"),
        QObject::tr("No examinations match your current selection parameters."),
        QObject::tr("Print Examination Paper"),
        QObject::tr("Failed to synchronize configurations for this examination suite."),
        QObject::tr("Publish Examination Matrix?"),
        QStringLiteral("Are you sure you want to publish Exam %1") + publishRest,
        QObject::tr("Unpublish Examination Matrix?"),
        QStringLiteral("Are you sure you want to hide Exam %1") + hideRest,
        QObject::tr("Force Terminate Examination?"),
        QStringLiteral("Warning: Forcefully ending this exam (%1") + endRest,
        QObject::tr("Yes, Terminate Exam"),
        QStringLiteral("Are you completely sure you want to permanently delete Examination %1") + deleteRest,
        QObject::tr("Examination wiped clean out of registers."),
        QObject::tr("Create New Examination Matrix"),
        QObject::tr("Modify Examination Configuration Matrix"),
        QObject::tr("Examination Title*"),
        QObject::tr("Select Subject Profiles Bound to This Examination*"),
        QObject::tr("Examination table synchronized successfully."),
        QObject::tr("Duplicate Exam Matrix"),
    };
    // Keeps the same order as the examination set, entry for entry.
    static const AssessmentTexts quiz{
        QObject::tr("Assessment Control Center"),
        QObject::tr("Quizzes & Testing Workspace"),
        QObject::tr("Manage Classroom Assessments: Review, Schedule, and Track."),
        QObject::tr("Create Assessment"),
        QObject::tr("Search quiz title..."),
        QObject::tr("Assessment"),
        QObject::tr("No assessment match your current selection parameters."),
        QObject::tr("Print Assessment Paper"),
        QObject::tr("Failed to synchronize configurations for this assessment suite."),
        QObject::tr("Publish Assessment Matrix?"),
        QStringLiteral("Are you sure you want to publish Assessment %1") + publishRest,
        QObject::tr("Unpublish Assessment Matrix?"),
        QStringLiteral("Are you sure you want to hide Assessment %1") + hideRest,
        QObject::tr("Force Terminate Quiz?"),
        QStringLiteral("Warning: Forcefully ending this assessment (%1") + endRest,
        QObject::tr("Yes, Terminate Assessment"),
        QStringLiteral("Are you completely sure you want to permanently delete %1") + deleteRest,
        QObject::tr("Quiz wiped clean out of registers."),
        QObject::tr("Create New Quiz Matrix"),
        QObject::tr("Modify Quiz Configuration Matrix"),
        QObject::tr("Quiz Title*"),
        QObject::tr("Select Subject Profiles Bound to This Quiz*"),
        QObject::tr("Quiz table synchronized successfully."),
        QObject::tr("Duplicate Assessment Matrix"),
    };
    // Quiz is tested by name, and any other id gets the examination wording.
    return id == AssessmentKind::Quiz ? quiz : examination;
}

} // namespace brackenloft
