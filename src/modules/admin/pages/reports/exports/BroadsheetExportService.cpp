/*
 * Lays out one class's scores for a term as a table, with a row per record and a column per
 * subject, and turns it into a PDF. Both ways out start from statement(), so a change to the
 * layout there reaches both. render() returns the bytes directly for a time the caller supplies,
 * while exportClassBroadsheetPdf() is a coroutine that takes the current time, passes the building
 * steps to the export writer and returns the path once the writing is done.
 */
#include "modules/admin/pages/reports/exports/BroadsheetExportService.h"

#include "core/documents/BroadsheetPdfLayout.h"
#include "core/documents/DocumentFile.h"
#include "core/records/Broadsheets.h"
#include "core/records/CaGrading.h"

namespace brackenloft {

using namespace broadsheetpdf;

// The slash in a session would read as a folder separator, so "A/B" becomes "A-B". replace()
// changes its string in place, hence the copy of session. Term keeps its case here, while the
// class name is lowered.
QString BroadsheetExportService::baseName(const QString& className, const QString& session, const QString& term)
{
    return QStringLiteral("broadsheet_") + className.toLower() + QLatin1Char('_')
           + QString(session).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char('_') + term;
}

BroadsheetStatement BroadsheetExportService::statement(const QString& className, const QString& session,
                                                       const QList<Json>& records, const QStringList& subjects,
                                                       const QString& term)
{
    BroadsheetStatement s;
    s.rowsPerPage = kRowsPerPage;
    s.documentTitle = QStringLiteral("Terminal Broadsheet");
    s.title = QStringLiteral("MASTER ACADEMIC BROADSHEET LEDGER REPORT");
    // One arg() call with three strings fills the markers in a single pass, so a class name that
    // itself contains "%2" is printed as it stands. Chained calls would replace it.
    s.line = QStringLiteral("Target Segment: %1  |  Session Timeline: %2  |  Term Node: %3")
                 .arg(className.toUpper(), session, term.toUpper());
    s.continuation = QStringLiteral("ACADEMIC BROADSHEET CONTINUATION");
    s.continuationRight = QStringLiteral("Class Target: ") + className.toUpper();
    s.summary = QStringLiteral("Total Tracked Class Profiles: %1  |  Total Monitored Courses: %2")
                    .arg(records.size())
                    .arg(subjects.size());
    s.closing = QStringLiteral("End of Comprehensive Class Performance Matrix Sheet Ledger Summary.");

    PdfGrid& grid = s.grid;
    grid.headerHeight = 75;
    grid.headerBackground = kHeaderTeal;
    grid.bodyBackground = Qt::white;
    grid.ruleColor = kRule;
    const PdfTextStyle heading{.size = 7.5, .bold = true, .color = Qt::white};
    // Widths, header cells and the cells of each row are matched by position: name, subjects, then
    // total, average and grade. Ten subjects make 1 + 10 + 3 = 14 entries in all three lists, so a
    // new column has to be added to each at the same place.
    grid.widths = {2.8};
    grid.header.append({.text = QStringLiteral("STUDENT IDENTIFICATION"), .style = heading});
    for (const QString& subject : subjects) {
        grid.widths << 0.9;
        grid.header.append({.text = subject.toUpper(), .style = {.size = 5.5, .bold = true, .color = Qt::white},
                            .alignment = Qt::AlignCenter, .stackedDownward = true});
    }
    grid.widths << 1.2 << 1.1 << 1.0;
    for (const char* text : {"TOTAL", "AVG", "GRADE"})
        grid.header.append({.text = QString::fromLatin1(text), .style = heading, .alignment = Qt::AlignCenter});

    const Qt::Alignment centre = Qt::AlignCenter;
    for (const Json& record : records) {
        // Trimming removes the joining space when either name is absent; with neither, the cell is
        // empty but still holds its column.
        const QString name = (json::optionalText(record, "first_name").value_or(QString()) + QLatin1Char(' ')
                              + json::optionalText(record, "last_name").value_or(QString()))
                                 .trimmed()
                                 .toUpper();
        QList<PdfGridCell> row{{.text = name, .style = {.size = 7}, .singleLine = true}};
        double sum = 0;
        // Cells are appended in the order the results come back, so this relies on one entry per
        // subject in the order of the headings. A null entry still takes a cell, or later scores
        // would slide under the wrong subject.
        for (const Json* result : broadsheet::resultsByLooseName(record, subjects)) {
            if (!result) {
                row.append({.text = QStringLiteral("-"), .style = {.size = 7, .color = kLightGrey}, .alignment = centre});
                continue;
            }
            const double total = broadsheet::resultTotal(*result);
            sum += total;
            row.append({.text = broadsheet::whole(total), .style = {.size = 7}, .alignment = centre});
        }
        // The average is read from the record, not worked out from sum, so a subject shown as a
        // dash does not alter it here. The grade uses this same number rather than its printed
        // form.
        const double average = broadsheet::numberOf(record, "average");
        row.append({.text = broadsheet::whole(sum), .style = {.size = 7, .bold = true}, .alignment = centre});
        row.append({.text = broadsheet::oneDecimal(average), .style = {.size = 7, .bold = true, .color = kDarkBlue},
                    .alignment = centre});
        row.append({.text = cardLetterGrade(average), .style = {.size = 7.5, .bold = true, .color = kDarkTeal},
                    .alignment = centre});
        s.rows.append(row);
    }
    return s;
}

QByteArray BroadsheetExportService::render(const QString& className, const QString& session, const QList<Json>& records,
                                           const QStringList& subjects, const QString& term, const QDateTime& now)
{
    return buildBroadsheetStatement(statement(className, session, records, subjects, term), now);
}

// The arguments are taken by value because the coroutine outlives the call that starts it:
// references could dangle once it suspends at the co_await.
QCoro::Task<QString> BroadsheetExportService::exportClassBroadsheetPdf(QString className, QString session,
                                                                       QList<Json> records, QStringList subjects,
                                                                       QString term)
{
    auto build = broadsheetStatementSteps(statement(className, session, records, subjects, term),
                                          QDateTime::currentDateTime());
    auto writing = documents::writeExportInTurns(std::move(build), baseName(className, session, term), FileNameForm::Cleaned);
    const QString path = co_await std::move(writing);
    co_return path;
}

} // namespace brackenloft
