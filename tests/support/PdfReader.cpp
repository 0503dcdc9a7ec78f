/*
 * Runs the poppler command line tools on a temporary copy of the PDF and parses what they print.
 * read asks for the page count first, since the sizes, the texts and the word boxes are all filed
 * by page index, and collects the fonts last. A failed write, page count, page text or word box
 * run returns early with loaded still false, so callers check that before using the pages.
 */
#include "support/PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>

namespace testpdf {

namespace {

QByteArray run(const QString& program, const QStringList& args, bool* ok)
{
    QProcess p;
    // A program that cannot start makes waitForFinished return false, so a missing tool reports as
    // a failure just like a crash, a non-zero exit code or a run of over 60 seconds.
    p.start(program, args);
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

} // namespace

Pdf read(const QByteArray& bytes)
{
    Pdf pdf;
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size())
        return pdf;
    // Closing flushes the buffered bytes, so the tools see the whole file. It stays on disk until
    // file goes out of scope, hence its place at the top of the function.
    file.close();
    const QString path = file.fileName();

    bool ok = false;
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}, &ok));
    if (!ok)
        return pdf;
    // MultilineOption lets ^ match at the start of each line, not just of the whole output.
    // "Pages:   3" gives 3; no match gives an empty capture and so 0 pages.
    static const QRegularExpression pagesLine(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const int pages = pagesLine.match(info).captured(1).toInt();
    const QString sizes = QString::fromUtf8(
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(pages), path}, &ok));
    static const QRegularExpression sizeLine(QStringLiteral("^Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                             QRegularExpression::MultilineOption);
    QList<QSizeF> pageSizes(pages);
    for (auto it = sizeLine.globalMatch(sizes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The tool counts pages from 1 and the list from 0: "Page 2 size: 595 x 842 pts" fills
        // pageSizes[1]. A page without such a line keeps an invalid QSizeF.
        const int p = m.captured(1).toInt() - 1;
        if (p >= 0 && p < pages)
            pageSizes[p] = QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble());
    }
    // One run per page, with the same number as first and last page, ties each text to its page
    // without splitting the output.
    for (int p = 1; p <= pages; ++p) {
        const QByteArray text = run(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                     QString::number(p), QStringLiteral("-l"), QString::number(p), path, QStringLiteral("-")},
                                    &ok);
        if (!ok)
            return pdf;
        pdf.pages.append({pageSizes[p - 1], QString::fromUtf8(text)});
    }
    // pdftotext -bbox: every word with its box, page by page.
    const QString boxes = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                          QStringLiteral("-")},
            &ok));
    if (!ok)
        return pdf;
    // One pattern finds both kinds of tag in document order, so each word belongs to the last page
    // tag before it. Only the word branch has groups, so group 1 starts at -1 for a page.
    static const QRegularExpression tag(QStringLiteral("<page |<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" "
                                                       "xMax=\"(-?[\\d.]+)\" yMax=\"(-?[\\d.]+)\">([^<]*)</word>"));
    qsizetype page = -1;
    for (auto it = tag.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(1) < 0) { // a page begins
            ++page;
            continue;
        }
        if (page < 0 || page >= pdf.pages.size())
            continue;
        QString word = m.captured(5);
        // "&amp;" must be undone last: the text "&lt;" arrives as "&amp;lt;", and undoing the
        // ampersand first would turn it into "<".
        word.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        pdf.pages[page].words.append({word, QRectF(topLeft, bottomRight)});
    }
    // pdffonts: name, type (one or more words), encoding, then emb sub uni object ID.
    const QStringList fonts = QString::fromUtf8(run(QStringLiteral("pdffonts"), {path}, &ok)).split(QLatin1Char('\n'));
    // The first two lines are the column titles and a rule of dashes.
    for (qsizetype i = 2; i < fonts.size(); ++i) {
        const QStringList cols = fonts[i].simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Columns are counted from the end because the type may hold blanks: "ABCDEF+NotoSans-Bold
        // CID TrueType Identity-H yes yes yes 12 0" splits into 9, and index 9 - 5 = 4 is the emb
        // column.
        if (cols.size() < 7 || cols[cols.size() - 5] != QLatin1String("yes"))
            continue;
        QString name = cols.first();
        static const QRegularExpression subset(QStringLiteral("^[A-Z]{6}\\+"));
        name.remove(subset);
        if (!pdf.embeddedFonts.contains(name))
            pdf.embeddedFonts << name;
    }
    pdf.loaded = true;
    return pdf;
}

bool hasPhrase(const QString& text, const QString& phrase)
{
    QStringList words = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Escaping keeps signs such as "." or "(" literal. "First Term" becomes First\s+Term, which
    // also matches across a line break.
    for (QString& word : words)
        word = QRegularExpression::escape(word);
    // Ligature glyphs ("ﬁ") read as their letters.
    return text.normalized(QString::NormalizationForm_KC).contains(QRegularExpression(words.join(QStringLiteral("\\s+"))));
}

void sortReadingOrder(QList<Word>& words)
{
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return qAbs(a.box.top() - b.box.top()) > 2 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
}

} // namespace testpdf
