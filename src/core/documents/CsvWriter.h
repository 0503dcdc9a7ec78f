#pragma once
// CSV text built in memory, cell by cell, as the export Parts describe it: fields separated
// by ","; a field enclosed in double quotes only when it holds a ",", a double quote, a CR or
// an LF, a double quote inside it doubled; rows separated by the line end (CR LF unless
// told), none after the last row unless told; UTF-8 without a byte-order mark.
//
// Cells are typed. A text cell that a spreadsheet would run as a formula (its first
// character "=", "+", "-", "@", a tab or a CR) gets a leading "'" before the quoting. A
// number cell is written as the caller's number text ("12", "-1500.00") and never changed.
//
//   CsvWriter csv;
//   csv.addRow({CsvCell::text("S/N"), CsvCell::text("Student Name")});
//   csv.addRow({CsvCell::number(1), CsvCell::text("=Ada")});   // 1,'=Ada
//   const QByteArray bytes = csv.bytes();
#include <QByteArray>
#include <QList>
#include <QString>

namespace brackenloft {

struct CsvCell {
    QString value;
    bool isNumber = false;

    static CsvCell text(const QString& value) { return {value, false}; }
    // The caller's number text, written as it is.
    static CsvCell number(const QString& numberText) { return {numberText, true}; }
    static CsvCell number(qint64 value) { return {QString::number(value), true}; }
};

class CsvWriter {
public:
    explicit CsvWriter(QByteArray lineEnd = "\r\n", bool lineEndAfterLastRow = false);

    void addRow(const QList<CsvCell>& cells);
    // A row of text cells.
    void addTextRow(const QStringList& texts);
    int rowCount() const { return m_rows; }
    // The whole text as UTF-8.
    QByteArray bytes() const;

    // One field as it is written (neutralised when a text cell, then quoted when needed).
    static QString field(const CsvCell& cell);

private:
    QByteArray m_lineEnd;
    bool m_trailingLineEnd;
    QString m_text;
    int m_rows = 0;
};

} // namespace brackenloft
