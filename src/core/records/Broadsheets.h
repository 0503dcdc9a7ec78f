#pragma once
// The broadsheet records as the session and terminal broadsheets read them, with the rules
// that turn them into what is shown: display order, performance bands, term and subject
// columns, cells, and the two advisory texts (the session sheet's and the terminal sheet's,
// which are distinct rules). Every number is read through its text form: a missing, null or
// unreadable value reads as 0.
//
// A session sheet record: "first_name", "last_name", "average" (the session average) and
// "terms", an object from term name to an entry with "total_sum", "average" and "results"
// (each result "subject_name" and "total"). A terminal sheet record: "first_name",
// "last_name", "average" and "results" (each "subject_name", "ca", "exam" and "total").
#include "core/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace brackenloft::broadsheet {

// A number of a record, read through its text form; 0 when missing or unreadable.
double numberOf(const Json& record, std::string_view key);
// "<FIRST> <LAST>" upper-cased (missing parts read as empty), not trimmed.
QString studentName(const Json& record);
// value with one decimal, halves away from zero, no grouping ("68.8").
QString oneDecimal(double value);
// value rounded to a whole number, halves away from zero ("53").
QString whole(double value);

// The records highest "average" first; equal averages keep the reply's order.
void sortByAverage(QList<Json>& records);
// The reply's "data" as a list of records, moved out of the reply (its "data" is left
// holding nulls): null or missing reads as empty. Throws BadReply, leaving the reply whole,
// when "data" is no list or holds an element that is not an object.
QList<Json> takeRecords(Json& body);
// "student_count" read as a whole number; 0 when missing or not a whole number.
qint64 studentCount(const Json& body);

// The performance bands of the session sheet.
enum class Band { All, Top, Average, AtRisk };
QString bandName(Band band); // "ALL", "TOP", "AVERAGE", "AT-RISK"
QList<Band> bands();
bool inBand(const Json& record, Band band);
int bandCount(const QList<Json>& records, Band band);
QList<Json> inBandOnly(const QList<Json>& records, Band band);

// A record's "terms" object; anything but an object reads as empty.
const Json& termsOf(const Json& record);
// The entry of term in a record, or nullptr when it has none (or it is not an object).
const Json* termEntry(const Json& record, const QString& term);
// The term names met in any record's "terms", each once, sorted by character codes.
QStringList termNames(const QList<Json>& records);
// The subject names of term over all records, each once (case and blanks kept), sorted.
QStringList subjectsForTerm(const QList<Json>& records, const QString& term);
// The "total" of the first result of entry whose "subject_name" equals subject exactly.
std::optional<double> termSubjectTotal(const Json& entry, const QString& subject);

// The subject names of the terminal sheet's records, each once, sorted by character codes.
QStringList terminalSubjects(const QList<Json>& records);
// A result's subject total: its "total" when that reads as a number, else ca + exam.
double resultTotal(const Json& result);
// The first result of record whose "subject_name" equals subject exactly; nullptr: none.
const Json* resultFor(const Json& record, const QString& subject);
// The results that fill the columns of subjects when names are compared trimmed and
// lower-cased: a column takes the first matching result no earlier column took, so each
// result fills at most one column. Entries are nullptr where no result is left.
QList<const Json*> resultsByLooseName(const Json& record, const QStringList& subjects);
// A score for the grid's tooltip: the shortest decimal form with at least one decimal
// place (25 -> "25.0", 7.5 -> "7.5").
QString scoreText(double value);

// The session sheet's advisory text.
QString sessionAdvice(bool hasStudents, double classAverage);
// The terminal sheet's advisory text: band from the class average, entry from the student
// count and the class id's hash.
QString terminalAdvice(bool hasRecords, double classAverage, qint64 studentCount, const QString& classId);
// FNV-1a, 32 bits, over the UTF-8 bytes of text.
quint32 classIdHash(const QString& text);

} // namespace brackenloft::broadsheet
