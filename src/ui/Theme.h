#pragma once

// Application theme: the Material 3 light colour scheme seeded from the product navy,
// the palette, font and style sheet built from it, the embedded resources (fonts, logo)
// and the named product colours that screens use again and again.

#include "core/documents/DocumentFonts.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>

class QApplication;
class QFont;
class QPalette;

namespace brackenloft::theme {

// Builds a colour from a 0xAARRGGBB literal at compile time.
constexpr QColor argb(std::uint32_t value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF),
                  int((value >> 24) & 0xFF));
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
inline constexpr char kLogoPath[] = ":/assets/images/logo.svg";

// `color` with its alpha set to `opacity` (0 to 1, clamped).
QColor withAlpha(const QColor& color, double opacity);
// A colour as a style-sheet value with its alpha: "rgba(r,g,b,a)".
QString cssRgba(const QColor& color);
// base at a pixel size and weight.
QFont pixelFont(const QFont& base, int pixels, int weight);

// `overlay` laid at `opacity` over the opaque `base`: the flat colour of a state layer.
QColor blend(const QColor& base, const QColor& overlay, double opacity);

// Registers the embedded resources and fonts with Qt. Needs a QGuiApplication; safe to call
// any number of times (only the first successful call does work). applyTheme calls it.
void initResources();

// Family name of the embedded icon font ("Material Icons"), after initResources.
QString iconFontFamily();

// The application font: Noto Sans (falling back to DejaVu Sans), 10 pt.
QFont appFont();

// The palette built from the scheme (Window = surface, Base = surfaceContainerLowest,
// Highlight = primary, ToolTipBase = inverseSurface, ...; disabled texts at 38 %).
QPalette palette();

// The one application style sheet, its colours taken from the scheme.
QString styleSheet();

// Sets the Fusion style, the scheme's palette, the application font, the style sheet and
// the window icon. Push buttons take the dynamic property `variant` ("text", "outlined",
// "danger"); set it before the button is shown, or re-polish the button after a change.
// Input fields with the dynamic property `error` set to true get an error-coloured outline.
void applyTheme(QApplication& app);

// The application logo (a navy shield with an open book), `size` logical pixels square,
// drawn for the application's device pixel ratio.
QPixmap appLogo(int size);

} // namespace brackenloft::theme
