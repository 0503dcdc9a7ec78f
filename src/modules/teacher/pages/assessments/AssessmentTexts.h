#pragma once
// The words in which the teacher's examination and quiz pages differ. Everything else the
// twins show is the same text on both; see AssessmentKind for what differs on the wire.
#include "core/assessments/AssessmentKind.h"

#include <QString>

namespace brackenloft {

struct AssessmentTexts {
    // Dashboard
    QString frameTitle;
    QString headerTitle;
    QString headerLine;
    QString createButton;
    QString searchBarHint;
    QString titleColumn;
    QString emptyTable;
    QString printEntry;
    QString escapedFailure;
    // Workflow actions (%1: the row title)
    QString publishTitle;
    QString publishMessage;
    QString hideTitle;
    QString hideMessage;
    QString endTitle;
    QString endMessage;
    QString endConfirm;
    QString deleteMessage;
    QString deleteDone;
    // Form
    QString formCreateTitle;
    QString formEditTitle;
    QString formTitleField;
    QString formSubjectCaption;
    QString formSaved;
    // Duplication
    QString duplicateTitle;

    static const AssessmentTexts& of(AssessmentKind::Id id);
};

} // namespace brackenloft
