#pragma once
// An item delegate that draws a cell's plain text as the style draws it (wrapped at words when
// the view wraps, the last line that fits cut with an ellipsis, aligned as the cell asks, in
// the cell's own font and colour), from a text layout kept for the next paint. Qt's delegate
// lays a cell's text out several times at every paint (to measure its box, to elide it, to draw
// it), so a table painting again, scrolled back or repainted because a widget was placed in a
// row, shaped every text it showed again. The style still draws the cell's background, border
// and selection; cells with an icon, a check box, the focus or an editor are left to Qt's
// delegate whole. A minus sign before a currency sign ("-₦5.00") is never left at a line's end
// without its amount.
//
//   view->setItemDelegate(new CellTextDelegate(view));
//
// The layouts are forgotten when the view's style or font changes; a cell's text, font, text
// box and shape (wrapping, direction, alignment, elide mode) are what a layout is found by, so
// a changed cell never finds an old one. The colour is not: it is the pen the layout is drawn
// with, taken from the cell at each paint.
#include <QCache>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>

class QHelpEvent;

#include <functional>
#include <tuple>

class QAbstractItemView;

namespace brackenloft {

class CellTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellTextDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A cell without a tooltip of its own whose text is cut where it is drawn shows its whole
    // text as its tooltip; every other help request goes to Qt's delegate.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The box the style puts a cell's text in (its padding and the style sheet's taken off),
    // remembered per cell size, state, whether the cell has a text and whether the style gives
    // the text the whole cell: `measure` asks the style the first time. A cell with an icon or
    // a check box has a box of its own: callers measure it each time instead. The view places
    // every cell widget in this box at each layout, and paints every cell's text in it.
    QRect textBox(const QRect& cell, int state, bool hasText, bool decorationSelected,
                  const std::function<QRect()>& measure) const;
    // The style's margin on either side of a cell's text inside its text box.
    int textMargin() const;
    // Whether a cell has an icon or a check box, which take room of their own in its box.
    static bool hasIconOrCheck(const QStyleOptionViewItem& option);
    // One line of text in `box`, at its left and centred in its height, cut with "…" at its
    // end where the box is too narrow: drawn (with the painter's pen) from a kept layout, and
    // whether it is cut.
    void drawLine(QPainter* painter, const QString& text, const QFont& font, const QRect& box) const;
    bool isLineCut(const QString& text, const QFont& font, const QSize& box) const;

private:
    struct Laid {
        QTextLayout layout; // the text as shown (its last line elided), laid out
        QPointF at;         // where it is drawn, from the text box's top left
        bool cut = false;   // shown elided or with lines left out
    };
    struct LaidKey {
        QString text;
        QFont font;
        QSize box;
        int shape = 0; // wrap, direction, alignment and elide mode

        bool operator==(const LaidKey& o) const
        {
            return shape == o.shape && box == o.box && text == o.text && font == o.font;
        }
        friend size_t qHash(const LaidKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.box.width(), k.box.height(), k.shape); }
    };

    const Laid* laid(const QStyleOptionViewItem& option, const QRect& box) const;
    // Whether the cell's text is drawn by paint() and cut there (elided or lines left out).
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    using BoxKey = std::tuple<QSize, int, bool, bool>; // size, state, has a text, decoration selected
    mutable QList<QPair<BoxKey, QMargins>> m_boxes;
    mutable QCache<LaidKey, Laid> m_laid;
    mutable int m_textMargin = -1;
};

} // namespace brackenloft
