/*
 * Builds ledger statements of a chosen length, renders them with buildLedgerStatement and reads
 * the PDF back as text to check paging, labels, totals and the embedded font. The fixture and the
 * expected strings are tied together: its rows per page, labels and amounts reappear in the
 * checks, so a change on one side needs the same change on the other. One test body covers both
 * one-page and two-page statements.
 */
#include "core/documents/LedgerPdfLayout.h"
#include "support/PdfReader.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QTest>

namespace tst_ledgerpdflayout {

using namespace brackenloft;

namespace {

// A ledger-form statement (two boxes, the sum box) of n rows.
LedgerStatement ledger(int n)
{
    LedgerStatement s;
    // The row counts in pagesOfFixedRows_data are chosen around this value.
    s.rowsPerPage = 35;
    s.title = QStringLiteral("TRANSACTION LEDGER");
    s.titleColor = QColor(0x1A, 0x23, 0x7E);
    s.scopePrefix = QStringLiteral("Scope: ");
    s.scopeLabel = QStringLiteral("All Parents - 2025");
    s.subtitle = QStringLiteral("Ledger subtitle");
    s.boxes = {{QStringLiteral("YEAR TOTAL"), 1500.5, Qt::darkGreen}, {QStringLiteral("OVERALL TOTAL"), 0, Qt::darkBlue}};
    s.continuationWord = QStringLiteral("LEDGER");
    s.columns = {{QStringLiteral("Row"), 1}, {QStringLiteral("Amount"), 1}};
    for (int i = 1; i <= n; ++i)
        s.rows << QStringList{QStringLiteral("row %1").arg(i), ledgerMoney(10)};
    s.bandColor = Qt::darkCyan;
    s.countPrefix = QStringLiteral("Total Records: ");
    // Set by hand to agree with the rows: n rows of 10 each, so 36 rows give 360.
    s.sumBox = LedgerSumBox{QStringLiteral("SUM: "), 10.0 * n};
    return s;
}

} // namespace

class TestLedgerPdfLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void money()
    {
        QCOMPARE(ledgerMoney(1000), QStringLiteral("N 1,000.00"));
        QCOMPARE(ledgerMoney(0), QStringLiteral("N 0.00"));
        QCOMPARE(ledgerTimestamp(QDateTime(QDate(2025, 3, 4), QTime(9, 5))), QStringLiteral("2025-03-04 09:05"));
    }

    void pagesOfFixedRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // 35 rows exactly fill a page and must not open an empty second one; the 36th row does.
        QTest::newRow("one full page") << 35 << 1;
        QTest::newRow("one row over") << 36 << 2;
        QTest::newRow("two full pages") << 70 << 2;
    }
    void pagesOfFixedRows()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        const testpdf::Pdf pdf = testpdf::read(buildLedgerStatement(ledger(rows), QDateTime(QDate(2025, 3, 4), QTime(9, 5))));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), pages);
        const QString first = pdf.pages.first().text;
        QVERIFY(first.contains(QStringLiteral("TRANSACTION LEDGER")));
        // The label is given in mixed case and expected in capitals, while the prefix keeps its
        // case.
        QVERIFY(first.contains(QStringLiteral("Scope: ALL PARENTS - 2025")));
        QVERIFY(first.contains(QStringLiteral("Generated Timestamp: 2025-03-04 09:05")));
        QVERIFY(first.contains(QStringLiteral("YEAR TOTAL")));
        QVERIFY(first.contains(QStringLiteral("N 1,500.50")));
        QVERIFY(first.contains(QStringLiteral("row 35")));
        // Comparing two booleans checks absence as well: a one-page statement must not carry this
        // text.
        QCOMPARE(first.contains(QStringLiteral("Page 1 of 2")), pages == 2);
        const QString last = pdf.pages.last().text;
        QCOMPARE(last.contains(QStringLiteral("LEDGER CONTINUATION (Page 2 of 2)")), pages == 2);
        QVERIFY(last.contains(QStringLiteral("Total Records: %1").arg(rows)));
        QVERIFY(last.contains(QStringLiteral("SUM: N %1.00").arg(QLocale(QLocale::English).toString(10 * rows))));
        QVERIFY(last.contains(QStringLiteral("row %1").arg(rows)));
        // arg replaces both %1 marks, so two pages look for "Page 2 of 2" and one page for "Page 1
        // of 1", which must not appear.
        QCOMPARE(last.count(QStringLiteral("Page %1 of %1").arg(pages)), pages == 2 ? 1 : 0); // the head, no foot
        QVERIFY(pdf.embeddedFonts.contains(QStringLiteral("NotoSans-Regular")));
    }
};

} // namespace tst_ledgerpdflayout

BRACKENLOFT_TEST_MAIN(tst_ledgerpdflayout, TestLedgerPdfLayout)
#include "tst_ledgerpdflayout.moc"
