#pragma once
// A pale veil over a widget while an action runs: white (at 24 % unless told) with a spinner
// in the middle. It covers its parent, follows its size and takes every click on it.
//
//   m_veil = new ProcessingVeil(body);  // hidden until shown
//   m_veil->show(); ... m_veil->hide();
#include "ui/frame/Overlays.h"

namespace brackenloft {

class ProcessingVeil : public CoverLayer {
    Q_OBJECT
public:
    explicit ProcessingVeil(QWidget* parent, const QColor& spinnerColor = QColor());
    // How opaque the white is, 0 to 1 (0.24 unless told).
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void coverResized() override;

private:
    Spinner* m_spinner = nullptr;
    int m_alpha = 61; // 24 %
};

} // namespace brackenloft
