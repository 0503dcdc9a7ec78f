/*
 * Gives the application its look: one light colour scheme, from which a palette and a style sheet
 * are derived, plus fonts, helpers that restyle single widgets and a logo drawn in code.
 * applyTheme puts style, palette, font, sheet and icon on the QApplication, with only the upright
 * text fonts registered; initResources adds the italic and the icon font. The sheet is a template
 * whose %name% markers become colours, followed by the rule sets that PageLooks objects
 * registered. It is cached and rebuilt when their number changes, and applyAddedPageLooks hands
 * the new text to the running application.
 */
#include "ui/Theme.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/DocumentFonts.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/WheelGuard.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QHash>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

// Q_INIT_RESOURCE declares a function at the enclosing scope, so it must run outside
// any namespace.
static void initUiResourceData()
{
    // Resources linked in from a static library are not registered by themselves; without this
    // call their ":/" paths would not open there.
    Q_INIT_RESOURCE(brackenloft_ui);
}

namespace brackenloft::theme {

namespace {

// The initialisers are designated, so they have to stand in the order in which ColorScheme
// declares its fields. A role added to the scheme also needs an entry in kRoles.
constexpr ColorScheme kLightScheme{
    .primary = argb(0xFF435E91),
    .onPrimary = argb(0xFFFFFFFF),
    .primaryContainer = argb(0xFFD8E2FF),
    .onPrimaryContainer = argb(0xFF2A4678),
    .secondary = argb(0xFF565E71),
    .onSecondary = argb(0xFFFFFFFF),
    .secondaryContainer = argb(0xFFDBE2F9),
    .onSecondaryContainer = argb(0xFF3F4759),
    .tertiary = argb(0xFF715574),
    .onTertiary = argb(0xFFFFFFFF),
    .tertiaryContainer = argb(0xFFFBD7FC),
    .onTertiaryContainer = argb(0xFF583E5B),
    .error = argb(0xFFBA1A1A),
    .onError = argb(0xFFFFFFFF),
    .errorContainer = argb(0xFFFFDAD6),
    .onErrorContainer = argb(0xFF93000A),
    .background = argb(0xFFF9F9FF),
    .onBackground = argb(0xFF1A1B20),
    .surface = argb(0xFFF9F9FF),
    .onSurface = argb(0xFF1A1B20),
    .surfaceVariant = argb(0xFFE1E2EC),
    .onSurfaceVariant = argb(0xFF44474F),
    .outline = argb(0xFF74777F),
    .outlineVariant = argb(0xFFC4C6D0),
    .shadow = argb(0xFF000000),
    .scrim = argb(0xFF000000),
    .inverseSurface = argb(0xFF2F3036),
    .inverseOnSurface = argb(0xFFF0F0F7),
    .inversePrimary = argb(0xFFACC7FF),
    .surfaceTint = argb(0xFF435E91),
    .surfaceDim = argb(0xFFD9D9E0),
    .surfaceBright = argb(0xFFF9F9FF),
    .surfaceContainerLowest = argb(0xFFFFFFFF),
    .surfaceContainerLow = argb(0xFFF3F3FA),
    .surfaceContainer = argb(0xFFEDEDF4),
    .surfaceContainerHigh = argb(0xFFE8E7EE),
    .surfaceContainerHighest = argb(0xFFE2E2E9),
};

// Ties a role's text name to a pointer to its field, so that one table serves both the lookup by
// name and the list of names.
struct RoleEntry
{
    const char* name;
    QColor ColorScheme::*member;
};

// The order here is the order schemeRoleNames returns. The array takes its length from the
// entries, so a new role needs one more line and no count.
constexpr std::array kRoles{
    RoleEntry{"primary", &ColorScheme::primary},
    RoleEntry{"onPrimary", &ColorScheme::onPrimary},
    RoleEntry{"primaryContainer", &ColorScheme::primaryContainer},
    RoleEntry{"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    RoleEntry{"secondary", &ColorScheme::secondary},
    RoleEntry{"onSecondary", &ColorScheme::onSecondary},
    RoleEntry{"secondaryContainer", &ColorScheme::secondaryContainer},
    RoleEntry{"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    RoleEntry{"tertiary", &ColorScheme::tertiary},
    RoleEntry{"onTertiary", &ColorScheme::onTertiary},
    RoleEntry{"tertiaryContainer", &ColorScheme::tertiaryContainer},
    RoleEntry{"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    RoleEntry{"error", &ColorScheme::error},
    RoleEntry{"onError", &ColorScheme::onError},
    RoleEntry{"errorContainer", &ColorScheme::errorContainer},
    RoleEntry{"onErrorContainer", &ColorScheme::onErrorContainer},
    RoleEntry{"background", &ColorScheme::background},
    RoleEntry{"onBackground", &ColorScheme::onBackground},
    RoleEntry{"surface", &ColorScheme::surface},
    RoleEntry{"onSurface", &ColorScheme::onSurface},
    RoleEntry{"surfaceVariant", &ColorScheme::surfaceVariant},
    RoleEntry{"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    RoleEntry{"outline", &ColorScheme::outline},
    RoleEntry{"outlineVariant", &ColorScheme::outlineVariant},
    RoleEntry{"shadow", &ColorScheme::shadow},
    RoleEntry{"scrim", &ColorScheme::scrim},
    RoleEntry{"inverseSurface", &ColorScheme::inverseSurface},
    RoleEntry{"inverseOnSurface", &ColorScheme::inverseOnSurface},
    RoleEntry{"inversePrimary", &ColorScheme::inversePrimary},
    RoleEntry{"surfaceTint", &ColorScheme::surfaceTint},
    RoleEntry{"surfaceDim", &ColorScheme::surfaceDim},
    RoleEntry{"surfaceBright", &ColorScheme::surfaceBright},
    RoleEntry{"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest},
    RoleEntry{"surfaceContainerLow", &ColorScheme::surfaceContainerLow},
    RoleEntry{"surfaceContainer", &ColorScheme::surfaceContainer},
    RoleEntry{"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh},
    RoleEntry{"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest},
};
// Works because the scheme holds QColor fields and nothing else: 37 entries times the size of a
// QColor must equal the size of the struct. A field added to ColorScheme without a line above
// stops the build here.
static_assert(kRoles.size() * sizeof(QColor) == sizeof(ColorScheme),
              "every scheme role needs an entry in kRoles");

// Material 3 state layers: hover 8 %, pressed 12 %, disabled content 38 %, disabled container 12 %.
constexpr double kHoverOpacity = 0.08;
constexpr double kPressedOpacity = 0.12;
// The disabled opacities are used as mixing shares in blend, which gives opaque colours; nothing
// is drawn translucent with them.
constexpr double kDisabledContentOpacity = 0.38;
constexpr double kDisabledContainerOpacity = 0.12;

// HexRgb writes #rrggbb and drops the alpha, so a translucent colour has to go through cssRgba
// instead.
QString css(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

// The rule sets pages define with PageLooks, in the order their files were initialised.
std::vector<QString (*)()>& pageLooks()
{
    // A static inside the function exists from the first call on, so a PageLooks object in any
    // other source file can register itself during static initialisation, whichever file is
    // initialised first.
    static std::vector<QString (*)()> sets;
    return sets;
}

// The window icon: the logo drawn at the size the platform asks for, when it asks.
class LogoIconEngine : public QIconEngine
{
public:
    // The shorter side sets the size of the logo. Mode and state are ignored, so a disabled or
    // selected icon looks the same as a normal one.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->drawPixmap(rect, appLogo(qMin(rect.width(), rect.height())));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return appLogo(qMin(size.width(), size.height()));
    }
    // The logo is square, so a request for 48 x 32 is answered with 32 x 32.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Only sizes to choose from: nothing is drawn until pixmap or paint is called, and other
        // sizes are drawn just as well.
        return {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }
    // The engine has no state, so a new one is as good as a copy. The caller owns it.
    QIconEngine* clone() const override { return new LogoIconEngine; }
    QString key() const override { return QStringLiteral("brackenloft-logo"); }
};

QString iconFamilyName;  // set once by initResources

// Makes the embedded files readable under their resource paths.
void initResourceData()
{
    // Both applyTheme and initResources come through here, so the flag keeps the registration to a
    // single run. The font resources are asked for on each call, outside the flag.
    static std::once_flag once;
    std::call_once(once, initUiResourceData);
    documents::initFontResources();
}

// Registers the text fonts of the look once: regular and bold Noto Sans, and the italic too
// unless upright is true.
void registerTextFonts(bool uprightOnly)
{
    // A font that cannot be loaded must not stop the start-up. The DocumentError ends here as a
    // warning, and text is then drawn with whatever family of appFont's list Qt can find.
    try {
        if (uprightOnly)
            documents::uprightTextFontFamily();
        else
            documents::textFontFamily();
    } catch (const DocumentError& e) {
        qWarning("brackenloft::theme: %s", e.what());
    }
}

} // namespace

const ColorScheme& scheme()
{
    // The reference is to a constant with static storage, so callers may keep it as long as they
    // like.
    return kLightScheme;
}

QColor schemeRole(const QString& roleName)
{
    // A plain search through the table, with exact case: "onPrimary" is found, "OnPrimary" is not.
    // A name without an entry gives an invalid QColor, which the caller can tell by isValid().
    for (const RoleEntry& role : kRoles) {
        if (roleName == QLatin1String(role.name))
            return kLightScheme.*role.member;
    }
    return {};
}

QStringList schemeRoleNames()
{
    QStringList names;
    names.reserve(qsizetype(kRoles.size()));
    for (const RoleEntry& role : kRoles)
        names << QString::fromLatin1(role.name);
    return names;
}

QColor withAlpha(const QColor& color, double opacity)
{
    QColor result = color;
    // Replaces whatever alpha the colour had rather than multiplying it: a half-transparent colour
    // given 0.12 ends at 0.12, not 0.06. An opacity outside 0 to 1 is pulled to the nearer end
    // first.
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QColor blend(const QColor& base, const QColor& overlay, double opacity)
{
    const double a = std::clamp(opacity, 0.0, 1.0);
    // Moves each channel the given share of the way from base to overlay; adding 0.5 before the
    // cut to int rounds, which is right because a mix of two channels is never negative. White at
    // 0.08 over the primary (67, 94, 145) gives 82.04, 106.88 and 153.8, so (82, 107, 154). The
    // alphas of both colours are ignored and the result is opaque.
    const auto mix = [a](int from, int to) { return int(from + (to - from) * a + 0.5); };
    return QColor(mix(base.red(), overlay.red()), mix(base.green(), overlay.green()),
                  mix(base.blue(), overlay.blue()));
}

void initResources()
{
    initResourceData();

    // Font registration needs the GUI application; retry on a later call if it is missing.
    static bool fontsRegistered = false;
    // Once this is set a call costs next to nothing, so iconFontFamily can come through here each
    // time.
    if (fontsRegistered)
        return;
    // The cast is null both without any application object and with a bare QCoreApplication. The
    // flag is still false at this point, which is what lets a later call register the fonts.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qWarning("brackenloft::theme::initResources: no QGuiApplication yet, fonts not registered");
        return;
    }
    // Set before the loading, not after it, so that a font that fails is reported once and not
    // tried again on every call.
    fontsRegistered = true;

    // False asks for the italic as well, which applyTheme left out to get the first screen up
    // sooner.
    registerTextFonts(false);
    const int iconFontId = QFontDatabase::addApplicationFontFromData(documents::fontResourceData(kMaterialIconsFontPath));
    // A failed load gives the id -1, for which Qt returns an empty list, so the one check below
    // covers a font that could not be read as well as one without a family.
    const QStringList families = QFontDatabase::applicationFontFamilies(iconFontId);
    if (families.isEmpty()) {
        qWarning("brackenloft::theme: could not load the embedded icon font %s", kMaterialIconsFontPath);
        iconFamilyName = QStringLiteral("Material Icons");
    } else {
        // The family name is taken from the font data itself, so a font file that names itself
        // differently still works.
        iconFamilyName = families.constFirst();
    }
}

QString iconFontFamily()
{
    // Callers need no initialisation of their own. Before there is a QGuiApplication the name is
    // still empty after this call, and the usual family name is returned in its place.
    initResources();
    return iconFamilyName.isEmpty() ? QStringLiteral("Material Icons") : iconFamilyName;
}

QFont appFont()
{
    QFont font;
    // Qt goes through the families in this order, so DejaVu Sans is used where Noto Sans is not
    // available. The size is in points and follows the screen's resolution, while the sizes in the
    // style sheet are pixels.
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(10);
    return font;
}

QPalette palette()
{
    const ColorScheme& s = scheme();
    QPalette p;
    // QPalette::All writes the active, inactive and disabled groups together. The disabled colours
    // further down therefore have to come after these calls, or they would be overwritten.
    const auto setAll = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    setAll(QPalette::Window, s.surface);
    setAll(QPalette::WindowText, s.onSurface);
    setAll(QPalette::Base, s.surfaceContainerLowest);
    setAll(QPalette::AlternateBase, s.surfaceContainerLow);
    setAll(QPalette::Text, s.onSurface);
    setAll(QPalette::PlaceholderText, s.onSurfaceVariant);
    setAll(QPalette::Button, s.surfaceContainerLow);
    setAll(QPalette::ButtonText, s.onSurface);
    setAll(QPalette::BrightText, s.onPrimary);
    setAll(QPalette::Highlight, s.primary);
    setAll(QPalette::HighlightedText, s.onPrimary);
    setAll(QPalette::Link, s.primary);
    setAll(QPalette::LinkVisited, s.tertiary);
    // The same pair of colours as the QToolTip rule of the style sheet; change both together.
    setAll(QPalette::ToolTipBase, s.inverseSurface);
    setAll(QPalette::ToolTipText, s.inverseOnSurface);
    setAll(QPalette::Light, s.surfaceContainerLowest);
    setAll(QPalette::Midlight, s.surfaceContainerHigh);
    setAll(QPalette::Mid, s.outlineVariant);
    setAll(QPalette::Dark, s.outline);
    setAll(QPalette::Shadow, s.shadow);

    // An opaque mix, not a translucent text colour: 38 % of onSurface (26, 27, 32) over surface
    // (249, 249, 255) comes to (164, 165, 170). The sheet computes its disabledContent in the same
    // way, so widgets drawn from the palette and from the sheet agree.
    const QColor disabledText = blend(s.surface, s.onSurface, kDisabledContentOpacity);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabledText);
    // Matches the :disabled rule of the input fields, which use surfaceContainerLow as well.
    p.setColor(QPalette::Disabled, QPalette::Base, s.surfaceContainerLow);
    p.setColor(QPalette::Disabled, QPalette::Button, blend(s.surface, s.onSurface, kDisabledContainerOpacity));
    p.setColor(QPalette::Disabled, QPalette::Highlight, blend(s.surface, s.onSurface, kDisabledContainerOpacity));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

namespace {

// Makes the whole sheet in three steps: colours are collected under their marker names, the
// template is copied with its markers replaced, and the registered page rules are put behind it.
// Runs the full work on each call; styleSheet keeps the result.
QString buildStyleSheet()
{
    const ColorScheme& s = scheme();
    // These two mixes repeat those of palette(), so a change of share or ground belongs in both
    // places.
    const QColor disabledContainer = blend(s.surface, s.onSurface, kDisabledContainerOpacity);
    const QColor disabledContent = blend(s.surface, s.onSurface, kDisabledContentOpacity);
    const QColor white = argb(0xFFFFFFFF);

    // A '%' in this text opens a marker and the next one closes it, so a lone '%', even in a
    // comment, would shift every pair after it. Paddings make up for border widths, so that
    // nothing jumps: a field has 1 + 11 pixels at its side, focused 2 + 10, and a drop-down 1 + 28
    // against 2 + 27 on the right. Where two rules are equally specific the later one wins, so the
    // order of the blocks matters.
    const QString sheetTemplate = QStringLiteral(R"(
QPushButton {
    background-color: %primary%;
    color: %onPrimary%;
    border: none;
    border-radius: 20px;
    padding: 0px 24px;
    min-height: 40px;
    font-weight: 600;
}
QPushButton:hover { background-color: %primaryHover%; }
QPushButton:pressed { background-color: %primaryPressed%; }
QPushButton:focus { outline: none; }
QPushButton:disabled { background-color: %disabledContainer%; color: %disabledContent%; }
QPushButton:flat, QPushButton[variant="text"] {
    background-color: transparent;
    color: %primary%;
    padding: 0px 12px;
}
QPushButton:flat:hover, QPushButton[variant="text"]:hover { background-color: %primaryOnSurfaceHover%; }
QPushButton:flat:pressed, QPushButton[variant="text"]:pressed { background-color: %primaryOnSurfacePressed%; }
QPushButton:flat:disabled, QPushButton[variant="text"]:disabled { background-color: transparent; color: %disabledContent%; }
QPushButton[variant="outlined"] {
    background-color: transparent;
    color: %primary%;
    border: 1px solid %outline%;
    padding: 0px 23px;
}
QPushButton[variant="outlined"]:hover { background-color: %primaryOnSurfaceHover%; }
QPushButton[variant="outlined"]:pressed { background-color: %primaryOnSurfacePressed%; }
QPushButton[variant="outlined"]:disabled { background-color: transparent; color: %disabledContent%; border-color: %disabledContainer%; }
QPushButton[variant="danger"] { background-color: %danger%; color: %white%; }
QPushButton[variant="danger"]:hover { background-color: %dangerHover%; }
QPushButton[variant="danger"]:pressed { background-color: %dangerPressed%; }
QPushButton[variant="danger"]:disabled { background-color: %disabledContainer%; color: %disabledContent%; }

QToolButton {
    background-color: transparent;
    border: none;
    border-radius: 6px;
    padding: 4px;
}
QToolButton:hover { background-color: %onSurfaceHover%; }
QToolButton:pressed, QToolButton:checked { background-color: %onSurfacePressed%; }

QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit, QComboBox {
    background-color: %surfaceContainerLowest%;
    color: %onSurface%;
    border: 1px solid %outline%;
    border-radius: 8px;
    padding: 7px 11px;
    selection-background-color: %primary%;
    selection-color: %onPrimary%;
}
QLineEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit, QComboBox { min-height: 22px; }
QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QSpinBox:hover, QDoubleSpinBox:hover,
QDateEdit:hover, QTimeEdit:hover, QDateTimeEdit:hover, QComboBox:hover { border-color: %onSurface%; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus, QComboBox:focus {
    border: 2px solid %primary%;
    padding: 6px 10px;
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled,
QDateEdit:disabled, QTimeEdit:disabled, QDateTimeEdit:disabled, QComboBox:disabled {
    color: %disabledContent%;
    border-color: %disabledContainer%;
    background-color: %surfaceContainerLow%;
}
QLineEdit[error="true"], QComboBox[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"] { border-color: %error%; }
QLineEdit:read-only { background-color: %surfaceContainerLow%; }

QComboBox { padding-right: 28px; }
QComboBox:focus { padding-right: 27px; }
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: center right;
    width: 28px;
    border: none;
}
QComboBox::down-arrow { image: url(:/assets/icons/arrow_drop_down.svg); width: 24px; height: 24px; }
QComboBox::down-arrow:disabled { image: url(:/assets/icons/arrow_drop_down_disabled.svg); }
QComboBox QAbstractItemView {
    background-color: %surfaceContainer%;
    color: %onSurface%;
    border: 1px solid %outlineVariant%;
    outline: 0px;
    padding: 4px 0px;
    selection-background-color: %secondaryContainer%;
    selection-color: %onSecondaryContainer%;
}

QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0px; }
QScrollBar::handle:vertical { background: %outlineVariant%; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:horizontal { background: %outlineVariant%; border-radius: 4px; min-width: 32px; }
QScrollBar::handle:hover { background: %outline%; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QToolTip {
    background-color: %inverseSurface%;
    color: %inverseOnSurface%;
    border: none;
    border-radius: 4px;
    padding: 4px 8px;
}

QTableView, QTreeView, QListView {
    background-color: %surfaceContainerLowest%;
    alternate-background-color: %surfaceContainerLow%;
    color: %onSurface%;
    gridline-color: %outlineVariant%;
    border: 1px solid %outlineVariant%;
    border-radius: 8px;
    selection-background-color: %secondaryContainer%;
    selection-color: %onSecondaryContainer%;
}
QHeaderView { background-color: %surfaceContainer%; border: none; }
QHeaderView::section {
    background-color: %surfaceContainer%;
    color: %onSurfaceVariant%;
    border: none;
    border-bottom: 1px solid %outlineVariant%;
    padding: 8px 12px;
    font-weight: 600;
}
QTableCornerButton::section { background-color: %surfaceContainer%; border: none; }

QMenu {
    background-color: %surfaceContainer%;
    color: %onSurface%;
    border: 1px solid %outlineVariant%;
    border-radius: 4px;
    padding: 4px 0px;
}
QMenu::item { padding: 8px 24px 8px 12px; background-color: transparent; }
QMenu::item:selected { background-color: %menuHover%; }
QMenu::item:disabled { color: %disabledContent%; }
QMenu::icon { padding-left: 12px; }
QMenu::separator { height: 1px; background: %outlineVariant%; margin: 4px 0px; }

QTabBar::tab {
    background: transparent;
    color: %onSurfaceVariant%;
    border: none;
    border-bottom: 2px solid transparent;
    padding: 10px 16px;
}
QTabBar::tab:hover { background: %onSurfaceHover%; }
QTabBar::tab:selected { color: %primary%; border-bottom-color: %primary%; }
QTabWidget::pane { border: none; border-top: 1px solid %outlineVariant%; }

/* ---- Button variants beyond the Material ones ---- */
/* The white button on an indigo banner. */
QPushButton[variant="banner"] { background-color: %white%; color: %indigo%; }
QPushButton[variant="banner"]:hover { background-color: %grey100%; }
/* A push button drawn as an input field (a date a picker fills in). */
QPushButton[variant="field"] {
    text-align: left;
    padding: 8px 12px;
    background: %white%;
    color: %grey900%;
    border: 1px solid %grey600%;
    border-radius: 8px;
}
QPushButton[variant="field"]:hover { border-color: %indigo%; }
/* The buttons of the welcome card, on its violet ground. */
QPushButton[variant="welcome"], QPushButton[variant="welcome-primary"] { border-radius: 10px; padding: 10px 20px; font-size: 14px; }
QPushButton[variant="welcome-primary"] { background: %violetAccent%; color: %violetGround%; border: 1px solid %white24%; font-weight: 700; }
QPushButton[variant="welcome-primary"]:hover { background: %violetAccentHover%; }
QPushButton[variant="welcome-primary"]:pressed { background: %violetAccentPressed%; }
QPushButton[variant="welcome"] { background: %white05%; color: white; border: 1px solid %white12%; font-weight: 600; }
QPushButton[variant="welcome"]:hover { background: %white10%; }
QPushButton[variant="welcome"]:pressed { background: %white16%; }
/* Text buttons on a snack bar and on a dark card. */
QPushButton[variant="text"][tone="inverse"] { color: %inversePrimary%; }
QPushButton[variant="text"][tone="on-dark"] { color: rgba(255,255,255,0.75); background: transparent; }
QPushButton[variant="text"][tone="on-dark"]:hover { background: rgba(255,255,255,0.08); }
/* A busy button keeps its fill while disabled, so that its spinner stays readable. */
QPushButton[busy="true"]:disabled { background-color: %primary%; }
QPushButton[variant="danger"][busy="true"]:disabled { background-color: %danger%; }
QPushButton[variant="text"][busy="true"]:disabled, QPushButton[variant="outlined"][busy="true"]:disabled {
    background-color: transparent;
}

/* ---- Looks by name: the property `look` ---- */
*[look="card"] { background: white; border: 1px solid %coolGrey200%; border-radius: 12px; }
*[look="card-large"] { background: white; border: 1px solid %coolGrey200%; border-radius: 16px; }
*[look="chip"] { background: white; border: 1px solid %coolGrey200%; border-radius: 16px; }
*[look="inset"] { background: %coolGrey50%; border: 1px solid %coolGrey200%; border-radius: 8px; }
*[look="outlined"] { border: 1px solid %grey400%; border-radius: 8px; }
QLabel[look="badge"] {
    color: %blueBadgeText%;
    background: %blueBadgeFill%;
    border-radius: 6px;
    padding: 2px 8px;
    font-size: 10px;
    font-weight: 800;
    letter-spacing: 1px;
}
*[look="raised"] { background: white; border-radius: 12px; }
*[look="dialog"] { background: white; border-radius: 20px; }
*[look="dialog-dark"] { background: %violetDeep%; border-radius: 20px; }
*[look="canvas"] { background: %adminBackground%; }
*[look="navy"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %navyDeep%, stop:1 %seed%); }
QScrollArea[look="transparent"], QScrollArea[look="transparent"] > QWidget > QWidget { background: transparent; }
*[look="welcome-badge"] { background: %violetAccent12%; border: 1px solid %violetAccent25%; border-radius: 27px; }
*[look="welcome-pill"] { background: %violetAccent12%; border: 1px solid %violetAccent25%; border-radius: 18px; }

/* A register's table: white, a line under each row, the bold grey header. The text colour is
   the table's: a colour in the ::item rule would hide a cell's own (the ledgers' amounts). */
QTableView[look="register"] { border: none; background: white; color: %grey900%; }
QTableView[look="register"]::item { border-bottom: 1px solid %grey200%; padding: 0px 8px; }
QTableView[look="register"] QHeaderView::section {
    background-color: %grey100%;
    color: %grey900%;
    font-weight: bold;
    border: none;
    border-bottom: 1px solid %grey200%;
    padding: 0px 8px;
}

/* ---- The kit's own parts, by object name ---- */
QLabel#MetricValue { color: %coolGrey900%; font-size: 22px; font-weight: 800; }
QLabel#MetricValue[state="none"] { color: %coolGrey400%; }
QLabel#MetricHint { color: %coolGrey400%; font-size: 11px; }
QLabel#MetricHint[state="none"] { color: %failedHint%; }
#UpdatingChip { background-color: rgba(33, 33, 33, 222); border-radius: 14px; }
#UpdatingChip QLabel { color: white; font-size: 12px; }
QPushButton#PagerNumber {
    background-color: %grey200%;
    color: %grey900%;
    border-radius: 6px;
    min-width: 32px;
    max-height: 32px;
    min-height: 32px;
    padding: 0px 6px;
    font-weight: 500;
}
QPushButton#PagerNumber:hover { background-color: %grey300%; }
QPushButton#PagerNumber[current="true"] { background-color: %indigo%; color: white; }
QPushButton#HeaderMenuRow {
    background: transparent;
    border: none;
    border-radius: 0px;
    min-height: 0px;
    padding: 10px 24px 10px 16px;
    text-align: left;
    color: %slateInk%;
    font-weight: normal;
}
QPushButton#HeaderMenuRow:hover { background: %menuRowHover%; }
QPushButton#HeaderMenuRow[tone="strong"] { text-align: center; font-weight: bold; }
QPushButton#HeaderMenuRow[tone="danger"] { color: %red%; }
#PageTitleBar { background: %slateInk%; border-radius: 1px; }
QToolButton#FrameMenuButton { border-radius: 24px; }
QToolButton#FrameMenuButton:hover { background: rgba(255, 255, 255, 30); }
QToolButton#FrameMenuButton:pressed { background: rgba(255, 255, 255, 50); }
#SidebarLogo { background: rgba(255,255,255,0.12); border-radius: 22px; }
QScrollArea#SidebarMenu { background: transparent; }
QScrollArea#SidebarMenu QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 1px; }
QScrollArea#SidebarMenu QScrollBar::handle:vertical { background: rgba(255,255,255,0.18); border-radius: 2px; min-height: 24px; }
QScrollArea#SidebarMenu QScrollBar::add-line:vertical, QScrollArea#SidebarMenu QScrollBar::sub-line:vertical { height: 0; }
QScrollArea#SidebarMenu QScrollBar::add-page:vertical, QScrollArea#SidebarMenu QScrollBar::sub-page:vertical { background: transparent; }
#SidebarMenuHost { background: transparent; }
#SidebarLogout {
    color: rgba(255,255,255,0.85);
    background: transparent;
    text-align: left;
    padding-left: 14px;
    border: 1px solid rgba(255,255,255,0.14);
    border-radius: 12px;
    font-weight: 600;
}
#SidebarLogout:hover { background: rgba(255,82,82,0.12); }
QTextBrowser#UpdateDialogNotes { background: %grey50%; border: 1px solid %grey300%; border-radius: 8px; padding: 6px; }
QLabel#DetailLabel { font-weight: bold; }
QLabel#DetailHeading { font-weight: bold; margin-top: 6px; }
)");

    // The names are those between the '%' signs of the template. Everything here is written as
    // #rrggbb, so the colours must be opaque. A hover or pressed colour is mixed over the ground
    // its control stands on: the fill for a filled button, the surface for one without a fill,
    // surfaceContainer for a menu entry. violetAccentPressed moves towards the dark violetGround,
    // whereas its hover colour moves towards white.
    const QList<std::pair<const char*, QColor>> values{
        {"primaryHover", blend(s.primary, s.onPrimary, kHoverOpacity)},
        {"primaryPressed", blend(s.primary, s.onPrimary, kPressedOpacity)},
        {"primaryOnSurfaceHover", blend(s.surface, s.primary, kHoverOpacity)},
        {"primaryOnSurfacePressed", blend(s.surface, s.primary, kPressedOpacity)},
        {"onSurfaceHover", blend(s.surface, s.onSurface, kHoverOpacity)},
        {"onSurfacePressed", blend(s.surface, s.onSurface, kPressedOpacity)},
        {"menuHover", blend(s.surfaceContainer, s.onSurface, kHoverOpacity)},
        {"dangerHover", blend(danger, white, kHoverOpacity)},
        {"dangerPressed", blend(danger, white, kPressedOpacity)},
        {"disabledContainer", disabledContainer},
        {"disabledContent", disabledContent},
        {"danger", danger},
        {"white", white},
        {"primary", s.primary},
        {"onPrimary", s.onPrimary},
        {"secondaryContainer", s.secondaryContainer},
        {"onSecondaryContainer", s.onSecondaryContainer},
        {"error", s.error},
        {"onSurface", s.onSurface},
        {"onSurfaceVariant", s.onSurfaceVariant},
        {"outline", s.outline},
        {"outlineVariant", s.outlineVariant},
        {"inverseSurface", s.inverseSurface},
        {"inverseOnSurface", s.inverseOnSurface},
        {"surfaceContainerLowest", s.surfaceContainerLowest},
        {"surfaceContainerLow", s.surfaceContainerLow},
        {"surfaceContainer", s.surfaceContainer},
        {"inversePrimary", s.inversePrimary},
        {"indigo", indigo},
        {"seed", seed},
        {"navyDeep", navyDeep},
        {"adminBackground", adminBackground},
        {"slateInk", slateInk},
        {"violetDeep", violetDeep},
        {"violetGround", violetGround},
        {"violetAccent", violetAccent},
        {"violetAccentHover", blend(violetAccent, white, 0.12)},
        {"violetAccentPressed", blend(violetAccent, violetGround, 0.16)},
        {"coolGrey50", cool::grey50},
        {"coolGrey200", cool::grey200},
        {"coolGrey400", cool::grey400},
        {"coolGrey900", cool::grey900},
        {"failedHint", argb(0xFFB91C1C)},
        {"blueBadgeText", argb(0xFF2563EB)},
        {"blueBadgeFill", argb(0xFFEFF6FF)},
        {"red", material::red},
        {"grey50", material::grey50},
        {"grey100", material::grey100},
        {"grey200", material::grey200},
        {"grey300", material::grey300},
        {"grey400", material::grey400},
        {"grey600", material::grey600},
        {"grey900", material::grey900},
    };
    // One table for all three sources of colours. Inserting a name a second time replaces the
    // first value, so the names must differ between the lists.
    QHash<QString, QString> text;
    for (const auto& [name, color] : values)
        text.insert(QLatin1String(name), css(color));
    // Translucent colours, written as the components' own sheets wrote them.
    const QList<std::pair<const char*, QColor>> translucent{
        {"white05", withAlpha(white, 0.05)},
        {"white10", withAlpha(white, 0.10)},
        {"white12", withAlpha(white, 0.12)},
        {"white16", withAlpha(white, 0.16)},
        {"white24", withAlpha(white, 0.24)},
        {"violetAccent12", withAlpha(violetAccent, 0.12)},
        {"violetAccent25", withAlpha(violetAccent, 0.25)},
    };
    // cssRgba keeps the alpha that css would drop; with css, white05 would come out as solid
    // white.
    for (const auto& [name, color] : translucent)
        text.insert(QLatin1String(name), cssRgba(color));
    // Translucent because a header menu row has a transparent background, so its hover colour has
    // to work on whatever lies beneath.
    const QColor menuRowHover = withAlpha(s.onSurface, kHoverOpacity);
    // Alpha is written here as a number up to 255, not as a fraction: 8 % of 255 is 20.4, so the
    // row gets rgba(26, 27, 32, 20).
    text.insert(QStringLiteral("menuRowHover"), QStringLiteral("rgba(%1, %2, %3, %4)")
                                                    .arg(menuRowHover.red())
                                                    .arg(menuRowHover.green())
                                                    .arg(menuRowHover.blue())
                                                    .arg(menuRowHover.alpha()));

    // One pass over the template: every %name% becomes its colour. An unknown name stays
    // as it is written, and the theme test finds the stray '%'.
    QString sheet;
    // Only a guess at the final length, to spare the string from growing again and again; a wrong
    // guess changes nothing in the result.
    sheet.reserve(sheetTemplate.size() + sheetTemplate.size() / 4);
    // Start of the part of the template that has not been copied yet.
    qsizetype from = 0;
    while (true) {
        // In "color: %onPrimary%;" the opening sign is at 7 and the closing one at 17, so the name
        // is the 9 characters from 8 on and copying goes on at 18.
        const qsizetype open = sheetTemplate.indexOf(QLatin1Char('%'), from);
        const qsizetype close = open < 0 ? -1 : sheetTemplate.indexOf(QLatin1Char('%'), open + 1);
        // Reached when no sign is left, and also when an opening sign has no partner. In both
        // cases the rest is copied as it stands after the loop.
        if (close < 0)
            break;
        // The plain text before the marker; the view avoids making a temporary string for each
        // piece.
        sheet += QStringView(sheetTemplate).mid(from, open - from);
        const auto found = text.constFind(sheetTemplate.mid(open + 1, close - open - 1));
        // For an unknown name the piece is taken with both its signs, which is why the length is
        // close - open + 1 here and close - open - 1 in the lookup.
        sheet += found != text.constEnd() ? *found : sheetTemplate.mid(open, close - open + 1);
        // Moves past the closing sign. The inserted value is never searched, so a colour's text
        // cannot be mistaken for a marker.
        from = close + 1;
    }
    // Whatever follows the last marker; for a template without markers this would be all of it.
    sheet += QStringView(sheetTemplate).mid(from);
    // Added after the replacing, so the rules of a page must already hold finished colours: a
    // %name% in them would stay as it is. Standing last, they win over a rule above that is
    // equally specific.
    for (QString (*rules)() : pageLooks())
        sheet += QLatin1Char('\n') + rules();
    return sheet;
}

} // namespace

QString styleSheet()
{
    // Built again when pages were loaded with rules of their own since the last build.
    static QString sheet;
    // The count is enough to notice a change because sets are added to the list and not taken out
    // or exchanged in this file.
    static std::size_t builtWithSets = 0;
    // The empty check makes the first build happen even when no page has registered rules and both
    // counts are 0. If 3 sets were built in and a fourth arrives, 3 != 4 leads to a new build.
    if (sheet.isEmpty() || builtWithSets != pageLooks().size()) {
        builtWithSets = pageLooks().size();
        sheet = buildStyleSheet();
    }
    return sheet;
}

void applyAddedPageLooks()
{
    // Without a widget application there is nothing to restyle, and the sets stay registered for
    // the next build.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // An empty sheet means that the theme has not been applied yet. applyTheme will then pick up
    // the added rules by itself, so setting the sheet here would only do the work early.
    if (!app || app->styleSheet().isEmpty())
        return;
    const QString sheet = styleSheet();
    // Setting the application's sheet restyles every widget, which is slow with pages open, so the
    // same text is not set again.
    if (app->styleSheet() != sheet)
        app->setStyleSheet(sheet);
}

PageLooks::PageLooks(QString (*rules)())
{
    // Only the function pointer is stored. The function itself runs when the sheet is built, so
    // the rules may use colours and other statics that are not ready while this constructor runs
    // during static initialisation.
    pageLooks().push_back(rules);
}

// Gives the widget the property that the [look="..."] rules of the sheet match on. A name without
// a rule changes nothing but the property.
void setLook(QWidget* widget, const char* look)
{
    if (!widget)
        return;
    // Style sheets paint the background of a plain widget only when asked to; frames and
    // labels paint theirs anyway.
    if (!qobject_cast<QFrame*>(widget))
        widget->setAttribute(Qt::WA_StyledBackground, true);
    // Goes through setStyleProperty, so a widget that is already on screen changes its look at
    // once.
    setStyleProperty(widget, "look", QString::fromLatin1(look));
}

void setStyleProperty(QWidget* widget, const char* name, const QVariant& value)
{
    if (!widget)
        return;
    // The same value again changes no rule: a re-polish would only cost time.
    const bool polished = widget->testAttribute(Qt::WA_WState_Polished);
    // Applies to polished widgets only. One that is not polished yet gets the property set either
    // way, which costs little.
    if (polished && widget->property(name) == value)
        return;
    // Has to happen before the re-polish, because that is when the selectors are compared with the
    // property. An invalid QVariant removes a dynamic property, so rules matching on it stop
    // applying.
    widget->setProperty(name, value);
    // Qt does not look at the selectors again when a dynamic property changes, so a polished
    // widget has to be taken through the style once more. One that has not been polished finds its
    // rules when it is first shown, and needs none of this.
    if (polished) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

// Sets colour and font directly on the widget, without a style sheet of its own. Fields of the
// look that are left unset keep what the widget has now.
void setTextLook(QWidget* widget, const TextLook& look)
{
    if (!widget)
        return;
    // An invalid colour means "keep the present one".
    if (look.color.isValid()) {
        QPalette p = widget->palette();
        // Labels draw their text with WindowText, input fields with Text and buttons with
        // ButtonText, so setting all three makes the helper work for any of them. Setting a role
        // without a group covers the disabled state too.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, look.color);
        widget->setPalette(p);
    }
    // The font is left alone when the look asks for nothing, because a font set on the widget no
    // longer follows its parent or the application in the parts that were set. Letter spacing is
    // compared with 0 and not tested for being positive, since it may be negative.
    if (look.pixelSize > 0 || look.weight > 0 || look.letterSpacing != 0 || look.italic)
        widget->setFont(lookFont(widget->font(), look));
}

// Takes the base by value, so the changes stay in the returned copy. Size and weight count as
// unset at 0 or below, spacing at exactly 0.
QFont lookFont(QFont base, const TextLook& look)
{
    // A pixel size takes the place of the point size of the base, so the text no longer follows
    // the resolution as appFont does.
    if (look.pixelSize > 0)
        base.setPixelSize(look.pixelSize);
    // Qt 6 weights use the same scale as style sheets: 400 is normal, 600 is semi-bold, 700 is
    // bold.
    if (look.weight > 0)
        base.setWeight(QFont::Weight(look.weight));
    // Absolute spacing adds this many pixels between letters, whatever the font size; the other
    // kind would be a percentage.
    if (look.letterSpacing != 0)
        base.setLetterSpacing(QFont::AbsoluteSpacing, look.letterSpacing);
    // Only ever switches the italic on: a look without it leaves an italic base italic.
    if (look.italic)
        base.setItalic(true);
    return base;
}

// Fills the whole rectangle of the widget with one colour through its palette, which spares it a
// style sheet. For rounded corners or a border there is setTint.
void setFill(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    // Set explicitly, because a widget without a role of its own takes that of its parent, which
    // may be another one than Window; the colour set above would then not be the one that is
    // painted.
    widget->setBackgroundRole(QPalette::Window);
    // Without this a plain child widget shows its parent's background and the new colour is not
    // seen.
    widget->setAutoFillBackground(true);
}

// Writes a small sheet for this one widget, which replaces any sheet that was set on it before. An
// invalid border or text colour leaves out that declaration.
void setTint(QWidget* widget, const QColor& fill, int radius, const QColor& border, const QColor& text)
{
    if (!widget)
        return;
    // Matched by a property of its own, so that the box's children keep their looks.
    widget->setProperty("tinted", true);
    // A fill of 0xFFEFF6FF with radius 8 starts the rule as *[tinted="true"] { background:
    // rgba(239,246,255,1); border-radius: 8px; and the optional parts follow inside the same
    // braces. The property was set first, so that the selector already matches when the sheet is
    // applied.
    QString rule = QStringLiteral("*[tinted=\"true\"] { background: %1; border-radius: %2px;").arg(cssRgba(fill)).arg(radius);
    if (border.isValid())
        rule += QStringLiteral(" border: 1px solid %1;").arg(cssRgba(border));
    if (text.isValid())
        rule += QStringLiteral(" color: %1;").arg(cssRgba(text));
    // Closes the rule after the optional parts. The finished text depends on the arguments alone,
    // so the same call made twice gives equal strings and the comparison below can skip the
    // second.
    rule += QStringLiteral(" }");
    // Setting a sheet re-styles the box and everything in it, even when the sheet is the same.
    if (widget->styleSheet() != rule)
        widget->setStyleSheet(rule);
}

void applyTheme(QApplication& app)
{
    // What the first screen draws with: the upright text fonts. The italic and the icon font
    // are registered by initResources (the portals call it when they are attached); icons are
    // drawn from the icon font's data (ui/Icons.h), which needs no registration.
    initResourceData();
    // True leaves out the italic, which keeps the work before the first screen small.
    registerTextFonts(true);
    // Fusion takes its colours from the palette on every platform, where a native style may follow
    // the system's. The application takes ownership of the style object.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Covers what the style sheet has no rule for, and stands in for the default palette of the
    // style set just before.
    app.setPalette(palette());
    app.setFont(appFont());
    // Holds the page rules registered up to now; those of pages loaded later come in through
    // applyAddedPageLooks. That function also takes a sheet that is not empty as the sign that
    // this line has run.
    app.setStyleSheet(styleSheet());
    // Drawn at the sizes the platform asks for, when it asks: nothing before the first paint
    // on platforms that show no window icon.
    app.setWindowIcon(QIcon(new LogoIconEngine));
    // The application-wide rules for texts and the wheel: an "&" shows as "&", and the wheel
    // scrolls a form rather than changing an unfocused drop-down or number box in it.
    literaltext::install(app);
    // Like literaltext above, installed once for the whole application, so applyTheme is meant to
    // be called a single time at start-up.
    wheelguard::install(app);
}

// Draws the logo afresh at each call, from shapes and not from an image file, so it is sharp at
// any size. Nothing is cached here: a caller that paints often should keep the pixmap.
QPixmap appLogo(int size)
{
    // Gives a null pixmap, also for the icon engine when it is asked for an empty size.
    if (size <= 0)
        return {};
    const auto* guiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const qreal dpr = guiApp ? guiApp->devicePixelRatio() : 1.0;
    // The pixmap is made in device pixels: size 32 on a screen with ratio 2 gives 64 x 64.
    QPixmap pixmap(QSize(size, size) * dpr);
    // Has to be set before the painter starts. From then on the painter counts in logical units,
    // so the drawing below can work with size and need not know the ratio.
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents; the area outside the shield must be cleared to stay
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64 x 64 grid: a navy shield with a light-blue rim holding an open book
    // (white and pale-blue pages, a navy spine) with a light-blue bookmark.
    painter.scale(size / 64.0, size / 64.0);
    // Symmetric about x 32: the sides stand at 8 and 56, and the control points of the two lower
    // curves mirror each other (46 and 18, both 14 from the middle). The point at the bottom is at
    // y 61.
    QPainterPath shield;
    shield.moveTo(32, 3);
    shield.lineTo(56, 11);
    shield.lineTo(56, 30);
    shield.cubicTo(56, 45, 46, 55, 32, 61);
    shield.cubicTo(18, 55, 8, 45, 8, 30);
    shield.lineTo(8, 11);
    shield.closeSubpath();
    QLinearGradient body(0, 0, 1, 1);
    // In this mode 0 and 1 are the edges of the shape's bounding box, so the colours run from its
    // top left to its bottom right corner without any grid coordinates.
    body.setCoordinateMode(QGradient::ObjectMode);
    body.setColorAt(0, argb(0xFF1A3A6B));
    body.setColorAt(1, seed);
    // The pen lies half outside the path: 2.5 wide, it reaches 1.25 beyond it, so from 6.75 to
    // 57.25 across and down to about 62.25, still within the 64 units. The round join keeps the
    // corners from growing spikes that would stick out further.
    painter.setPen(QPen(argb(0xFF4FC3F7), 2.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(body);
    painter.drawPath(shield);

    // One function draws both pages: an outer edge left of the spine turns the offsets of the
    // control points round, so the two are mirror images.
    const auto page = [](qreal outer) {
        // A page from the spine (x 32) to its outer edge, its top and bottom edges curved.
        const qreal side = outer < 32 ? -1 : 1;
        QPainterPath path;
        path.moveTo(32, 25);
        // For the left page (outer 16, side -1) the control points lie at x 27 and 21, for the
        // right one (outer 48) at 37 and 43.
        path.cubicTo(32 + 5 * side, 21.5, 32 + 11 * side, 21, outer, 22);
        path.lineTo(outer, 44);
        // The way back to the spine, so the same offsets come in reverse order, 11 before 5. It
        // ends at y 47, and closing the path draws the edge along the spine.
        path.cubicTo(32 + 11 * side, 43, 32 + 5 * side, 43.5, 32, 47);
        path.closeSubpath();
        return path;
    };
    // The pen of the shield's rim is still set and would outline the pages.
    painter.setPen(Qt::NoPen);
    painter.setBrush(argb(0xFFFFFFFF));
    painter.drawPath(page(16));
    painter.setBrush(argb(0xFFB3E5FC));
    painter.drawPath(page(48));
    // Drawn after both pages, because the line is centred on the edge they share and a page
    // painted later would cover half of it.
    painter.setPen(QPen(seed, 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(32, 25), QPointF(32, 47));

    // A ribbon 5 units wide with a notch: its lower corners are at y 31 and the notch comes up to
    // 29 in the middle, at x 42.5. The top follows the curve of the right page, just above it: at
    // x 40 the page's edge is at y 21.8 and the ribbon starts at 21.6.
    QPainterPath bookmark;
    bookmark.moveTo(40, 21.6);
    bookmark.lineTo(40, 31);
    bookmark.lineTo(42.5, 29);
    bookmark.lineTo(45, 31);
    bookmark.lineTo(45, 21.4);
    bookmark.closeSubpath();
    // Takes away the pen of the spine, which would otherwise outline the ribbon.
    painter.setPen(Qt::NoPen);
    painter.setBrush(argb(0xFF4FC3F7));
    painter.drawPath(bookmark);
    return pixmap;
}

QString cssRgba(const QColor& c)
{
    // Alpha is written as a fraction from 0 to 1, so an opaque colour ends in ",1)". This form can
    // be put into a style sheet as it is.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QFont pixelFont(const QFont& base, int pixels, int weight)
{
    // Works on a copy and keeps the family and the other traits of the base. Unlike lookFont it
    // always sets both size and weight, so neither has a value that means "unset"; the pixel size
    // must be above 0.
    QFont f(base);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace brackenloft::theme
