#pragma once
// A dialog drawn inside the window over a modal barrier (the whole window dimmed), the
// way every dialog of the application is shown. Whether a click on the barrier or Escape
// closes it is set per dialog; a busy dialog (its action running) cannot be left. Await the result with co_await dialog->exec(); the dialog
// deletes itself after it closes.
//
//   auto* d = new ModalDialog(this, {.title = "Coming Soon"});
//   d->setMessage("...");
//   d->addButton("OK", ModalDialog::Accepted);
//   d->open();
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace brackenloft {

class ModalDialog : public QWidget {
    Q_OBJECT
public:
    enum Result { Rejected = 0, Accepted = 1 };
    enum class ButtonStyle { Text, Filled, Danger, Outlined };

    struct Options {
        QString title;
        bool dismissOnBarrier = true;
        bool dismissOnEscape = true;
        int width = 0;      // 0: fits the content (280 to 560)
        QColor titleColor = {}; // invalid: the theme's text colour
        int height = 0;     // 0: fits the content; else the card's height (the content stretches)
    };

    ModalDialog(QWidget* anyWidgetInWindow, Options options);
    ~ModalDialog() override;

    // The card width (Options::width) that gives the content contentWidth: the content plus
    // the card's padding on both sides.
    static constexpr int cardWidthFor(int contentWidth) { return contentWidth + 2 * kCardSidePadding; }
    static constexpr int kCardSidePadding = 24;

    void setMessage(const QString& text);
    // An icon in front of the title, in color ("receipt", "lock reset").
    void setTitleIcon(const QString& iconName, const QColor& color);
    QLabel* titleIconLabel() const { return m_titleIcon; }
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }
    QWidget* card() const { return m_card; }
    QLabel* messageLabel() const { return m_message; }
    // Adds a button to the action row (left to right); clicking it closes the dialog with
    // result unless result is -1 (then only the clicked signal runs).
    QPushButton* addButton(const QString& text, int result, ButtonStyle style = ButtonStyle::Text);
    QList<QPushButton*> buttons() const;
    QPushButton* button(const QString& text) const;

    void setDismissible(bool onBarrier, bool onEscape);
    // While busy (the dialog's action runs) neither the barrier nor Escape closes the dialog
    // and the buttons that close it with a result are disabled; afterwards each is as it was.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Changes the card's width (0: fits the content, 280 to 560) and places the card again
    // when the dialog is open (a dialog whose content changes its view).
    void setCardWidth(int width);

    void open();
    void done(int result);
    bool isOpen() const { return m_open; }
    int result() const { return m_result; }
    QCoro::Task<int> exec();

    // Every open dialog in the window of widget, oldest first.
    static QList<ModalDialog*> openDialogs(const QWidget* anyWidgetInWindow);
    static ModalDialog* topDialog(const QWidget* anyWidgetInWindow);
    // Whether a dialog that page prepared behind a wait (a record read first) may still open:
    // the page is on its navigator's stack and in front (no page pushed over it meanwhile),
    // and no dialog is open in its window (none opened meanwhile, such as a form being typed
    // in), and no logout is under way. Otherwise the user has moved on and the dialog would
    // stand over what they are doing now, for a record they no longer see.
    static bool mayOpenOver(const QWidget* page);
    // Set by the logout while it runs (this kit knows no logout of its own).
    static void setSessionEnding(bool ending);

Q_SIGNALS:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab cycle through the card only: the widgets under the barrier are out of reach.
    bool focusNextPrevChild(bool next) override;

private:
    void placeCard();

    Options m_options;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_titleIcon = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_content = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QPointer<QWidget> m_previousFocus;
    QList<QPointer<QPushButton>> m_closers; // the buttons that close the dialog
    bool m_busy = false;
    bool m_open = false;
    int m_result = Rejected;
};

} // namespace brackenloft
