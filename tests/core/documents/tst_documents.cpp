/*
 * Checks how documents are named, written and built: the file calls, CSV and XLSX output, and PDF
 * pages with flowing tables and framed reports. Output is read back through independent readers or
 * compared byte by byte, so the tests judge the finished file and not the writer's inner state.
 * File tests work in temporary folders, and those that export point config().documentsPath there;
 * cleanup() clears it again after each test. The PDF tests find rows by unique words in the text
 * of the pages, and the planning tests use bare heights, so their page breaks can be worked out by
 * hand.
 */
#include "core/Config.h"
#include "core/documents/CsvWriter.h"
#include "core/documents/DocumentFile.h"
#include "core/documents/DocumentSteps.h"
#include "core/documents/PdfDocument.h"
#include "core/documents/RegisterReport.h"
#include "core/documents/ReportFrame.h"
#include "core/documents/XlsxWorkbook.h"
#include "support/PdfReader.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>

namespace tst_documents {

using namespace brackenloft;

namespace {

// Gives empty bytes for a file that cannot be opened, so a missing file and an empty one look
// alike here; the tests compare with content that is not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and system files are listed as well, so that a temporary file left behind by a writer
// would show up. Sorting by name makes the list comparable with a fixed one; folders are left out.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The page on which text first stands; -1 when none holds it.
int pageOf(const testpdf::Pdf& pdf, const QString& text)
{
    for (int p = 0; p < pdf.pages.size(); ++p)
        if (pdf.pages[p].text.contains(text))
            return p;
    // Callers use the -1: it is below any page number, so a text that is missing fails their
    // comparisons.
    return -1;
}

// A document of a few pieces whose bytes name it.
class CountedDocument : public SteppedDocument {
public:
    explicit CountedDocument(QByteArray text) : m_text(std::move(text)) {}
    // Counts first and compares then: the first two calls return true for more work, the third
    // returns false. It therefore takes three steps until the document is complete.
    bool step() override { return ++m_steps < 3; }
    QByteArray bytes() const override { return m_text; }

private:
    QByteArray m_text;
    int m_steps = 0;
};

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }
    // The path points into a temporary folder that has been deleted by now; a later test must not
    // export to it.
    void cleanup() { config().documentsPath.clear(); }

    // ---- names and the file call ---------------------------------------------------------

    void nameForms_data()
    {
        QTest::addColumn<FileNameForm>("form");
        QTest::addColumn<QString>("name");
        // The number of names already tried: 0 asks for the first choice, 1 for the name after one
        // collision.
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        const auto reg = FileNameForm::Register;
        const auto ext = FileNameForm::DefaultExtension;
        const auto clean = FileNameForm::Cleaned;
        QTest::newRow("register first") << reg << "students_report.csv" << 0 << "students_report.csv";
        QTest::newRow("register second") << reg << "students_report.csv" << 1 << "students_report_1.csv";
        QTest::newRow("register third") << reg << "students_report.csv" << 2 << "students_report_2.csv";
        // The stem ends at the first stop and the extension starts after the last one, so the
        // middle part is dropped: a.b.csv becomes a_1.csv.
        QTest::newRow("register, stem before the first stop") << reg << "a.b.csv" << 1 << "a_1.csv";
        // Without a stop the whole name serves as stem and as extension, hence report_1.report.
        QTest::newRow("register without a stop") << reg << "report" << 1 << "report_1.report";
        QTest::newRow("default extension kept") << ext << "ledger_all.pdf" << 2 << "ledger_all_2.pdf";
        // The first try keeps the name untouched, even without an extension; ".pdf" appears only
        // once a number has to be added, as in the next row.
        QTest::newRow("default extension, first try as given") << ext << "ledger" << 0 << "ledger";
        QTest::newRow("default extension added") << ext << "ledger" << 1 << "ledger_1.pdf";
        // The cleaned form always ends in .pdf. The space and the slash each become one
        // underscore, and the number goes between the cleaned name and the extension.
        QTest::newRow("cleaned first") << clean << "JSS 1/A" << 0 << "JSS_1_A.pdf";
        QTest::newRow("cleaned second") << clean << "JSS 1/A" << 1 << "JSS_1_A_1.pdf";
        QTest::newRow("cleaned keeps ascii word characters") << clean << "Ab-9_z" << 0 << "Ab-9_z.pdf";
        // Letters outside ASCII are no word characters here; each UTF-16 unit becomes one "_".
        QTest::newRow("cleaned letters with marks") << clean << QString::fromUtf8("Ọ́la.é") << 0 << "__la__.pdf";
        // The emoji is a surrogate pair, two UTF-16 units, and so leaves two underscores.
        QTest::newRow("cleaned beyond the basic plane") << clean << QString::fromUtf8("a😀b") << 0 << "a__b.pdf";
        // Stops and slashes are replaced as well, so "../x" turns into "___x" and can no longer
        // lead out of the folder.
        QTest::newRow("cleaned path parts") << clean << "../x" << 3 << "___x_3.pdf";
        // The fixed form ignores the count: its file is replaced rather than numbered.
        QTest::newRow("fixed") << FileNameForm::Fixed << "bank_sheet.xlsx" << 4 << "bank_sheet.xlsx";
    }
    void nameForms()
    {
        QFETCH(FileNameForm, form);
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(documents::candidateName(name, form, n), expected);
    }

    void writeDocumentTakesTheFirstFreeName()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const auto write = [&](const QByteArray& bytes) {
            return documents::writeDocument(folder, "students_report.csv", FileNameForm::Register, bytes);
        };
        // The returned path is the only way for a caller to learn which name was taken.
        QCOMPARE(write("one"), folder + "/students_report.csv");
        QCOMPARE(write("two"), folder + "/students_report_1.csv");
        QCOMPARE(write("three"), folder + "/students_report_2.csv");
        QCOMPARE(readAll(folder + "/students_report.csv"), QByteArray("one"));
        QCOMPARE(readAll(folder + "/students_report_2.csv"), QByteArray("three"));
        // The first name is free again: it is taken again, the others stay.
        QVERIFY(QFile::remove(folder + "/students_report.csv"));
        QCOMPARE(write("four"), folder + "/students_report.csv");
        // The search starts from the plain name on every call. With _1 and _2 still present the
        // freed name is taken, and no _3 appears.
        QCOMPARE(filesIn(folder), (QStringList{"students_report.csv", "students_report_1.csv", "students_report_2.csv"}));
        QCOMPARE(readAll(folder + "/students_report_1.csv"), QByteArray("two"));

        // The cleaned form.
        QCOMPARE(documents::writeDocument(folder, "JSS 1/A", FileNameForm::Cleaned, "a"), folder + "/JSS_1_A.pdf");
        QCOMPARE(documents::writeDocument(folder, "JSS 1/A", FileNameForm::Cleaned, "b"), folder + "/JSS_1_A_1.pdf");
    }

    void fixedNameReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = documents::writeDocument(dir.path(), "sheet.csv", FileNameForm::Fixed, "old");
        QCOMPARE(readAll(path), QByteArray("old"));
        // The second write returns the same path, and the longer content has replaced the old one.
        QCOMPARE(documents::writeDocument(dir.path(), "sheet.csv", FileNameForm::Fixed, "new content"), path);
        QCOMPARE(readAll(path), QByteArray("new content"));
        QCOMPARE(filesIn(dir.path()), QStringList{"sheet.csv"}); // no temporary file is left
    }

    // The names that must be refused contain a folder separator or name no file at all. The last
    // two rows use a good name in a folder that does not exist.
    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileNameForm>("form");
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("parent folder in the name") << "../escape.csv" << FileNameForm::Register << false;
        QTest::newRow("sub-folder in the name") << "a/b.csv" << FileNameForm::Fixed << false;
        QTest::newRow("backslash in the name") << "a\\b.csv" << FileNameForm::DefaultExtension << false;
        QTest::newRow("empty name") << "" << FileNameForm::Register << false;
        QTest::newRow("dot dot") << ".." << FileNameForm::Fixed << false;
        QTest::newRow("folder missing") << "x.csv" << FileNameForm::Register << true;
        QTest::newRow("folder missing, fixed") << "x.csv" << FileNameForm::Fixed << true;
    }
    void failuresLeaveNoFile()
    {
        QFETCH(QString, name);
        QFETCH(FileNameForm, form);
        QFETCH(bool, missingFolder);
        QTemporaryDir dir;
        // The target is a folder inside the temporary one, so that "../escape.csv" would land in
        // the temporary folder itself, where the check below would find it.
        QVERIFY(QDir(dir.path()).mkdir("inner"));
        const QString folder = dir.path() + (missingFolder ? "/absent" : "/inner");
        QVERIFY_THROWS_EXCEPTION(DocumentError, documents::writeDocument(folder, name, form, "bytes"));
        QCOMPARE(filesIn(dir.path() + "/inner"), QStringList());
        QCOMPARE(filesIn(dir.path()), QStringList());
        // Writing does not create the missing folder; only exportFolder() makes folders.
        QVERIFY(!QFileInfo::exists(dir.path() + "/absent"));
    }

    // Documents built over turns are written to the export folder (a large file on a worker
    // thread): two of one name side by side each get a name of their own and their own bytes;
    // a name that is not a file name fails where the export is awaited, leaving no file.
    void exportsInTurnsWriteWholeFiles()
    {
        QTemporaryDir dir;
        config().documentsPath = dir.path();
        // The first large enough to be written on a worker thread, the second written at once.
        const QByteArray large = "first" + QByteArray(1536 * 1024, 'x');
        auto first = documents::writeExportInTurns(std::make_unique<CountedDocument>(large), "statement.pdf",
                                                   FileNameForm::Register);
        auto second = documents::writeExportInTurns(std::make_unique<CountedDocument>("second"), "statement.pdf",
                                                    FileNameForm::Register);
        // Both calls count as running as soon as they have returned, before either is awaited.
        // That is what makes them compete for one name.
        QCOMPARE(documents::writesInTurns(), 2);
        const QString a = testenv::await(std::move(first));
        const QString b = testenv::await(std::move(second));
        const QString folder = dir.path() + "/brackenloft-exports";
        // Compared as sets, because which of the two gets the plain name depends on which is
        // written first. The contents are then checked through the path each call gave back.
        QCOMPARE(QSet<QString>({a, b}), QSet<QString>({folder + "/statement.pdf", folder + "/statement_1.pdf"}));
        QCOMPARE(readAll(a), large);
        QCOMPARE(readAll(b), QByteArray("second"));
        QCOMPARE(filesIn(folder), QStringList({"statement.pdf", "statement_1.pdf"}));

        // The call itself hands back something to await; the refusal surfaces there, and the count
        // of running writes below must return to 0 after a failure too.
        QVERIFY_THROWS_EXCEPTION(DocumentError, testenv::await(documents::writeExportInTurns(
                                                    std::make_unique<CountedDocument>("x"), "../out.pdf",
                                                    FileNameForm::Register)));
        QCOMPARE(documents::writesInTurns(), 0);
        QCOMPARE(filesIn(folder), QStringList({"statement.pdf", "statement_1.pdf"}));
        QCOMPARE(filesIn(dir.path()), QStringList()); // nothing beside the export folder
    }

    // A table flowed a part at a time (a register's PDF is built a few rows at a time, over
    // turns of the event loop) has the pages of the table flowed in one go, and every row
    // stands once, in order, whatever the count against the rows a part places and a page holds.
    void registerPdfInPartsHasTheSamePages_data()
    {
        QTest::addColumn<int>("count");
        // 24, 25 and 26 stand just below, at and just above a multiple of 25, and 51 just past the
        // next one. 0 leaves a table of headings alone.
        for (const int n : {0, 1, 24, 25, 26, 51, 140})
            QTest::addRow("%d rows", n) << n;
    }
    void registerPdfInPartsHasTheSamePages()
    {
        QFETCH(int, count);
        // The register adds the row numbers itself, so its rows have two cells while the PDF
        // headings have three.
        RegisterReport report {.title = "Students Report", .sheet = "Students", .headings = {"Student", "Class"},
                               .pdfHeadings = {"S/N", "Student", "Class"}, .pdfRowNumbers = true};
        QList<QStringList> oneGo;
        for (int i = 0; i < count; ++i) {
            // Every seventh name, beginning with the first, wraps onto a second line. Rows of
            // unequal height make a page break depend on measured heights and not on a row count.
            const QString name = QStringLiteral("Pupil %1%2").arg(i).arg(i % 7 == 0 ? " with a name long enough to wrap onto a second line of its cell" : "");
            report.rows.append({CsvCell::text(name), CsvCell::text("JSS 1")});
            // The same row as the register prints it: numbered from 1, while the pupil's own
            // number starts at 0.
            oneGo.append({QString::number(i + 1), name, "JSS 1"});
        }
        // Page format, margin, title size and gap have to match what registerPdf() uses. With any
        // other value the rows would break at different places and the last comparison would fail.
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 56.69), report.title);
        doc.flowText(report.title, {.size = 20, .bold = true});
        doc.flowGap(20);
        doc.flowTable({.headings = report.pdfHeadings}, oneGo);
        const testpdf::Pdf expected = testpdf::read(doc.finish());
        // The table a row and three rows at a time (every page break then falls between two
        // parts), and the register's own build.
        for (const qsizetype perPart : {1, 3}) {
            PdfDocument parts(PdfPageSetup::a4(QPageLayout::Landscape, 56.69), report.title);
            parts.flowText(report.title, {.size = 20, .bold = true});
            parts.flowGap(20);
            parts.beginTable({.headings = report.pdfHeadings}, oneGo);
            // The call places up to perPart rows and returns true while some are left, so the loop
            // needs no body. beginTable() must come first, as it hands over the rows.
            while (parts.flowTableRows(perPart)) {
            }
            const testpdf::Pdf inParts = testpdf::read(parts.finish());
            // This check returns from the test when the counts differ, which keeps the indexes in
            // the loop below within both documents.
            QCOMPARE(inParts.pages.size(), expected.pages.size());
            for (int p = 0; p < inParts.pages.size(); ++p)
                QCOMPARE(inParts.pages[p].text, expected.pages[p].text);
        }
        const testpdf::Pdf stepped = testpdf::read(documents::registerPdf(report));
        QVERIFY(stepped.loaded);
        QCOMPARE(stepped.pages.size(), expected.pages.size());
        for (int p = 0; p < stepped.pages.size(); ++p)
            QCOMPARE(stepped.pages[p].text, expected.pages[p].text);
        QStringList numbers; // the number after each "Pupil", page after page
        for (const testpdf::Page& page : stepped.pages)
            for (qsizetype i = 0; i + 1 < page.words.size(); ++i)
                if (page.words[i].text == "Pupil")
                    numbers << page.words[i + 1].text;
        QStringList wanted;
        for (int i = 0; i < count; ++i)
            wanted << QString::number(i);
        // Comparing the whole list shows at once that no row is lost, doubled or out of order
        // across page breaks.
        QCOMPARE(numbers, wanted);
    }

    void exportFolderIsCreatedUnderTheDocumentsFolder()
    {
        QTemporaryDir dir;
        // Two levels that do not exist yet: documentsFolder() just names the place, and
        // exportFolder() makes all the missing levels.
        config().documentsPath = dir.path() + "/My Documents/deeper";
        QCOMPARE(documents::documentsFolder(), dir.path() + "/My Documents/deeper");
        const QString folder = documents::exportFolder();
        QCOMPARE(folder, dir.path() + "/My Documents/deeper/brackenloft-exports");
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(documents::exportFolder(), folder); // it stays

        // A file where the folder should be: the folder cannot be made.
        config().documentsPath = dir.path() + "/file";
        // A plain file now bears the name of the documents folder, so no folder can be created
        // below it and the call has to throw.
        QFile blocker(dir.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(DocumentError, documents::exportFolder());
    }

    // ---- CSV -----------------------------------------------------------------------------

    void csvFields_data()
    {
        // The number column decides whether the value becomes a number cell or a text cell, which
        // matters for values that begin with a minus.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Ada Obi" << false << "Ada Obi";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("comma") << "Obi, Ada" << false << "\"Obi, Ada\"";
        QTest::newRow("quote doubled") << "say \"hi\"" << false << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb" << false << "\"a\nb\"";
        QTest::newRow("carriage return inside") << "a\rb" << false << "\"a\rb\"";
        // A tab needs no quotes in a comma-separated file; it matters only as the first character,
        // as shown further down.
        QTest::newRow("tab inside stays bare") << "a\tb" << false << "a\tb";
        // Spreadsheets take a text beginning with =, +, -, @, a tab or a carriage return for more
        // than text, so an apostrophe is put in front of it.
        QTest::newRow("formula") << "=SUM(A1:A9)" << false << "'=SUM(A1:A9)";
        QTest::newRow("plus") << "+2348012345678" << false << "'+2348012345678";
        QTest::newRow("minus") << "-5" << false << "'-5";
        QTest::newRow("at") << "@cmd" << false << "'@cmd";
        QTest::newRow("leading tab") << "\tx" << false << "'\tx";
        // The apostrophe is added first and the quoting follows, so it ends up inside the quotes.
        // The carriage return is what makes quotes necessary here.
        QTest::newRow("leading carriage return") << "\rx" << false << "\"'\rx\"";
        QTest::newRow("formula with comma, then quoted") << "=1,2" << false << "\"'=1,2\"";
        // Step by step: ="a" becomes '="a" with the apostrophe; then the two inner quotes are
        // doubled and the whole is enclosed, which gives "'=""a""".
        QTest::newRow("formula with quote") << "=\"a\"" << false << "\"'=\"\"a\"\"\"";
        QTest::newRow("equals later is harmless") << "a=b" << false << "a=b";
        // Number cells get no apostrophe, or a spreadsheet would read them as text. Quoting
        // applies to them as to texts, as the next row shows.
        QTest::newRow("number keeps its minus") << "-1500.00" << true << "-1500.00";
        QTest::newRow("number with grouping is quoted") << "1,500.00" << true << "\"1,500.00\"";
        QTest::newRow("diacritics") << QString::fromUtf8("Ọlá Adébáyọ̀") << false << QString::fromUtf8("Ọlá Adébáyọ̀");
    }
    void csvFields()
    {
        QFETCH(QString, value);
        QFETCH(bool, number);
        QFETCH(QString, field);
        QCOMPARE(CsvWriter::field(number ? CsvCell::number(value) : CsvCell::text(value)), field);
    }

    void csvBytesAndLineEnds()
    {
        CsvWriter csv;
        QCOMPARE(csv.bytes(), QByteArray());
        csv.addTextRow({"S/N", "Name"});
        csv.addRow({CsvCell::number(1), CsvCell::text(QString::fromUtf8("Ọla, Ade"))});
        csv.addRow({CsvCell::number(-2), CsvCell::text("-x")});
        QCOMPARE(csv.rowCount(), 3);
        // By default rows are parted by CR LF and none follows the last row. The bytes are UTF-8
        // without a byte order mark, \xE1\xBB\x8C being the letter Ọ. The number -2 stays bare
        // while the text -x gets its apostrophe.
        QCOMPARE(csv.bytes(), QByteArray("S/N,Name\r\n1,\"\xE1\xBB\x8Cla, Ade\"\r\n-2,'-x"));

        // Another line end, and true to have it after the last row as well.
        CsvWriter unix("\n", true);
        unix.addTextRow({"a", "b"});
        unix.addTextRow({"c"});
        QCOMPARE(unix.bytes(), QByteArray("a,b\nc\n"));
    }

    // ---- XLSX ----------------------------------------------------------------------------

    void workbookReadsBack()
    {
        XlsxWorkbook book;
        // addSheet() returns the index that the write calls take as their first argument. Rows and
        // columns count from 0.
        QCOMPARE(book.addSheet("Sheet1"), 0);
        QCOMPARE(book.addSheet("Students"), 1);
        book.writeTextRow(1, 0, {"S/N", "Name", "Note"});
        book.writeTextRow(1, 1, {"1", QString::fromUtf8("Adébáyọ̀, \"Ọla\""), "=1+1"});
        book.writeNumber(1, 2, 0, 2.5);
        // An empty text leaves nothing to read back: the third row is expected to hold the number
        // alone.
        book.writeText(1, 2, 1, "");
        const QByteArray bytes = book.save();
        // Saving closes the workbook for good. A second save and a later write both throw instead
        // of giving a damaged or incomplete file.
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.save());
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.writeText(1, 0, 0, "late"));

        const std::optional<testxlsx::Workbook> read = testxlsx::readWorkbook(bytes);
        QVERIFY(read);
        QCOMPARE(read->sheetNames, (QStringList{"Sheet1", "Students"}));
        QVERIFY(read->sheets["Sheet1"].isEmpty());
        const QList<QStringList>& rows = read->sheets["Students"];
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList{"S/N", "Name", "Note"}));
        QCOMPARE(rows[1], (QStringList{"1", QString::fromUtf8("Adébáyọ̀, \"Ọla\""), "=1+1"}));
        QCOMPARE(rows[2], QStringList{"2.5"});
        // Texts are text cells, the number a number, the formula-looking text no formula.
        const auto& cells = read->cells["Students"];
        // In the sheet's XML the type "s" marks a shared string. A number carries no type
        // attribute, hence the empty text for the cell of 2.5.
        QCOMPARE(cells[1][0].type, QStringLiteral("s"));
        QCOMPARE(cells[1][2].type, QStringLiteral("s"));
        QCOMPARE(cells[2][0].type, QString());
        // <f> is the element of a formula; there must be none, although a cell's text starts with
        // an equals sign.
        QVERIFY(!readAllEntries(bytes).contains("<f>"));
    }

    // Under a decimal-comma locale (a German desktop) the workbook still writes its numbers
    // and page margins with a point; a spreadsheet reads "2,5" as text and "0,7" not at all.
    // The locale is made here when the machine has its source but not the locale itself.
    void workbookNumbersUnderADecimalComma()
    {
        QTemporaryDir made;
        // Kept as bytes so that isNull() can tell an unset variable from an empty one when it is
        // put back.
        const QByteArray oldPath = qgetenv("LOCPATH");
        // Runs on every way out, including QSKIP and a failed check. The locale belongs to the
        // process, so the tests after this one would otherwise inherit the comma.
        const auto restore = qScopeGuard([&] {
            std::setlocale(LC_NUMERIC, "C");
            if (oldPath.isNull())
                qunsetenv("LOCPATH");
            else
                qputenv("LOCPATH", oldPath);
        });
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            QProcess localedef;
            localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                         QStringLiteral("UTF-8"), made.filePath(QStringLiteral("de_DE.UTF-8"))});
            // The outcome of the process is not examined here: whether the locale can be used is
            // decided by the second setlocale() call.
            localedef.waitForFinished(60000);
            // Has to be set before setlocale() is called again, as that is when the C library
            // looks for the locale's files.
            qputenv("LOCPATH", made.path().toLocal8Bit());
            if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
                QSKIP("no decimal-comma locale can be had on this machine");
        }
        // Makes sure that the comma is really in force; with a point the rest would pass without
        // testing anything.
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));

        XlsxWorkbook book;
        const int sheet = book.addSheet("Sums");
        book.writeNumber(sheet, 0, 0, 2.5);
        book.writeNumber(sheet, 0, 1, 1500.25);
        const QByteArray bytes = book.save();
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(",")); // the process's own is kept
        const std::optional<testxlsx::Workbook> read = testxlsx::readWorkbook(bytes);
        QVERIFY(read);
        QCOMPARE(read->sheets["Sums"].value(0), (QStringList{"2.5", "1500.25"}));
        const QByteArray xml = readAllEntries(bytes);
        // Looks for an attribute that begins with 0 and a comma, the form a page margin would
        // take; the next line looks for a cell value with a comma.
        QVERIFY(!xml.contains("=\"0,"));
        QVERIFY(!xml.contains(">2,5<"));
    }

    void workbookRefusesWhatItCannotWrite()
    {
        XlsxWorkbook book;
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.addSheet("a/b"));
        // 32 characters, one more than a sheet name may have.
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.addSheet(QString(32, 'x')));
        const int sheet = book.addSheet("Data");
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.addSheet("data")); // names are case-blind
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.writeText(sheet, 0, 0, QString(32768, 'y')));
        // Rows count from 0, so 1048575 is the last one of a sheet with 1048576 rows and this
        // index is the first beyond it.
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.writeText(sheet, 1048576, 0, "beyond the last row"));
        QVERIFY_THROWS_EXCEPTION(DocumentError, book.writeText(7, 0, 0, "no such sheet"));
        // The longest text that is allowed, one character shorter than the refused one. It also
        // shows that the book remains usable after the refused calls.
        book.writeText(sheet, 0, 0, QString(32767, 'z'));
        QCOMPARE(testxlsx::readWorkbook(book.save())->sheets["Data"][0][0].size(), 32767);
    }

    // ---- PDF -----------------------------------------------------------------------------

    void pageFormats_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        // Width and height in points, 72 to the inch: Letter is 8.5 by 11 inches, so 612 by 792.
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4 portrait") << int(QPageSize::A4) << false << QSizeF(595.28, 841.89);
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << true << QSizeF(841.89, 595.28);
        QTest::newRow("Letter portrait") << int(QPageSize::Letter) << false << QSizeF(612, 792);
        QTest::newRow("Letter landscape") << int(QPageSize::Letter) << true << QSizeF(792, 612);
    }
    void pageFormats()
    {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, size);
        const auto orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        const PdfPageSetup setup = paper == QPageSize::A4 ? PdfPageSetup::a4(orientation, 20) : PdfPageSetup::letter(orientation, 20);
        QVERIFY(qAbs(setup.pageSize().width() - size.width()) < 0.01);
        QVERIFY(qAbs(setup.pageSize().height() - size.height()) < 0.01);
        PdfDocument doc(setup);
        // The margin of 20 is taken from each side, which makes the content 40 less in both
        // directions.
        QCOMPARE(doc.contentRect(), QRectF(20, 20, setup.pageSize().width() - 40, setup.pageSize().height() - 40));
        doc.placeText("Format", {});
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QCOMPARE(pdf.pages.size(), 1);
        // The page read back from the file is allowed to differ by up to one point, a wider margin
        // than for the setup itself.
        QVERIFY2(qAbs(pdf.pages[0].size.width() - size.width()) < 1 && qAbs(pdf.pages[0].size.height() - size.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(pdf.pages[0].size.width()).arg(pdf.pages[0].size.height())));
    }

    // The flowing table: the heading row on every page, each row whole on one page, every
    // row once, the title on the first page only, the font embedded.
    void flowingTableRepeatsItsHeadingAndKeepsRowsWhole()
    {
        // Three digits with leading zeros, because pageOf() searches for parts of texts: "Name1"
        // would also be found in "Name10", but "Name001" is found in one row only.
        const auto id = [](int i) { return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')); };
        QList<QStringList> rows;
        for (int i = 1; i <= 90; ++i) {
            // Every fifth row wraps over three lines in its narrow column.
            const QString name = i % 5 ? "Name" + id(i) : QStringLiteral("Top%1 wrapping words Mid%1 more words Low%1").arg(id(i));
            rows.append({QString::number(i), name, "Class" + id(i)});
        }
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 56.69), "Flow");
        doc.flowText("Flowing Title", {.size = 20, .bold = true});
        doc.flowGap(20);
        doc.flowTable({.headings = {"S/N", "Student", "Class"}, .widths = {1, 1.2, 3}}, rows);
        // Taken before finish(), so that the document's own count can be compared with the pages
        // in the file.
        const int pages = doc.pageNumber();
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), pages);
        // With three pages there is at least one that is neither the first nor the last.
        QVERIFY(pages >= 3);
        for (int p = 0; p < pdf.pages.size(); ++p) {
            QVERIFY2(pdf.pages[p].text.contains("S/N") && pdf.pages[p].text.contains("Student"), qPrintable(QString::number(p)));
            // The title must be there on the first page and absent from the others, both said by
            // one comparison.
            QCOMPARE(pdf.pages[p].text.contains("Flowing Title"), p == 0);
        }
        int last = 0;
        for (int i = 1; i <= 90; ++i) {
            const int at = pageOf(pdf, (i % 5 ? "Name" : "Top") + id(i));
            // The pages may not go backwards from row to row. A row that is missing gives -1,
            // which is below last even for the first row, so this catches lost rows too.
            QVERIFY2(at >= last, qPrintable(id(i)));
            last = at;
            QCOMPARE(pageOf(pdf, "Class" + id(i)), at);
            if (i % 5 == 0) {
                // All three marks on the page where the row begins mean that none of its lines
                // moved to the next page.
                QCOMPARE(pageOf(pdf, "Mid" + id(i)), at);
                QCOMPARE(pageOf(pdf, "Low" + id(i)), at);
            }
        }
        QVERIFY2(pdf.embeddedFonts.contains("NotoSans-Regular"), qPrintable(pdf.embeddedFonts.join(", ")));
        QVERIFY2(pdf.embeddedFonts.contains("NotoSans-Bold"), qPrintable(pdf.embeddedFonts.join(", ")));
    }

    // A row taller than a page goes on over the next pages, the heading row on each: every
    // line of it is written once, in order, none past a page's foot, and the rows after it
    // follow. The same through the register's document, built a few rows at a time.
    void aRowTallerThanAPageGoesOnOverTheNextPages_data()
    {
        QTest::addColumn<bool>("throughRegister");
        QTest::newRow("flowed table") << false;
        QTest::newRow("register built in steps") << true;
    }
    void aRowTallerThanAPageGoesOnOverTheNextPages()
    {
        QFETCH(bool, throughRegister);
        // Numbered words make the lines of the tall cell traceable: a word lost, doubled or moved
        // at a page break shows in the final comparison.
        QString huge;
        for (int i = 0; i < 400; ++i)
            huge += QStringLiteral("word%1 ").arg(i);
        QByteArray bytes;
        double foot = 0;
        if (throughRegister) {
            RegisterReport report{.title = "Tall Report", .sheet = "Tall", .headings = {"A", "B"}, .pdfHeadings = {"A", "B"}};
            report.rows = {{CsvCell::text("before"), CsvCell::text("x")},
                           {CsvCell::text(huge), CsvCell::text("tall")},
                           {CsvCell::text("after"), CsvCell::text("y")}};
            bytes = documents::registerPdf(report);
            // The register does not give out its document, so the foot is worked out here: the
            // height of a landscape A4 page less the margin, 595.28 - 56.69 = 538.59.
            foot = 595.28 - 56.69;
        } else {
            PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 56.69));
            doc.flowTable({.headings = {"A", "B"}}, {{"before", "x"}, {huge, "tall"}, {"after", "y"}});
            bytes = doc.finish();
            foot = doc.contentRect().bottom();
        }
        const testpdf::Pdf pdf = testpdf::read(bytes);
        QVERIFY(pdf.loaded);
        QVERIFY2(pdf.pages.size() >= 3, qPrintable(QString::number(pdf.pages.size())));
        QCOMPARE(pageOf(pdf, "before"), 0);
        // The tall row does not start below the first row but on a fresh page. The search respects
        // case, so the title "Tall Report" on page 0 is not mistaken for the cell "tall".
        QCOMPARE(pageOf(pdf, "tall"), 1);
        // The row after it follows on the last page, directly below the remainder of the tall one.
        QCOMPARE(pageOf(pdf, "after"), int(pdf.pages.size()) - 1);
        QStringList written;
        for (const testpdf::Page& page : pdf.pages) {
            QList<testpdf::Word> words;
            bool heading = false;
            for (const testpdf::Word& w : page.words) {
                // The whole word is compared, so that the heading is recognised and not some word
                // containing an A.
                heading = heading || w.text == QStringLiteral("A");
                // Half a point is allowed for rounding in the word boxes as read from the file.
                QVERIFY2(w.box.bottom() <= foot + 0.5, qPrintable(w.text));
                if (w.text.startsWith(QStringLiteral("word")))
                    words.append(w);
            }
            QVERIFY(heading);
            // The words need not stand in the file in the order they are read, so they are sorted
            // by position before being joined page by page.
            testpdf::sortReadingOrder(words);
            for (const testpdf::Word& w : words)
                written << w.text;
        }
        QStringList expected;
        for (int i = 0; i < 400; ++i)
            expected << QStringLiteral("word%1").arg(i);
        QCOMPARE(written, expected);
    }

    // Right under a page's head (what the page hook draws), a table whose first row is taller
    // than a page starts there: no page shows the head alone.
    void aTallFirstRowUnderAPageHeadStartsOnThatPage()
    {
        QString huge;
        for (int i = 0; i < 400; ++i)
            huge += QStringLiteral("word%1 ").arg(i);
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 56.69));
        // The hook runs for the pages of this document, the first included, so a table never
        // begins at the very top of the content. The head must not be taken for earlier content
        // that calls for a new page.
        doc.setPageHook([](PdfDocument& d) {
            d.flowText("Page Head", {.size = 14, .bold = true});
            d.flowGap(12);
        });
        doc.flowTable({.headings = {"A", "B"}}, {{huge, "tall"}, {"after", "y"}});
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QVERIFY(pdf.loaded);
        QVERIFY2(pdf.pages.size() >= 2, qPrintable(QString::number(pdf.pages.size())));
        for (int p = 0; p < pdf.pages.size(); ++p) {
            QVERIFY2(pdf.pages[p].text.contains("Page Head"), qPrintable(QString::number(p)));
            // Each page has to carry part of the tall row or the row after it, so a page with the
            // head alone fails here.
            QVERIFY2(pdf.pages[p].text.contains("word") || pdf.pages[p].text.contains("after"), qPrintable(QString::number(p)));
        }
        QCOMPARE(pageOf(pdf, "word0"), 0);
        // "tall" stands in the second cell of the same row, so that cell starts on the first page
        // along with the long one.
        QCOMPARE(pageOf(pdf, "tall"), 0);
    }

    void reportFrameCutsRowsIntoPages_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QStringList>("pageRows"); // the rows' first and last on each page
        QTest::newRow("seven rows, three a page") << 7 << QStringList{"R1-R3", "R4-R6", "R7-R7"};
        QTest::newRow("exactly two pages") << 6 << QStringList{"R1-R3", "R4-R6"};
        QTest::newRow("one page") << 2 << QStringList{"R1-R2"};
        // Without rows there is still one page, with the table's headings and the last foot; "-"
        // stands for its empty range.
        QTest::newRow("no rows") << 0 << QStringList{"-"};
    }
    void reportFrameCutsRowsIntoPages()
    {
        QFETCH(int, rowCount);
        QFETCH(QStringList, pageRows);
        QList<QStringList> rows;
        for (int i = 1; i <= rowCount; ++i)
            rows.append({QStringLiteral("R%1").arg(i), QStringLiteral("v%1").arg(i)});
        const PdfTable table{.headings = {"Row", "Value"}, .bodyStyle = {.size = 7}, .headingBackground = Qt::darkBlue,
                             .bodyAlignment = Qt::AlignLeft | Qt::AlignVCenter, .ruleWidth = 0.5};
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32));
        ReportFrame frame;
        frame.rowsPerPage = 3;
        // Planning uses these heights and frame.rows draws the table later, so both have to use
        // the same table and rows. Otherwise the planned rows would not match the space they take.
        frame.table = doc.measureTable(table, rows);
        QStringList drawn;
        // The frame calls these functions page by page and passes the page's number, the page
        // count and its range of rows.
        frame.firstHead = [](PdfDocument& doc, const ReportPage&) { doc.placeText("FIRST HEAD", {.size = 16, .bold = true}); };
        frame.continuationHead = [](PdfDocument& doc, const ReportPage& p) {
            doc.placeText("CONTINUATION (" + pageOfText(p.page, p.pages) + ")", {.size = 8, .italic = true});
        };
        frame.rows = [&](PdfDocument& doc, const ReportPage& p) {
            doc.placeTable(table, rows.mid(p.firstRow, p.rowCount));
            // A page without rows must not be indexed: its last row would be at firstRow - 1. With
            // firstRow 3 and rowCount 3 the range is rows[3] to rows[5], written R4-R6.
            drawn << (p.rowCount ? rows[p.firstRow][0] + "-" + rows[p.firstRow + p.rowCount - 1][0] : QStringLiteral("-"));
        };
        frame.pageFoot = [](PdfDocument& doc, const ReportPage& p) { doc.placeText(pageOfText(p.page, p.pages), {.size = 7}, Qt::AlignRight); };
        frame.lastFoot = [&](PdfDocument& doc, const ReportPage&) { doc.placeText(QStringLiteral("TOTAL ROWS %1").arg(rowCount), {.size = 9}); };
        frame.decorate = [](PdfDocument& doc, const ReportPage& p) {
            doc.drawText(QRectF(0, 0, 200, 20), QStringLiteral("MARK%1").arg(p.page), {.size = 6});
        };
        drawReportFrame(doc, frame);
        QCOMPARE(drawn, pageRows);
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        const int pages = int(pageRows.size());
        QCOMPARE(pdf.pages.size(), pages);
        for (int p = 0; p < pages; ++p) {
            const QString& text = pdf.pages[p].text;
            const bool last = p == pages - 1;
            QCOMPARE(text.contains("FIRST HEAD"), p == 0);
            QCOMPARE(text.contains(QStringLiteral("CONTINUATION (Page %1 of %2)").arg(p + 1).arg(pages)), p > 0);
            // "Page 1 of 3" comes from the page foot, which the last page replaces by the last
            // foot. On later pages the continuation head holds the same text, so it is absent only
            // when the first page is also the last.
            QCOMPARE(text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)), p > 0 || !last);
            QCOMPARE(text.contains("TOTAL ROWS"), last);
            QVERIFY(text.contains("Row") && text.contains("Value"));
            QVERIFY(text.contains(QStringLiteral("MARK%1").arg(p + 1)));
        }
        // The value column of the final row shows that the rows themselves were drawn on the last
        // page and not merely its total.
        if (rowCount > 0)
            QVERIFY(pdf.pages.last().text.contains(QStringLiteral("v%1").arg(rowCount)));
    }

    // The pages chosen by the rows' heights: heads of 100 and 50 points, a table heading of
    // 20, a page foot of 10 and a last foot of 40 on an A4 page whose content is 777.89 high;
    // so page 1 takes 647.89 of rows over its page foot, a later page 697.89.
    void reportFramePlansPages_data()
    {
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<QList<double>>("heights");
        // For example "0+3 6+1" would be a page of three rows from row 0 and a page with row 6
        // alone.
        QTest::addColumn<QString>("pages"); // first row + row count of each page
        const QList<double> tens(7, 10);
        // Seven rows of 10 points would fit on one page by height, so it is the limit of three
        // rows that ends the pages.
        QTest::newRow("the count a page holds") << 3 << tens << "0+3 3+3 6+1";
        QTest::newRow("exactly full pages") << 3 << tens.mid(0, 6) << "0+3 3+3";
        QTest::newRow("no rows") << 3 << QList<double>{} << "0+0";
        // Six rows take 600 of the 647.89 points on page 1 and a seventh would need 700, so the
        // height ends the page long before 35 rows.
        QTest::newRow("tall rows end a page early") << 35 << QList<double>(10, 100) << "0+6 6+4";
        // The rows add up to 640, which fits over a page foot but not over the last foot: 777.89 -
        // 100 - 20 - 40 = 617.89. The last row goes to page 2, so that the foot does not stand
        // there alone.
        QTest::newRow("the last foot takes the last row along")
            << 35 << QList<double>{100, 100, 100, 100, 100, 100, 40} << "0+6 6+1";
        // The same 640 points in a single row: moving it would leave page 1 empty, so the row
        // stays and the last foot gets a page without rows.
        QTest::newRow("the last foot alone on a further page") << 35 << QList<double>{640} << "0+1 1+0";
        // 2000 points fit nowhere. The row still gets a page to itself and the planning goes on
        // after it, instead of seeking a page that is high enough.
        QTest::newRow("a row taller than a page stands alone")
            << 35 << QList<double>{10, 2000, 10} << "0+1 1+1 2+1";
        // 650 is more than the 647.89 of page 1 but fits the 697.89 of a later page, so page 1
        // keeps no rows. With the last foot page 2 has 667.89, enough for 660.
        QTest::newRow("a row too tall for page 1 only") << 35 << QList<double>{650, 10} << "0+0 0+2";
        // 6 * 102.98 = 617.88 stays just under the 617.89 that the last foot leaves on page 1, so
        // one page is enough.
        QTest::newRow("rows of a page at the last foot's edge") << 35 << QList<double>(6, 102.98) << "0+6";
    }
    void reportFramePlansPages()
    {
        QFETCH(int, rowsPerPage);
        QFETCH(QList<double>, heights);
        QFETCH(QString, pages);
        // Makes a part of the frame that draws nothing and only moves the cursor down. Its height
        // is exactly the given number of points, which keeps the sums in the table free of font
        // metrics.
        const auto down = [](double points) {
            return [points](PdfDocument& d, const ReportPage&) { d.setCursor(d.cursor() + points); };
        };
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32));
        ReportFrame frame;
        frame.rowsPerPage = rowsPerPage;
        // The heights are given directly, in place of measured ones, so no real table is needed.
        frame.table = {.heading = 20, .rows = heights};
        frame.firstHead = down(100);
        frame.continuationHead = down(50);
        frame.pageFoot = down(10);
        frame.lastFoot = down(40);
        QStringList got;
        const QList<ReportPage> planned = planReportPages(doc, frame);
        for (const ReportPage& p : planned) {
            got << QStringLiteral("%1+%2").arg(p.firstRow).arg(p.rowCount);
            QCOMPARE(p.pages, int(planned.size()));
            // Pages are numbered from 1: the page's text has just been added, so the size of got
            // is the number expected.
            QCOMPARE(p.page, int(got.size()));
        }
        QCOMPARE(got.join(QLatin1Char(' ')), pages);
        QCOMPARE(doc.cursor(), doc.contentRect().top()); // measuring moved nothing
        // A page that may hold no rows would never come to an end, so the plan refuses the limit
        // of 0.
        frame.rowsPerPage = 0;
        QVERIFY_THROWS_EXCEPTION(DocumentError, planReportPages(doc, frame));
    }

    // A head naming the page count is measured for the count that comes out: one that grows
    // from 60 to 400 points once there are two pages leaves page 1 room for 3 rows, not 6.
    void reportFramePlansForTheCountItNames()
    {
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32));
        ReportFrame frame;
        frame.rowsPerPage = 35;
        frame.table = {.heading = 20, .rows = QList<double>(7, 100)};
        // As a single page there would be 777.89 - 60 - 20 = 697.89 points for rows, too few for
        // seven rows of 100. With two pages the head takes 400 and leaves 357.89, hence 3 rows;
        // the other 4 go to page 2.
        frame.firstHead = [](PdfDocument& d, const ReportPage& p) { d.setCursor(d.cursor() + (p.pages > 1 ? 400 : 60)); };
        frame.lastFoot = [](PdfDocument& d, const ReportPage&) { d.setCursor(d.cursor() + 10); };
        const QList<ReportPage> planned = planReportPages(doc, frame);
        QCOMPARE(planned.size(), 2);
        QCOMPARE(planned[0].rowCount, 3);
        QCOMPARE(planned[1].rowCount, 4);
    }

    // A cut row shows whole lines only: none stands at the page's foot past its cut.
    void aCutRowShowsWholeLines()
    {
        QString huge;
        for (int i = 0; i < 400; ++i)
            huge += QStringLiteral("word%1 ").arg(i);
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32));
        // placeTable() does not continue on another page as flowTable() does, so this row is cut
        // at the foot and the document keeps its one page.
        doc.placeTable({.headings = {"A", "B"}, .bodyStyle = {.size = 7}}, {{huge, "tall"}});
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY(pdf.pages[0].text.contains("word0 "));
        // The foot is the page height less the margin, 841.89 - 32 = 809.89, with half a point for
        // rounding. A line cut through its middle would reach below it.
        for (const testpdf::Word& w : pdf.pages[0].words)
            QVERIFY2(w.box.bottom() <= 841.89 - 32 + 0.5, qPrintable(w.text));
    }

    // A document keeps the layouts of the texts it draws: the same text again, measured or
    // drawn in another width, alignment or face, is laid out for that one, and drawing
    // leaves the painter's pen as it was.
    void aTextAgainIsLaidOutForItsOwnWidthAlignmentAndFace()
    {
        const QString text = QStringLiteral("Adébáyọ̀ Okonkwo");
        const PdfTextStyle plain{.size = 10};
        const PdfTextStyle bold{.size = 10, .bold = true, .color = Qt::darkBlue};
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 50));
        // Taken at a width that holds the whole name, as the measure for the comparisons after it.
        const double oneLine = doc.textHeight(text, plain, 400);
        QVERIFY(doc.textHeight(text, plain, 60) > 1.5 * oneLine); // wraps in a narrow box
        // The alignment may change where the line stands but not how high it is.
        QCOMPARE(doc.textHeight(text, plain, 400, Qt::AlignRight), oneLine);

        const QPen pen(Qt::red, 3);
        doc.painter().setPen(pen);
        // The five boxes lie one below the other with different tops, so that each copy of the
        // surname can be told apart by its height on the page.
        doc.drawText(QRectF(50, 100, 400, 20), text, plain, Qt::AlignLeft | Qt::AlignTop);
        doc.drawText(QRectF(50, 140, 400, 20), text, plain, Qt::AlignRight | Qt::AlignTop);
        doc.drawText(QRectF(50, 180, 400, 20), text, bold, Qt::AlignLeft | Qt::AlignTop);
        doc.drawText(QRectF(50, 220, 60, 60), text, plain, Qt::AlignLeft | Qt::AlignTop);
        doc.drawText(QRectF(50, 300, 400, 20), text, plain, Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(doc.painter().pen(), pen);

        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QCOMPARE(pdf.pages.size(), 1);
        // A QMap is sorted by key, so its values come from top to bottom, in the order of the draw
        // calls above. Reordering those calls would give the names below to the wrong boxes.
        QMap<int, QRectF> surname; // "Okonkwo" by the top of its box
        for (const testpdf::Word& w : pdf.pages[0].words)
            if (w.text == QStringLiteral("Okonkwo"))
                surname.insert(qRound(w.box.top()), w.box);
        QCOMPARE(surname.size(), 5);
        const QList<QRectF> boxes = surname.values(); // top to bottom
        const QRectF left = boxes[0], right = boxes[1], heavy = boxes[2], wrapped = boxes[3], centred = boxes[4];
        // The box starts at 50 and is 400 wide, so right-aligned text ends at 450.
        QVERIFY2(qAbs(right.right() - 450) < 1.5, qPrintable(QString::number(right.right())));
        QVERIFY(left.left() < 200);
        QVERIFY(heavy.width() > left.width() + 1); // the bold face, not the regular layout
        QVERIFY(heavy.left() > left.left()); // after the wider bold first name
        // The narrow box starts at 220, so a top beyond 230 means the surname is on its second
        // line, where it starts again at the left edge near 50.
        QVERIFY(wrapped.top() > 230); // on the second line of the narrow box
        QVERIFY(wrapped.left() < 60);
        // The box has its middle at 250. The surname is the latter part of the centred text and so
        // lies right of the middle, hence the wide tolerance.
        QVERIFY2(qAbs((centred.left() + centred.right()) / 2 - 250) < 60, qPrintable(QString::number(centred.left())));
        QVERIFY(centred.left() > left.left() + 50 && centred.right() < right.right() - 50);
    }

private:
    // Joins the unpacked parts of the workbook so that a single search covers all of its XML. An
    // archive that cannot be unpacked gives empty bytes, in which nothing is found; the callers
    // therefore check first that the workbook reads back.
    static QByteArray readAllEntries(const QByteArray& xlsx)
    {
        QByteArray all;
        for (const QByteArray& b : testxlsx::unzip(xlsx).value_or(QMap<QString, QByteArray>()))
            all += b;
        return all;
    }
};

} // namespace tst_documents

BRACKENLOFT_TEST_MAIN(tst_documents, TestDocuments)
#include "tst_documents.moc"
