/*
 * Turns session records into a landscape A4 PDF and writes it to the export folder.
 * exportClassBroadsheetPdf calls render for the bytes and baseName for the file name, then leaves
 * the writing to the documents helpers.
 */
#include "modules/teacher/pages/reports/exports/StaffSessionSheetExportService.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/PdfGrid.h"
#include "modules/shared/reports/SessionSheetPdf.h"

namespace brackenloft {

// Only the class name is lowered and has its spaces replaced: "Basic 2 A" with session "2025"
// gives basic_2_a_session_overview_2025. Other characters are left for the Cleaned form applied on
// writing.
QString StaffSessionSheetExportService::baseName(const QString& className, const QString& session)
{
    return className.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral("_session_overview_") + session;
}

QByteArray StaffSessionSheetExportService::render(const QStringList& terms, const QString& className,
                                                  const QString& session, const QList<Json>& records)
{
    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 15), QStringLiteral("Session Overview Broadsheet"));
    doc.flowText(QStringLiteral("SESSION OVERVIEW SUMMARY BROADSHEET"), {.size = 14, .bold = true});
    doc.flowGap(4);
    doc.flowText(QStringLiteral("Class Matrix: %1  |  Academic Session: %2").arg(className, session),
                 {.size = 10, .color = QColor(0x75, 0x75, 0x75)});
    doc.flowGap(14);
    PdfGrid grid;
    // Widths, headings and rows must agree on the column order: name, the terms, overall. Three
    // terms with a heading each make five columns.
    grid.widths = sessionsheetpdf::widths(int(terms.size()), 2.5, 1.2);
    grid.headerBackground = QColor(0xF5, 0xF5, 0xF5);
    grid.ruleColor = QColor(0xBD, 0xBD, 0xBD);
    const PdfTextStyle heading{.size = 7, .bold = true};
    grid.header.append({.text = QStringLiteral("STUDENT NAME"), .style = {.size = 8, .bold = true}});
    for (const QString& text : sessionsheetpdf::termHeadings(terms))
        grid.header.append({.text = text, .style = heading, .alignment = Qt::AlignCenter});
    grid.header.append({.text = QStringLiteral("SESSION OVERALL"), .style = heading, .alignment = Qt::AlignCenter});
    const QList<QList<PdfGridCell>> rows = sessionsheetpdf::rows(
        terms, records,
        {.trimNames = false, .name = {.size = 8}, .term = {.size = 8}, .overall = {.size = 8, .bold = true},
         .missing = QColor(0x9E, 0x9E, 0x9E)});
    flowGrid(doc, grid, rows, false);
    return doc.finish();
}

// Nothing is awaited in the body, so rendering and writing run within the call itself, on the
// caller's thread.
QCoro::Task<QString> StaffSessionSheetExportService::exportClassBroadsheetPdf(QStringList terms, QString className,
                                                                              QString session, QList<Json> records)
{
    const QByteArray bytes = render(terms, className, session, records);
    const QString folder = documents::exportFolder();
    co_return documents::writeDocument(folder, baseName(className, session), FileNameForm::Cleaned, bytes);
}

} // namespace brackenloft
