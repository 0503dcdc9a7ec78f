/*
 * Builds a workbook with libxlsxwriter in a temporary folder and reads the finished file back as
 * bytes. The book pointer doubles as the state: it is set while the workbook is open and null once
 * save has begun, and adding sheets, writing cells and saving all raise an error when it is null.
 * Sheets must be added before their cells are written, and save works once.
 */
#include "core/documents/XlsxWorkbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <xlsxwriter.h>

#include <clocale>
#include <locale.h> // newlocale and uselocale; _configthreadlocale on Windows
#include <string>

namespace brackenloft {

namespace {

// The workbook's XML writes its numbers (cells, page margins) with the C library's printf,
// which follows the process's numeric locale: under a decimal comma (German, French, ...
// desktops, which the application takes on at start) a sheet would hold "2,5" and margins
// of "0,7", which no spreadsheet reads. While it lives, the calling thread formats numbers
// as C does.
class CNumbers {
public:
    CNumbers()
    {
#ifdef _WIN32
        // The call answers the thread's earlier setting, which the destructor puts back.
        m_perThread = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        // The name is copied at once, because the next setlocale call may overwrite the string it
        // points to.
        if (const char* was = std::setlocale(LC_NUMERIC, nullptr))
            m_was = was;
        std::setlocale(LC_NUMERIC, "C");
#else
        // The copy of the global locale keeps the other categories as they were; just the numeric
        // one becomes C. newlocale takes the copy over when it succeeds, so it is freed here only
        // on failure.
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        m_c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
        if (m_c)
            m_was = uselocale(m_c);
        else if (base)
            freelocale(base);
#endif
    }
    ~CNumbers()
    {
#ifdef _WIN32
        // The numeric locale goes back while the thread still has a locale of its own; in the
        // other order the call could change the whole process.
        std::setlocale(LC_NUMERIC, m_was.c_str());
        _configthreadlocale(m_perThread);
#else
        // Null means that the constructor switched nothing. The thread must leave the locale
        // before it is freed.
        if (m_c) {
            uselocale(m_was);
            freelocale(m_c);
        }
#endif
    }
    // A copy would restore and free the same locale twice.
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
#ifdef _WIN32
    int m_perThread = 0;
    std::string m_was = "C";
#else
    locale_t m_c = nullptr;
    locale_t m_was = nullptr;
#endif
};

} // namespace

// The workbook owns the sheets and frees them with itself, so the pointers in the list hold only
// while book is set. The temporary folder is removed with this struct, also when the constructor
// throws.
struct XlsxWorkbook::Impl {
    QTemporaryDir dir;
    QString path;
    lxw_workbook* book = nullptr;
    QVector<lxw_worksheet*> sheets;

    // The open check comes first, since after save the list still has entries whose sheets are
    // gone.
    lxw_worksheet* sheet(int index) const
    {
        if (!book)
            throw DocumentError(QStringLiteral("The workbook is closed"));
        if (index < 0 || index >= sheets.size())
            throw DocumentError(QStringLiteral("No sheet %1 in the workbook").arg(index));
        return sheets[index];
    }
    // Rows and columns count from 0 in the code and from 1 in the message: row 0, column 2 reads
    // "row 1, column 3".
    static void check(lxw_error error, const char* what, int row, int column)
    {
        if (error != LXW_NO_ERROR)
            throw DocumentError(QStringLiteral("Spreadsheet %1 at row %2, column %3 failed: %4")
                                    .arg(QLatin1String(what))
                                    .arg(row + 1)
                                    .arg(column + 1)
                                    .arg(QString::fromUtf8(lxw_strerror(error))));
    }
};

XlsxWorkbook::XlsxWorkbook() : d(std::make_unique<Impl>())
{
    if (!d->dir.isValid())
        throw DocumentError(QStringLiteral("Cannot create a temporary folder for the workbook: %1").arg(d->dir.errorString()));
    d->path = d->dir.filePath(QStringLiteral("workbook.xlsx"));
    d->book = workbook_new(QFile::encodeName(d->path).constData());
    if (!d->book)
        throw DocumentError(QStringLiteral("Cannot create the workbook"));
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (d->book)
        lxw_workbook_free(d->book); // never saved: nothing is written
}

int XlsxWorkbook::addSheet(const QString& name)
{
    if (!d->book)
        throw DocumentError(QStringLiteral("The workbook is closed"));
    const QByteArray utf8 = name.toUtf8();
    // Checking the name first gives the error a reason; adding the sheet answers just a null
    // pointer on failure.
    const lxw_error valid = workbook_validate_sheet_name(d->book, utf8.constData());
    if (valid != LXW_NO_ERROR)
        throw DocumentError(QStringLiteral("Invalid sheet name \"%1\": %2").arg(name, QString::fromUtf8(lxw_strerror(valid))));
    lxw_worksheet* sheet = workbook_add_worksheet(d->book, utf8.constData());
    if (!sheet)
        throw DocumentError(QStringLiteral("Cannot add the sheet \"%1\"").arg(name));
    d->sheets.append(sheet);
    // Sheets are never removed from the list, so an index stays good for as long as the workbook
    // is open.
    return int(d->sheets.size() - 1);
}

void XlsxWorkbook::writeText(int sheet, int row, int column, const QString& text)
{
    lxw_worksheet* ws = d->sheet(sheet);
    // Negative positions are refused before the casts, as the library's unsigned types would turn
    // -1 into a large index.
    if (row < 0 || column < 0)
        Impl::check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "text", row, column);
    const QByteArray utf8 = text.toUtf8();
    // The library writes nothing for an empty text: the cell reads back empty.
    Impl::check(worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr), "text", row,
                column);
}

void XlsxWorkbook::writeNumber(int sheet, int row, int column, double value)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (row < 0 || column < 0)
        Impl::check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "number", row, column);
    Impl::check(worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(column), value, nullptr), "number", row, column);
}

void XlsxWorkbook::writeTextRow(int sheet, int row, const QStringList& texts)
{
    // An error partway leaves the earlier cells of the row written.
    for (qsizetype c = 0; c < texts.size(); ++c)
        writeText(sheet, row, int(c), texts[c]);
}

QByteArray XlsxWorkbook::save()
{
    if (!d->book)
        throw DocumentError(QStringLiteral("The workbook is closed"));
    lxw_workbook* book = d->book;
    d->book = nullptr; // workbook_close frees it, whatever it answers
    lxw_error closed;
    {
        // The library formats the numbers while closing, so the C locale is needed just here; the
        // block gives the thread its own locale back before any error is raised.
        const CNumbers numbers;
        closed = workbook_close(book);
    }
    if (closed != LXW_NO_ERROR)
        throw DocumentError(QStringLiteral("Cannot finish the workbook: %1").arg(QString::fromUtf8(lxw_strerror(closed))));
    QFile file(d->path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("Cannot read the finished workbook: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    // The bytes are in memory by now, so the file need not wait for the folder's removal.
    file.remove();
    return bytes;
}

} // namespace brackenloft
