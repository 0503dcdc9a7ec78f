#pragma once
// Small pictures drawn from SVG markup that came from the backend. The markup is
// untrusted: markup over 256 KB, or holding a DOCTYPE or an ENTITY, is not drawn, and
// <image> elements that point outside the markup (anything but "data:" and "#" references)
// are removed before drawing, since the SVG renderer would read local files. Each markup
// is drawn once per size and kept.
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
