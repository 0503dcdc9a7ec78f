#pragma once
// Our own layout of a TeX subset for formulas on screen: letters, digits and operators;
// groups; superscripts and subscripts; \frac, \sqrt, the pmatrix environment; Greek letters
// and the common symbols and relations (\times, \cdot, \pm, \leq, \to, \infty, ...); big
// operators (\sum, \prod, \int) and function names (\lim with its limits below, \sin, \log,
// ...); \left / \right delimiters; \text; spaces (\, \; \quad). Anything else makes the
// formula unsupported: the caller then shows its source as typed.
//
//   auto layout = TexLayout::create("\\frac{a}{b}", font, Qt::black);
//   if (layout) layout->draw(&painter, QPointF(x, baselineY));
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;

namespace brackenloft {

class TexLayout {
public:
    // The laid-out formula, or nullptr when the source leaves the subset. font gives the
    // size and weight; layouts are cached per source, font and colour.
    static std::shared_ptr<const TexLayout> create(const QString& tex, const QFont& font, const QColor& color);
    // Whether the source lies within the subset.
    static bool supports(const QString& tex);

    qreal width() const;
    qreal ascent() const;  // above the baseline
    qreal descent() const; // below the baseline
    QSizeF size() const { return {width(), ascent() + descent()}; }
    // Draws with the baseline's left end at origin.
    void draw(QPainter* painter, const QPointF& origin) const;

    struct Box;
    explicit TexLayout(std::shared_ptr<const Box> box) : m_box(std::move(box)) {}

private:
    std::shared_ptr<const Box> m_box;
};

} // namespace brackenloft
