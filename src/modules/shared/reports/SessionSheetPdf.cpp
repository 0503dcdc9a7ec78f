/*
 * Turns session records into the term headings, column widths and cell rows of a PDF grid. The
 * functions share one column order, the name, two columns per term and the overall average, so a
 * caller must use the same terms for all three. termHeadings covers just the term columns and
 * leaves the first and last headings to the caller.
 */
#include "modules/shared/reports/SessionSheetPdf.h"

#include "core/records/Broadsheets.h"

namespace brackenloft::sessionsheetpdf {

using namespace broadsheet;

QStringList termHeadings(const QStringList& terms)
{
    QStringList out;
    for (const QString& term : terms)
        out << term.toUpper() + QStringLiteral(" TOTAL") << term.toUpper() + QStringLiteral(" AVG");
    return out;
}

QList<double> widths(int termCount, double student, double overall)
{
    // Three terms give eight widths: the student's, six of 1.0 and the overall one.
    QList<double> out{student};
    for (int i = 0; i < 2 * termCount; ++i)
        out << 1.0;
    out << overall;
    return out;
}

QList<QList<PdfGridCell>> rows(const QStringList& terms, const QList<Json>& records, const Styles& styles)
{
    const Qt::Alignment centre = Qt::AlignCenter;
    QList<QList<PdfGridCell>> out;
    for (const Json& record : records) {
        const QString name = json::optionalText(record, "first_name").value_or(QString()) + QLatin1Char(' ')
                             + json::optionalText(record, "last_name").value_or(QString());
        QList<PdfGridCell> row{{.text = (styles.trimNames ? name.trimmed() : name).toUpper(), .style = styles.name,
                                .singleLine = true}};
        for (const QString& term : terms) {
            // Both branches append two cells, so a missing term does not shift the later columns.
            if (const Json* entry = termEntry(record, term)) {
                row.append({.text = whole(numberOf(*entry, "total_sum")), .style = styles.term, .alignment = centre});
                row.append({.text = oneDecimal(numberOf(*entry, "average")) + QLatin1Char('%'), .style = styles.term,
                            .alignment = centre});
            } else {
                // A copy is recoloured, so styles.term stays as it is for the other cells.
                PdfTextStyle grey = styles.term;
                grey.color = styles.missing;
                row.append({.text = QStringLiteral("-"), .style = grey, .alignment = centre});
                row.append({.text = QStringLiteral("-"), .style = grey, .alignment = centre});
            }
        }
        // This average is read from the record itself, not worked out from the term cells.
        row.append({.text = oneDecimal(numberOf(record, "average")) + QLatin1Char('%'), .style = styles.overall,
                    .alignment = centre});
        out.append(row);
    }
    return out;
}

} // namespace brackenloft::sessionsheetpdf
