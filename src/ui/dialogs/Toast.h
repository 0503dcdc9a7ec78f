#pragma once
// Snack bars: short messages floating over the page inside the window, coloured by their
// meaning (success, error or the page's own colour), shown for a while and then gone.
// A new message replaces the one on show unless it asks to queue behind it.
//
//   showToast(this, "Class added successfully", ToastOptions::success(2000));
//   showToast(this, "Delete failed", ToastOptions::error(2000));
//   showToast(this, "Saved", ToastOptions::withColor(theme::argb(0xFF303F9F)).queued());
//
// Tests read the message on show with Toast::current(window)->text() / color().
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace brackenloft {

enum class ToastPlacement {
    BottomFloating, // a rounded bar at the bottom centre, `margin` from the window's edges
    BottomFixed,    // a square bar across the whole bottom edge
    TopFloating,    // a rounded bar at the top centre
};

struct ToastOptions {
    QColor color;                 // background; invalid: the theme's inverse surface (dark grey)
    QColor textColor;             // invalid: white
    int durationMs = 4000;        // how long it stays on show
    ToastPlacement placement = ToastPlacement::BottomFloating;
    int margin = 16;              // floating bars: distance from the window's edges
    int width = 0;                // floating bars: fixed width; 0 fits the message
    bool queue = false;           // false: replaces the bar on show and drops waiting ones
    int fontWeight = 400;         // CSS weight of the message (500 = medium)
    QString actionLabel;          // a text button at the bar's right end; empty: none
    std::function<void()> onAction; // runs on the action button; the bar then closes

    // Presets: the theme's success green, error red, indigo and teal, or any colour.
    static ToastOptions success(int durationMs = 4000);
    static ToastOptions error(int durationMs = 4000);
    static ToastOptions indigo(int durationMs = 4000);
    static ToastOptions teal(int durationMs = 4000);
    static ToastOptions withColor(const QColor& color, int durationMs = 4000);

    // Chainable adjustments of a preset.
    ToastOptions& queued(bool on = true) { queue = on; return *this; }
    ToastOptions& placed(ToastPlacement p) { placement = p; return *this; }
    ToastOptions& sized(int fixedWidth) { width = fixedWidth; return *this; }
    ToastOptions& medium() { fontWeight = 500; return *this; }
    ToastOptions& action(const QString& label, std::function<void()> run)
    {
        actionLabel = label;
        onAction = std::move(run);
        return *this;
    }
};

// The success and error colours of the presets.
QColor toastSuccessColor();
QColor toastErrorColor();

// Shows message in the window of anyWidgetInWindow. Does nothing without a widget.
void showToast(QWidget* anyWidgetInWindow, const QString& message, ToastOptions options = {});
// The usual pair: green for a success, red for an error.
void showToast(QWidget* anyWidgetInWindow, const QString& message, bool error, int durationMs);

// Removes the bar on show and every waiting one.
void clearToasts(QWidget* anyWidgetInWindow);

// One bar on screen.
class Toast : public QWidget {
    Q_OBJECT
public:
    QString text() const;
    QColor color() const { return m_options.color; }
    const ToastOptions& options() const { return m_options; }
    QPushButton* actionButton() const { return m_action; }
    void dismiss();

    // The bar on show in the window, or nullptr.
    static Toast* current(const QWidget* anyWidgetInWindow);
    // Messages waiting behind the bar on show, oldest first.
    static QStringList waiting(const QWidget* anyWidgetInWindow);

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class ToastHost;
    Toast(QWidget* window, const QString& message, ToastOptions options);
    void place();

    ToastOptions m_options;
    QLabel* m_label = nullptr;
    QPushButton* m_action = nullptr;
    QTimer* m_timer = nullptr;
    bool m_dismissed = false;
};

} // namespace brackenloft
