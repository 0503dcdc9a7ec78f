#pragma once
// The backend calls of the early-years pages: the template editor (classes, the ledger of
// statements, create, edit, delete, copy) and the rating sheet (a subject's statements,
// saved ratings, save). Every reply must be JSON, whatever its status: a body that is not
// counts as a failure of the request (BadReply).
//
// These pages send nothing without a stored school id, staff id and token; callers check
// hasSession() first and show PortalDashboard::sessionExpiredMessage() instead.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class EarlyYearsService {
public:
    // The six learning areas, the first the default of a new statement.
    static QStringList learningAreas();
    // The rating words of a new statement.
    static QStringList defaultGradingOptions();

    // A stored school id and staff id other than 0 and a stored token.
    static QCoro::Task<bool> hasSession();

    // GET /api/getEarlyYearsClasses?school_id=&staff_id=
    static QCoro::Task<ApiReply> fetchClasses();
    // GET /api/getEarlyYearsTemplates?school_id=&staff_id=&page=&per_page=[&search=][&subject_id=]
    static QCoro::Task<ApiReply> fetchTemplatePage(int page, int perPage, QString search, std::optional<QString> subjectId);
    // GET /api/getEarlyYearsTemplates?school_id=&staff_id=&subject_id=&page=1&per_page=200
    static QCoro::Task<ApiReply> fetchSubjectStatements(QString subjectId);
    static QCoro::Task<ApiReply> createTemplate(Json body);
    static QCoro::Task<ApiReply> updateTemplateDetail(Json body);
    static QCoro::Task<ApiReply> deleteTemplateDetail(QString id);
    static QCoro::Task<ApiReply> copyTemplate(Json body);
    // GET /api/getEarlyYearsScores?school_id=&subject_id=&session=&term=&student_ids=
    static QCoro::Task<ApiReply> fetchScores(QString subjectId, QString session, QString term, QString studentIds);
    static QCoro::Task<ApiReply> saveScores(Json body);

    // The reply of request, or BadReply when its body is not JSON (whatever its status).
    static QCoro::Task<ApiReply> requireJson(QCoro::Task<ApiReply> request);
    // "status" is the boolean true.
    static bool statusTrue(const ApiReply& reply);
    // HTTP 200 (or 201 where allowed) and "status" the boolean true.
    static bool succeeded(const ApiReply& reply, bool created = false);
    // The session as the rating sheet sends it: every "-" as "/".
    static QString slashedSession(const QString& session);
    // A text as an integer when it reads as one, else null.
    static Json integerOrNull(const QString& text);
};

} // namespace brackenloft
