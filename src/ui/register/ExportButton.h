#pragma once
// The outlined export buttons of the register toolbars ("PDF" in red, "Excel" in green,
// "CSV" in indigo): the text and the icon in the button's colour on a thin outline of it.
// While its export runs a button reads "Exporting...", shows a small spinner of its colour
// in place of its icon and is disabled; the other buttons stay usable.
//
//   auto* pdf = new ExportButton(QStringLiteral("PDF"), QStringLiteral("pdf file"), theme::material::red);
//   connect(pdf, &QPushButton::clicked, this, [this, pdf] { runExport(pdf, "PDF", ...); });
#include <QColor>
#include <QPushButton>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class Spinner;

class ExportButton : public QPushButton {
    Q_OBJECT
public:
    ExportButton(const QString& text, const QString& iconName, const QColor& color, QWidget* parent = nullptr);

    void setExporting(bool exporting);
    // The text while exporting ("Exporting..." unless set).
    void setBusyText(const QString& text) { m_busyText = text; }
    // The raised white look of a button on a header card (the text in the button's colour).
    void useBannerLook();
    bool isExporting() const { return m_exporting; }
    QColor color() const { return m_color; }
    // The text of the button at rest ("PDF").
    QString idleText() const { return m_idleText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    QString m_idleText;
    QString m_busyText = QStringLiteral("Exporting...");
    QString m_iconName;
    QColor m_color;
    Spinner* m_spinner = nullptr;
    bool m_exporting = false;
};

// Runs one export of page behind its button: the button shows "Exporting..." while write
// runs; write gives the written file's path. Then, if the page is still open, the green snack
// bar "<format> exported successfully", a line break and the path; on any failure the red
// "<format> export failed" (the failure goes to the debug console). Never raises.
QCoro::Task<void> runExport(QWidget* page, ExportButton* button, QString format,
                            std::function<QCoro::Task<QString>()> write);

} // namespace brackenloft
