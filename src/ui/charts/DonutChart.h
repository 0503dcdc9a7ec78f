#pragma once
// A ring chart of the kit: slices by value around an empty centre, a gap between slices,
// each with its own thickness (a host thickens the touched one) and an optional badge; a
// widget of the host's in the centre. Every pointer move, press, release or leave settles the
// touched slice (the one under the pointer; -1 over none, after a release or a leave) and
// touchedIndexChanged reports each change, so the host can redraw its slices.
#include "ui/charts/ChartModels.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace brackenloft::charts {

class DonutChart : public QWidget {
    Q_OBJECT
public:
    explicit DonutChart(QWidget* parent = nullptr);
    ~DonutChart() override;

    void setModel(const DonutModel& model);
    const DonutModel& model() const { return m_model; }
    // A widget kept centred in the ring over the empty centre (the chart takes it as a child,
    // lets the pointer pass through it, and deletes a centre widget it replaces).
    void setCentreWidget(QWidget* widget);
    QWidget* centreWidget() const { return m_centre; }

    // The slice under pos (widget coordinates), -1 over none; always -1 for the empty ring.
    int sliceAt(const QPointF& pos) const;
    // The slice's middle angle in degrees, clockwise from 12 o'clock, and where its badge
    // stands; for tests and hosts placing things on a slice.
    double sliceMidAngle(int slice) const;
    QPointF badgeCentre(int slice) const;
    int touchedIndex() const { return m_touched; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void touchedIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTouched(int index);
    void placeCentre();
    // The outline of slice `slice` (its ring piece less the gaps at its edges); empty for a
    // slice of no value or while the chart shows the empty ring.
    QPainterPath slicePath(int slice) const;
    bool showsEmptyRing() const;
    double total() const;

    DonutModel m_model;
    QPointer<QWidget> m_centre;
    int m_touched = -1;
};

} // namespace brackenloft::charts
