// The Markdown-with-TeX renderer: the snippets of the question form typeset with nothing
// left as text, also side by side, and its safety rules (no raw HTML, only http(s) images fetched without the
// token, links only on a click, Enter or a reader's press and only http(s)), and the Tab
// stops of its links.
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/platform/UrlLauncher.h"
#include "ui/text/MathMarkdown.h"
#include "ui/text/TexLayout.h"
#include "ui/widgets/NetworkImage.h"
#include "ui/widgets/SvgThumbnail.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tst_mathmarkdown {

using namespace brackenloft;

namespace {

// Counts typeset formulas by their custom object type. Qt numbers its own object kinds, images
// among them, below UserObject, so a picture does not count as a formula. The fragment's length is
// added rather than 1 because neighbouring characters with equal formats merge into one fragment:
// two objects merged that way are one fragment of length 2 and must count as 2.
int objectCount(QTextDocument* doc)
{
    int objects = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() >= QTextFormat::UserObject)
                objects += int(it.fragment().length());
    return objects;
}

// Counts pictures that have arrived in the document, one per fragment with an image format.
// Formula objects have another type and are left out. Two equal images with nothing between them
// could merge into one fragment, so the tests here keep text or a blank between pictures.
int imageCount(QTextDocument* doc)
{
    int images = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++images;
    return images;
}

// Encodes a solid red picture in memory, so no test needs a picture file on disk for the backend
// to serve. The red matters to svgCleanMarkupStillDraws, which looks for that colour. One flat
// colour also compresses well, so even very large dimensions give a small body.
QByteArray png(int width = 8, int height = 6)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A form as a keyboard user meets it: a field, the view, a field.
struct LinkForm {
    // Declared first because the initializers below take its address as parent. The three child
    // widgets belong to it and go when it is destroyed, so the plain pointers need no delete.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    MathMarkdownView* view = new MathMarkdownView(&window);
    QLineEdit* after = new QLineEdit(&window);

    LinkForm()
    {
        // focusStop reports a field by its object name, so these two names are the ones expected
        // in the lists of stops.
        before->setObjectName(QStringLiteral("before"));
        after->setObjectName(QStringLiteral("after"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        column->addWidget(before);
        column->addWidget(after);
        // The view stands first (a click at its corner meets its text), the Tab order is the form's.
        QWidget::setTabOrder(before, view);
        QWidget::setTabOrder(view, after);
        // A fixed size gives the view a real area before it is shown, so that the point (5, 5)
        // used for clicks lies on it.
        window.resize(300, 120);
    }
    // Must succeed before a test sends keys or asks for the focus: QApplication::focusWidget()
    // stays null until the window is active. The wait is bounded, so the result is false, not a
    // hang, where the platform does not activate the window; callers check it with QVERIFY.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Where the keyboard stands, as a reader hears it: the focused link's name inside the view
// (with "?" when the link does not report itself focused), else the focused field's name.
QString focusStop(MathMarkdownView* view)
{
    // The answers are plain strings, so that a whole walk through the form can be compared as one
    // list and a failure shows where the focus went astray.
    QWidget* focused = QApplication::focusWidget();
    if (focused != view)
        return focused ? focused->objectName() : QStringLiteral("nothing");
    // The view keeps the keyboard focus while Tab moves among its links, so the widget alone
    // cannot tell which link is current; the accessible tree can.
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(view)->focusChild();
    if (!link || link->role() != QAccessible::Link)
        return QStringLiteral("the view, on no link");
    // The trailing "?" makes a link that is current but does not report the focused state fail the
    // comparison: "link?" is not "link".
    return link->text(QAccessible::Name) + (link->state().focused ? QString() : QStringLiteral("?"));
}

// The view's links as a reader finds them among the view's children.
QList<QAccessibleInterface*> readerLinks(MathMarkdownView* view)
{
    QList<QAccessibleInterface*> links;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    // The children are asked by index and a null one is skipped. Children with another role are
    // passed over, so the size of the list is the number of links alone.
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i); child && child->role() == QAccessible::Link)
            links << child;
    return links;
}

} // namespace

// The tests run against the fixture's fake backend, which records requests and replies with what a
// test registers. Where a slot has a twin ending in _data, Qt Test runs the twin first to fill the
// table, then the slot once per row; the names and types in QFETCH must match the columns added
// there.
class TestMathMarkdown : public testenv::BackendTest {
    Q_OBJECT
    // Every test starts without pictures kept by an earlier one (one that failed midway too).
    void resetCase() override
    {
        testenv::seedTeacher();
        NetworkImage::clearCache();
    }

private Q_SLOTS:
    // Every snippet the question form inserts, plus \times: one typeset formula each.
    void snippetsTypeset_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList snippets{
            "$\\frac{top}{bottom}$", "$x^2$", "$x_1$", "$\\sqrt{x}$", "$\\theta$",
            "$\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}$", "$\\sum_{i=1}^{n}$", "$\\int_{a}^{b} x\\,dx$",
            "$\\frac{a}{b}$", "$\\pi$", "$\\int_a^b x\\,dx$", "$\\lim_{x \\to 0}$", "$\\infty$", "$3 \\times 4$"};
        // The snippet itself is the row's name, so a failure names the formula that broke.
        for (const QString& s : snippets)
            QTest::newRow(s.toUtf8().constData()) << s;
    }
    void snippetsTypeset()
    {
        QFETCH(QString, text);
        // TexLayout takes the source without its dollar signs, while buildDocument needs them:
        // "$x^2$" has 5 characters, and mid(1, 3) gives "x^2".
        const QString tex = text.mid(1, text.size() - 2);
        QVERIFY(TexLayout::supports(tex));
        auto doc = mathmarkdown::buildDocument("Find " + text + " now", MathMarkdownStyle());
        // One object means the snippet was typeset as a whole. Shown as typed it would give 0, and
        // split into pieces more than 1.
        QCOMPARE(objectCount(doc.get()), 1);
        QVERIFY(!doc->toPlainText().contains(QLatin1Char('\\'))); // no command left as text
        QVERIFY(!doc->toPlainText().contains(QLatin1Char('$')));
        // The layout is tested for null before its sizes are read. A width or ascent of zero would
        // leave a formula that counts as an object but takes no room in the line.
        auto layout = TexLayout::create(tex, QFont(), Qt::black);
        QVERIFY(layout && layout->width() > 0 && layout->ascent() > 0);
    }

    void unsupportedShowsAsTyped()
    {
        // A formula that cannot be typeset falls back to its exact source, dollar signs included,
        // so the reader loses nothing of what was written.
        auto doc = mathmarkdown::buildDocument("a $\\unknowncmd{x}$ b", MathMarkdownStyle());
        QCOMPARE(objectCount(doc.get()), 0);
        QCOMPARE(doc->toPlainText(), QStringLiteral("a $\\unknowncmd{x}$ b"));
        // Known commands with an argument missing are refused too: \frac has one of its two parts
        // here, and ^ has nothing to raise.
        QVERIFY(!TexLayout::supports("\\frac{a}"));
        QVERIFY(!TexLayout::supports("x^"));
    }

    // Formulas written side by side (clicks of the question form's macro bar in a row) are as
    // many formulas; a display formula, prices, code and escaped signs read as before.
    void formulasSideBySide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("formulas");
        // The text expected from plainText. A typeset formula gives its source without dollar
        // signs, while one left as typed keeps them.
        QTest::addColumn<QString>("heard"); // formulas in their source
        QTest::newRow("two") << "$x^2$$x_1$" << 2 << "x^2x_1";
        QTest::newRow("three in a sentence") << "Find $x^2$$x_1$$\\theta$ now" << 3 << "Find x^2x_1\\theta now";
        QTest::newRow("fraction and root") << "$\\frac{top}{bottom}$$\\sqrt{x}$" << 2 << "\\frac{top}{bottom}\\sqrt{x}";
        QTest::newRow("in two paragraphs") << "one $a$$b$\n\nand $c$$d$" << 4 << "one ab\nand cd";
        // One bad formula does not take its neighbour down: x^2 is still typeset, and the other
        // stays in the text with its dollar signs.
        QTest::newRow("one not typeset") << "$x^2$$\\unknowncmd{y}$" << 1 << "x^2$\\unknowncmd{y}$";
        QTest::newRow("display formula") << "$$x^2$$" << 1 << "x^2";
        QTest::newRow("display, then inline") << "$$x^2$$ and $y$" << 2 << "x^2 and y";
        // The single dollar of the price must not pair with the first sign of the display formula;
        // otherwise "5 and " would become a formula and 10 would be left as text.
        QTest::newRow("price, then display") << "$5 and $$10$$" << 1 << "$5 and 10";
        QTest::newRow("prices") << "costs $5 or $$ more" << 0 << "costs $5 or $$ more";
        // A dollar sign directly followed by a digit reads as a price, not as a closing sign. Here
        // that leaves the whole run as text, the first pair included.
        QTest::newRow("digit after") << "$x$$y$2" << 0 << "$x$$y$2";
        QTest::newRow("code") << "`$x$$y$`" << 0 << "$x$$y$";
        // The backslash escapes the first dollar and is itself dropped from the text; the signs
        // that remain do not form a formula either.
        QTest::newRow("escaped") << "\\$x$$y$" << 0 << "$x$$y$";
    }
    void formulasSideBySide()
    {
        QFETCH(QString, text);
        QFETCH(int, formulas);
        QFETCH(QString, heard);
        auto doc = mathmarkdown::buildDocument(text, MathMarkdownStyle());
        QCOMPARE(objectCount(doc.get()), formulas);
        QCOMPARE(mathmarkdown::plainText(text), heard);
        // A zero-width space is invisible on screen but would travel along with copied or searched
        // text, so the built document may not hold one.
        QVERIFY(!doc->toPlainText().contains(QChar(0x200B)));
    }

    void markdownWithoutRawHtml()
    {
        // One input covers several rules: outer blanks are trimmed, Markdown emphasis is applied,
        // tags stay as visible characters and an entity is decoded to its character.
        auto doc = mathmarkdown::buildDocument("  **bold** <b>raw</b> <script>alert(1)</script> &amp; x  ", MathMarkdownStyle());
        QCOMPARE(doc->toPlainText(), QStringLiteral("bold <b>raw</b> <script>alert(1)</script> & x"));
        QTextCursor c(doc.get());
        // A cursor reports the format of the character before it, so position 1 asks about the "b"
        // of "bold".
        c.setPosition(1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(mathmarkdown::plainText("x $\\pi$"), QStringLiteral("x \\pi"));
    }

    // A link opens on a click, on Enter once Tab has reached it and on a reader's press, and
    // only when it is a web address: the three take one path.
    void linksOpenOnlyOnClickAndOnlyWeb_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("how"); // "click", "Enter" or "reader"
        const QList<QPair<QString, bool>> targets{{"https://example.org/a", true},
                                                  {"http://example.org", true},
                                                  {"file:///etc/passwd", false},
                                                  {"javascript:alert(1)", false},
                                                  {"/api/x", false}};
        const QStringList names{"https", "http", "file", "javascript", "relative"};
        // Three ways times five targets give fifteen rows, named such as "file, Enter", so a
        // failure tells both the address and the way it was followed.
        for (const QString how : {"click", "Enter", "reader"})
            for (int i = 0; i < targets.size(); ++i)
                QTest::newRow(qPrintable(names[i] + ", " + how)) << targets[i].first << targets[i].second << how;
    }
    void linksOpenOnlyOnClickAndOnlyWeb()
    {
        QFETCH(QString, href);
        QFETCH(bool, opens);
        QFETCH(QString, how);
        QList<QUrl> opened;
        // The hook receives the address in place of the system's browser and records it. Returning
        // true stands for a launch that succeeded, so a false in the signal below comes from the
        // view's own refusal.
        setUrlLauncherHook([&opened](const QUrl& url) { opened << url; return true; });
        LinkForm form;
        MathMarkdownView* view = form.view;
        view->setMarkdown("[link](" + href + ")");
        QList<QPair<QString, bool>> activated;
        connect(view, &MathMarkdownView::linkActivated, this,
                [&activated](const QString& link, bool done) { activated << qMakePair(link, done); });
        QVERIFY(form.showActive());
        // The address is found under the pointer for refused targets as well. The link is there in
        // the text; what is refused is following it. The check also proves that (5, 5) meets the
        // link, without which the click below would test nothing.
        QCOMPARE(view->linkAt(QPoint(5, 5)), href);
        QTest::mouseMove(view, QPoint(5, 5));
        QTest::qWait(20);
        QVERIFY(opened.isEmpty()); // hovering opens nothing
        if (how == "click") {
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (how == "Enter") {
            // The walk starts in the field before the view, so the link is reached with a real Tab
            // and not by setting the focus on it directly.
            form.before->setFocus();
            QTest::keyClick(form.before, Qt::Key_Tab);
            QCOMPARE(focusStop(view), QStringLiteral("link"));
            QVERIFY(opened.isEmpty()); // reaching it opens nothing
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            // The reader's way uses neither mouse nor focus: the link is found in the accessible
            // tree, its name is the visible text and its description the address.
            const QList<QAccessibleInterface*> links = readerLinks(view);
            QCOMPARE(links.size(), 1);
            QCOMPARE(links[0]->text(QAccessible::Name), QStringLiteral("link"));
            QCOMPARE(links[0]->text(QAccessible::Description), href);
            // Accessible rectangles are in screen coordinates, so the view's point is mapped to
            // the screen before the two are compared.
            QVERIFY(links[0]->rect().contains(view->mapToGlobal(QPoint(5, 5))));
            QCOMPARE(links[0]->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            links[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(opened.size(), opens ? 1 : 0);
        QCOMPARE(activated, (QList<QPair<QString, bool>>{{href, opens}}));
        setUrlLauncherHook({});
    }

    // Tab and Shift+Tab walk a text's links one by one between the fields around it; a text
    // without a link to follow is no stop of the form.
    void tabWalksTheLinksOnly_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("openLinks");
        QTest::addColumn<QStringList>("stops");
        // The second link is partly bold, so its text falls into pieces with different formats. It
        // must still be one stop with the whole name "the list", not a stop for each piece.
        const QString twoLinks = "See [the notes](https://a.example/n) and [**the** list](https://b.example/l).";
        QTest::newRow("no link") << "Plain **text** and $x^2$" << true << QStringList{"before", "after"};
        QTest::newRow("two links") << twoLinks << true << QStringList{"before", "the notes", "the list", "after"};
        // Same text, but the style lets no link be followed, so the view drops out of the Tab
        // order altogether.
        QTest::newRow("links opening nothing") << twoLinks << false << QStringList{"before", "after"};
    }
    void tabWalksTheLinksOnly()
    {
        QFETCH(QString, markdown);
        QFETCH(bool, openLinks);
        QFETCH(QStringList, stops);
        LinkForm form;
        MathMarkdownStyle style;
        style.openLinks = openLinks;
        form.view->setStyle(style);
        form.view->setMarkdown(markdown);
        QVERIFY(form.showActive());
        form.before->setFocus();
        QStringList forward{focusStop(form.view)};
        // The number of presses is bounded by the expected list, so a focus that gets stuck shows
        // up as a repeated entry in the comparison and not as an endless loop.
        while (forward.size() < stops.size()) {
            // The key goes to whichever widget has the focus at that moment: a field, or the view
            // itself while Tab still moves among its links.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << focusStop(form.view);
        }
        QCOMPARE(forward, stops);
        // The way back starts where the way forward ended, on the last stop. Entries are put in
        // front, so the finished list reads in the same order as the forward one: "after", then
        // "the list" before it, and so on up to "before".
        QStringList back{focusStop(form.view)};
        while (back.size() < stops.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            back.prepend(focusStop(form.view));
        }
        QCOMPARE(back, stops);
    }

    void imagesOnlyFromTheWebWithoutToken()
    {
        backend.on("GET", "/pic.png", FakeReply{.status = 200, .body = png(), .headers = {{"Content-Type", "image/png"}}});
        MathMarkdownView view;
        // One picture from the disk and one from the web, with text between them. The first is
        // shown as its alternative text, the second is fetched.
        view.setMarkdown("![local](file:///etc/hosts) and ![web](" + backend.baseUrl() + "/pic.png)");
        QCOMPARE(mathmarkdown::imageUrls(view.markdown()), QStringList{backend.baseUrl() + "/pic.png"});
        QVERIFY(view.document()->toPlainText().startsWith(QStringLiteral("local and ")));
        QVERIFY(backend.waitForRequest("GET", "/pic.png"));
        const RecordedRequest r = backend.requestsTo("GET", "/pic.png").first();
        // The fixture's other requests may carry an authorization header; a picture's address
        // comes from whoever wrote the text, so the token must not go with it.
        QVERIFY(!r.hasHeader("authorization"));
        // The picture is placed in the document after the reply arrives, so the count is polled
        // while the event loop runs.
        QTRY_COMPARE(imageCount(view.document()), 1);
        // A single request in all: the local address led to none, and the web picture was not
        // asked for twice.
        QCOMPARE(backend.requests().size(), 1);
    }

    // Pictures stay in memory up to a total of decoded bytes, the least recently used going
    // first, and one larger than that total is not kept: asked for again, it is fetched again.
    void picturesKeptUpToATotal_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        // The cache counts decoded pixels of 4 bytes, so a row of 2048 pixels takes 8192 bytes. If
        // the total were 64 MiB, that would be 8192 rows, and half would be 4096.
        const int half = int(NetworkImage::kCacheBytes / (2048 * 4) / 2); // 2048 x half pixels: half the total
        // Two such pictures fit in the total and the third does not, so one has to go; the test
        // expects it to be the first.
        QTest::newRow("three halves of the total") << QList<QSize>{{2048, half}, {2048, half}, {2048, half}};
        QTest::newRow("one larger than the total") << QList<QSize>{{2048, 2 * half + 1}};
    }
    void picturesKeptUpToATotal()
    {
        QFETCH(QList<QSize>, sizes);
        NetworkImage::clearCache();
        QString markdown;
        for (int i = 0; i < sizes.size(); ++i) {
            const QString path = QStringLiteral("/big%1.png").arg(i);
            // The body sent is small because the picture has one colour, while its decoded size is
            // what counts against the total.
            const QByteArray body = png(sizes[i].width(), sizes[i].height());
            backend.on("GET", path, FakeReply{.status = 200, .body = body, .headers = {{"Content-Type", "image/png"}}});
            markdown += QStringLiteral("![p%1](").arg(i) + backend.baseUrl() + path + ") ";
        }
        {
            // This view lives in a block of its own and is gone before the next one is made, so
            // the second view can get its picture from the cache or the backend but not from a
            // document still open.
            MathMarkdownView all;
            all.setMarkdown(markdown);
            // Encoding and decoding pictures of this size takes time, hence a limit of 30 seconds
            // instead of the default.
            QTRY_COMPARE_WITH_TIMEOUT(imageCount(all.document()), int(sizes.size()), 30000);
        }
        MathMarkdownView first;
        first.setMarkdown("![p0](" + backend.baseUrl() + "/big0.png)");
        QTRY_COMPARE_WITH_TIMEOUT(imageCount(first.document()), 1, 30000);
        // Two requests: one from each view. A count of 1 would mean that the picture had been kept
        // beyond the total.
        QCOMPARE(backend.count("GET", "/big0.png"), 2);
        // The large pictures are released at once instead of staying in memory until the next test
        // starts.
        NetworkImage::clearCache();
    }

    // The view's height for a width is its text's, however the widths are asked in turn, and
    // follows a new text and a picture that arrives.
    void viewHeightFollowsWidthTextAndPictures()
    {
        const MathMarkdownStyle style;
        const QString text = "Evaluate $\\frac{a}{b} + \\sqrt{x}$ for every value of the class";
        MathMarkdownView view;
        view.setMarkdown(text);
        // The widths go back and forth on purpose. A height remembered for the wrong width, or a
        // layout left at the last one, would show when 600 or 60 is asked for the second time.
        for (int width : {600, 60, 600, 60, 200})
            QCOMPARE(view.heightForWidth(width), mathmarkdown::heightForWidth(text, style, width));
        const QString longer = text + " and again " + text;
        view.setMarkdown(longer);
        QCOMPARE(view.heightForWidth(60), mathmarkdown::heightForWidth(longer, style, 60));
        // Guards the comparison above: the longer text really needs more height at this width, so
        // a height left over from the old text could not pass.
        QVERIFY(view.heightForWidth(60) > mathmarkdown::heightForWidth(text, style, 60));

        backend.on("GET", "/tall.png", FakeReply{.status = 200, .body = png(40, 120), .headers = {{"Content-Type", "image/png"}}});
        view.setMarkdown("Before ![web](" + backend.baseUrl() + "/tall.png) after");
        // Taken before the event loop runs again, so this is the height without the picture.
        const int before = view.heightForWidth(300);
        QTRY_COMPARE(imageCount(view.document()), 1);
        // The picture is 120 pixels high but shares a line that already had some height, so the
        // growth asked for is 100 and not the full 120.
        QVERIFY(view.heightForWidth(300) >= before + 100);
    }

    void paintCallAndHeight()
    {
        const QString text = "Evaluate $\\frac{a}{b} + \\sqrt{x}$ for every value";
        const int narrow = mathmarkdown::heightForWidth(text, MathMarkdownStyle(), 60);
        const int wide = mathmarkdown::heightForWidth(text, MathMarkdownStyle(), 600);
        // At 60 pixels the sentence wraps over several lines, at 600 it needs fewer.
        QVERIFY(narrow > wide);
        QImage image(200, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        mathmarkdown::paint(&p, QRect(0, 0, 200, 60), text, MathMarkdownStyle());
        // The painter is ended before the image's pixels are read.
        p.end();
        // One pixel that is not white proves that something was painted; the search stops there.
        bool inked = false;
        for (int x = 0; x < 200 && !inked; ++x)
            for (int y = 0; y < 60 && !inked; ++y)
                inked = image.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(inked);
    }

    void svgSafety_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("drawn");
        // %1 is the place for extra content inside the root element, after the square.
        const QString square = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" fill=\"red\"/>%1</svg>";
        QTest::newRow("plain") << square.arg(QString()) << true;
        // A document type is refused for being there at all: the entity it declares is harmless
        // and never used.
        QTest::newRow("doctype") << "<!DOCTYPE svg [<!ENTITY x \"y\">]>" + square.arg(QString()) << false;
        // Well-formed markup, padded with 307200 blanks, so its size is the one thing that can get
        // it refused.
        QTest::newRow("too large") << square.arg(QString(300 * 1024, QLatin1Char(' '))) << false;
        QTest::newRow("not SVG") << "<svg><unclosed" << false;
    }
    void svgSafety()
    {
        QFETCH(QString, markup);
        QFETCH(bool, drawn);
        // A null pixmap is how refused or unreadable markup shows itself to the caller.
        QCOMPARE(!svgthumb::pixmap(markup, QSize(45, 45)).isNull(), drawn);
    }

    void svgExternalImagesRemoved()
    {
        // Two pictures in one markup: the file reference has to go while the inline one stays, so
        // removing a reference does not mean refusing or emptying the whole. The inline data need
        // not be a real picture, as the test compares text and draws nothing.
        const QString markup = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                               "<image xlink:href=\"file:///etc/passwd\" width=\"5\" height=\"5\"/>"
                               "<image href=\"data:image/png;base64,AAAA\"/></svg>";
        const QString safe = QString::fromUtf8(*svgthumb::sanitize(markup));
        QVERIFY(!safe.contains(QStringLiteral("file:")));
        QVERIFY(safe.contains(QStringLiteral("data:image/png")));
    }

    // Nothing in the markup makes the renderer read a file: whatever the prefix, the entity
    // spelling or the blanks, the reference is gone from the markup drawn, and the red the
    // local files would paint never shows.
    void svgReadsNothingOutsideTheMarkup_data()
    {
        QTest::addColumn<QString>("markup"); // %1: a folder holding red.png, red.css and red.svg
        const QString svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "width=\"20\" height=\"20\">%1</svg>";
        // The style rows need something to colour. This square stays green unless a style from
        // outside is applied, which would turn it red.
        const QString green = "<rect width=\"20\" height=\"20\" fill=\"#00ff00\"/>";
        // QString::arg does not look again at the text it inserts, so the %1 inside a row's
        // content survives this call and is left for the folder that the test fills in later.
        const auto row = [&](const char* name, const QString& inside) { QTest::newRow(name) << svg.arg(inside); };
        row("image", "<image width=\"20\" height=\"20\" xlink:href=\"%1/red.png\"/>");
        // Added without the helper because the root element itself carries the prefix here.
        QTest::newRow("prefixed image")
            << "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" "
               "height=\"20\"><svg:image width=\"20\" height=\"20\" xlink:href=\"%1/red.png\"/></svg:svg>";
        row("image in the SVG namespace under a prefix",
            "<svg:image xmlns:svg=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" xlink:href=\"%1/red.png\"/>");
        row("link namespace under another prefix",
            "<image xmlns:l=\"http://www.w3.org/1999/xlink\" width=\"20\" height=\"20\" l:href=\"%1/red.png\"/>");
        row("href without a prefix", "<image width=\"20\" height=\"20\" href=\"%1/red.png\"/>");
        // &#47; is the slash written as a character reference. With the folder's own slash cut off
        // below, "/tmp/ab" gives "&#47;tmp/ab/red.png", which an XML reader turns back into
        // "/tmp/ab/red.png".
        row("entity-encoded path", "<image width=\"20\" height=\"20\" xlink:href=\"&#47;%1/red.png\"/>");
        row("blanks before the path", "<image width=\"20\" height=\"20\" xlink:href=\" \n\t%1/red.png\"/>");
        // The value starts like inline data but goes on with a path, so a test for the prefix
        // alone, in whatever case, is not enough to let it stay.
        row("upper-case DATA", "<image width=\"20\" height=\"20\" xlink:href=\"DATA:%1/red.png\"/>");
        row("image inside a group", "<g><g><image width=\"20\" height=\"20\" xlink:href=\"%1/red.png\"/></g></g>");
        row("external use", "<use xlink:href=\"%1/red.svg#r\"/>");
        row("feImage", "<filter id=\"f\"><feImage xlink:href=\"%1/red.png\"/></filter><rect width=\"20\" height=\"20\" filter=\"url(#f)\"/>");
        row("style import", "<style>@import url(%1/red.css);</style>" + green);
        row("style url", "<style>rect { fill: url(%1/red.svg#r) }</style>" + green);
        // The instruction stands before the root element, where the helper cannot place it.
        QTest::newRow("xml-stylesheet") << "<?xml-stylesheet type=\"text/css\" href=\"%1/red.css\"?>" + svg.arg(green);
        QTest::newRow("external entity") << "<!DOCTYPE svg [<!ENTITY x SYSTEM \"%1/red.css\">]>" + svg.arg("<text>&x;</text>");
    }
    void svgReadsNothingOutsideTheMarkup()
    {
        QFETCH(QString, markup);
        QTemporaryDir dir;
        // The files really exist and are really red. Without them a renderer that followed the
        // reference would find nothing, and the test would pass for the wrong reason.
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("red.png"))));
        QFile css(dir.filePath(QStringLiteral("red.css")));
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("rect { fill: #ff0000; }");
        // Closing writes out the buffered text, so the file is complete on disk before anything
        // could read it.
        css.close();
        QFile other(dir.filePath(QStringLiteral("red.svg")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"r\" width=\"20\" height=\"20\" fill=\"#ff0000\"/></svg>");
        other.close();
        // Drops the leading slash for the row that spells it as an entity, so the path does not
        // get two.
        const QString folder = dir.path().mid(markup.contains(QStringLiteral("&#47;%1")) ? 1 : 0);
        const QString filled = markup.arg(folder);
        // Sanitizing may refuse the markup as a whole, which is fine and leaves nothing to search.
        // Otherwise the folder is looked for without its leading slash, so that the entity
        // spelling is caught as well.
        if (const std::optional<QByteArray> safe = svgthumb::sanitize(filled))
            QVERIFY2(!safe->contains(dir.path().toUtf8().mid(1)), safe->constData());
        // Refused markup gives a null image of width 0, so the loops do not run and the row
        // passes: nothing drawn means nothing red drawn.
        const QImage drawn = svgthumb::pixmap(filled, QSize(20, 20)).toImage();
        for (int x = 0; x < drawn.width(); ++x)
            for (int y = 0; y < drawn.height(); ++y)
                QVERIFY(drawn.pixelColor(x, y) != QColor(Qt::red));
    }

    // What stays inside the markup is still drawn: an inline picture (red), a local reference,
    // a style sheet in CDATA, prefixed names.
    void svgCleanMarkupStillDraws()
    {
        // Three cells of 10 by 10 side by side: from x = 0 the referenced square, coloured green
        // by the style sheet; from x = 10 the inline red picture; from x = 20 the text. Each
        // element carries the prefix, so sanitizing has to go by namespace and not by the bare
        // names.
        const QString markup =
            "<?xml version=\"1.0\"?><!-- a question picture -->"
            "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"30\" height=\"10\">"
            "<s:style><![CDATA[ .g { fill: #00ff00 } ]]></s:style>"
            "<s:defs><s:rect id=\"cell\" class=\"g\" width=\"10\" height=\"10\"/></s:defs>"
            "<s:use xlink:href=\"#cell\"/>"
            "<s:image x=\"10\" width=\"10\" height=\"10\" xlink:href=\"data:image/png;base64," + QString::fromLatin1(png().toBase64()) + "\"/>"
            "<s:text x=\"20\" y=\"9\">a &lt; b</s:text></s:svg>";
        const std::optional<QByteArray> safe = svgthumb::sanitize(markup);
        QVERIFY(safe);
        QVERIFY(safe->contains("xlink:href=\"#cell\""));
        // The escaped sign must come out escaped again; a bare "<" in the text would make the
        // markup unreadable as XML.
        QVERIFY(safe->contains("a &lt; b"));
        // Drawn at its own size, so one unit of the markup is one pixel, and x = 5 and x = 15 are
        // the middles of the first two cells.
        const QImage drawn = svgthumb::pixmap(markup, QSize(30, 10)).toImage();
        QCOMPARE(drawn.pixelColor(5, 5), QColor(0, 255, 0));
        QCOMPARE(drawn.pixelColor(15, 5), QColor(Qt::red));
    }

    // A formula inside a line of text takes its width and is drawn, by the view and by the
    // painter call of table cells.
    void formulasAreDrawn()
    {
        const QString text = QStringLiteral("Solve $x^2 = 4$");
        // Tells whether any pixel from column fromX to the right edge is darker than middle grey.
        // On a white ground that means ink, and faint smoothing at the edges of letters does not
        // count.
        const auto dark = [](const QImage& image, int fromX) {
            for (int x = fromX; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y).lightness() < 128)
                        return true;
            return false;
        };
        auto doc = mathmarkdown::buildDocument(text, MathMarkdownStyle());
        // The column where the formula begins: the width of the words before it plus 2 pixels of
        // room, so ink from "Solve" cannot be taken for the formula's.
        const int textEnd = QFontMetrics(doc->defaultFont()).horizontalAdvance(QStringLiteral("Solve ")) + 2;
        // The line is wider than its words by more than 10 pixels, so the formula takes part in
        // the layout and does not merely have an object in the text.
        QVERIFY(doc->idealWidth() > textEnd + 10);

        MathMarkdownView view;
        view.setMarkdown(text);
        // The view gets the height its text needs at this width; with a smaller one the formula
        // could be cut off in the picture.
        view.resize(300, view.heightForWidth(300));
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // render() paints the view into the image without a window having to be shown.
        view.render(&image);
        QVERIFY(dark(image, textEnd));

        // The painter call is checked on an image of its own, so ink from the view cannot count
        // for it.
        QImage cell(300, 40, QImage::Format_ARGB32);
        cell.fill(Qt::white);
        QPainter p(&cell);
        mathmarkdown::paint(&p, QRect(0, 0, 300, 40), text, MathMarkdownStyle());
        p.end();
        QVERIFY(dark(cell, textEnd));
    }
};

} // namespace tst_mathmarkdown

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// meta-object code is included below, after the definition it needs to see.
BRACKENLOFT_TEST_MAIN(tst_mathmarkdown, TestMathMarkdown)
#include "tst_mathmarkdown.moc"
