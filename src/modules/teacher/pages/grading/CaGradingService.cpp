/*
 * Builds and sends the grade book's requests and judges the reply to a save, keeping no state of
 * its own. For a save, saveBody turns one row of a loaded sheet into the request body, passing its
 * scores through scoreForSave; saveResults posts it and saveSucceeded reads the answer.
 */
#include "modules/teacher/pages/grading/CaGradingService.h"

#include "core/records/CaGrading.h"
#include "core/Session.h"

namespace brackenloft {

QCoro::Task<ApiReply> CaGradingService::fetchSheet(SheetContext context)
{
    // One arg call fills all four places at once, so a "%1" inside an id is not replaced in turn.
    const QString path = QStringLiteral("/api/getResults/%1/%2/%3/%4")
                             .arg(segment(context.classId), segment(context.subjectId), segment(context.term),
                                  segment(context.session));
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return api::get(path, std::move(query), HeaderStyle::JsonFirst);
}

QCoro::Task<ApiReply> CaGradingService::saveResults(Json body)
{
    return api::sendJson("POST", QStringLiteral("/api/saveResults"), std::move(body), HeaderStyle::JsonFirst);
}

Json CaGradingService::scoreForSave(const Json& results, std::string_view field)
{
    const Json* value = json::find(results, field);
    if (!value || value->is_null())
        return 0;
    if (const std::optional<qint64> whole = json::wholeNumber(*value))
        return *whole;
    // A number that is not whole goes out as it is. A text is returned in its original form if it
    // parses as a number; "abc" becomes 0.
    if (value->is_number())
        return *value;
    if (value->is_string()) {
        bool ok = false;
        json::textForm(*value).trimmed().toDouble(&ok);
        if (ok)
            return *value;
    }
    return 0;
}

Json CaGradingService::saveBody(qint64 schoolId, const SheetContext& context, const Json& row)
{
    const Json& results = json::object(row, "results");
    Json item = Json::object();
    item["student_id"] = json::toStd(json::optionalText(row, "student_id").value_or(QString()));
    item["class_id"] = json::toStd(context.classId);
    item["subject_id"] = json::toStd(context.subjectId);
    for (const QString& field : grading::scoreFields()) {
        const std::string key = json::toStd(field);
        item[key] = scoreForSave(results, key);
    }
    // The row keeps its remark under "remarks" but the save calls it "remark". Grade and remark
    // are derived from the scores when the row has none.
    const std::optional<QString> grade = json::optionalText(results, "grade");
    const std::optional<QString> remark = json::optionalText(results, "remarks");
    item["grade"] = json::toStd(grade.value_or(grading::deriveLetterGrade(results)));
    item["remark"] = json::toStd(remark.value_or(grading::deriveRemark(results)));

    Json body = Json::object();
    body["school_id"] = schoolId;
    body["term"] = json::toStd(context.term);
    body["session"] = json::toStd(context.session);
    body["results"] = Json::array({item});
    return body;
}

bool CaGradingService::saveSucceeded(const ApiReply& reply)
{
    if (reply.status != 200 || !reply.body.is_object())
        return false;
    const Json* status = json::find(reply.body, "status");
    return status && status->is_boolean() && status->get<bool>();
}

} // namespace brackenloft
