#pragma once
// The figures behind the top-students page and the class performance page, without
// widgets: the student rows and their tiers, the rows a view mode shows, the advisory
// sentences with their figures and emphasis, and a class's subject figures.
#include "core/Json.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace brackenloft::studentperformance {

// ---- top and least students -----------------------------------------------------------

// One element of a ranked student list.
struct StudentPerformanceRow {
    std::optional<QString> studentName; // "student_name"
    double score = 0;                   // "performance_score"; missing or unreadable: 0
    std::optional<QString> className;   // "class_name"

    static StudentPerformanceRow fromJson(const Json& record);
    bool operator==(const StudentPerformanceRow&) const = default;
};

// The view modes of the page.
inline const QString kModeAll = QStringLiteral("ALL");
inline const QString kModeTop = QStringLiteral("TOP");
inline const QString kModeRisk = QStringLiteral("RISK");

// The rows of a reply: the objects of its "data" list when the reply is an object holding
// one, else none.
QList<StudentPerformanceRow> rowsOf(const Json& body);

struct Tier {
    QString text;
    QColor color;
    bool operator==(const Tier&) const = default;
};
// The badge of a score in a view mode: "TOP" the achievement scale, "RISK" the risk scale,
// "ALL" the risk scale below 60 and the achievement scale from 60 up.
Tier tierOf(double score, const QString& mode);

// The rows a mode shows: "TOP" the top list, "RISK" the least list, any other both joined
// and sorted by score, highest first (stable); then the first six.
QList<StudentPerformanceRow> filteredDataset(const QList<StudentPerformanceRow>& top,
                                             const QList<StudentPerformanceRow>& risk, const QString& mode);

// The distribution bands of mode "ALL" and the number of rows in each.
QStringList bandNames(); // "Exc", "Out", "Sat", "Supp", "Risk"
QList<int> bandCounts(const QList<StudentPerformanceRow>& rows);

// A student's label under the chart: the first word of the name, a word of more than
// eight characters cut to six followed by "..".
QString shortName(const std::optional<QString>& studentName);

// A percentage with one decimal: 87.5 -> "87.5".
QString oneDecimal(double value);

// ---- advisory sentences ----------------------------------------------------------------

// One piece of a sentence: drawn bold (and in the emphasis colour) or plain.
struct TextRun {
    QString text;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};
using Sentence = QList<TextRun>;

struct InsightFigures {
    double topAvg = 0;
    double riskAvg = 0;
    QString leader; // "N/A" without one
    int severe = 0; // least-list rows below 40
    int total = 0;
    double allAvg = 0;
};
InsightFigures insightFigures(const QList<StudentPerformanceRow>& top, const QList<StudentPerformanceRow>& risk);

// Which of the five sentence sets shows: (class id as a whole number, else 0) + both
// lists' lengths, modulo 5 in 0..4.
int insightVariant(const std::optional<QString>& selectedClassId, int topCount, int riskCount);

struct Insight {
    QString heading;  // "Academic Progress Summary: ..."
    QString iconName;
    QColor accent;
    QList<Sentence> sentences;
};
// The panel's content for a mode, a variant and the figures. A stored sentence is split at
// its "**" markers before the figures go in, so a name from the backend is only ever text.
Insight insightFor(const QString& mode, int variant, const InsightFigures& figures);
// The plain text of a sentence (its runs joined).
QString plainText(const Sentence& sentence);

// ---- class performance -------------------------------------------------------------------

struct SubjectPerformanceRow {
    std::optional<QString> subjectName; // "subject_name"
    double averageScore = 0;            // "average_score", a number or a text holding one; else 0

    static SubjectPerformanceRow fromJson(const Json& record);
    // The objects of a list, in order; anything but a list gives none.
    static QList<SubjectPerformanceRow> listFrom(const Json& records);
};

double averageOf(const QList<SubjectPerformanceRow>& rows);
// The earliest row with the highest average; -1 for no row.
int topSubjectIndex(const QList<SubjectPerformanceRow>& rows);
// The names of the two lowest rows, lowest first (equal averages: reply order).
QStringList weakSubjects(const QList<SubjectPerformanceRow>& rows);
// A subject's label under the bars: its first three characters in capitals.
QString subjectLabel(const std::optional<QString>& subjectName);

} // namespace brackenloft::studentperformance
