#pragma once
// A rounded pill painted in colours a record gives (a rating word's colour): its text,
// fill and outline, no style sheet. Pressable when used as a chip; a plain badge otherwise
// (setPressable(false) takes it out of the tab order and out of the mouse's way, and a
// screen reader meets it as the text it shows, with nothing to press).
//
//   auto* chip = new ColorPill("Meeting");
//   chip->setColors(blue, blueAt18Percent, blue);
#include <QAbstractButton>
#include <QColor>

namespace brackenloft {

class ColorPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorPill(const QString& text, QWidget* parent = nullptr);

    void setColors(const QColor& text, const QColor& fill, const QColor& border);
    QColor textColor() const { return m_text; }
    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }
    void setRadius(int radius);
    void setBold(bool bold);
    void setPixelSize(int px);
    void setPressable(bool pressable);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_text;
    QColor m_fill;
    QColor m_border;
    int m_radius = 14;
};

// A table cell holding a compact, bold, left-aligned pill of word in color on a faint fill
// of it (a status or category chip).
QWidget* chipCell(const QString& word, const QColor& color);

// A colour at an opacity (0 to 1): a rating's fill and outline.
QColor withAlpha(const QColor& color, double opacity);

} // namespace brackenloft
