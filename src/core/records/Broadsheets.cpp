/*
 * Turns broadsheet replies into display data with functions that share no mutable state. A reply
 * body passes through takeRecords, which checks the list and empties it into a QList;
 * sortByAverage can then order that list in place, and the other record functions only read.
 * Column names come from termNames, subjectsForTerm or terminalSubjects, and cells are then looked
 * up by those names in each record. The lookups termEntry, resultFor and resultsByLooseName return
 * pointers into the record, so the records must outlive them and stay unchanged while such
 * pointers are in use.
 */
#include "core/records/Broadsheets.h"

#include "core/format/Money.h"
#include "core/net/Api.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace brackenloft::broadsheet {

double numberOf(const Json& record, std::string_view key)
{
    return amountOf(record, key);
}

QString studentName(const Json& record)
{
    // The joining blank stays even when a part is missing, so a record with only last_name "Obi"
    // gives " OBI".
    return (json::optionalText(record, "first_name").value_or(QString()) + QLatin1Char(' ')
            + json::optionalText(record, "last_name").value_or(QString()))
        .toUpper();
}

QString oneDecimal(double value)
{
    return formatNumber(value, 1, false);
}

QString whole(double value)
{
    return formatNumber(value, 0, false);
}

void sortByAverage(QList<Json>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Json& a, const Json& b) { return numberOf(a, "average") > numberOf(b, "average"); });
}

QList<Json> takeRecords(Json& body)
{
    QList<Json> out;
    // The cast only lifts the const that find's result carries; body itself is not const, so
    // moving its elements out below is allowed.
    Json* data = const_cast<Json*>(json::find(body, "data"));
    if (!data || data->is_null())
        return out;
    if (!data->is_array())
        throw BadReply(QStringLiteral("the reply's \"data\" is not a list"));
    // Every element is checked before the first move, because a throw halfway through moving would
    // leave body with part of its records gone.
    for (const Json& record : *data) {
        if (!record.is_object())
            throw BadReply(QStringLiteral("a record of the reply is not an object"));
    }
    out.reserve(qsizetype(data->size()));
    // Moving hands over each record's tree without copying it; a second call on the same non-empty
    // list would find nulls and throw.
    for (Json& record : *data)
        out.append(std::move(record));
    return out;
}

qint64 studentCount(const Json& body)
{
    const Json* value = json::find(body, "student_count");
    if (!value || value->is_null())
        return 0;
    return json::parseWholeNumber(json::textForm(*value)).value_or(0);
}

QString bandName(Band band)
{
    switch (band) {
    case Band::All: return QStringLiteral("ALL");
    case Band::Top: return QStringLiteral("TOP");
    case Band::Average: return QStringLiteral("AVERAGE");
    case Band::AtRisk: return QStringLiteral("AT-RISK");
    }
    return QString();
}

QList<Band> bands()
{
    return {Band::All, Band::Top, Band::Average, Band::AtRisk};
}

bool inBand(const Json& record, Band band)
{
    // The unrounded average is compared, so 74.96 is Average although oneDecimal shows it as 75.0.
    // Top, Average and AtRisk meet at 75 and 50 without gap or overlap, so a limit changed in one
    // case must change in its neighbour too.
    const double average = numberOf(record, "average");
    switch (band) {
    case Band::All: return true;
    case Band::Top: return average >= 75;
    case Band::Average: return average >= 50 && average < 75;
    case Band::AtRisk: return average < 50;
    }
    return false;
}

int bandCount(const QList<Json>& records, Band band)
{
    return int(std::count_if(records.cbegin(), records.cend(), [band](const Json& r) { return inBand(r, band); }));
}

QList<Json> inBandOnly(const QList<Json>& records, Band band)
{
    QList<Json> out;
    for (const Json& record : records)
        if (inBand(record, band))
            out.append(record);
    return out;
}

const Json& termsOf(const Json& record)
{
    return json::object(record, "terms");
}

const Json* termEntry(const Json& record, const QString& term)
{
    const Json* entry = json::find(termsOf(record), json::toStd(term));
    return entry && entry->is_object() ? entry : nullptr;
}

QStringList termNames(const QList<Json>& records)
{
    QSet<QString> seen;
    // Begin and end come from separate termsOf calls, which is valid only because both return a
    // reference to the same object rather than a copy.
    for (const Json& record : records)
        for (auto it = termsOf(record).begin(); it != termsOf(record).end(); ++it)
            seen.insert(json::toQString(it.key()));
    // QSet iteration has no dependable order, so the sort is what keeps the columns in the same
    // places from one call to the next.
    QStringList out(seen.cbegin(), seen.cend());
    std::sort(out.begin(), out.end());
    return out;
}

QStringList subjectsForTerm(const QList<Json>& records, const QString& term)
{
    QSet<QString> seen;
    for (const Json& record : records)
        if (const Json* entry = termEntry(record, term))
            for (const Json& result : json::array(*entry, "results"))
                if (const std::optional<QString> name = json::optionalText(result, "subject_name"))
                    seen.insert(*name);
    QStringList out(seen.cbegin(), seen.cend());
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<double> termSubjectTotal(const Json& entry, const QString& subject)
{
    // An absent name is an empty optional and never equals subject. A match whose total is missing
    // gives 0, while nullopt means that no result had the name.
    for (const Json& result : json::array(entry, "results"))
        if (json::optionalText(result, "subject_name") == subject)
            return numberOf(result, "total");
    return std::nullopt;
}

QStringList terminalSubjects(const QList<Json>& records)
{
    QSet<QString> seen;
    for (const Json& record : records)
        for (const Json& result : json::array(record, "results"))
            if (const std::optional<QString> name = json::optionalText(result, "subject_name"))
                seen.insert(*name);
    QStringList out(seen.cbegin(), seen.cend());
    std::sort(out.begin(), out.end());
    return out;
}

double resultTotal(const Json& result)
{
    // A total of 0 is a number and is returned as it stands; only a missing, null or unreadable
    // one leads to the sum, as in ca 20 and exam 45 giving 65.
    if (const Json* total = json::find(result, "total"); total && !total->is_null())
        if (const std::optional<double> value = json::numberValue(*total))
            return *value;
    return numberOf(result, "ca") + numberOf(result, "exam");
}

const Json* resultFor(const Json& record, const QString& subject)
{
    // A sheet asks once per cell, so a name in text is compared as the reply's own bytes
    // rather than made into a string each time.
    const QByteArray wanted = subject.toUtf8();
    // The view borrows the buffer of wanted, which therefore has to stay alive and unmodified
    // through the loop.
    const std::string_view wantedBytes(wanted.constData(), size_t(wanted.size()));
    for (const Json& result : json::array(record, "results")) {
        const Json* name = json::find(result, "subject_name");
        // get_ref reads the stored string without a copy but throws on another type, hence the
        // is_string check before it.
        const bool same = name && name->is_string() ? name->get_ref<const std::string&>() == wantedBytes
                                                    : json::optionalText(result, "subject_name") == subject;
        if (same)
            return &result;
    }
    return nullptr;
}

QList<const Json*> resultsByLooseName(const Json& record, const QStringList& subjects)
{
    const Json& results = json::array(record, "results");
    // One flag per result, shared by all columns, stops a result from being used twice. With
    // results "Math" and "math " and columns "MATH", "Math" and "math", the first column gets
    // "Math", the second "math " and the third nullptr.
    QList<bool> taken(qsizetype(results.size()), false);
    QList<const Json*> out;
    for (const QString& subject : subjects) {
        const QString wanted = subject.trimmed().toLower();
        const Json* found = nullptr;
        for (size_t i = 0; i < results.size(); ++i) {
            if (taken[qsizetype(i)])
                continue;
            const std::optional<QString> name = json::optionalText(results[i], "subject_name");
            if (name && name->trimmed().toLower() == wanted) {
                taken[qsizetype(i)] = true;
                found = &results[i];
                break;
            }
        }
        // Appended even when null, so that out[i] always belongs to subjects[i].
        out.append(found);
    }
    return out;
}

QString scoreText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A text with an exponent, such as 1e+20, and the texts nan and inf are left alone, since
    // adding ".0" would spoil them.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n'))
        && !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

QString sessionAdvice(bool hasStudents, double classAverage)
{
    if (!hasStudents)
        return QStringLiteral("Awaiting insight data compilation...");
    if (classAverage >= 75)
        return QStringLiteral("CRITICAL ANALYSIS: The session dashboard reveals exceptional cohort mastery. Strategy context: "
                              "maintain momentum via advanced extension targets.");
    if (classAverage >= 60)
        return QStringLiteral("DIAGNOSTIC LOG: Strong proficiency baseline validated. Target remediation modules specifically at "
                              "the identified 'At-Risk' performance sub-cluster.");
    return QStringLiteral("AI WARNING REPORT: Depressed session score densities verified. Immediate intervention pipelines and "
                          "micro-assessment review frameworks recommended.");
}

quint32 classIdHash(const QString& text)
{
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // char may be signed, so the cast to quint8 keeps bytes above 127 from being sign-extended
        // into the upper bits of the hash.
        hash ^= quint32(quint8(byte));
        // Unsigned overflow wraps modulo 2^32, which the hash relies on; a wider type would give
        // other values.
        hash *= 16777619u;
    }
    return hash;
}

QString terminalAdvice(bool hasRecords, double classAverage, qint64 studentCount, const QString& classId)
{
    if (!hasRecords)
        return QStringLiteral("Awaiting sheet data compilation...");
    static const QStringList kTexts[4] = {
        {QStringLiteral("CRITICAL ANALYSIS: The term dashboard reveals exceptional mastery. Over 75% class average establishes a "
                        "benchmark in academic comprehension. Target adjustments should focus purely on secondary velocity "
                        "extension tracks."),
         QStringLiteral("METRIC UPDATE: Stellar performance configuration observed. The cohort shows uniform subject progression "
                        "with minor margin deviations. Commendable adherence to lesson design plans."),
         QStringLiteral("AI DIAGNOSTIC: High intellectual distribution verified. The structural velocity of learning within this "
                        "class is highly optimized. Maintain current pedagogical framework guidelines.")},
        {QStringLiteral("DIAGNOSTIC LOG: Strong core proficiency validated across the board. Minor remediation loops recommended "
                        "in specific edge-case subject boundaries to push metrics towards optimum status."),
         QStringLiteral("COHORT EVALUATION: Performance maps reveal high engagement parameters. Steady total distributions verify "
                        "student adaptiveness. Targeted module interventions could unlock the next tier."),
         QStringLiteral("CLASS ENGINE FEEDBACK: Well-balanced result spread. The majority of metrics safely occupy secondary "
                        "performance bands. Recommended action path: prioritize structural test frequency.")},
        {QStringLiteral("AI ADVISORY: Moderate curriculum saturation levels detected. The current aggregate trend line indicates "
                        "vulnerability under complex terminal tasks. Remedial assessment iterations suggested."),
         QStringLiteral("PERFORMANCE SPREAD: Data clusters show noticeable dispersion. While core pass baselines are sustained, "
                        "the gap between performance extremes requires diagnostic review exercises."),
         QStringLiteral("REMEDIATION TELEMETRY: Class metrics indicate flattening momentum curves. Immediate strategy pivot should "
                        "involve structured micro-quizzes to rebuild subject comprehension baselines.")},
        {QStringLiteral("SYSTEM ALARM: Class-wide performance index falls below standard operational baseline parameters. Urgent "
                        "programmatic intervention and curricular reset are critically required."),
         QStringLiteral("DIAGNOSTIC ALERT: Broad assessment failures observed across key distribution axes. The data isolates an "
                        "urgent requirement for fundamental lesson plan structural adjustments."),
         QStringLiteral("AI WARNING REPORT: Depressed terminal score densities verified. The teaching-to-learning assimilation "
                        "cycle requires immediate diagnostic auditing and focused review structures.")},
    };
    const int band = classAverage >= 75 ? 0 : classAverage >= 60 ? 1 : classAverage >= 45 ? 2 : 3;
    // The hash is widened to qint64 first, because it can exceed the range of a signed 32-bit
    // integer. Within a band, the same count and class id always pick the same text.
    const qint64 sum = studentCount + qint64(classIdHash(classId));
    // C++ remainders take the sign of the dividend; adding 3 keeps the index in 0..2 even for a
    // negative sum. A sum of -4 gives -1, then 2.
    const int index = int(((sum % 3) + 3) % 3);
    return kTexts[band].at(index);
}

} // namespace brackenloft::broadsheet
