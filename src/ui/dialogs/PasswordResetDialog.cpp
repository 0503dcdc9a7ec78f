/*
 * Builds a ModalDialog with two coloured buttons, suspends until it closes and reduces its integer
 * result to yes or no.
 */
#include "ui/dialogs/PasswordResetDialog.h"

#include "ui/Theme.h"
#include "ui/dialogs/ModalDialog.h"

#include <QPushButton>

namespace brackenloft {

QCoro::Task<bool> askPasswordReset(QWidget* anyWidgetInWindow, QString title, QString name, QString password)
{
    auto* dialog = new ModalDialog(anyWidgetInWindow, {.title = title, .dismissOnBarrier = false});
    dialog->setTitleIcon(QStringLiteral("lock_reset"), theme::material::amber);
    // The two-argument arg() fills both places in one pass, so a name that itself contains "%2" is
    // shown as it is and does not receive the password.
    dialog->setMessage(QStringLiteral("Are you sure you want to restore the password for %1 back to the default "
                                      "administrative credentials \"%2\"?")
                           .arg(name, password));
    QPushButton* cancel = dialog->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected, ModalDialog::ButtonStyle::Text);
    cancel->setStyleSheet(QStringLiteral("color: %1;").arg(theme::cssRgba(theme::material::grey600)));
    QPushButton* confirm = dialog->addButton(QStringLiteral("Reset Now"), ModalDialog::Accepted);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                               .arg(theme::cssRgba(theme::material::amber), theme::cssRgba(Qt::white)));
    QCoro::Task<int> asked = dialog->exec();
    const int answer = co_await std::move(asked);
    // Cancel, Escape, a window closed during the question and a missing parent window all give
    // Rejected, hence false.
    co_return answer == ModalDialog::Accepted;
}

} // namespace brackenloft
