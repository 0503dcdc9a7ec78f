#pragma once
// Layers laid over a page's content: the loading overlay (dimmed, a card with a spinner
// and a short text), the error overlay of a failed load ("Unable to Load Data" with
// "Retry") and the blur layer that frosts the content beneath the error overlay. Each
// layer covers its parent widget completely and follows it when it is resized, so a page
// can also lay one over any part of itself:
//
//   auto* busy = new LoadingOverlay(tr("Processing..."), tableArea);
//   busy->show(); ... busy->hide();
#include "ui/frame/ErrorType.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace brackenloft {

class Spinner;

// A widget that always covers its parent's rectangle. While it is shown, neither the mouse
// nor the keyboard reaches the widgets beneath it: the parent and its other children, except
// those stacked above the layer (raised after it). Key events sent to a covered widget are
// dropped; focus on a covered widget moves to the layer, a Tab into the covered part passes
// over it, and when the layer hides the focus goes back to the widget it came from (unless
// the user has gone elsewhere meanwhile).
class CoverLayer : public QWidget {
    Q_OBJECT
public:
    explicit CoverLayer(QWidget* parent);
    ~CoverLayer() override;

    // Whether w lies beneath this layer now (the layer shown).
    bool covers(const QWidget* w) const;
    // A shown layer under which w lies; nullptr when w is reachable.
    static CoverLayer* coveringLayer(const QWidget* w);
    // A layer shown over a read, not a write, may leave the keyboard to the widgets beneath
    // (text typed into a field under it still counts); the mouse stays kept from them.
    void setKeyboardPassesThrough(bool passes) { m_keyboardPasses = passes; }
    bool keyboardPassesThrough() const { return m_keyboardPasses; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Called after the layer took its parent's new size.
    virtual void coverResized() {}

private:
    class Shield;
    void follow(QWidget* parent);
    // The focus of a covered widget comes to the layer; it goes back when the layer hides.
    void pullFocusFromBeneath();
    void takeFocusFrom(QWidget* covered);
    void giveFocusBack();
    // Focus that reached a covered widget (by Tab, or set by code) moves on.
    void turnFocusAway(QWidget* covered, Qt::FocusReason reason);
    QPointer<QWidget> m_followed;
    QPointer<QWidget> m_refocus;
    bool m_keyboardPasses = false;
};

// Keeps the mouse and the keyboard from a whole window while it lives: while the logout or
// the window's close sends the writes pages still hold, nothing new can be typed or pressed
// that those would leave behind. Draws nothing; the pointer shows the window busy.
//
//   const WindowHold hold(page->window());
//   co_await PendingWrites::flushAll();
class WindowHold {
public:
    explicit WindowHold(QWidget* window);
    ~WindowHold();
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;

private:
    QPointer<CoverLayer> m_cover;
};

// Black tint at 25 % with a raised card in the middle: a spinner, a 15-pixel gap and the
// text in semi-bold. The frames show "Loading..."; the registers show "Processing...".
class LoadingOverlay : public CoverLayer {
    Q_OBJECT
public:
    explicit LoadingOverlay(const QString& text, QWidget* parent);
    explicit LoadingOverlay(QWidget* parent) : LoadingOverlay(tr("Loading..."), parent) {}

    QString text() const;
    void setText(const QString& text);
    QWidget* card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void coverResized() override;

private:
    QWidget* m_card = nullptr;
    Spinner* m_spinner = nullptr;
    QLabel* m_label = nullptr;
    // The card's shadow (with the card's white under it), made once per card size and
    // placed at m_shadowOffset from the card's corner.
    QImage m_shadow;
    QPoint m_shadowOffset;
    QSize m_shadowFor;
};

// Black tint at 15 % with a white card (at most 450 pixels wide): the icon of the failure's
// kind, "Unable to Load Data", the kind's fixed text and a "Retry" button. The failure's
// own text is never shown. Without a retry action the button is disabled.
class ErrorOverlay : public CoverLayer {
    Q_OBJECT
public:
    explicit ErrorOverlay(QWidget* parent);

    void setMessage(const QString& message);
    void setOnRetry(std::function<void()> onRetry);

    ErrorType errorType() const { return m_type; }
    QString text() const;
    QWidget* card() const { return m_card; }
    QLabel* iconLabel() const { return m_icon; }
    QPushButton* retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void coverResized() override;

private:
    void retry();
    ErrorType m_type = ErrorType::unknown;
    std::function<void()> m_onRetry;
    QWidget* m_card = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_retry = nullptr;
};

// A frosted copy of another widget (normally the page body, its sibling beneath): the
// widget's picture with a Gaussian blur of sigma 5 and a white veil at 10 %. The picture
// is taken again when the layer is shown or resized, and on refresh().
class BlurLayer : public CoverLayer {
    Q_OBJECT
public:
    static constexpr qreal kSigma = 5.0;
    static constexpr double kVeilOpacity = 0.10;

    BlurLayer(QWidget* source, QWidget* parent);

    // Takes a new picture of the source now, or once the event loop has laid it out.
    void refresh();
    void refreshLater();
    QPixmap blurred() const { return m_blurred; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void coverResized() override;

private:
    QPointer<QWidget> m_source;
    QPixmap m_blurred;
    bool m_refreshPending = false;
};

// Gaussian blur of an image (an approximation by three box blurs per direction, edges
// extended); sigma in the image's own pixels. The result is ARGB32 premultiplied.
QImage gaussianBlur(const QImage& image, qreal sigma);

} // namespace brackenloft
