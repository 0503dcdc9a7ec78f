/*
 * Turns a result's JSON scores into totals, letters and remarks. In the grading namespace the
 * calls chain: deriveRemark takes its letter from deriveLetterGrade, which passes total, a sum of
 * four score calls, to letterForTotal. cardLetterGrade stands apart, with its own scale for a
 * total the caller supplies.
 */
#include "core/records/CaGrading.h"

namespace brackenloft::grading {

QStringList scoreFields()
{
    return {QStringLiteral("ca"), QStringLiteral("project"), QStringLiteral("assignment"), QStringLiteral("exam")};
}

qint64 score(const Json& results, std::string_view field)
{
    const Json* value = json::find(results, field);
    if (!value || value->is_null())
        return 0;
    // A text that does not parse as a whole number counts as 0.
    return json::parseWholeNumber(json::textForm(*value)).value_or(0);
}

double decimalScore(const Json& results, std::string_view field)
{
    const Json* value = json::find(results, field);
    if (!value || value->is_null())
        return 0;
    bool ok = false;
    const double d = json::textForm(*value).toDouble(&ok);
    return ok ? d : 0;
}

qint64 total(const Json& results)
{
    // With ca 18, exam 41, project 9 and assignment 10 the total is 78, hence A and "Excellent".
    return score(results, "ca") + score(results, "exam") + score(results, "project") + score(results, "assignment");
}

QString letterForTotal(qint64 t)
{
    if (t >= 75)
        return QStringLiteral("A");
    if (t >= 60)
        return QStringLiteral("B");
    if (t >= 50)
        return QStringLiteral("C");
    if (t >= 40)
        return QStringLiteral("P");
    return QStringLiteral("F");
}

QString deriveLetterGrade(const Json& results)
{
    return letterForTotal(total(results));
}

QString deriveRemark(const Json& results)
{
    const QString letter = deriveLetterGrade(results);
    if (letter == QLatin1String("A"))
        return QStringLiteral("Excellent");
    if (letter == QLatin1String("B"))
        return QStringLiteral("Very Good");
    if (letter == QLatin1String("C"))
        return QStringLiteral("Good");
    if (letter == QLatin1String("P"))
        return QStringLiteral("Pass");
    return QStringLiteral("Fail");
}

} // namespace brackenloft::grading

namespace brackenloft {

// A total of 62 is C here but B in letterForTotal; fractions count, so 74.6 stays B.
QString cardLetterGrade(double total)
{
    if (total >= 75)
        return QStringLiteral("A");
    if (total >= 65)
        return QStringLiteral("B");
    if (total >= 50)
        return QStringLiteral("C");
    if (total >= 40)
        return QStringLiteral("D");
    return QStringLiteral("F");
}

} // namespace brackenloft
