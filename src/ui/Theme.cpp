#include "ui/Theme.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/DocumentFonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <mutex>

// Q_INIT_RESOURCE declares a function at the enclosing scope, so it must run outside
// any namespace.
static void initUiResourceData()
{
    Q_INIT_RESOURCE(brackenloft_ui);
}

namespace brackenloft::theme {

namespace {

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

struct RoleEntry
{
    const char* name;
    QColor ColorScheme::*member;
};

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
static_assert(kRoles.size() * sizeof(QColor) == sizeof(ColorScheme),
              "every scheme role needs an entry in kRoles");

// Material 3 state layers: hover 8 %, pressed 12 %, disabled content 38 %, disabled container 12 %.
constexpr double kHoverOpacity = 0.08;
constexpr double kPressedOpacity = 0.12;
constexpr double kDisabledContentOpacity = 0.38;
constexpr double kDisabledContainerOpacity = 0.12;

QString css(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

QString iconFamilyName;  // set once by initResources

} // namespace

const ColorScheme& scheme()
{
    return kLightScheme;
}

QColor schemeRole(const QString& roleName)
{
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
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QColor blend(const QColor& base, const QColor& overlay, double opacity)
{
    const double a = std::clamp(opacity, 0.0, 1.0);
    const auto mix = [a](int from, int to) { return int(from + (to - from) * a + 0.5); };
    return QColor(mix(base.red(), overlay.red()), mix(base.green(), overlay.green()),
                  mix(base.blue(), overlay.blue()));
}

void initResources()
{
    static std::once_flag dataOnce;
    std::call_once(dataOnce, initUiResourceData);
    documents::initFontResources();

    // Font registration needs the GUI application; retry on a later call if it is missing.
    static bool fontsRegistered = false;
    if (fontsRegistered)
        return;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qWarning("brackenloft::theme::initResources: no QGuiApplication yet, fonts not registered");
        return;
    }
    fontsRegistered = true;

    try {
        documents::textFontFamily();
    } catch (const DocumentError& e) {
        qWarning("brackenloft::theme: %s", e.what());
    }
    const int iconFontId = QFontDatabase::addApplicationFont(QString::fromLatin1(kMaterialIconsFontPath));
    const QStringList families = QFontDatabase::applicationFontFamilies(iconFontId);
    if (families.isEmpty()) {
        qWarning("brackenloft::theme: could not load the embedded icon font %s", kMaterialIconsFontPath);
        iconFamilyName = QStringLiteral("Material Icons");
    } else {
        iconFamilyName = families.constFirst();
    }
}

QString iconFontFamily()
{
    initResources();
    return iconFamilyName.isEmpty() ? QStringLiteral("Material Icons") : iconFamilyName;
}

QFont appFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(10);
    return font;
}

QPalette palette()
{
    const ColorScheme& s = scheme();
    QPalette p;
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
    setAll(QPalette::ToolTipBase, s.inverseSurface);
    setAll(QPalette::ToolTipText, s.inverseOnSurface);
    setAll(QPalette::Light, s.surfaceContainerLowest);
    setAll(QPalette::Midlight, s.surfaceContainerHigh);
    setAll(QPalette::Mid, s.outlineVariant);
    setAll(QPalette::Dark, s.outline);
    setAll(QPalette::Shadow, s.shadow);

    const QColor disabledText = blend(s.surface, s.onSurface, kDisabledContentOpacity);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, s.surfaceContainerLow);
    p.setColor(QPalette::Disabled, QPalette::Button, blend(s.surface, s.onSurface, kDisabledContainerOpacity));
    p.setColor(QPalette::Disabled, QPalette::Highlight, blend(s.surface, s.onSurface, kDisabledContainerOpacity));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

QString styleSheet()
{
    const ColorScheme& s = scheme();
    const QColor disabledContainer = blend(s.surface, s.onSurface, kDisabledContainerOpacity);
    const QColor disabledContent = blend(s.surface, s.onSurface, kDisabledContentOpacity);
    const QColor white = argb(0xFFFFFFFF);

    QString sheet = QStringLiteral(R"(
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
)");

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
    };
    for (const auto& [name, color] : values)
        sheet.replace(QLatin1Char('%') + QLatin1String(name) + QLatin1Char('%'), css(color));
    Q_ASSERT_X(!sheet.contains(QLatin1Char('%')), "theme::styleSheet", "unreplaced colour placeholder");
    return sheet;
}

void applyTheme(QApplication& app)
{
    initResources();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(palette());
    app.setFont(appFont());
    app.setStyleSheet(styleSheet());
    QIcon windowIcon;
    for (int size : {16, 32, 48, 64, 128, 256})
        windowIcon.addPixmap(appLogo(size));
    app.setWindowIcon(windowIcon);
}

QPixmap appLogo(int size)
{
    initResources();
    if (size <= 0)
        return {};
    const auto* guiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const qreal dpr = guiApp ? guiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QString::fromLatin1(kLogoPath));
    if (!renderer.isValid()) {
        qWarning("brackenloft::theme: the embedded logo %s did not load", kLogoPath);
        return pixmap;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

QString cssRgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QFont pixelFont(const QFont& base, int pixels, int weight)
{
    QFont f(base);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace brackenloft::theme
