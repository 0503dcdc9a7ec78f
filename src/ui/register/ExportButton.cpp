/*
 * An export button and the coroutine that drives it. runExport puts the button in its busy state,
 * awaits the caller's write task, then reports the outcome in a toast and puts the button back.
 * The busy state swaps the icon, text and accessible name, disables the button and shows a child
 * spinner placed by the width of the current text.
 */
#include "ui/register/ExportButton.h"

#include "core/Log.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"
#include "ui/widgets/Spinner.h"

#include <QPixmap>
#include <QPointer>
#include <optional>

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
        setText(m_busyText);
    } else {
        setIcon(brackenloft::icon(m_iconName, m_color, kIconSize));
        setText(m_idleText);
    }
    setAccessibleName(text());
    setEnabled(!exporting);
    m_spinner->setVisible(exporting);
    // The new text has another width but need not resize the button, so resizeEvent alone would
    // leave the spinner at the old place.
    placeSpinner();
}

void ExportButton::useBannerLook()
{
    setStyleSheet(QString());
    setProperty("variant", "banner");
    QFont f = font();
    f.setBold(true);
    setFont(f);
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
    // With a 60 pixel text in a 120 pixel button, 16 + 4 + 60 = 80, so the spinner starts at x =
    // 20; a button too narrow for both puts it at 0.
    const int together = kIconSize + 4 + textWidth;
    const int x = std::max(0, (width() - together) / 2);
    m_spinner->move(x, (height() - kIconSize) / 2);
}

QCoro::Task<void> runExport(QWidget* page, ExportButton* button, QString format,
                            std::function<QCoro::Task<QString>()> write)
{
    // Page and button can be destroyed while the write is suspended; these pointers then turn
    // null.
    QPointer<QWidget> self(page);
    QPointer<ExportButton> busy(button);
    if (busy)
        busy->setExporting(true);
    // Stays unset when the write throws, which is how failure is told apart below; an empty path
    // still counts as success.
    std::optional<QString> path;
    try {
        // write is held by value in the coroutine's frame, so what it captured lives until the
        // task has finished.
        QCoro::Task<QString> written = write();
        path = co_await std::move(written);
    } catch (const std::exception& e) {
        log::exception(format + QStringLiteral(" export"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    if (path)
        showToast(page, QStringLiteral("%1 exported successfully\n%2").arg(format, *path), ToastOptions::success());
    else
        showToast(page, QStringLiteral("%1 export failed").arg(format), ToastOptions::error());
    if (busy)
        busy->setExporting(false);
}

} // namespace brackenloft
