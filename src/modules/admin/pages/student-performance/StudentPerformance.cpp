/*
 * Turns JSON replies into rows and derives from those rows what the pages show: tiers, bands,
 * labels, averages and advisory sentences. For the student lists, the rows read from two replies
 * are cut to the shown ones by filteredDataset, while insightFigures and insightVariant work on
 * the full lists and feed insightFor, which picks a sentence set and fills it. The subject
 * functions form a separate path with their own row type. No state is kept between calls, so a
 * result depends only on the arguments, and empty input gives zeros, empty lists or -1.
 */
#include "modules/admin/pages/student-performance/StudentPerformance.h"

#include "ui/Theme.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace brackenloft::studentperformance {

namespace {

constexpr QColor kTeal = theme::material::teal;
constexpr QColor kBlue = theme::material::blue;
constexpr QColor kIndigo = theme::material::indigo;
constexpr QColor kRed = theme::material::red;
constexpr QColor kAmber = theme::material::amber;
constexpr QColor kIndigo700 = theme::material::indigo700;
constexpr QColor kDeepOrange800 = theme::argb(0xFFD84315);

// A missing key and an unreadable value both end as 0. Such a row is not skipped: it counts in the
// averages, lands in the lowest band and gets the lowest tier on the risk scale.
double scoreOf(const Json& record, std::string_view key)
{
    const Json* value = json::find(record, key);
    if (!value)
        return 0;
    return json::numberValue(*value).value_or(0);
}

using SentenceSet = std::array<const char*, 3>;

// The stored sentences, markers included; {avg}, {name}, {count}, {total}, {topAvg} and
// {riskAvg} take the figures.
constexpr std::array<SentenceSet, 5> kTopTexts{{
    {"**Strong Curriculum Mastery:** The top performing segment is maintaining an excellent cohort average grade of "
     "**{avg}%**, validating robust primary concept retention.",
     "**Classroom Leader:** **{name}** holds the benchmark position, setting a high pace for the rest of the student "
     "roster.",
     "**Action Strategy:** We recommend deploying advanced enrichment extensions or elective independent modules to "
     "prevent intellectual plateauing."},
    {"**Exceptional Concept Application:** Advanced tracking shows top tier students hovering at a **{avg}%** metric "
     "threshold, displaying complex logic mastery.",
     "**Peak Performer Asset:** With **{name}** executing tasks at high accuracy, peer-modeling workflows could benefit "
     "mid-tier students.",
     "**Action Strategy:** Introduce structured mentoring roles or specialized micro-research opportunities inside "
     "current active subjects."},
    {"**Accelerated Learning Vector:** Average performance sits at **{avg}%**. Analytical indicators suggest these "
     "individuals consistently surpass standard milestone criteria.",
     "**Distinguished Track:** Students like **{name}** are primed for inter-scholastic exhibitions, competitions, or "
     "honor societies.",
     "**Action Strategy:** Elevate rigor via challenge exercises and focus heavily on lateral problem-solving tracks."},
    {"**Cognitive Engagement Peak:** Statistics reveal a superb **{avg}%** average among high-ranking entries, "
     "indicating highly effective study habitude and assignment execution.",
     "**Pacesetter Identification:** Currently, **{name}** exhibits premium capability trends across standard "
     "diagnostic testing records.",
     "**Action Strategy:** Grant access to self-directed supplemental toolkits to facilitate asynchronous career or "
     "vocational exploration paths."},
    {"**Systemic Success Indicators:** This student cohort is running at an average of **{avg}%**, demonstrating "
     "absolute synergy with current instruction methods.",
     "**Model Excellence:** **{name}** stands out as an exemplary anchor node for standard scholastic evaluation "
     "matrices within this tier.",
     "**Action Strategy:** Utilize their data profile to construct successful academic blueprints for downstream "
     "students."},
}};

// These sentences may use only {avg} and {count}, the figures insightFor supplies for this mode;
// any other placeholder would be shown with its braces. The 40% in the first set repeats the limit
// below which insightFigures counts a row as severe, so the two have to change together.
constexpr std::array<SentenceSet, 5> kRiskTexts{{
    {"**Learning Gaps Identified:** Struggling students exhibit an average of **{avg}%**. Critical comprehension "
     "deficits require urgent attention.",
     "**Urgent Intervention Footprint:** There are **{count} student(s)** trailing below standard pass definitions "
     "(40%), needing explicit safety nets.",
     "**Remediation Vector:** Implement direct multi-tiered systems of support (MTSS) alongside structural adjustments "
     "before next examination cycle."},
    {"**Academic Vulnerability Metric:** The group tracking average of **{avg}%** reveals immediate risk profiles "
     "concerning standard core criteria.",
     "**Red Flags Present:** Automated tracking isolating **{count} student(s)** in the severe category indicates "
     "systemic bottlenecks in material delivery.",
     "**Remediation Vector:** Formulate foundational booster labs and break regular syllabi down into manageable, "
     "modular, bite-sized tasks."},
    {"**Delayed Mastery Trajectory:** Critical profiles show an active mean calculation of **{avg}%**, requiring "
     "structural curriculum scaffolding.",
     "**Failing Threshold Warning:** A headcount of **{count} student(s)** demonstrates a clear disconnect during "
     "formative check-ins.",
     "**Remediation Vector:** Request dedicated parental-academic alignment meetings to establish clear homework "
     "accountability channels at home."},
    {"**Performance Deficit Index:** This subset averages **{avg}%**. Cognitive friction is localized in high-density "
     "subject categories.",
     "**Immediate Support Requested:** **{count} student(s)** show multi-week downward trends, signaling urgent "
     "counseling requirements.",
     "**Remediation Vector:** Shift toward guided micro-assessments to reconstruct confidence patterns and recover "
     "missing fundamental credits."},
    {"**Strategic Support Warning:** The lagging indicator rests at **{avg}%**, demanding immediate instructional "
     "shifts.",
     "**Critical Priority Band:** **{count} student(s)** currently require active individualized education programs "
     "(IEPs) to circumvent seasonal dropouts.",
     "**Remediation Vector:** Pair target students with assistive media tools and run localized after-school workshop "
     "programs."},
}};

// Only the first set uses {topAvg} and {riskAvg}; the other four use just {total} and {avg}, and
// figures a sentence does not mention are simply left unused.
constexpr std::array<SentenceSet, 5> kAllTexts{{
    {"**Class Cohort Distribution:** Reviewing **{total} total profiles** across the system framework demonstrates a "
     "generalized class health average of **{avg}%**.",
     "**Noticeable Performance Divergence:** A clear variance splits advanced learners (**{topAvg}%**) from "
     "high-priority support nodes (**{riskAvg}%**). A blanket teaching pace will alienate outliers.",
     "**Holistic Roadmap:** Differentiate instruction mechanics. Run split-group collaborative frameworks to build "
     "class unity and lift the class floor."},
    {"**Total Analytical Overview:** Cumulative review encompassing **{total} students** locks the current benchmark "
     "performance rating at **{avg}%**.",
     "**Bimodal Distribution Dynamic:** Advanced tiers pull upward strongly, but lower clusters drag down overall "
     "performance parameters. Bridging this gap is crucial.",
     "**Holistic Roadmap:** Use tiered formative testing strategies to measure mid-tier movement into high-tier "
     "columns over the next quarter."},
    {"**Structural Health Readout:** Total student data pool shows **{total} students** performing at an aggregate "
     "level of **{avg}%**.",
     "**Classroom Equilibrium Shift:** High achieving trends look stable, but foundational erosion persists if "
     "trailing blocks remain unserviced.",
     "**Holistic Roadmap:** Deploy balanced group work dynamics, matching mid-tier peers intentionally to prompt "
     "constructive classroom communication."},
    {"**System Macro Diagnostics:** Monitored enrollment of **{total} records** produces an active group mean output "
     "of **{avg}%**.",
     "**Instructional Alignment Gap:** While curriculum strategies serve high-performing students well, they create "
     "operational headwinds for lagging students.",
     "**Holistic Roadmap:** Integrate periodic spiral review sessions into standard lesson plans to recap old topics "
     "while continuing to move forward."},
    {"**Cohort Optimization Snapshot:** Matrix calculation across **{total} active profiles** reveals an average "
     "institutional performance standard of **{avg}%**.",
     "**Polarization Risk Factor:** Data points to a highly polarized classroom environment that requires structured "
     "intervention balancing.",
     "**Holistic Roadmap:** Balance teacher attention allocations. Dedicate specific workshop hours exclusively to "
     "lower and mid-tier student growth."},
}};

// The key is stored with both braces, as "{avg}", and compared letter by letter. As the closing
// brace belongs to it, no key can be the beginning of another, so the order of the figures in a
// list does not matter.
struct Placeholder {
    QString key;
    QString value;
};

// Splits the stored sentence at its markers first and only then puts the figures into
// each piece: whatever a figure holds (a name with "**" in it) stays plain text of its run.
Sentence buildSentence(const char* stored, const QList<Placeholder>& figures)
{
    // Splitting at the markers makes plain and bold pieces alternate, with the bold ones at odd
    // positions. "**Leader:** **{name}** holds" gives "", "Leader:", " ", "{name}" and " holds",
    // so pieces 1 and 3 are bold. This works only while each stored sentence has its markers in
    // pairs.
    const QStringList pieces = QString::fromUtf8(stored).split(QStringLiteral("**"));
    Sentence sentence;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString text = pieces[i];
        // One pass over the piece, so a figure's own text is never read as a placeholder.
        QString out;
        for (qsizetype at = 0; at < text.size();) {
            bool replaced = false;
            if (text[at] == QLatin1Char('{'))
                for (const Placeholder& p : figures)
                    if (QStringView(text).mid(at).startsWith(p.key)) {
                        out += p.value;
                        // Moves past the key in the stored piece; the value went to the output
                        // alone, so its length plays no part here.
                        at += p.key.size();
                        replaced = true;
                        break;
                    }
            // A brace that starts no known key is copied like any other character, so each round
            // moves forward by at least one and the loop ends.
            if (!replaced)
                out += text[at++];
        }
        // Drops empty pieces, such as the one before a sentence's opening marker or a bold figure
        // with no text. The bold test uses the position in the split, not in the result, so a
        // dropped piece does not shift the emphasis of those after it.
        if (!out.isEmpty())
            sentence.append({out, i % 2 == 1});
    }
    return sentence;
}

double mean(const QList<StudentPerformanceRow>& rows)
{
    // Without rows the division below would be 0 by 0 and the page would show "nan".
    if (rows.isEmpty())
        return 0;
    double sum = 0;
    for (const StudentPerformanceRow& row : rows)
        sum += row.score;
    return sum / double(rows.size());
}

} // namespace

StudentPerformanceRow StudentPerformanceRow::fromJson(const Json& record)
{
    return {json::optionalText(record, "student_name"), scoreOf(record, "performance_score"),
            json::optionalText(record, "class_name")};
}

QList<StudentPerformanceRow> rowsOf(const Json& body)
{
    QList<StudentPerformanceRow> rows;
    const Json* data = json::find(body, "data");
    // A reply without a list is treated like one with an empty list, so the caller cannot tell the
    // two apart from the result.
    if (!data || !data->is_array())
        return rows;
    // A school's whole ranking: grown in one step rather than moved at every doubling.
    rows.reserve(qsizetype(data->size()));
    // Elements that are not objects are passed over, so the result can be shorter than the list in
    // the reply; the order of the rest is kept.
    for (const Json& record : *data)
        if (record.is_object())
            rows.append(StudentPerformanceRow::fromJson(record));
    return rows;
}

// Picks the scale first and the step on it second. In "ALL" a score of 55 is on the risk scale and
// gives "Needs Support", while 60 is on the achievement scale and gives "Class Top Performer". In
// "TOP" the 55 would give "Class Top Performer" as well.
Tier tierOf(double score, const QString& mode)
{
    const bool risk = mode == kModeRisk || (mode != kModeTop && score < 60);
    if (risk) {
        if (score < 40)
            return {QStringLiteral("Critical Risk"), kRed};
        if (score < 60)
            return {QStringLiteral("Needs Support"), kIndigo};
        // Reached only in "RISK" with a score of 60 or more, since "ALL" enters this branch only
        // below 60.
        return {QStringLiteral("Watchlist"), kAmber};
    }
    if (score >= 85)
        return {QStringLiteral("Excellent"), kTeal};
    if (score >= 70)
        return {QStringLiteral("Outstanding"), kBlue};
    // The achievement scale has no lower end: in "TOP" any score under 70 gets this badge.
    return {QStringLiteral("Class Top Performer"), kIndigo};
}

// In "TOP" and "RISK" the rows keep the order they were given in and are not sorted here. In the
// joined case a student who is in both lists appears as two rows, since nothing compares the
// names.
QList<StudentPerformanceRow> filteredDataset(const QList<StudentPerformanceRow>& top,
                                             const QList<StudentPerformanceRow>& risk, const QString& mode)
{
    constexpr qsizetype kShown = 6;
    if (mode == kModeTop)
        return top.mid(0, kShown);
    if (mode == kModeRisk)
        return risk.mid(0, kShown);
    // Both lists joined (top first) and sorted by score, highest first, equal scores in their
    // joined order: only the first six are kept, so only they are sorted out of the whole.
    const qsizetype total = top.size() + risk.size();
    // Reads the two lists as one without copying them. With three top rows, position 2 is the last
    // top row and position 4 is risk[1].
    const auto at = [&](qsizetype i) -> const StudentPerformanceRow& {
        return i < top.size() ? top[i] : risk[i - top.size()];
    };
    // Sorts positions instead of rows, so the rows with their texts stay where they are and only
    // the shown ones are copied at the end.
    std::vector<qsizetype> order(static_cast<std::size_t>(total));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // With fewer than six rows the sort must stop at the real end; begin() + 6 would point past
    // the vector.
    const auto shown = std::min<qsizetype>(kShown, total);
    // partial_sort does not keep equal elements in order, so the position decides between equal
    // scores. Top scores 90 and 70 joined with risk scores 70 and 30 give the positions 0, 1, 2,
    // 3: the 70 from the top list stays ahead of the other.
    std::partial_sort(order.begin(), order.begin() + shown, order.end(), [&](qsizetype a, qsizetype b) {
        const double sa = at(a).score;
        const double sb = at(b).score;
        return sa > sb || (!(sb > sa) && a < b);
    });
    QList<StudentPerformanceRow> rows;
    rows.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        rows.append(at(order[std::size_t(i)]));
    return rows;
}

// The order has to match the positions in the list from bandCounts, since the chart pairs the two
// by index.
QStringList bandNames()
{
    return {QStringLiteral("Exc"), QStringLiteral("Out"), QStringLiteral("Sat"), QStringLiteral("Supp"),
            QStringLiteral("Risk")};
}

QList<int> bandCounts(const QList<StudentPerformanceRow>& rows)
{
    QList<int> counts(5, 0);
    for (const StudentPerformanceRow& row : rows) {
        const double s = row.score;
        // Each limit belongs to the higher band, and testing from the top down puts a row in
        // exactly one. Scores of 85, 84.9, 60 and 39.9 give the counts 1, 1, 1, 0, 1.
        ++counts[s >= 85 ? 0 : s >= 70 ? 1 : s >= 60 ? 2 : s >= 40 ? 3 : 4];
    }
    return counts;
}

QString shortName(const std::optional<QString>& studentName)
{
    if (!studentName)
        return {};
    // The result is at most eight characters long: "Alexandria Stone" becomes "Alexan..", while
    // "Benjamin", with exactly eight, stays whole.
    const QString word = studentName->split(QLatin1Char(' ')).value(0);
    return word.size() > 8 ? word.left(6) + QStringLiteral("..") : word;
}

QString oneDecimal(double value)
{
    // Rounds and keeps the decimal even when it is zero: 66.666 gives "66.7" and 90 gives "90.0".
    // The decimal sign is a point whatever the user's locale.
    return QString::number(value, 'f', 1);
}

// Expects the full lists, not the six rows on show, so averages and counts also cover students who
// have no card.
InsightFigures insightFigures(const QList<StudentPerformanceRow>& top, const QList<StudentPerformanceRow>& risk)
{
    InsightFigures f;
    f.topAvg = mean(top);
    f.riskAvg = mean(risk);
    // Takes the first row of the top list as it came, without looking for the highest score, so
    // the order of that list decides who is named. An empty list and a first row without a name
    // both give "N/A".
    f.leader = top.isEmpty() ? QStringLiteral("N/A") : top.first().studentName.value_or(QStringLiteral("N/A"));
    f.severe = int(std::count_if(risk.cbegin(), risk.cend(), [](const StudentPerformanceRow& r) { return r.score < 40; }));
    f.total = int(top.size() + risk.size());
    // Weights each mean by the length of its list, so every row counts the same. Four top rows
    // averaging 90 and one risk row at 40 give (360 + 40) / 5 = 80, not the 65 midway between the
    // two means. The test for 0 avoids a division by zero.
    f.allAvg = f.total == 0 ? 0 : (mean(top) * double(top.size()) + mean(risk) * double(risk.size())) / f.total;
    return f;
}

// The choice follows from the class and the list lengths alone, so redrawing the same data keeps
// the same wording. Class "12" with ten rows in each list gives 32, and so variant 2.
int insightVariant(const std::optional<QString>& selectedClassId, int topCount, int riskCount)
{
    const qint64 classNumber = selectedClassId ? json::parseWholeNumber(*selectedClassId).value_or(0) : 0;
    const qint64 v = classNumber + topCount + riskCount;
    // In C++ the remainder takes the sign of the dividend, so a negative class number needs the
    // second step: -3 % 5 is -3, plus 5 is 2, and 2 % 5 stays 2.
    return int(((v % 5) + 5) % 5);
}

Insight insightFor(const QString& mode, int variant, const InsightFigures& f)
{
    // Keeps the array index valid for a variant that did not come from insightVariant: 7 is read
    // as 4 and -1 as 0.
    const int row = qBound(0, variant, 4);
    const QString lead = QStringLiteral("Academic Progress Summary: ");
    Insight insight;
    // Points into one of the constant tables above, which live as long as the program. Each of the
    // three branches sets it, the last one taking every mode other than "TOP" and "RISK", so it is
    // never null at the loop below.
    const SentenceSet* texts = nullptr;
    QList<Placeholder> figures;
    if (mode == kModeTop) {
        insight = {lead + QStringLiteral("High Academic Achievers Profile"), QStringLiteral("stars"), kIndigo700, {}};
        texts = &kTopTexts[std::size_t(row)];
        figures = {{QStringLiteral("{avg}"), oneDecimal(f.topAvg)}, {QStringLiteral("{name}"), f.leader}};
    } else if (mode == kModeRisk) {
        insight = {lead + QStringLiteral("Targeted Intervention Flags"), QStringLiteral("warning"), kDeepOrange800, {}};
        texts = &kRiskTexts[std::size_t(row)];
        figures = {{QStringLiteral("{avg}"), oneDecimal(f.riskAvg)}, {QStringLiteral("{count}"), QString::number(f.severe)}};
    } else {
        insight = {lead + QStringLiteral("Overall Classroom Academic Health"), QStringLiteral("school"), kIndigo700, {}};
        texts = &kAllTexts[std::size_t(row)];
        figures = {{QStringLiteral("{total}"), QString::number(f.total)},
                   {QStringLiteral("{avg}"), oneDecimal(f.allAvg)},
                   {QStringLiteral("{topAvg}"), oneDecimal(f.topAvg)},
                   {QStringLiteral("{riskAvg}"), oneDecimal(f.riskAvg)}};
    }
    for (const char* stored : *texts)
        insight.sentences.append(buildSentence(stored, figures));
    return insight;
}

// Joins without a separator, because the runs carry their own spaces from the stored sentence.
QString plainText(const Sentence& sentence)
{
    QString out;
    for (const TextRun& run : sentence)
        out += run.text;
    return out;
}

SubjectPerformanceRow SubjectPerformanceRow::fromJson(const Json& record)
{
    SubjectPerformanceRow row;
    row.subjectName = json::optionalText(record, "subject_name");
    // The score comes as a number or as a text holding one ("78.50").
    if (const Json* score = json::find(record, "average_score"))
        row.averageScore = json::numberValue(*score).value_or(0);
    return row;
}

// Takes the list itself, unlike rowsOf, which takes the reply object around it. Elements that are
// not objects are left out, so an index into the result need not be an index into the reply.
QList<SubjectPerformanceRow> SubjectPerformanceRow::listFrom(const Json& records)
{
    QList<SubjectPerformanceRow> rows;
    if (!records.is_array())
        return rows;
    for (const Json& record : records)
        if (record.is_object())
            rows.append(fromJson(record));
    return rows;
}

// Every subject weighs the same, and one whose score was missing counts as 0 and lowers the
// result.
double averageOf(const QList<SubjectPerformanceRow>& rows)
{
    if (rows.isEmpty())
        return 0;
    double sum = 0;
    for (const SubjectPerformanceRow& row : rows)
        sum += row.averageScore;
    return sum / double(rows.size());
}

// Only a strictly higher average replaces the current best, which keeps the first of equals: 70,
// 88, 88 gives 1. The test for best < 0 has to come first, as it keeps rows[-1] from being read in
// the first round.
int topSubjectIndex(const QList<SubjectPerformanceRow>& rows)
{
    int best = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (best < 0 || rows[i].averageScore > rows[best].averageScore)
            best = i;
    return best;
}

QStringList weakSubjects(const QList<SubjectPerformanceRow>& rows)
{
    QList<int> order;
    for (int i = 0; i < rows.size(); ++i)
        order << i;
    // Has to be the stable sort, so that equal averages stay in reply order. Averages of 70, 55,
    // 55 and 90 order the rows 1, 2, 0, 3, and the names of rows 1 and 2 are returned.
    std::stable_sort(order.begin(), order.end(),
                     [&rows](int a, int b) { return rows[a].averageScore < rows[b].averageScore; });
    QStringList names;
    // A single row gives a single name, and a row without a name still takes its place as an empty
    // text.
    for (int i : order.mid(0, 2))
        names << rows[i].subjectName.value_or(QString());
    return names;
}

QString subjectLabel(const std::optional<QString>& subjectName)
{
    // "Mathematics" gives "MAT"; a shorter name is used whole, and a missing one gives an empty
    // label.
    return subjectName.value_or(QString()).left(3).toUpper();
}

} // namespace brackenloft::studentperformance
