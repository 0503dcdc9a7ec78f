#pragma once
// A one-line plain-text label that shrinks with its layout and cuts its text with an
// ellipsis where it does not fit; text() stays the whole text. A label given a smallest size
// draws a text too wide for it smaller first, down to that size, and cuts it only below it
// (a figure is best read whole). A cut text shows whole as the label's tooltip when it has
// none of its own.
#include <QLabel>

namespace brackenloft {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    // The smallest pixel size the text is drawn at before it is cut; 0 (the default): the
    // font's own size only. Applies to a font set in pixels.
    void setSmallestPixelSize(int pixelSize);
    // The font the text is drawn in at the label's present width.
    QFont shownFont() const;
    // The text as drawn at the label's present width: whole, or cut with "…".
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_smallestPixelSize = 0;
};

} // namespace brackenloft
