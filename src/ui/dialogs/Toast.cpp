/*
 * Shows short messages one at a time per window. showToast() finds or creates the window's
 * ToastHost, which holds the bar on show and a queue of waiting messages. Each Toast places
 * itself, starts its own timer and emits dismissed when it ends, and the host answers that signal
 * by showing the next message. The host also places the bar again when the window is resized.
 */
#include "ui/dialogs/Toast.h"

#include "ui/Theme.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>

namespace brackenloft {

namespace {
// Limits for a floating bar whose width follows its message. A narrow window can still push it
// below the minimum.
constexpr int kMinFloatingWidth = 344;
constexpr int kMaxFloatingWidth = 672;
} // namespace

QColor toastSuccessColor() { return theme::successDark; }
QColor toastErrorColor() { return theme::danger; }

ToastOptions ToastOptions::withColor(const QColor& color, int durationMs)
{
    ToastOptions o;
    o.color = color;
    o.durationMs = durationMs;
    return o;
}
ToastOptions ToastOptions::success(int durationMs) { return withColor(toastSuccessColor(), durationMs); }
ToastOptions ToastOptions::error(int durationMs) { return withColor(toastErrorColor(), durationMs); }
ToastOptions ToastOptions::indigo(int durationMs) { return withColor(theme::indigo, durationMs); }
ToastOptions ToastOptions::teal(int durationMs) { return withColor(theme::teal, durationMs); }

// Keeps the bar on show and the waiting ones of one window; lives as a child of the window.
class ToastHost : public QObject {
public:
    explicit ToastHost(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("ToastHost"));
        window->installEventFilter(this);
    }

    // Finds the host by its object name among the window's direct children, so each window has its
    // own queue. Callers that only read or clear pass create as false and leave no host behind in
    // a window that never showed a message.
    static ToastHost* of(const QWidget* anyWidgetInWindow, bool create)
    {
        if (!anyWidgetInWindow)
            return nullptr;
        QWidget* window = anyWidgetInWindow->window();
        auto* host = window->findChild<ToastHost*>(QStringLiteral("ToastHost"), Qt::FindDirectChildrenOnly);
        if (!host && create)
            host = new ToastHost(window);
        return host;
    }

    void post(const QString& message, ToastOptions options)
    {
        // The queue has to be emptied before dismiss(), because dismissed is handled at once and
        // would otherwise bring up the next waiting message. After it m_current is null, so the
        // new message is shown below without delay.
        if (!options.queue) {
            m_waiting.clear();
            if (m_current)
                m_current->dismiss();
        }
        m_waiting.emplace_back(message, std::move(options));
        if (!m_current)
            showNext();
    }

    void clear()
    {
        // Emptied first for the same reason as in post(): dismissing the bar would show the next
        // one.
        m_waiting.clear();
        if (m_current)
            m_current->dismiss();
    }

    Toast* current() const { return m_current; }
    QStringList waiting() const
    {
        QStringList out;
        for (const auto& [text, options] : m_waiting)
            out << text;
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && m_current)
            m_current->place();
        return QObject::eventFilter(watched, event);
    }

private:
    void showNext()
    {
        if (m_waiting.empty() || !m_window)
            return;
        // The entry is moved into locals before pop_front() destroys it, since the new Toast still
        // needs both parts.
        auto [text, options] = std::move(m_waiting.front());
        m_waiting.pop_front();
        auto* toast = new Toast(m_window, text, std::move(options));
        m_current = toast;
        connect(toast, &Toast::dismissed, this, [this, toast] {
            // m_current is cleared before showNext() sets it to the next bar. The comparison keeps
            // a bar that is no longer current from clearing its successor.
            if (m_current == toast) {
                m_current = nullptr;
                showNext();
            }
        });
    }

    QPointer<QWidget> m_window;
    QPointer<Toast> m_current;
    std::deque<std::pair<QString, ToastOptions>> m_waiting;
};

Toast::Toast(QWidget* window, const QString& message, ToastOptions options)
    : QWidget(window), m_options(std::move(options))
{
    setObjectName(QStringLiteral("Toast"));
    if (!m_options.color.isValid())
        m_options.color = theme::scheme().inverseSurface;
    const QColor textColor = m_options.textColor.isValid() ? m_options.textColor : QColor(Qt::white);

    auto* row = new QHBoxLayout(this);
    // The right margin shrinks from 16 to 8 when there is an action button, which brings padding
    // of its own.
    row->setContentsMargins(16, 14, m_options.actionLabel.isEmpty() ? 16 : 8, 14);
    row->setSpacing(8);

    m_label = new QLabel(message, this);
    m_label->setObjectName(QStringLiteral("ToastText"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText); // messages may come from the backend
    theme::setTextLook(m_label, {textColor, 0, m_options.fontWeight});
    row->addWidget(m_label, 1);

    if (!m_options.actionLabel.isEmpty()) {
        m_action = new QPushButton(m_options.actionLabel, this);
        m_action->setAccessibleName(m_options.actionLabel);
        m_action->setProperty("variant", "text");
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setProperty("tone", "inverse");
        row->addWidget(m_action, 0, Qt::AlignVCenter);
        connect(m_action, &QPushButton::clicked, this, [this] {
            // The bar is dismissed before the callback runs, so a message posted by the callback
            // meets a host that has already let go of this bar. The callback is copied first and
            // does not depend on the bar's options.
            const auto run = m_options.onAction;
            dismiss();
            if (run)
                run();
        });
    }

    setAccessibleName(message);
    setAccessibleDescription(tr("Notification"));

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Toast::dismiss);

    place();
    show();
    raise();
    // A negative duration counts as 0. Even then the timeout comes from the event loop, after the
    // constructor has returned and the host has connected to dismissed.
    m_timer->start(qMax(0, m_options.durationMs));

    // Screen readers announce the message as an alert.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString Toast::text() const
{
    return m_label->text();
}

// The timer, the action button and the host can each call this; only the first call counts, so
// dismissed is emitted once per bar. Deletion is deferred because the call may come from the bar's
// own timer or button.
void Toast::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_timer->stop();
    hide();
    Q_EMIT dismissed();
    deleteLater();
}

// Works out width, then height, then position. In a window of 1000 by 700 with margin 16, a
// message 200 wide without an action wants 200 + 16 + 16 + 8 = 240 and is raised to 344, giving x
// = (1000 - 344) / 2 = 328. If the height comes to 48, a bottom floating bar has y = 700 - 48 - 16
// = 636.
void Toast::place()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    const int W = window->width();
    const int H = window->height();
    const int m = m_options.margin;
    int w = 0;
    if (m_options.placement == ToastPlacement::BottomFixed) {
        w = W;
    } else if (m_options.width > 0) {
        w = qMin(m_options.width, W - 2 * m);
    } else {
        // Polishing applies the style sheet's font; the text would otherwise be measured in the
        // wrong one when the bar has not been shown yet.
        m_label->ensurePolished();
        const QMargins lm = layout()->contentsMargins();
        int wanted = m_label->fontMetrics().horizontalAdvance(m_label->text()) + lm.left() + lm.right() + 8;
        if (m_action)
            wanted += layout()->spacing() + m_action->sizeHint().width();
        w = qMin(qBound(kMinFloatingWidth, wanted, kMaxFloatingWidth), W - 2 * m);
    }
    // This floor comes after the window limit and wins over it, which also keeps the width
    // positive in a very small window.
    w = qMax(w, 120);
    // The message wraps, so the height depends on the width and can only be asked for once that is
    // final.
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : layout()->sizeHint().height();
    int x = (W - w) / 2;
    int y = 0;
    switch (m_options.placement) {
    case ToastPlacement::BottomFloating: y = H - h - m; break;
    case ToastPlacement::BottomFixed: x = 0; y = H - h; break;
    case ToastPlacement::TopFloating: y = m; break;
    }
    setGeometry(x, y, w, h);
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Floating bars get a faint shadow: this shape reaches the bottom edge while the coloured one
    // below stops 1 pixel short, leaving a thin dark line under the bar.
    if (m_options.placement != ToastPlacement::BottomFixed) {
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, 0), 4, 4);
    }
    p.setBrush(m_options.color);
    const qreal radius = m_options.placement == ToastPlacement::BottomFixed ? 0 : 4;
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1), radius, radius);
}

Toast* Toast::current(const QWidget* anyWidgetInWindow)
{
    ToastHost* host = ToastHost::of(anyWidgetInWindow, false);
    return host ? host->current() : nullptr;
}

QStringList Toast::waiting(const QWidget* anyWidgetInWindow)
{
    ToastHost* host = ToastHost::of(anyWidgetInWindow, false);
    return host ? host->waiting() : QStringList();
}

// The only entry that creates a host; with a null widget none is found or made and the message is
// dropped.
void showToast(QWidget* anyWidgetInWindow, const QString& message, ToastOptions options)
{
    if (ToastHost* host = ToastHost::of(anyWidgetInWindow, true))
        host->post(message, std::move(options));
}

void showToast(QWidget* anyWidgetInWindow, const QString& message, bool error, int durationMs)
{
    showToast(anyWidgetInWindow, message, error ? ToastOptions::error(durationMs) : ToastOptions::success(durationMs));
}

void clearToasts(QWidget* anyWidgetInWindow)
{
    if (ToastHost* host = ToastHost::of(anyWidgetInWindow, false))
        host->clear();
}

} // namespace brackenloft
