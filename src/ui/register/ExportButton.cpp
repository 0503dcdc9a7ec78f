#include "ui/register/ExportButton.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/widgets/Spinner.h"

#include <QPixmap>

namespace brackenloft {

namespace {
constexpr int kIconSize = 16;
} // namespace

ExportButton::ExportButton(const QString& text, const QString& iconName, const QColor& color, QWidget* parent)
    : QPushButton(text, parent), m_idleText(text), m_iconName(iconName), m_color(color)
{
    setProperty("variant", "outlined");
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setIcon(brackenloft::icon(iconName, color, kIconSize));
    setIconSize(QSize(kIconSize, kIconSize));
    const QString c = theme::cssRgba(color);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; font-size: 12px; }"
                                 "QPushButton:disabled { color: %2; border-color: %2; }")
                      .arg(c, theme::cssRgba(theme::withAlpha(color, 0.6))));
    m_spinner = new Spinner(kIconSize, color, this);
    m_spinner->hide();
}

void ExportButton::setExporting(bool exporting)
{
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    if (exporting) {
        // A blank icon keeps the text where it was; the spinner stands in the icon's place.
        QPixmap blank(kIconSize, kIconSize);
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
        setText(QStringLiteral("Exporting..."));
    } else {
        setIcon(brackenloft::icon(m_iconName, m_color, kIconSize));
        setText(m_idleText);
    }
    setAccessibleName(text());
    setEnabled(!exporting);
    m_spinner->setVisible(exporting);
    placeSpinner();
}

void ExportButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void ExportButton::placeSpinner()
{
    // The icon and the text are centred together, the icon first.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int together = kIconSize + 4 + textWidth;
    const int x = std::max(0, (width() - together) / 2);
    m_spinner->move(x, (height() - kIconSize) / 2);
}

} // namespace brackenloft
