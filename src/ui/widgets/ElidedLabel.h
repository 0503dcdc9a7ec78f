#pragma once
// A one-line plain-text label that shrinks with its layout and cuts its text with an
// ellipsis where it does not fit; text() stays the whole text.
#include <QLabel>

namespace brackenloft {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    // The text as drawn at the label's present width: whole, or cut with "…".
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brackenloft
