// Theme scheme, embedded resources, style sheet and the icon function.

#include "support/TestMain.h"
#include "ui/Icons.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QtTest>

namespace tst_theme_icons {

using namespace brackenloft;

namespace {

// The generated design scheme lives beside the repository; the embedded spot checks below
// run wherever it is missing.
QString designSchemePath()
{
    // An unset variable and one set to the empty string both read as empty here, so both take the
    // path derived from the checkout.
    const QByteArray dir = qgetenv("BRACKENLOFT_DESIGN_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir) + QStringLiteral("/material-scheme-light.json");
    // <checkout>/tests/ui/this file -> <checkout>/../shared/design
    const QDir checkout = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../.."));
    // Cleaning works on the text alone and collapses the ".." parts without asking the disk. The
    // result may name a file that does not exist; schemeMatchesDesignFile finds that out when it
    // opens it.
    return QDir::cleanPath(checkout.filePath(QStringLiteral("../shared/design/material-scheme-light.json")));
}

// Compares channel by channel and ignores alpha, so a caller that cares about opacity has to test
// it separately. With a tolerance of 3, a red of 0x43 accepts 0x40 to 0x46.
bool sameRgb(QRgb a, const QColor& b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// A pixmap without ink leaves both counts at 0 and the rectangle null. Foreign pixels are counted
// among the solid ones too, so foreign never exceeds solid.
struct InkStats
{
    int solid = 0;     // nearly opaque pixels
    int foreign = 0;   // nearly opaque pixels of another colour
    QRect bounds;      // pixels with any ink
};

// Works in device pixels: at a pixel ratio of 2 a 48 px icon yields bounds within a 96 px square.
// Callers therefore compare the bounds with pixmap.size(), not with the size they asked for.
InkStats inkStats(const QPixmap& pixmap, const QColor& color)
{
    // This format holds colours that are not multiplied by alpha, so the channels can be compared
    // directly with the requested colour.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    InkStats stats;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Uniting a null rectangle with another gives the other one, so the first inked pixel
            // starts the bounds without a special case. Even the faintest antialiased rim counts
            // here.
            if (qAlpha(pixel) > 0)
                stats.bounds |= QRect(x, y, 1, 1);
            // Rim pixels with partial alpha are left out of the colour check, since their channels
            // lose precision when the alpha is divided out. The tolerance of 3 absorbs what
            // rounding remains.
            if (qAlpha(pixel) >= 250) {
                ++stats.solid;
                if (!sameRgb(pixel, color, 3))
                    ++stats.foreign;
            }
        }
    }
    return stats;
}

// A page's own look, joined to the application sheet.
const theme::PageLooks kTestLooks([] { return QStringLiteral("#ThemeTestTile { background: #123456; }"); });

// Grabbing renders the widget even if it was never shown, which lets most cases skip opening a
// window. The point indexes the image, so it equals a widget coordinate only at a pixel ratio of
// 1.
QRgb pixelAt(QWidget& widget, QPoint point)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(point);
}

} // namespace

// Qt Test runs initTestCase first, then the other private slots in the order declared, calling
// each "_data" slot before its partner. The fonts loaded in initTestCase are shared by the whole
// run, while the cases that need the application sheet call applyTheme themselves.
class TstThemeIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void schemeMatchesDesignFile();
    void schemeSpotChecks_data();
    void schemeSpotChecks();
    void embeddedResources();
    void applyThemeSetsStyleFontAndPalette();
    void buttonVariants_data();
    void buttonVariants();
    void namedLooks_data();
    void namedLooks();
    void pageLooksJoinTheSheet();
    void textLookOutlastsThePolish();

    void namesResolve_data();
    void namesResolve();
    void everyListedNameResolves();
    void pixmapIsGlyphInRequestedColour_data();
    void pixmapIsGlyphInRequestedColour();
    void distinctNamesDrawDistinctGlyphs();
    void glyphIsCentredInItsSquare();
    void iconScalesAndGreysWhenDisabled();
    void unknownNameFallsBackWithOneWarning();
};

void TstThemeIcons::initTestCase()
{
    // Set up before the loading starts, so that a font or resource that only warns still fails
    // here. A failure in initTestCase stops Qt Test from running the cases, which would otherwise
    // report misleading glyph and font errors.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("could not load|did not load|no QGuiApplication")));
    theme::initResources();
    theme::initResources();  // idempotent
}

// Equal counts plus a comparison of every role in the file prove both directions: no role is
// missing from the theme and none exists there that the file lacks.
void TstThemeIcons::schemeMatchesDesignFile()
{
    QFile file(designSchemePath());
    // A checkout without the design file is a normal setup, so the case is skipped and not failed.
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("design scheme file not available here; spot checks cover the scheme");
    // Malformed JSON or a missing "roles" key does not raise; each step of the chain then yields
    // an empty object, which the next check catches.
    const QJsonObject roles = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("roles")).toObject();
    QVERIFY(!roles.isEmpty());
    QCOMPARE(theme::schemeRoleNames().size(), roles.size());
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        // A value that is not a string becomes an empty string and so an invalid colour, which the
        // following check reports under the role's key.
        const QColor expected(it.value().toString());
        QVERIFY2(expected.isValid(), qPrintable(it.key()));
        // The names are compared in the form with alpha, so a difference in opacity fails too and
        // the failure message shows readable hex values.
        QCOMPARE(theme::schemeRole(it.key()).name(QColor::HexArgb), expected.name(QColor::HexArgb));
    }
}

void TstThemeIcons::schemeSpotChecks_data()
{
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<QRgb>("expected");
    const theme::ColorScheme& s = theme::scheme();
    QTest::newRow("primary") << s.primary << QRgb(0xFF435E91);
    QTest::newRow("onPrimary") << s.onPrimary << QRgb(0xFFFFFFFF);
    QTest::newRow("secondaryContainer") << s.secondaryContainer << QRgb(0xFFDBE2F9);
    QTest::newRow("error") << s.error << QRgb(0xFFBA1A1A);
    QTest::newRow("onSurfaceVariant") << s.onSurfaceVariant << QRgb(0xFF44474F);
    QTest::newRow("surfaceContainerHighest") << s.surfaceContainerHighest << QRgb(0xFFE2E2E9);
    QTest::newRow("role by name") << theme::schemeRole(QStringLiteral("outlineVariant")) << QRgb(0xFFC4C6D0);
    QTest::newRow("seed") << theme::seed << QRgb(0xFF0B1E3D);
    QTest::newRow("admin background") << theme::adminBackground << QRgb(0xFFF5F6FA);
    // Half of 255 is 127.5, which rounds up to 128, the 0x80 in the top byte.
    QTest::newRow("half alpha") << theme::withAlpha(theme::indigo, 0.5) << QRgb(0x803F51B5);
    // An opacity above 1 is held at 1, so 3.0 gives a top byte of 0xFF and does not wrap around.
    QTest::newRow("alpha clamped") << theme::withAlpha(theme::teal, 3.0) << QRgb(0xFF009688);
}

void TstThemeIcons::schemeSpotChecks()
{
    QFETCH(QColor, actual);
    QFETCH(QRgb, expected);
    // QColor keeps 16 bits per channel, and an alpha set from a fraction can differ from the 8-bit
    // one in the low bits. Reducing to rgba() first compares only the 8 bits that matter.
    QCOMPARE(actual.rgba(), expected);
    // An unknown role gives an invalid colour, so callers can detect a misspelt name. The check
    // does not depend on the row and simply repeats with each.
    QVERIFY(!theme::schemeRole(QStringLiteral("noSuchRole")).isValid());
}

void TstThemeIcons::embeddedResources()
{
    for (const char* path : {theme::kMaterialIconsFontPath, theme::kNotoSansRegularFontPath,
                             theme::kNotoSansBoldFontPath}) {
        QFile file(QString::fromLatin1(path));
        QVERIFY2(file.open(QIODevice::ReadOnly), path);
        // A resource can open and still be empty or a stub, so its size is checked as well.
        QVERIFY2(file.size() > 500, path);
    }
    // The style sheet's drop-down arrow needs the SVG image plugin at run time.
    QVERIFY(!QPixmap(QStringLiteral(":/assets/icons/arrow_drop_down.svg")).isNull());

    const QStringList families = QFontDatabase::families();
    QVERIFY(families.contains(QStringLiteral("Material Icons")));
    QVERIFY(families.contains(QStringLiteral("Noto Sans")));
    QCOMPARE(theme::iconFontFamily(), QStringLiteral("Material Icons"));
    // QFontInfo reports the font Qt really matched, whereas QFont::family() only repeats the
    // request. A silent substitution would show up here.
    QCOMPARE(QFontInfo(iconFont(24)).family(), QStringLiteral("Material Icons"));

    const QPixmap logo = theme::appLogo(64);
    // The logo may carry more device pixels than asked for, so the size is compared after division
    // by the pixel ratio.
    QCOMPARE(logo.deviceIndependentSize().toSize(), QSize(64, 64));
    const QImage image = logo.toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);  // outside the shield
    // The probe sits in the middle and a fifth of the way down, (32, 12) for a 64 px image.
    // Together with the empty corner it shows that the shape was drawn and that its surroundings
    // stayed transparent.
    QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 5)) > 200);
}

void TstThemeIcons::applyThemeSetsStyleFontAndPalette()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QVERIFY(app);
    theme::applyTheme(*app);
    // The style sheet wraps the style in a proxy; the base style shows once the sheet is off.
    const QString sheet = app->styleSheet();
    // Must be followed by the restoring call below, because the sheet belongs to the application
    // and the later checks read it again.
    app->setStyleSheet(QString());
    QCOMPARE(app->style()->name(), QStringLiteral("fusion"));
    app->setStyleSheet(sheet);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Sans"));
    QCOMPARE(QApplication::font().pointSize(), 10);
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans"));
    const QPalette palette = QApplication::palette();
    QCOMPARE(palette.color(QPalette::Window), theme::scheme().surface);
    QCOMPARE(palette.color(QPalette::Text), theme::scheme().onSurface);
    QCOMPARE(palette.color(QPalette::Highlight), theme::scheme().primary);
    QCOMPARE(palette.color(QPalette::HighlightedText), theme::scheme().onPrimary);
    QVERIFY(!app->styleSheet().isEmpty());
    // In a sheet filled in through markers such as "%1", a leftover percent sign means a marker
    // without a value. The check is blunt: a percent sign that is meant to be there would fail it
    // too.
    QVERIFY(!app->styleSheet().contains(QLatin1Char('%')));
    QVERIFY(!app->windowIcon().isNull());
}

void TstThemeIcons::buttonVariants_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("busy");
    // A transparent colour in this column means that no fill may be painted at all; any other must
    // come out fully opaque.
    QTest::addColumn<QColor>("fill");
    const theme::ColorScheme& s = theme::scheme();
    // An empty variant leaves the property unset, which is how the default look is reached.
    QTest::newRow("filled") << QString() << true << false << s.primary;
    QTest::newRow("danger") << QStringLiteral("danger") << true << false << theme::danger;
    QTest::newRow("text") << QStringLiteral("text") << true << false << QColor(Qt::transparent);
    QTest::newRow("outlined") << QStringLiteral("outlined") << true << false << QColor(Qt::transparent);
    // The expected fill is computed from the scheme with the theme's own blend, so this row
    // follows a change of the surface colours.
    QTest::newRow("filled disabled") << QString() << false << false << theme::blend(s.surface, s.onSurface, 0.12);
    QTest::newRow("banner") << QStringLiteral("banner") << true << false << QColor(Qt::white);
    QTest::newRow("welcome primary") << QStringLiteral("welcome-primary") << true << false << theme::violetAccent;
    // A busy button is disabled but keeps its own fill under the spinner.
    QTest::newRow("filled busy") << QString() << false << true << s.primary;
    QTest::newRow("danger busy") << QStringLiteral("danger") << false << true << theme::danger;
    QTest::newRow("text busy") << QStringLiteral("text") << false << true << QColor(Qt::transparent);
}

void TstThemeIcons::buttonVariants()
{
    QFETCH(QString, variant);
    QFETCH(bool, enabled);
    QFETCH(bool, busy);
    QFETCH(QColor, fill);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    theme::applyTheme(*app);

    QPushButton button(QStringLiteral("Save"));
    // The property is set before the first polish, so the style sheet sees it without further
    // help. The busy flag below arrives later and needs more.
    if (!variant.isEmpty())
        button.setProperty("variant", variant);
    button.setEnabled(enabled);
    if (busy) {
        button.ensurePolished(); // the property arrives on a polished button, as a busy one's does
        // Qt does not match property selectors again by itself when a dynamic property changes on
        // a polished widget. A plain setProperty would leave the old fill, so the theme's helper
        // is what is under test here.
        theme::setStyleProperty(&button, "busy", true);
    }
    button.resize(160, 40);
    // The probe row scales with the image: at 160 by 40 it is pixel (80, 4), at a pixel ratio of 2
    // it is (160, 8), the same spot on the button.
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A point inside the rounded shape but clear of the label.
    const QRgb pixel = image.pixel(image.width() / 2, 4 * image.height() / 40);
    // The colour of a fully transparent pixel means nothing, so that case tests alpha alone. A
    // filled variant needs full opacity too, or a half-transparent fill of the right colour would
    // pass.
    const bool matches = fill.alpha() == 0 ? qAlpha(pixel) == 0 : qAlpha(pixel) == 255 && sameRgb(pixel, fill, 2);
    QVERIFY2(matches, qPrintable(QStringLiteral("got %1, want %2")
                                     .arg(QColor::fromRgba(pixel).name(QColor::HexArgb), fill.name(QColor::HexArgb))));
}

void TstThemeIcons::namedLooks_data()
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<bool>("afterShow");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("edge"); // the left edge half-way down; invalid: the fill
    QTest::newRow("card") << "card" << false << QColor(Qt::white) << theme::cool::grey200;
    QTest::newRow("inset") << "inset" << false << theme::cool::grey50 << theme::cool::grey200;
    // The invalid edge makes namedLooks expect the fill at the edge as well, that is, a look
    // without a border.
    QTest::newRow("canvas") << "canvas" << false << theme::adminBackground << QColor();
    // The fill is invalid because a gradient has no single colour to expect in the middle; only
    // the corner where it starts is probed.
    QTest::newRow("navy") << "navy" << false << QColor() << theme::navyDeep;
    // A look given to a shown widget takes over at once.
    QTest::newRow("dark dialog, shown") << "dialog-dark" << true << theme::violetDeep << QColor();
    QTest::newRow("card, shown") << "card" << true << QColor(Qt::white) << theme::cool::grey200;
}

void TstThemeIcons::namedLooks()
{
    QFETCH(QString, look);
    QFETCH(bool, afterShow);
    QFETCH(QColor, fill);
    QFETCH(QColor, edge);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    theme::applyTheme(*app);
    QWidget host;
    host.resize(200, 120);
    auto* box = new QWidget(&host);
    // The box covers its host completely, so pixels grabbed from the host are the pixels of the
    // box.
    box->setGeometry(0, 0, 200, 120);
    if (afterShow) {
        // Showing the host first gets the box polished without a look, so the rows with afterShow
        // prove that setLook restyles a widget already on screen.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }
    // The Latin-1 bytes live only until the end of this statement, so the pointer passed is valid
    // just for the duration of the call.
    theme::setLook(box, look.toLatin1().constData());
    if (fill.isValid())
        QVERIFY2(sameRgb(pixelAt(host, {100, 60}), fill, 1), qPrintable(QColor::fromRgba(pixelAt(host, {100, 60})).name()));
    // The gradient starts in the top left corner: its first colour at the left edge.
    const QColor expectedEdge = edge.isValid() ? edge : fill;
    // A border is probed half-way down the left edge, at y 60 of 120, away from any rounded
    // corners.
    const QPoint edgePoint = look == QLatin1String("navy") ? QPoint(0, 0) : QPoint(0, 60);
    QVERIFY2(sameRgb(pixelAt(host, edgePoint), expectedEdge, 2), qPrintable(QColor::fromRgba(pixelAt(host, edgePoint)).name()));
}

void TstThemeIcons::pageLooksJoinTheSheet()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    theme::applyTheme(*app);
    // kTestLooks is a namespace-scope object, built before main runs. Its rule is therefore
    // already registered whichever case applies the theme first.
    QVERIFY(app->styleSheet().contains(QStringLiteral("#ThemeTestTile { background: #123456; }")));
    QWidget tile;
    tile.setObjectName(QStringLiteral("ThemeTestTile"));
    // Lets the widget paint the background that the sheet gives it; the pixel check below depends
    // on that.
    tile.setAttribute(Qt::WA_StyledBackground, true);
    tile.resize(40, 40);
    // A flat opaque fill involves no blending, so the colour has to match exactly.
    QVERIFY(sameRgb(pixelAt(tile, {20, 20}), QColor(0x12, 0x34, 0x56), 0));
    // Equal specificities fall back to the order of the rules, which Qt counts in a byte:
    // beyond 256 rules a later rule would also beat a more specific earlier one.
    QVERIFY2(app->styleSheet().count(QLatin1Char('{')) < 256, "the application sheet has too many rules");
}

void TstThemeIcons::textLookOutlastsThePolish()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    theme::applyTheme(*app);
    QWidget host;
    auto* label = new QLabel(QStringLiteral("Select your portal"), &host);
    // The values are, in order, colour, pixel size, weight, letter spacing and italic, as the
    // checks below read them back.
    const theme::TextLook look{theme::argb(0xFF123456), 13, 700, 1.5, true};
    // Set before the label is shown. Showing polishes it against the application sheet, which
    // could replace its font and palette, so every check waits until the window is exposed.
    theme::setTextLook(label, look);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(label->palette().color(QPalette::WindowText), look.color);
    QCOMPARE(label->font().pixelSize(), 13);
    QCOMPARE(label->font().weight(), QFont::Bold);
    QCOMPARE(label->font().letterSpacing(), 1.5);
    QVERIFY(label->font().italic());
    QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("Noto Sans"));
    // A colour-only look keeps the inherited font.
    auto* plain = new QLabel(QStringLiteral("x"), &host);
    theme::setTextLook(plain, {theme::slateInk});
    // A font sized in pixels reports a point size of -1, so equal point sizes show that the look
    // left the inherited size alone.
    QCOMPARE(plain->font().pointSize(), QApplication::font().pointSize());
    QCOMPARE(plain->palette().color(QPalette::Text), theme::slateInk);
}

void TstThemeIcons::namesResolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codepoint");
    // The rows cover the ways a name may vary: words for an outline, spoken descriptions, other
    // letter case, hyphens or spaces for underscores, and style suffixes.
    QTest::newRow("outline glyph exists") << "person outline" << 0xe7ff;
    QTest::newRow("outline via border") << "heart outline" << 0xe87e;
    QTest::newRow("outlined suffix") << "favorite_outlined" << 0xe87e;
    // Where the font has no outline form, the name resolves to the plain glyph and not to the
    // fallback.
    QTest::newRow("no outline glyph") << "shield outline" << 0xe9e0;
    QTest::newRow("alias outline") << "group of people outline" << 0xf233;
    QTest::newRow("graduation cap") << "Graduation-Cap Outline" << 0xe80c;
    QTest::newRow("school outline") << "school_outline" << 0xe80c;
    QTest::newRow("calculator") << "calculator outline" << 0xea5f;
    QTest::newRow("library") << "library outline" << 0xe54b;
    QTest::newRow("bed") << "bed outline" << 0xefdf;
    QTest::newRow("sparkles") << "sparkles" << 0xe65f;
    QTest::newRow("mind") << "head with a mind symbol" << 0xea4a;
    QTest::newRow("open book") << "open book" << 0xea19;
    QTest::newRow("pencil") << "pencil" << 0xe3c9;
    QTest::newRow("bin") << "BIN" << 0xe872;
    QTest::newRow("eye") << "eye" << 0xe8f4;
    QTest::newRow("network") << "crossed-out wireless signal" << 0xe648;
    QTest::newRow("timeout") << "timeout" << 0xe426;
    QTest::newRow("server") << "server rack" << 0xe875;
    QTest::newRow("raw name") << "expand_more" << 0xe5cf;
    // Outer blanks are dropped and runs of blanks count as one separator, so this reaches the same
    // glyph as chevron_left.
    QTest::newRow("spaced raw") << "  chevron   left " << 0xe5cb;
    QTest::newRow("rounded suffix") << "favorite_rounded" << 0xe87d;
}

void TstThemeIcons::namesResolve()
{
    QFETCH(QString, name);
    QFETCH(int, codepoint);
    // Checked first because iconGlyph also answers for unknown names, with the fallback glyph; the
    // code point alone would not tell a listed name from an unlisted one.
    QVERIFY(hasIcon(name));
    QCOMPARE(int(iconGlyph(name).unicode()), codepoint);
}

void TstThemeIcons::everyListedNameResolves()
{
    const QFont font = iconFont(24);
    const QFontMetrics metrics(font);
    const QStringList names = iconNames();
    // Without a lower bound an empty list would pass, since the loop below would then check
    // nothing.
    QVERIFY(names.size() > 300);
    for (const QString& name : names) {
        QVERIFY2(hasIcon(name), qPrintable(name));
        // A name can be listed with a code point the font lacks, and would then draw a replacement
        // box. Asking the metrics tests the font itself.
        QVERIFY2(metrics.inFont(iconGlyph(name)), qPrintable(name));
    }
}

void TstThemeIcons::pixmapIsGlyphInRequestedColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("size");
    QTest::newRow("shield outline") << "shield outline" << QColor(0x4D3771) << 48;
    QTest::newRow("quiz") << "quiz" << theme::indigo << 24;
    QTest::newRow("bar chart") << "bar chart" << theme::teal << 32;
    // An invalid colour asks for the default, which the test expects to be the scheme's onSurface.
    QTest::newRow("refresh default colour") << "refresh" << QColor() << 18;
}

void TstThemeIcons::pixmapIsGlyphInRequestedColour()
{
    QFETCH(QString, name);
    QFETCH(QColor, color);
    QFETCH(int, size);
    const QPixmap pixmap = iconPixmap(name, color, size);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(size, size));
    const InkStats stats = inkStats(pixmap, color.isValid() ? color : theme::scheme().onSurface);
    // At least a twentieth of the square has to be solid ink: more than 115 pixels at size 48,
    // more than 28 at size 24. That rejects an empty or barely visible drawing without fixing the
    // glyph's shape.
    QVERIFY2(stats.solid > size * size / 20, qPrintable(QString::number(stats.solid)));
    QCOMPARE(stats.foreign, 0);
}

void TstThemeIcons::distinctNamesDrawDistinctGlyphs()
{
    // A missing icon font would draw the same replacement box for every name.
    const QStringList names{QStringLiteral("check"), QStringLiteral("close"), QStringLiteral("add"),
                            QStringLiteral("search"), QStringLiteral("person")};
    QList<QImage> images;
    for (const QString& name : names)
        images << iconPixmap(name, Qt::black, 32).toImage();
    // Starting the inner loop one past the outer compares each pair once, ten comparisons for five
    // names.
    for (qsizetype i = 0; i < images.size(); ++i) {
        for (qsizetype j = i + 1; j < images.size(); ++j)
            QVERIFY2(images[i] != images[j], qPrintable(names[i] + QLatin1String(" vs ") + names[j]));
    }
}

void TstThemeIcons::glyphIsCentredInItsSquare()
{
    // check_box_outline_blank is a square 3/24 inside each edge of its frame.
    const QPixmap pixmap = iconPixmap(QStringLiteral("check_box_outline_blank"), Qt::black, 48);
    // For a 48 px square the ink should run from pixel 6 to 41. QRect::right() is the last pixel
    // inside, so the right margin is 48 - 1 - 41 = 6, equal to the left one, and the width is 48 *
    // 18 / 24 = 36.
    const QRect ink = inkStats(pixmap, Qt::black).bounds;
    const QSize side = pixmap.size();
    QVERIFY2(std::abs(ink.left() - (side.width() - 1 - ink.right())) <= 1, qPrintable(QString::number(ink.left())));
    QVERIFY2(std::abs(ink.top() - (side.height() - 1 - ink.bottom())) <= 1, qPrintable(QString::number(ink.top())));
    QVERIFY(std::abs(ink.width() - side.width() * 18 / 24) <= 2);
}

void TstThemeIcons::iconScalesAndGreysWhenDisabled()
{
    const QColor red(0xD32F2F);
    const QIcon ic = icon(QStringLiteral("delete"), red);
    QVERIFY(!ic.isNull());

    // Both sizes come from the same QIcon. A glyph drawn in a wrong colour or lost at either size
    // would show in the ink counts.
    for (int size : {16, 64}) {
        const QPixmap normal = ic.pixmap(size, size);
        QCOMPARE(normal.size(), QSize(size, size));
        const InkStats stats = inkStats(normal, red);
        QVERIFY(stats.solid > 0);
        QCOMPARE(stats.foreign, 0);
    }

    const QImage disabled = ic.pixmap(32, 32, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    int greyInk = 0;
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb pixel = disabled.pixel(x, y);
            // Faint rim pixels are passed over because their colour is too imprecise to judge as
            // grey.
            if (qAlpha(pixel) < 60)
                continue;
            // In the red used here the red and blue channels lie 211 - 47 = 164 apart, so a limit
            // of 12 catches even a partly kept colour while allowing a slightly tinted grey.
            QVERIFY2(std::abs(qRed(pixel) - qBlue(pixel)) < 12, "disabled icon keeps its colour");
            ++greyInk;
        }
    }
    // Guards against the loop passing only because it skipped every pixel, as a blank disabled
    // icon would make it do.
    QVERIFY(greyInk > 32);
}

void TstThemeIcons::unknownNameFallsBackWithOneWarning()
{
    const QString name = QStringLiteral("no such icon here");
    // An ignored message is consumed by one warning, and the test fails if that warning never
    // comes. Any further match falls through to failOnWarning on the next line, so the pair
    // demands exactly one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unknown icon name \"no such icon here\"")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unknown icon name")));
    QVERIFY(!hasIcon(name));
    QCOMPARE(iconGlyph(name), fallbackIconGlyph());
    // Case, hyphens and underscores are evened out before the name is remembered as reported,
    // which is why this spelling must stay silent.
    QCOMPARE(iconGlyph(QStringLiteral("No-Such_Icon here")), fallbackIconGlyph());  // same name, no second line
    QCOMPARE(fallbackIconGlyph(), iconGlyph(QStringLiteral("help_outline")));

    // Drawing the unknown name must yield the fallback in the requested colour, again without
    // another warning.
    const QPixmap pixmap = iconPixmap(name, Qt::blue, 24);
    QVERIFY(inkStats(pixmap, Qt::blue).solid > 0);
    // The empty name has not been reported yet, so it is due one warning of its own and needs its
    // own expectation.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unknown icon name \"\"")));
    QVERIFY(!icon(QString()).isNull());  // empty names are unknown names too
}

} // namespace tst_theme_icons

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code has to be
// included after it, as the next line does.
BRACKENLOFT_TEST_MAIN(tst_theme_icons, TstThemeIcons)
#include "tst_theme_icons.moc"
