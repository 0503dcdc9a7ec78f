#pragma once
// Reads back what the exports write: the files of a ZIP archive (stored or deflated) and the
// cells of an XLSX workbook's sheets, shared strings resolved. Enough for tests; no writer.
//
//   const auto book = testxlsx::readWorkbook(bytes);
//   QCOMPARE(book.sheetNames, (QStringList{"Sheet1", "Students"}));
//   QCOMPARE(book.sheets["Students"].at(1).at(1), "Ada  Obi");
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace testxlsx {

// The archive's files by name; nullopt when the bytes are not a ZIP archive this reads.
std::optional<QMap<QString, QByteArray>> unzip(const QByteArray& archive);

struct Cell {
    QString text;
    QString type; // the cell's "t": "s" (shared string), "str", "inlineStr", "n" or empty
};

struct Workbook {
    QStringList sheetNames;                     // in the workbook's order
    QHash<QString, QList<QStringList>> sheets;  // rows of texts, gaps filled with ""
    QHash<QString, QList<QList<Cell>>> cells;   // the same with each cell's type
};

// The workbook of XLSX bytes; nullopt when they are not one.
std::optional<Workbook> readWorkbook(const QByteArray& bytes);

} // namespace testxlsx
