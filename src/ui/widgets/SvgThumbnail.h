#pragma once
// Small pictures drawn from SVG markup that came from the backend. The markup is
// untrusted: markup over 256 KB, not well-formed, or holding a document type (entity
// declarations) is not drawn. Before drawing it is rewritten from its parsed form without
// what makes the SVG renderer read anything outside the markup (it would read local files):
// processing instructions (xml-stylesheet), pictures that are not inline "data:", elements
// whose href, under any prefix, is not a "#" reference, feImage, script, foreignObject and
// font-face-uri, and style sheets that @import or name anything but "#" in url(). Each
// markup is drawn once per size and kept.
//
//   const QPixmap picture = svgthumb::pixmap(markup, QSize(45, 45)); // null when not drawn
#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

namespace brackenloft::svgthumb {

inline constexpr qsizetype kMaxMarkupBytes = 256 * 1024;

// The markup made safe to draw, or nullopt when it must not be drawn at all.
std::optional<QByteArray> sanitize(const QString& markup);
// The markup drawn into size with its proportions kept, centred on a transparent ground;
// a null pixmap when it is refused or cannot be parsed. Cached.
QPixmap pixmap(const QString& markup, const QSize& size);

} // namespace brackenloft::svgthumb
