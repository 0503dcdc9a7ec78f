#pragma once
// Draws a table cell's text wrapped to at most a given number of lines; text that needs more
// is cut at the end of the last line with an ellipsis. The item keeps its whole text (for its
// tooltip and for screen readers); only the drawing is cut.
#include "ui/widgets/CellTextDelegate.h"

class QFont;

namespace brackenloft {

class LineClampDelegate : public CellTextDelegate {
    Q_OBJECT
public:
    LineClampDelegate(int maxLines, QAbstractItemView* view);

    // The text as drawn in a box `width` pixels wide: unchanged when it wraps to maxLines
    // lines or fewer, else its first lines and an elided last line, joined by newlines.
    static QString clamp(const QString& text, const QFont& font, int width, int maxLines);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_maxLines;
};

} // namespace brackenloft
