#pragma once

// Icons drawn from the embedded Material Icons font.
//
// Names are case-insensitive; spaces, underscores and hyphens are equivalent ("arrow back",
// "arrow_back", "Arrow-Back"). Accepted are the Material icon names ("person_outline",
// "expand_more", ...) and descriptive names ("pencil", "bin", "eye", "open book",
// "graduation cap", "group of people", "crossed-out timer", ...). A trailing "outline" or
// "outlined" picks the outline glyph where the font has one ("heart outline" gives
// favorite_border) and the filled glyph otherwise; a trailing "rounded" or "sharp" is ignored.
// An unknown name draws the help_outline glyph and logs one warning per name.

#include <QChar>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace brackenloft {

// The glyph for `name`, or the fallback glyph for an unknown name.
QChar iconGlyph(const QString& name);

// True when `name` resolves to a glyph (no fallback, no warning).
bool hasIcon(const QString& name);

// The glyph that unknown names get (help_outline).
QChar fallbackIconGlyph();

// Every accepted name in its normalised form (Material names and descriptive aliases).
QStringList iconNames();

// The icon font at `pixelSize`, without fallback to other fonts.
QFont iconFont(int pixelSize);

// The icon `size` logical pixels square in `color` (the scheme's onSurface when invalid),
// rendered for the application's device pixel ratio. Cached by name, colour, size and ratio.
QPixmap iconPixmap(const QString& name, const QColor& color = {}, int size = 24);

// An icon that renders the glyph crisply at every size it is asked for. Its Disabled mode
// draws the glyph greyed (onSurface at 38 %).
QIcon icon(const QString& name, const QColor& color = {}, int size = 24);

} // namespace brackenloft
