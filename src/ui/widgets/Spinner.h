#pragma once
// Small indeterminate circular progress indicator, used inside buttons while their
// request runs and on loading cards.
#include <QColor>
#include <QWidget>

class QTimer;

namespace brackenloft {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 20, QColor color = QColor(), QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int m_diameter;
    QColor m_color;
    int m_angle = 0;
    QTimer* m_timer;
};

} // namespace brackenloft
