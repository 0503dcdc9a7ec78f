#include "core/documents/RegisterReport.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/DocumentSteps.h"
#include "core/documents/PdfDocument.h"
#include "core/documents/XlsxWorkbook.h"

namespace brackenloft::documents {

namespace {

QStringList textsOf(const QList<CsvCell>& cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const CsvCell& c : cells)
        out.append(c.value);
    return out;
}

} // namespace

QByteArray registerCsv(const RegisterReport& report)
{
    CsvWriter csv;
    csv.addTextRow(report.headings);
    for (const QList<CsvCell>& row : report.rows)
        csv.addRow(row);
    return csv.bytes();
}

QByteArray registerXlsx(const RegisterReport& report)
{
    XlsxWorkbook book;
    if (report.leadingBlankSheet)
        book.addSheet(QStringLiteral("Sheet1"));
    const int sheet = book.addSheet(report.sheet);
    book.writeTextRow(sheet, 0, report.headings);
    int row = 0;
    for (const QList<CsvCell>& cells : report.rows)
        book.writeTextRow(sheet, ++row, textsOf(cells));
    return book.save();
}

namespace {

// The register's PDF a part at a time: the title and the table's heading, then the rows a few
// at a time, then the end of the document.
class RegisterPdfBuild : public SteppedDocument {
public:
    explicit RegisterPdfBuild(const RegisterReport& report)
        : m_doc(PdfPageSetup::a4(QPageLayout::Landscape, 56.69), report.title), m_title(report.title),
          m_headings(report.pdfHeadings)
    {
        m_rows.reserve(report.rows.size());
        for (const QList<CsvCell>& cells : report.rows) {
            QStringList texts = textsOf(cells);
            if (report.pdfRowNumbers)
                texts.prepend(QString::number(m_rows.size() + 1));
            m_rows.append(std::move(texts));
        }
    }

    bool step() override
    {
        if (!m_begun) {
            m_begun = true;
            m_doc.flowText(m_title, {.size = 20, .bold = true});
            m_doc.flowGap(20);
            m_doc.beginTable({.headings = m_headings}, std::move(m_rows));
            return true;
        }
        if (m_doc.flowTableRows(kRowsPerStep))
            return true;
        m_bytes = m_doc.finish();
        return false;
    }
    QByteArray bytes() const override { return m_bytes; }

private:
    static constexpr qsizetype kRowsPerStep = 25;
    PdfDocument m_doc;
    QString m_title;
    QStringList m_headings;
    QList<QStringList> m_rows;
    bool m_begun = false;
    QByteArray m_bytes;
};

} // namespace

std::unique_ptr<SteppedDocument> registerPdfSteps(const RegisterReport& report)
{
    return std::make_unique<RegisterPdfBuild>(report);
}

QByteArray registerPdf(const RegisterReport& report)
{
    return buildNow(*registerPdfSteps(report));
}

QCoro::Task<QString> writeRegisterPdf(QString name, RegisterReport report)
{
    auto steps = registerPdfSteps(report);
    return writeExportInTurns(std::move(steps), std::move(name), FileNameForm::Register);
}

QString writeRegisterFile(const QString& name, const QByteArray& bytes)
{
    return writeDocument(exportFolder(), name, FileNameForm::Register, bytes);
}

} // namespace brackenloft::documents
