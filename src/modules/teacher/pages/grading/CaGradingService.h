#pragma once
// The grade book's two backend calls besides the teacher lookups: the results sheet of one
// class, subject, term and session, and the save of one student's row.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

// The class, subject, term and session a results sheet was loaded for; its rows are saved
// under these, whatever the choosers show by then.
struct SheetContext {
    QString classId;
    QString subjectId;
    QString term;
    QString session;
    bool operator==(const SheetContext&) const = default;
};

class CaGradingService {
public:
    // GET /api/getResults/<classId>/<subjectId>/<term>/<session>?school_id=
    static QCoro::Task<ApiReply> fetchSheet(SheetContext context);
    // POST /api/saveResults with the body of saveBody.
    static QCoro::Task<ApiReply> saveResults(Json body);

    // {"school_id", "term", "session", "results": [item]} for one row of the sheet.
    static Json saveBody(qint64 schoolId, const SheetContext& context, const Json& row);
    // A score as a save sends it: a whole number as an integer; a decimal the sheet gave
    // (12.5) unchanged, so an edit of another cell never erases it; anything else 0.
    static Json scoreForSave(const Json& results, std::string_view field);
    // Success of a save: HTTP 200 and "status" the boolean true.
    static bool saveSucceeded(const ApiReply& reply);
};

} // namespace brackenloft
