/*
 * Unpacks a ZIP archive held in memory and turns the XLSX parts in it into sheets of cells.
 * Unzipping starts from the directory at the archive's end and yields a map of file names to
 * bytes. The workbook reader looks up its parts in that map: shared strings first, then sheet
 * names with their relationship ids, then the relationships that lead from an id to a sheet's
 * file. Each sheet is then read cell by cell into a grid placed by cell reference. Failures come
 * back as nullopt, with no partial result.
 */
#include "support/XlsxReader.h"

#include <QXmlStreamReader>
#include <QtEndian>
#include <zlib.h>

namespace testxlsx {

namespace {

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The size must be the exact unpacked length: the output buffer is allocated once to that size and
// the whole stream is unpacked in a single call.
std::optional<QByteArray> inflateRaw(const QByteArray& data, quint32 size)
{
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream z{};
    // Negative window bits select raw deflate data, the form ZIP entries hold; a positive value
    // would make zlib expect a header of its own.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Data that ends early, needs more room or unpacks to fewer bytes than announced is refused.
    if (r != Z_STREAM_END || z.total_out != size)
        return std::nullopt;
    return out;
}

// "B12" -> column 1 (from 0).
int columnOf(const QString& ref)
{
    // Letters count as base 26 digits from 1 to 26, so "AB" gives 1 * 26 + 2 = 28, column 27 from
    // 0. A reference without letters gives -1.
    int column = 0;
    for (const QChar c : ref) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return column - 1;
}

// "B12" skips the letter, reads 12 and returns 11. Without digits toInt() gives 0 and the result
// is -1, which readWorkbook() rejects.
int rowOf(const QString& ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    return ref.mid(i).toInt() - 1;
}

// The text of an element with <t> parts ("si", "is"), read up to its end.
QString runText(QXmlStreamReader& xml, const QString& end)
{
    // Parts are joined without a separator, so a text split into several formatted runs comes back
    // whole.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

} // namespace

std::optional<QMap<QString, QByteArray>> unzip(const QByteArray& archive)
{
    // The end of central directory record: its signature within the last 64 KiB.
    qsizetype end = -1;
    // The record takes 22 bytes plus a comment of at most 65535, hence 65557. The search goes
    // backwards from the last place the record fits; an archive under 22 bytes never enters the
    // loop.
    for (qsizetype i = archive.size() - 22; i >= 0 && i >= archive.size() - 65557; --i)
        if (u32(archive, i) == 0x06054b50) {
            end = i;
            break;
        }
    if (end < 0)
        return std::nullopt;
    const quint16 entries = u16(archive, end + 10);
    qsizetype at = qsizetype(u32(archive, end + 16));
    QMap<QString, QByteArray> files;
    for (quint16 e = 0; e < entries; ++e) {
        // 46 is the fixed part of a directory entry; the name, extra field and comment follow it.
        if (at + 46 > archive.size() || u32(archive, at) != 0x02014b50)
            return std::nullopt;
        const quint16 method = u16(archive, at + 10);
        // Sizes come from the directory, since a local header may leave them zero when the archive
        // was written as a stream.
        const quint32 compressed = u32(archive, at + 20);
        const quint32 size = u32(archive, at + 24);
        const quint16 nameLength = u16(archive, at + 28);
        const quint16 extraLength = u16(archive, at + 30);
        const quint16 commentLength = u16(archive, at + 32);
        const qsizetype local = qsizetype(u32(archive, at + 42));
        const QString name = QString::fromUtf8(archive.mid(at + 46, nameLength));
        if (local + 30 > archive.size() || u32(archive, local) != 0x04034b50)
            return std::nullopt;
        // The local header has its own name and extra field lengths, and the extra field can
        // differ from the directory's, so the data's start is worked out from these.
        const qsizetype data = local + 30 + u16(archive, local + 26) + u16(archive, local + 28);
        const QByteArray raw = archive.mid(data, qsizetype(compressed));
        if (method == 0) {
            files.insert(name, raw);
        } else if (method == 8) {
            std::optional<QByteArray> inflated = inflateRaw(raw, size);
            if (!inflated)
                return std::nullopt;
            files.insert(name, *inflated);
        } else {
            return std::nullopt;
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return files;
}

std::optional<Workbook> readWorkbook(const QByteArray& bytes)
{
    const std::optional<QMap<QString, QByteArray>> files = unzip(bytes);
    if (!files || !files->contains(QStringLiteral("xl/workbook.xml")))
        return std::nullopt;

    QStringList shared;
    {
        // A workbook without shared strings has no such file; the empty bytes then leave the list
        // empty.
        QXmlStreamReader xml(files->value(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared << runText(xml, QStringLiteral("si"));
        }
    }
    // Sheet names and their relationship ids, then the relationships' targets.
    QList<QPair<QString, QString>> sheetIds;
    {
        QXmlStreamReader xml(files->value(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
                sheetIds.append({xml.attributes().value(QLatin1String("name")).toString(),
                                 xml.attributes().value(QLatin1String("r:id")).toString()});
        }
    }
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(files->value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        }
    }

    Workbook book;
    for (const auto& [name, id] : sheetIds) {
        // Targets are relative to "xl/" unless they start with a slash: "worksheets/sheet1.xml"
        // becomes "xl/worksheets/sheet1.xml", while "/xl/worksheets/sheet1.xml" only loses its
        // slash.
        QString target = targets.value(id);
        if (target.startsWith(QLatin1Char('/')))
            target = target.mid(1);
        else
            target = QStringLiteral("xl/") + target;
        QList<QList<Cell>> rows;
        QXmlStreamReader xml(files->value(target));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
                continue;
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            Cell cell;
            cell.type = xml.attributes().value(QLatin1String("t")).toString();
            QString value;
            // Reads on to the cell's end tag, so a cell with neither <v> nor <is> keeps an empty
            // text.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == QLatin1String("is"))
                    value = runText(xml, QStringLiteral("is"));
                else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
            }
            // For type "s" the value is an index into the shared strings; an index out of range
            // gives an empty text.
            cell.text = cell.type == QLatin1String("s") ? shared.value(value.toInt()) : value;
            const int r = rowOf(ref);
            const int c = columnOf(ref);
            if (r < 0 || c < 0)
                return std::nullopt;
            // Sheets leave out empty rows and cells, so the grid grows to fit each one. "C2" in an
            // empty sheet adds two rows, then three cells to the second. Rows are not padded to a
            // common width.
            while (rows.size() <= r)
                rows.append(QList<Cell>());
            while (rows[r].size() <= c)
                rows[r].append(Cell());
            rows[r][c] = cell;
        }
        QList<QStringList> texts;
        for (const QList<Cell>& row : rows) {
            QStringList t;
            for (const Cell& c : row)
                t << c.text;
            texts << t;
        }
        book.sheetNames << name;
        book.sheets.insert(name, texts);
        book.cells.insert(name, rows);
    }
    return book;
}

} // namespace testxlsx
