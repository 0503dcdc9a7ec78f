#pragma once
// An on/off switch in the Material look (a track with a round thumb), and the row that
// puts a title, an optional subtitle and the switch side by side. The switch is a
// checkable button: toggled(bool) reports a flip, setChecked sets it, Space flips it.
//
//   auto* midterm = new Switch();
//   column->addWidget(switchRow(tr("Enforce Midterm"), tr("Separate sheets"), midterm));
#include <QAbstractButton>

namespace brackenloft {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Title (and subtitle in grey under it, when not empty) at the left, the switch at the
// right; a click on the texts flips the switch too. The title is the switch's accessible
// name.
QWidget* switchRow(const QString& title, const QString& subtitle, Switch* toggle, QWidget* parent = nullptr);

} // namespace brackenloft
