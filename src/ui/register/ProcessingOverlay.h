#pragma once
// The register pages' "Processing..." wait: while an action runs, the page body is covered
// by the loading overlay (black tint at 25 %, a card with a spinner and "Processing...")
// that stops clicks on the page. The overlay goes when the action ends, also when it ends
// with an exception. Overlapping actions share one overlay; it goes with the last of them.
//
//   auto action = [=]() -> QCoro::Task<void> { ok = co_await service.add(values); };
//   auto loading = runLoading(m_body, std::move(action)); // only locals in an awaited expression
//   co_await std::move(loading);
//
//   { ProcessingGuard busy(m_body); co_await ...; }   // the same as a scope guard
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class LoadingOverlay;

// Covers body while it lives.
class ProcessingGuard {
public:
    explicit ProcessingGuard(QWidget* body, const QString& text = QString());
    ~ProcessingGuard();
    ProcessingGuard(const ProcessingGuard&) = delete;
    ProcessingGuard& operator=(const ProcessingGuard&) = delete;

private:
    QPointer<LoadingOverlay> m_overlay;
};

// Awaits action under the overlay; an exception of the action is passed on after the
// overlay has gone. text empty: "Processing...".
QCoro::Task<void> runLoading(QWidget* body, std::function<QCoro::Task<void>()> action,
                             const QString& text = QString());

// Whether body is covered by the processing overlay now.
bool isProcessing(const QWidget* body);

} // namespace brackenloft
