/*
 * Keeps one overlay per page body and counts the guards that use it. A ProcessingGuard finds the
 * overlay by object name among the body's direct children or creates it, then raises the count;
 * its destructor lowers the count and removes the overlay at zero. runLoading and isProcessing
 * build on this.
 */
#include "ui/register/ProcessingOverlay.h"

#include "ui/frame/Overlays.h"

namespace brackenloft {

namespace {

const char kOverlayName[] = "ProcessingOverlay";
const char kUsers[] = "brackenloftProcessingUsers";

LoadingOverlay* findOverlay(const QWidget* body)
{
    return body ? body->findChild<LoadingOverlay*>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

ProcessingGuard::ProcessingGuard(QWidget* body, const QString& text)
{
    if (!body)
        return;
    const QString shown = text.isEmpty() ? QObject::tr("Processing...") : text;
    LoadingOverlay* overlay = findOverlay(body);
    if (!overlay) {
        overlay = new LoadingOverlay(shown, body);
        overlay->setObjectName(QLatin1String(kOverlayName));
    } else {
        overlay->setText(shown);
    }
    // An unset property reads as 0, so a new overlay gets 1 and an overlapping guard makes it 2.
    overlay->setProperty(kUsers, overlay->property(kUsers).toInt() + 1);
    overlay->show();
    overlay->raise();
    m_overlay = overlay;
}

ProcessingGuard::~ProcessingGuard()
{
    // Null when no body was given or the overlay has been deleted meanwhile.
    if (!m_overlay)
        return;
    const int users = m_overlay->property(kUsers).toInt() - 1;
    m_overlay->setProperty(kUsers, users);
    if (users <= 0) {
        m_overlay->hide();
        m_overlay->setObjectName(QString()); // the next action builds a fresh one
        m_overlay->deleteLater();
    }
}

QCoro::Task<void> runLoading(QWidget* body, std::function<QCoro::Task<void>()> action, const QString& text)
{
    ProcessingGuard guard(body, text);
    if (action)
        co_await action();
}

bool isProcessing(const QWidget* body)
{
    const LoadingOverlay* overlay = findOverlay(body);
    return overlay && !overlay->isHidden();
}

} // namespace brackenloft
