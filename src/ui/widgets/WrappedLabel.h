#pragma once
// A word-wrapped label that works out its height for a width once. Layouts ask a wrapped
// label for its height at the same few widths again and again while a screen is built and
// shown, and QLabel lays the whole text out anew for every question.
//
//   auto* blurb = new WrappedLabel(QStringLiteral("Manage students, staff, ..."));
#include "ui/widgets/HeightsByWidth.h"

#include <QLabel>

namespace brackenloft {

class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The answers for the text, font and margins they were worked out with.
    mutable QString m_text;
    mutable HeightsByWidth m_heights;
};

} // namespace brackenloft
