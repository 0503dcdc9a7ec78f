#pragma once
// The text fonts compiled into the application (Noto Sans regular, bold and italic): the font of the
// application's look and of every generated PDF document, which embeds what it uses.
#include <QByteArray>
#include <QString>

namespace brackenloft::documents {

inline constexpr char kNotoSansRegularFontPath[] = ":/fonts/NotoSans-Regular.ttf";
inline constexpr char kNotoSansBoldFontPath[] = ":/fonts/NotoSans-Bold.ttf";
inline constexpr char kNotoSansItalicFontPath[] = ":/fonts/NotoSans-Italic.ttf";
// The math font of TeX on screen and in the PDF documents: one embedded copy for both.
inline constexpr char kNotoSansMathFontPath[] = ":/fonts/NotoSansMath-Regular.ttf";

// Makes the font files readable under their resource paths. Needs no application; safe to
// call any number of times.
void initFontResources();
// The bytes of an embedded font file, read in place (the resources keep their fonts
// uncompressed); empty when there is no such resource.
QByteArray fontResourceData(const char* path);
// Registers the regular and bold text fonts with the font database once (needs a
// QGuiApplication) and gives their family ("Noto Sans"): what the first screen needs. Throws
// DocumentError when they cannot be registered.
QString uprightTextFontFamily();
// Registers the three text fonts (the italic too) with the font database once (needs a
// QGuiApplication) and gives their family ("Noto Sans"). Throws DocumentError when they cannot
// be registered.
QString textFontFamily();
// Registers the math font once (needs a QGuiApplication) and gives its family ("Noto Sans
// Math"). Throws DocumentError when it cannot be registered.
QString mathFontFamily();

} // namespace brackenloft::documents
