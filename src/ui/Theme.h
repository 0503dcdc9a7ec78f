#pragma once

// Application theme: the Material 3 light colour scheme seeded from the product navy,
// the palette, font and style sheet built from it, the embedded fonts, the logo and the
// named product colours that screens use again and again.

#include "core/documents/DocumentFonts.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>

class QApplication;
class QFont;
class QPalette;
class QVariant;
class QWidget;

namespace brackenloft::theme {

// Builds a colour from a 0xAARRGGBB literal at compile time.
constexpr QColor argb(std::uint32_t value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF),
                  int((value >> 24) & 0xFF));
}

// White at `opacity` (0 to 1) with the alpha a style sheet's rgba() gives it (truncated to
// 8 bits): the texts and marks on dark panels.
constexpr QColor whiteAt(double opacity)
{
    return QColor(255, 255, 255, int(opacity * 255.));
}

// Every role of the Material 3 colour scheme.
struct ColorScheme
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, inverseOnSurface, inversePrimary, surfaceTint;
    QColor surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
};

// The light scheme generated from the seed colour `seed` (tonal spot, standard contrast).
const ColorScheme& scheme();

// A role of the scheme by its Material name ("primary", "onSurfaceVariant", ...);
// an invalid colour for an unknown name.
QColor schemeRole(const QString& roleName);

// Names of all roles of the scheme, in declaration order.
QStringList schemeRoleNames();

// Named product colours.
inline constexpr QColor seed = argb(0xFF0B1E3D);             // dark navy, the theme's seed
inline constexpr QColor navyDeep = argb(0xFF001529);         // darkest navy of gradients
inline constexpr QColor adminBackground = argb(0xFFF5F6FA);  // administrator content area
inline constexpr QColor success = argb(0xFF4CAF50);          // Material green 500
inline constexpr QColor successDark = argb(0xFF2E7D32);      // green 800, success snack bars
inline constexpr QColor danger = argb(0xFFD32F2F);           // red 700, errors and deletions
inline constexpr QColor indigo = argb(0xFF3F51B5);
inline constexpr QColor teal = argb(0xFF009688);
inline constexpr QColor lightBlueAccent = argb(0xFF40C4FF);  // accent bars on the navy panels

// The cool grey scale of the dashboards' cards: hairlines, wells and their texts.
namespace cool {
inline constexpr QColor grey50 = argb(0xFFF9FAFB);   // wells
inline constexpr QColor grey100 = argb(0xFFF3F4F6);
inline constexpr QColor grey200 = argb(0xFFE5E7EB);  // hairlines of cards and chips
inline constexpr QColor grey400 = argb(0xFF9CA3AF);  // hints, empty lists
inline constexpr QColor grey500 = argb(0xFF6B7280);  // muted texts
inline constexpr QColor grey600 = argb(0xFF4B5563);  // body texts
inline constexpr QColor grey700 = argb(0xFF374151);  // labels
inline constexpr QColor grey800 = argb(0xFF1F2937);  // titles painted on cards
inline constexpr QColor grey900 = argb(0xFF111827);  // headings and figures
} // namespace cool

inline constexpr QColor slateInk = argb(0xFF1E293B);       // titles of the frame, header and overlays
inline constexpr QColor violetDeep = argb(0xFF2D1854);     // top of the sidebars, the logout card
inline constexpr QColor violetGround = argb(0xFF1E1033);   // the welcome card's ground
inline constexpr QColor violetAccent = argb(0xFFBB86FC);   // the welcome card's accent

// Material 2 palette (shade 500 unless named) for the colour names screens use.
namespace material {
inline constexpr QColor red = argb(0xFFF44336);
inline constexpr QColor pink = argb(0xFFE91E63);
inline constexpr QColor purple = argb(0xFF9C27B0);
inline constexpr QColor deepPurple = argb(0xFF673AB7);
inline constexpr QColor indigo = argb(0xFF3F51B5);
inline constexpr QColor blue = argb(0xFF2196F3);
inline constexpr QColor lightBlue = argb(0xFF03A9F4);
inline constexpr QColor cyan = argb(0xFF00BCD4);
inline constexpr QColor teal = argb(0xFF009688);
inline constexpr QColor green = argb(0xFF4CAF50);
inline constexpr QColor lightGreen = argb(0xFF8BC34A);
inline constexpr QColor amber = argb(0xFFFFC107);
inline constexpr QColor orange = argb(0xFFFF9800);
inline constexpr QColor deepOrange = argb(0xFFFF5722);
inline constexpr QColor brown = argb(0xFF795548);
inline constexpr QColor grey = argb(0xFF9E9E9E);
inline constexpr QColor blueGrey = argb(0xFF607D8B);
inline constexpr QColor red800 = argb(0xFFC62828);
inline constexpr QColor indigo700 = argb(0xFF303F9F);
inline constexpr QColor orange800 = argb(0xFFEF6C00);
inline constexpr QColor green700 = argb(0xFF388E3C);
inline constexpr QColor amber800 = argb(0xFFFF8F00);
inline constexpr QColor teal700 = argb(0xFF00796B);
inline constexpr QColor grey50 = argb(0xFFFAFAFA);
inline constexpr QColor grey100 = argb(0xFFF5F5F5);
inline constexpr QColor grey200 = argb(0xFFEEEEEE);
inline constexpr QColor grey300 = argb(0xFFE0E0E0);
inline constexpr QColor grey400 = argb(0xFFBDBDBD);
inline constexpr QColor grey600 = argb(0xFF757575);
inline constexpr QColor grey700 = argb(0xFF616161);
inline constexpr QColor grey800 = argb(0xFF424242);
inline constexpr QColor grey900 = argb(0xFF212121);
} // namespace material

// Theme change animation length; kept for parity with the design, widgets switch at once.
inline constexpr int kThemeAnimationMs = 200;

// Resource paths of the embedded files.
inline constexpr char kMaterialIconsFontPath[] = ":/fonts/MaterialIcons-Regular.ttf";
// The text fonts are the core library's (core/documents/DocumentFonts.h).
inline constexpr const char* kNotoSansRegularFontPath = documents::kNotoSansRegularFontPath;
inline constexpr const char* kNotoSansBoldFontPath = documents::kNotoSansBoldFontPath;

// `color` with its alpha set to `opacity` (0 to 1, clamped).
QColor withAlpha(const QColor& color, double opacity);
// A colour as a style-sheet value with its alpha: "rgba(r,g,b,a)".
QString cssRgba(const QColor& color);
// base at a pixel size and weight.
QFont pixelFont(const QFont& base, int pixels, int weight);

// `overlay` laid at `opacity` over the opaque `base`: the flat colour of a state layer.
QColor blend(const QColor& base, const QColor& overlay, double opacity);

// Registers the embedded resources and fonts (the regular, bold and italic text fonts and the
// icon font) with Qt. Needs a QGuiApplication; safe to call any number of times (only the first
// successful call does work). applyTheme registers what the first screen needs (the regular
// and bold text fonts); the portals call this when they are attached.
void initResources();

// Family name of the embedded icon font ("Material Icons"); registers it first.
QString iconFontFamily();

// The application font: Noto Sans (falling back to DejaVu Sans), 10 pt.
QFont appFont();

// The palette built from the scheme (Window = surface, Base = surfaceContainerLowest,
// Highlight = primary, ToolTipBase = inverseSurface, ...; disabled texts at 38 %).
QPalette palette();

// The one application style sheet: its colours taken from the theme, followed by the rules
// pages add with PageLooks. Built once, and again after pages loaded later added rules.
QString styleSheet();

// Sets the application sheet again when pages loaded after applyTheme (the portals module)
// added rules with PageLooks; nothing when the theme is not applied or nothing was added.
void applyAddedPageLooks();

// Sets the Fusion style, the scheme's palette, the application font, the style sheet and
// the window icon (drawn when the platform first asks for it). The looks the sheet knows by
// name are listed in CONTRIBUTING.md (style section):
//  - push buttons: the dynamic property `variant` ("text", "outlined", "danger", "banner",
//    "field", "welcome", "welcome-primary"); text buttons also take `tone` ("inverse" on a
//    snack bar, "on-dark" on a dark card); `busy` set to true keeps the fill while disabled;
//  - containers: the dynamic property `look`, set with setLook;
//  - input fields with the dynamic property `error` set to true get an error-coloured outline.
// Set a property before the widget is shown, or re-polish the widget after a change.
void applyTheme(QApplication& app);

// ---- Looks by name ----------------------------------------------------------------------

// Gives `widget` the named look of the application style sheet (the dynamic property
// `look`): "card", "card-large", "chip", "inset", "outlined", "badge", "raised", "dialog",
// "dialog-dark", "canvas", "navy", "welcome-badge", "welcome-pill", "register" for a
// register's table, and "transparent" for a scroll area whose viewport and content show what
// lies below. A plain QWidget also gets Qt::WA_StyledBackground; a shown widget is re-polished.
void setLook(QWidget* widget, const char* look);

// Sets a dynamic property the application sheet matches (`variant`, `tone`, `busy`, ...) and
// re-polishes the widget when it has been polished already, so that the look follows.
void setStyleProperty(QWidget* widget, const char* name, const QVariant& value);

// A text's colour, pixel size, CSS weight (400 normal, 600 semi-bold, 700 bold, 800 extra
// bold), letter spacing in pixels and slant. An invalid colour keeps the inherited colour,
// a size or weight of 0 the inherited size or weight.
struct TextLook
{
    QColor color;
    int pixelSize = 0;
    int weight = 0;
    qreal letterSpacing = 0;
    bool italic = false;

    constexpr TextLook italicised() const
    {
        TextLook look = *this;
        look.italic = true;
        return look;
    }
    constexpr TextLook withColor(const QColor& other) const
    {
        TextLook look = *this;
        look.color = other;
        return look;
    }
    constexpr TextLook withSize(int pixels, int cssWeight) const
    {
        TextLook look = *this;
        look.pixelSize = pixels;
        look.weight = cssWeight;
        return look;
    }
};

// Sets the text look through the widget's palette (window text, text, button text) and font:
// no style sheet of its own to parse. Labels and custom painted texts use it.
void setTextLook(QWidget* widget, const TextLook& look);
// The font of a text look over base (what the look leaves open stays base's): for texts a
// delegate or a paint event draws without a widget of their own.
QFont lookFont(QFont base, const TextLook& look);

// The text looks that recur. Pages name their own looks beside them, as TextLook constants.
namespace text {
// The dashboards' cards.
inline constexpr TextLook sectionHeading{cool::grey900, 18, 700};  // above a group of cards
inline constexpr TextLook cardHeading{cool::grey900, 16, 700};     // a card's title
inline constexpr TextLook itemHeading{cool::grey900, 14, 700};     // an entry inside a card
inline constexpr TextLook body{cool::grey600, 13};                 // a card's paragraph
inline constexpr TextLook muted{cool::grey500, 12};                // an entry's description
inline constexpr TextLook label{cool::grey700, 12};                // a small label
inline constexpr TextLook hint{cool::grey400, 11};                 // times, hints and notes
inline constexpr TextLook empty{cool::grey400, 13};                // an empty list's line
// The frame, the registers and the dialogs.
inline constexpr TextLook title{slateInk};                          // titles on white
inline constexpr TextLook secondary{material::grey600};             // roles, captions, explanations
inline constexpr TextLook fieldLabel{material::grey800, 0, 600};    // a form field's caption
// On the banners and dark panels.
inline constexpr TextLook onDark{argb(0xFFFFFFFF)};
inline constexpr TextLook onDarkSoft{argb(0xD9FFFFFF)};             // a banner's line (alpha 217)
} // namespace text

// A flat fill in `color` (dividers, rules): the widget's own palette, no style sheet.
void setFill(QWidget* widget, const QColor& color);

// A box tinted in a colour the caller passes (a record's or a card's colour): the one place a
// widget-level style sheet is written. `radius` rounds the corners; a valid `border` draws a
// 1 pixel outline; a valid `text` colours the box's own text (a button's label), which the
// application sheet would otherwise colour for a box of its own fill. Looks whose colours
// never change belong in the application sheet instead.
void setTint(QWidget* widget, const QColor& fill, int radius, const QColor& border = {}, const QColor& text = {});

// Rules a page adds to the application style sheet for looks of its own (its object names,
// its colours, kept as named constants beside the page). Define one at namespace scope in
// the page's source file; applyTheme joins every defined set to the sheet:
//   const theme::PageLooks kLooks([] { return QStringLiteral("#MyTile { ... }"); });
// A look two pages share belongs among the theme's own roles instead.
class PageLooks
{
public:
    explicit PageLooks(QString (*rules)());
};

// The application logo (a navy shield with an open book), `size` logical pixels square,
// painted for the application's device pixel ratio: crisp at every size.
QPixmap appLogo(int size);

} // namespace brackenloft::theme
