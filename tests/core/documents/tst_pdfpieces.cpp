#include "core/documents/DocumentFile.h"
#include "core/documents/PagedDocument.h"
#include "core/documents/PdfGrid.h"
#include "core/documents/PdfPieces.h"
#include "core/documents/TexPieces.h"
#include "support/PdfReader.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QFontMetricsF>
#include <QTest>

namespace tst_pdfpieces {

using namespace brackenloft;

namespace {

// The pieces in a line of text: T<text>@size for a text piece, F<numerator|denominator>@size
// rule=<width> for a fraction, pieces joined by " + ".
QString describe(const PdfPieces& pieces)
{
    QStringList out;
    for (const PdfPiece& piece : pieces) {
        if (const auto* text = std::get_if<PdfTextPiece>(&piece)) {
            out << QStringLiteral("T<%1>@%2").arg(text->text, QString::number(text->style.size, 'g', 6));
            if (text->font != PdfFontRole::Math || text->style.bold)
                out << QStringLiteral("(not the math font's regular)");
        } else if (const auto* fraction = std::get_if<PdfFractionPiece>(&piece)) {
            out << QStringLiteral("F<%1|%2>@%3 rule=%4")
                       .arg(fraction->numerator, fraction->denominator, QString::number(fraction->style.size, 'g', 6),
                            QString::number(fraction->ruleWidth, 'g', 6));
            if (fraction->font != PdfFontRole::Math || fraction->ruleHeight != 0.5 || fraction->sideSpace != 3.0)
                out << QStringLiteral("(not a 0.5 rule with 3 either side in the math font)");
        } else {
            out << QStringLiteral("G");
        }
    }
    return out.join(QStringLiteral(" + "));
}

PdfTextPiece text(const QString& t, double size = 10)
{
    return {t, {.size = size}, PdfFontRole::Text};
}

} // namespace

class TestPdfPieces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void texSpans_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("empty") << "" << 8.5 << "T<>@8.5";
        QTest::newRow("only dollars") << "$$" << 8.5 << "T<$$>@8.5";
        QTest::newRow("blanks only") << "   " << 8.5 << "T<>@8.5";
        QTest::newRow("fraction inside text") << "Find $\\frac{1}{2}$ of 10" << 8.5
                                              << "T<Find>@8.5 + F<1|2>@7 rule=4.08 + T<of 10 >@8.5";
        QTest::newRow("long parts") << "$\\frac{top}{bottom}$" << 7.5 << "F<top|bottom>@6 rule=21.6";
        QTest::newRow("text around a fraction") << "a\\frac{x}{y}b" << 8.5 << "T< a >@8.5 + F<x|y>@7 rule=4.08 + T< b >@8.5";
        QTest::newRow("two fractions") << "\\frac{1}{2}+\\frac{3}{4}" << 8.5
                                       << "F<1|2>@7 rule=4.08 + T< + >@8.5 + F<3|4>@7 rule=4.08";
        QTest::newRow("square root") << "$\\sqrt{x}$" << 8.5 << "T<√{x}>@8.5";
        QTest::newRow("symbols") << "$\\theta + \\pi$" << 8.5 << "T<θ + π >@8.5";
        QTest::newRow("infinity") << "x \\to \\infty" << 8.5 << "T<x \\to ∞ >@8.5";
        QTest::newRow("symbols count as one character") << "\\frac{\\pi}{2}" << 10.0 << "F<π|2>@8.5 rule=4.8";
        QTest::newRow("nested braces end at the first") << "\\frac{a}{b^{2}}" << 8.5
                                                        << "F<a|b^{2>@7 rule=16.32 + T< } >@8.5";
        QTest::newRow("empty part is no fraction") << "\\frac{}{b}" << 8.5 << "T<\\frac{}{b}>@8.5";
        QTest::newRow("escaped dollar still splits") << "costs \\$5" << 8.5 << "T<costs \\ >@8.5 + T<5>@8.5";
        QTest::newRow("other commands as written") << "$x^2 \\times y_1$" << 7.5 << "T<x^2 \\times y_1 >@7.5";
        QTest::newRow("blanks beside dollars dropped") << "  $ a $  $b$ " << 7.5 << "T<a>@7.5 + T<>@7.5 + T<b>@7.5";
    }
    void texSpans()
    {
        QFETCH(QString, input);
        QFETCH(double, size);
        QFETCH(QString, pieces);
        QCOMPARE(describe(compileLatexTextSpan(input, size)), pieces);
    }

    void suggestedFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "First Term Maths" << "First_Term_Maths_Question_Paper.pdf";
        QTest::newRow("case kept, other marks kept") << "jss1 (A) - Test#2" << "jss1_(A)_-_Test#2_Question_Paper.pdf";
        QTest::newRow("path and reserved marks") << "a/b\\c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j_Question_Paper.pdf";
        QTest::newRow("control characters") << "x\ty\nz\x01" << "x_y_z__Question_Paper.pdf";
        QTest::newRow("dots stay") << "../up" << ".._up_Question_Paper.pdf";
    }
    void suggestedFileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(documents::suggestedFileName(title, QStringLiteral("_Question_Paper.pdf")), name);
    }

    // Pieces wrap between pieces; one piece wider than the line wraps in its own box; a
    // fraction's column holds its rule and parts with 3 points either side.
    void piecesWrapAtTheirBoundaries()
    {
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32));
        const double word = PdfPieceLayout(doc, {text("Wordy")}, 500).size().width();
        const double lineHeight = PdfPieceLayout(doc, {text("Wordy")}, 500).size().height();
        QVERIFY(word > 10);

        const PdfPieceLayout oneLine(doc, {text("Wordy"), text("Wordy"), text("Wordy")}, 3 * word + 1);
        QCOMPARE(oneLine.lineCount(), 1);
        QVERIFY(qAbs(oneLine.size().width() - 3 * word) < 0.01);
        const PdfPieceLayout twoLines(doc, {text("Wordy"), text("Wordy"), text("Wordy")}, 3 * word - 1);
        QCOMPARE(twoLines.lineCount(), 2);
        QVERIFY(qAbs(twoLines.size().width() - 2 * word) < 0.01);
        QVERIFY(qAbs(twoLines.size().height() - 2 * lineHeight) < 0.01);

        const PdfPieceLayout spaced(doc, {text("Wordy"), text("Wordy"), text("Wordy")}, 2 * word + 20, {.between = 24, .lines = 4});
        QCOMPARE(spaced.lineCount(), 3); // 24 between pieces leaves room for one a line
        QVERIFY(qAbs(spaced.size().height() - (3 * lineHeight + 8)) < 0.01);

        const QString longText = QStringLiteral("many words in a row ").repeated(12);
        const PdfPieceLayout wide(doc, {text("A."), text(longText)}, 200);
        QCOMPARE(wide.lineCount(), 2); // the long piece starts its own line and wraps inside it
        QVERIFY(wide.size().width() <= 200);
        QVERIFY(wide.size().height() > 4 * lineHeight);

        const PdfPieceLayout fraction(doc, {PdfFractionPiece{"1", "2", {.size = 7}, 40}}, 500);
        const double part = PdfPieceLayout(doc, {PdfTextPiece{"1", {.size = 7}, PdfFontRole::Math}}, 500).size().height();
        QVERIFY(qAbs(fraction.size().width() - 46) < 0.01);
        QVERIFY(qAbs(fraction.size().height() - (2 * part + 0.5)) < 0.3);

        // Groups move as one: four options of two pieces each, two to a line.
        PdfPieces options;
        for (const char* letter : {"A. ", "B. ", "C. ", "D. "})
            options.append(PdfGroupPiece({text(letter), text("Wordy")}));
        const double option = PdfPieceLayout(doc, {options.first()}, 500).size().width();
        const PdfPieceLayout grouped(doc, options, 2 * option + 24 + 1, {.between = 24, .lines = 4});
        QCOMPARE(grouped.lineCount(), 2);
    }

    // A one-line grid cell is cut only when its text is wider than the cell as the page
    // prints it (measured at the screen's resolution, a name with room to spare was cut).
    void oneLineCellsCutOnlyWhatDoesNotFit_data()
    {
        QTest::addColumn<double>("room"); // the cell's inner width over the text's printed width
        QTest::addColumn<bool>("whole");
        QTest::newRow("a little room") << 1.05 << true;
        QTest::newRow("room to spare") << 1.25 << true;
        QTest::newRow("too narrow") << 0.9 << false;
    }
    void oneLineCellsCutOnlyWhatDoesNotFit()
    {
        QFETCH(double, room);
        QFETCH(bool, whole);
        const QString name = QStringLiteral("OLUWASEUN ADEBAYO-WILLIAMS");
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32));
        const PdfGridCell cell{.text = name, .style = {.size = 7, .bold = true}, .singleLine = true};
        const double printed = QFontMetricsF(doc.font(cell.style), doc.paintDevice()).horizontalAdvance(name);
        PdfGrid grid;
        const double inner = printed * room;
        const double width = inner + 2 * grid.padding;
        grid.widths = {width, doc.contentRect().width() - width};
        grid.header = {{.text = QStringLiteral("STUDENT")}, {.text = QString()}};
        placeGrid(doc, grid, {{cell, PdfGridCell{}}});
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.value(0).text.contains(name), whole);
        QCOMPARE(pdf.pages.value(0).text.contains(QStringLiteral("…")), !whole);
    }

    // A cut one-line cell stays one line high at every width: the page lays out its lines a
    // fraction of a point wider than the font's own measure at some widths, and a cut made by
    // that measure alone broke onto a second line at its last blank.
    void oneLineCellsStayOneLine()
    {
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 32));
        const PdfTextStyle style{.size = 7, .bold = true};
        const QStringList names{QStringLiteral("CHUKWUEMEKA OLUWASEUN BABATUNDE ADEWALE OLUMIDE TEMITOPE AYODEJI ADA"),
                                QStringLiteral("Adébáyọ̀ Ìbídùn-Okonkwo Nwachukwu Oluwadamilare Ogunleye")};
        const PdfGridCell line{.text = QStringLiteral("X"), .style = style, .singleLine = true};
        PdfGrid grid;
        grid.header = {{.text = QStringLiteral("STUDENT")}, {.text = QString()}};
        QStringList broken;
        for (const QString& name : names) {
            const PdfGridCell cell{.text = name, .style = style, .singleLine = true};
            for (double inner = 20; inner < 260; inner += 0.25) {
                const double width = inner + 2 * grid.padding;
                grid.widths = {width, doc.contentRect().width() - width};
                const PdfTableHeights heights = measureGrid(doc, grid, {{cell, PdfGridCell{}}, {line, PdfGridCell{}}});
                if (heights.rows.value(0) != heights.rows.value(1))
                    broken << QStringLiteral("%1 at %2").arg(name.left(12)).arg(inner);
            }
        }
        QCOMPARE(broken, QStringList());
    }

    // A turned heading stays inside its own column, however narrow: a sheet of many subjects
    // drew the stacked words of a long name over the rules into the next column's heading.
    void turnedHeadingsStayInTheirColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("a few wide columns") << 6;
        QTest::newRow("sixteen") << 16;
        QTest::newRow("thirty narrow columns") << 30;
    }
    void turnedHeadingsStayInTheirColumns()
    {
        QFETCH(int, columns);
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 32));
        PdfGrid grid;
        grid.headerHeight = 80;
        QStringList subjects;
        for (int c = 0; c < columns; ++c) {
            subjects << (c % 2 ? QStringLiteral("PHYSICAL AND HEALTH EDUCATION %1").arg(c)
                               : QStringLiteral("CULTURAL AND CREATIVE ARTS %1").arg(c));
            grid.widths << 1;
            grid.header << PdfGridCell{.text = subjects.last(), .style = {.size = 7, .bold = true}, .stackedDownward = true};
        }
        placeGrid(doc, grid, {});
        const double left = doc.contentRect().left();
        const double width = doc.contentRect().width() / columns;
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QVERIFY(pdf.loaded);
        QStringList outside;
        int seen = 0;
        for (const testpdf::Word& word : pdf.pages.value(0).words) {
            const int column = int((word.box.center().x() - left) / width);
            QVERIFY(column >= 0 && column < columns);
            ++seen;
            if (word.box.left() < left + column * width - 0.5 || word.box.right() > left + (column + 1) * width + 0.5)
                outside << word.text;
        }
        QVERIFY(seen >= 4 * columns); // every word of every heading is on the page
        QCOMPARE(outside, QStringList());
    }

    // A text flowed from so low on a page that not even its first line fits starts on the next
    // page; one taller than a page goes on over the pages: every word once, in order, none
    // past a page's foot.
    void flowedTextKeepsToThePages()
    {
        PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 56.69));
        QString text = QStringLiteral("Lead $\\frac{1}{2}$");
        for (int i = 0; i < 900; ++i)
            text += QStringLiteral(" w%1").arg(i);
        const PdfPieceLayout laid(doc, compileLatexTextSpan(text, 12), doc.contentRect().width());
        QVERIFY(laid.size().height() > doc.contentRect().height());
        const double foot = doc.contentRect().bottom();
        doc.setCursor(foot - 6);
        laid.flow(doc, doc.contentRect().left());
        doc.flowText(QStringLiteral("Closing"), {.size = 10});
        const testpdf::Pdf pdf = testpdf::read(doc.finish());
        QVERIFY(pdf.loaded);
        QVERIFY2(pdf.pages.size() >= 3, qPrintable(QString::number(pdf.pages.size())));
        QVERIFY(!pdf.pages[0].text.contains(QStringLiteral("Lead")));
        QStringList written;
        for (const testpdf::Page& page : pdf.pages) {
            QList<testpdf::Word> words;
            for (const testpdf::Word& w : page.words) {
                QVERIFY2(w.box.bottom() <= foot + 0.5, qPrintable(w.text));
                if (w.text.startsWith(QLatin1Char('w')))
                    words.append(w);
            }
            testpdf::sortReadingOrder(words);
            for (const testpdf::Word& w : words)
                written << w.text;
        }
        QStringList expected;
        for (int i = 0; i < 900; ++i)
            expected << QStringLiteral("w%1").arg(i);
        QCOMPARE(written, expected);
        QVERIFY(pdf.pages.last().text.contains(QStringLiteral("Closing")));
    }

    // Header at the top and "Page n of m" in the foot band of every page, in both formats;
    // the math font is embedded and what it lacks comes from the text font.
    void pagedDocumentsNumberEveryPage_data()
    {
        QTest::addColumn<bool>("letter");
        QTest::newRow("A4") << false;
        QTest::newRow("Letter") << true;
    }
    void pagedDocumentsNumberEveryPage()
    {
        QFETCH(bool, letter);
        const PdfPageSetup setup = (letter ? PdfPageSetup::letter(QPageLayout::Portrait, 72)
                                           : PdfPageSetup::a4(QPageLayout::Portrait, 56.69)).withMargins(32);
        QCOMPARE(setup.margins, QMarginsF(32, 32, 32, 32));
        PagedParts parts;
        int headers = 0;
        parts.header = [&](PdfDocument& doc) {
            ++headers;
            doc.placeText(QStringLiteral("TOP LINE"), {.size = 13, .bold = true});
        };
        parts.pageNumbers = PageNumberFooter{.style = {.size = 7.5}, .gap = 14};
        parts.body = [](PdfDocument& doc) {
            for (int i = 1; i <= 120; ++i) {
                const PdfPieceLayout laid(doc, compileLatexTextSpan(QStringLiteral("Item%1 $\\theta$ é $\\frac{1}{2}$").arg(i, 3, 10, QLatin1Char('0')), 12), doc.contentRect().width());
                doc.keepTogether(laid.size().height());
                QVERIFY(doc.cursor() + laid.size().height() <= doc.footRect().top() + 0.01);
                laid.draw(doc.painter(), QPointF(doc.contentRect().left(), doc.cursor()));
                doc.setCursor(doc.cursor() + laid.size().height() + 4);
            }
        };
        const testpdf::Pdf pdf = testpdf::read(buildPagedDocument(setup, QStringLiteral("Paged"), parts));
        QVERIFY(pdf.loaded);
        const int pages = int(pdf.pages.size());
        QVERIFY(pages >= 3);
        QCOMPARE(headers, 2 * pages); // counted once, drawn once
        const QSizeF size = setup.pageSize();
        for (int p = 0; p < pages; ++p) {
            QVERIFY(qAbs(pdf.pages[p].size.width() - size.width()) < 1);
            QVERIFY2(pdf.pages[p].text.contains("TOP LINE"), qPrintable(QString::number(p)));
            QVERIFY2(pdf.pages[p].text.contains(pageOfText(p + 1, pages)), qPrintable(pdf.pages[p].text));
        }
        // no blank is added between pieces; the fraction's parts stand over and under the line
        const QStringList lines = pdf.pages[0].text.split(QLatin1Char('\n'));
        const qsizetype first = lines.indexOf(QStringLiteral("Item001θé"));
        QVERIFY2(first > 0 && first + 1 < lines.size(), qPrintable(pdf.pages[0].text));
        QCOMPARE(lines[first - 1].trimmed(), QStringLiteral("1"));
        QCOMPARE(lines[first + 1].trimmed(), QStringLiteral("2"));
        QVERIFY(pdf.pages[pages - 1].text.contains("Item120"));
        QVERIFY2(pdf.embeddedFonts.contains("NotoSansMath-Regular"), qPrintable(pdf.embeddedFonts.join(", ")));
    }
};

} // namespace tst_pdfpieces

BRACKENLOFT_TEST_MAIN(tst_pdfpieces, TestPdfPieces)
#include "tst_pdfpieces.moc"
