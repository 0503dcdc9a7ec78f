#pragma once
// Records every snack bar that comes into view in the application while it lives: its text
// and colour at the moment it shows. A short bar (a second or so) may be gone again before
// a check on a loaded machine looks at the window, so a test asks whether a bar said
// something, not whether it says it now.
//
//   testenv::ToastWatch toasts;
//   click(page->saveButton());
//   QTRY_VERIFY2(toasts.saw("Saved!"), qPrintable(toasts.describe()));
//   QCOMPARE(toasts.colorOf("Saved!"), toastSuccessColor());
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace testenv {

class ToastWatch : public QObject {
public:
    struct Shown {
        QString text;
        QColor color;
    };

    // Watches the whole application from now on.
    ToastWatch();
    ~ToastWatch() override;
    ToastWatch(const ToastWatch&) = delete;
    ToastWatch& operator=(const ToastWatch&) = delete;

    // The bars that came into view, oldest first (an empty text is not recorded).
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    // Whether a bar with this text came into view.
    bool saw(const QString& text) const;
    // The colour of the latest bar with this text; invalid when none came.
    QColor colorOf(const QString& text) const;
    // "snack bars shown: "a", "b"" for a failed check's message.
    QString describe() const;
    // Forgets what was recorded: later checks see only the bars shown from here on.
    void clear() { m_shown.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Shown> m_shown;
};

} // namespace testenv
