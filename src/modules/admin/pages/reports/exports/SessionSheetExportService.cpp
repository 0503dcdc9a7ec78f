/*
 * Turns one class's session results into a landscape broadsheet PDF. The sheet is described once,
 * in statement, and two routes consume that description: render lays it out at a time given by the
 * caller and returns the bytes, while exportClassBroadsheetPdf builds it in steps, stamped with
 * the current clock, and awaits the path of the written file. Wording and layout changes therefore
 * belong in statement, where both routes pick them up.
 */
#include "modules/admin/pages/reports/exports/SessionSheetExportService.h"

#include "core/documents/BroadsheetPdfLayout.h"
#include "core/documents/DocumentFile.h"
#include "modules/shared/reports/SessionSheetPdf.h"

namespace brackenloft {

using namespace broadsheetpdf;

QString SessionSheetExportService::baseName(const QString& className, const QString& session)
{
    // Class "JSS 1A" and session "2024/2025" give "session_overview_jss 1a_2024-2025". The slash
    // has to go because it would read as a folder separator in a file name.
    return QStringLiteral("session_overview_") + className.toLower() + QLatin1Char('_')
           + QString(session).replace(QLatin1Char('/'), QLatin1Char('-'));
}

BroadsheetStatement SessionSheetExportService::statement(const QStringList& terms, const QString& className,
                                                         const QString& session, const QList<Json>& records)
{
    BroadsheetStatement s;
    s.rowsPerPage = kRowsPerPage;
    s.documentTitle = QStringLiteral("Session Overview Broadsheet");
    s.title = QStringLiteral("SESSION OVERVIEW SUMMARY BROADSHEET LEDGER");
    // The two-argument arg fills both places in one pass, so a class name that itself contains
    // "%2" is printed as it stands.
    s.line = QStringLiteral("Class Matrix: %1   |   Academic Session Lifecycle: %2").arg(className.toUpper(), session);
    s.continuation = QStringLiteral("SESSION OVERVIEW CONTINUATION");
    s.continuationRight = QStringLiteral("Class Context: ") + className.toUpper();
    s.summary = QStringLiteral("Total Academic Matrix Records: %1  |  Dynamic Terms Evaluated: %2")
                    .arg(records.size())
                    .arg(terms.size());
    s.closing = QStringLiteral("End of Comprehensive Session Performance Statement.");
    // Widths, term headings and rows are all derived from the same terms, in the order student,
    // terms, overall. A column added to one of them needs its counterpart in the others.
    s.grid.widths = sessionsheetpdf::widths(int(terms.size()), 2.6, 1.3);
    s.grid.headerBackground = kHeaderTeal;
    s.grid.bodyBackground = Qt::white;
    s.grid.ruleColor = kRule;
    const PdfTextStyle heading{.size = 7, .bold = true, .color = Qt::white};
    s.grid.header.append({.text = QStringLiteral("STUDENT IDENTIFICATION"), .style = {.size = 7.5, .bold = true, .color = Qt::white}});
    for (const QString& text : sessionsheetpdf::termHeadings(terms))
        s.grid.header.append({.text = text, .style = heading, .alignment = Qt::AlignCenter});
    s.grid.header.append({.text = QStringLiteral("SESSION OVERALL"), .style = heading, .alignment = Qt::AlignCenter});
    s.rows = sessionsheetpdf::rows(terms, records,
                                   {.trimNames = true,
                                    .name = {.size = 7},
                                    .term = {.size = 7},
                                    .overall = {.size = 7.5, .bold = true, .color = kDarkBlue},
                                    .missing = kLightGrey});
    return s;
}

QByteArray SessionSheetExportService::render(const QStringList& terms, const QString& className, const QString& session,
                                             const QList<Json>& records, const QDateTime& now)
{
    return buildBroadsheetStatement(statement(terms, className, session, records), now);
}

QCoro::Task<QString> SessionSheetExportService::exportClassBroadsheetPdf(QStringList terms, QString className,
                                                                         QString session, QList<Json> records)
{
    // The clock is read before the build starts, so the printed stamp is the moment the export was
    // asked for, not the moment the file was finished.
    auto build = broadsheetStatementSteps(statement(terms, className, session, records), QDateTime::currentDateTime());
    auto writing = documents::writeExportInTurns(std::move(build), baseName(className, session), FileNameForm::Cleaned);
    const QString path = co_await std::move(writing);
    co_return path;
}

} // namespace brackenloft
