/*
 * Builds CSV text in memory: addRow turns its cells into fields through field and appends them to
 * m_text, and bytes encodes the result. m_rows decides where line ends go, so new text must be
 * added through addRow, as addTextRow does.
 */
#include "core/documents/CsvWriter.h"

namespace brackenloft {

namespace {

bool startsAFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

bool needsQuotes(const QString& text)
{
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

} // namespace

CsvWriter::CsvWriter(QByteArray lineEnd, bool lineEndAfterLastRow)
    : m_lineEnd(std::move(lineEnd)), m_trailingLineEnd(lineEndAfterLastRow)
{
}

QString CsvWriter::field(const CsvCell& cell)
{
    QString text = cell.value;
    // The apostrophe goes in before the quoting and so lands inside the quotes: the text =1,2
    // becomes "'=1,2". A number cell skips this step, so -5 stays -5.
    if (!cell.isNumber && startsAFormula(text))
        text.prepend(QLatin1Char('\''));
    if (!needsQuotes(text))
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void CsvWriter::addRow(const QList<CsvCell>& cells)
{
    if (m_rows > 0)
        m_text += QString::fromLatin1(m_lineEnd);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_text += QLatin1Char(',');
        m_text += field(cells[i]);
    }
    ++m_rows;
}

void CsvWriter::addTextRow(const QStringList& texts)
{
    QList<CsvCell> cells;
    cells.reserve(texts.size());
    for (const QString& t : texts)
        cells.append(CsvCell::text(t));
    addRow(cells);
}

QByteArray CsvWriter::bytes() const
{
    QByteArray out = m_text.toUtf8();
    // With no rows the result is empty even when a trailing line end was asked for.
    if (m_trailingLineEnd && m_rows > 0)
        out += m_lineEnd;
    return out;
}

} // namespace brackenloft
