#pragma once
// A pale veil over a widget while an action runs: white at 24 % with a spinner in the
// middle. It covers its parent, follows its size and takes every click on it.
//
//   m_veil = new ProcessingVeil(body);  // hidden until shown
//   m_veil->show(); ... m_veil->hide();
#include "ui/frame/Overlays.h"

namespace brackenloft {

class ProcessingVeil : public CoverLayer {
    Q_OBJECT
public:
    explicit ProcessingVeil(QWidget* parent, const QColor& spinnerColor = QColor());

protected:
    void paintEvent(QPaintEvent* event) override;
    void coverResized() override;

private:
    Spinner* m_spinner = nullptr;
};

} // namespace brackenloft
