#include "ui/frame/Logout.h"
#include "ui/frame/Overlays.h"
#include "ui/frame/PendingWrites.h"
#include "core/Config.h"
#include "core/net/Http.h"
#include "core/Log.h"
#include "core/Session.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/widgets/NetworkImage.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <qcoro/qcorosignal.h>

namespace brackenloft {

namespace {

// One logout at a time: a second request while one runs is ignored. The counter signals
// when it has ended.
bool g_loggingOut = false;

detail::FlushCounter& logoutWatch()
{
    static auto* watch = new detail::FlushCounter(); // lives as long as the process
    return *watch;
}

ModalDialog* buildConfirmation(QWidget* page)
{
    auto* dialog = new ModalDialog(page, {.title = QStringLiteral("Confirm Logout"),
                                          .dismissOnBarrier = true,
                                          .dismissOnEscape = true,
                                          .width = 380,
                                          .titleColor = QColor(Qt::white)});
    dialog->setObjectName(QStringLiteral("ConfirmLogoutDialog"));
    // A dark purple card with rounded corners.
    if (QWidget* card = dialog->titleLabel()->parentWidget())
        theme::setLook(card, "dialog-dark");
    dialog->setMessage(QStringLiteral("Are you sure you want to end your session?"));
    theme::setTextLook(dialog->messageLabel(), {theme::whiteAt(0.8)});
    QPushButton* cancel = dialog->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected, ModalDialog::ButtonStyle::Text);
    cancel->setProperty("tone", "on-dark");
    dialog->addButton(QStringLiteral("Logout"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
    return dialog;
}

} // namespace

bool logoutRunning()
{
    return g_loggingOut;
}

QCoro::Task<void> logoutEnded()
{
    if (g_loggingOut) {
        auto ended = qCoro(&logoutWatch(), &detail::FlushCounter::allFinished);
        co_await std::move(ended);
    }
}

QCoro::Task<void> confirmAndLogout(QWidget* page)
{
    if (!page)
        co_return;
    QPointer<QWidget> guard(page);
    try {
        ModalDialog* dialog = buildConfirmation(page);
        const int answer = co_await dialog->exec();
        if (answer != ModalDialog::Accepted || !guard)
            co_return;
        co_await logout(guard.data());
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Logout"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> logout(QWidget* page)
{
    if (g_loggingOut)
        co_return;
    // Taken before the first wait: the page may be gone when the backend answers, the
    // session is ended and the portal selection opened all the same.
    QPointer<Navigator> navigator(page ? Navigator::of(page) : nullptr);
    g_loggingOut = true;
    ModalDialog::setSessionEnding(true);
    logoutWatch().running = 1;
    struct Reset {
        ~Reset()
        {
            g_loggingOut = false;
            ModalDialog::setSessionEnding(false);
            logoutWatch().finishOne();
        }
    } reset;

    // Nothing new is typed or pressed in the window until the session has ended.
    const WindowHold hold(page ? page->window() : nullptr);
    // Writes pages still hold go out first, while the token is stored.
    QCoro::Task<void> flushing = PendingWrites::flushAll();
    co_await std::move(flushing);

    try {
        // "Content-Type" then "Authorization"; without a stored token the request goes
        // out without "Authorization".
        HttpRequest request;
        request.method = "POST";
        request.url = Http::api(QStringLiteral("/api/logout"));
        request.totalTimeoutMs = config().logoutTimeoutMs;
        request.idleTimeoutMs = 0;
        try {
            request.headers = co_await Session::headers();
        } catch (const std::exception& e) {
            log::line(QStringLiteral("Logout: the stored token could not be read: ") + QString::fromUtf8(e.what()));
            request.headers = {{"Content-Type", "application/json"}};
        }
        const HttpResponse response = co_await Http::send(std::move(request));
        log::line(QStringLiteral("Logout: the backend answered with status %1").arg(response.status));
    } catch (const std::exception& e) {
        // The session ends on this machine whatever the backend did.
        log::line(QStringLiteral("Logout: the backend could not be told: ") + QString::fromUtf8(e.what()));
    }

    try {
        co_await Session::clear();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Logout: clearing the session"), QString::fromUtf8(e.what()));
        Preferences::clear(); // the preferences go even when the secure store failed
    }
    // The pictures the ended session loaded leave memory with it.
    NetworkImage::clearCache();

    if (navigator) {
        // A dialog opened while the session ended (a page's late read) goes with the pages:
        // it would show the ended session's records, and could write with its token.
        for (ModalDialog* dialog : ModalDialog::openDialogs(navigator))
            dialog->done(ModalDialog::Rejected);
        navigator->pushNamedAndRemoveAll(QStringLiteral("/portal-selection"));
    }
}

} // namespace brackenloft
