#pragma once
// Reads back a generated PDF for tests with the poppler tools (pdfinfo, pdftotext -layout and
// -bbox, pdffonts): its pages' sizes, texts and words with their boxes, and the fonts it
// embeds.
//
//   const testpdf::Pdf pdf = testpdf::read(bytes);
//   QCOMPARE(pdf.pages.size(), 3);
//   QVERIFY(pdf.pages[1].text.contains("S/N"));
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testpdf {

// A word and its box on the page, in points from the page's top left corner.
struct Word {
    QString text;
    QRectF box;
};

struct Page {
    QSizeF size; // points
    QString text; // laid out as on the page, line by line
    QList<Word> words; // in reading order; only what lies on the page
};

struct Pdf {
    bool loaded = false;
    QList<Page> pages;
    // The fonts whose program the file carries ("NotoSans-Bold"), a subset prefix removed.
    QStringList embeddedFonts;
};

Pdf read(const QByteArray& bytes);
// Whether text holds phrase with any run of white space where phrase has blanks (the
// layout text spaces words by their place on the page).
bool hasPhrase(const QString& text, const QString& phrase);
// Puts words of one page in reading order: line by line from the top (words whose tops lie
// within 2 points share a line), left to right within a line.
void sortReadingOrder(QList<Word>& words);

} // namespace testpdf
