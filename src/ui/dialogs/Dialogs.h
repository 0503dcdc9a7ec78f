#pragma once
// The standard dialogs of the register pages, built on ModalDialog: the form dialog
// ("Cancel" / "Save", stays open until the page closes it, so a failed save keeps what was
// typed), the delete confirmation (a red "Delete" that can show a spinner while the request
// runs) and the details dialog (bold 120-pixel labels with the values beside them, "Close").
//
//   auto* d = new FormDialog(this, {.title = tr("Add Class")}, form);
//   d->setSaveAction([=]() -> QCoro::Task<bool> { co_return co_await addClass(...); });
//   d->open();
//
//   ConfirmDialog::Options options{.title = tr("Delete Class"), .message = ...};
//   auto action = [=]() -> QCoro::Task<bool> { co_return co_await deleteClass(id); };
//   auto asked = confirmDelete(this, std::move(options), std::move(action));
//   const bool deleted = co_await std::move(asked); // only locals in an awaited expression
#include "ui/dialogs/ModalDialog.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brackenloft {

// Shows a small spinner in place of a push button's text and disables it (busy), or gives
// the text back. The button keeps its width, its colour and its accessible name.
void setButtonBusy(QPushButton* button, bool busy);
// The same, keeping a text: a small spinner takes the place of the button's icon, the text
// stays (or reads busyText while busy), and the button is disabled.
void setButtonBusyWithText(QPushButton* button, bool busy, const QString& busyText = QString());
bool isButtonBusy(const QPushButton* button);

// A form in a dialog, 500 wide by default, with "Cancel" (closes, result Rejected) and a
// filled "Save". "Save" emits saveRequested (once per click; never while saving). The dialog
// does not close by itself on Save: the page closes it with accept() when it is done, or
// hands a save action that decides.
class FormDialog : public ModalDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        int width = 500;
        int height = 0; // 0: fits the content; else the card's height, the content stretching
        QString saveText = QStringLiteral("Save");
        QString cancelText = QStringLiteral("Cancel");
        bool dismissOnBarrier = true;
        bool dismissOnEscape = true;
    };

    FormDialog(QWidget* anyWidgetInWindow, Options options, QWidget* content = nullptr);

    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

    // While saving, "Save" shows a spinner and is disabled, "Cancel" is disabled, the form
    // (the content) takes no input, and the barrier and Escape do not close the dialog.
    // What is sent is what the form shows, and nothing in it (a file picker) runs meanwhile.
    void setSaving(bool saving);
    bool isSaving() const { return m_saving; }

    // Runs on "Save" instead of (after) saveRequested: the dialog is saving while the action
    // runs; a true result closes it (Accepted), false leaves it open with its fields. An
    // exception leaves it open too; it goes to the debug console.
    void setSaveAction(std::function<QCoro::Task<bool>()> action);

    void accept() { done(Accepted); }
    void reject() { done(Rejected); }

Q_SIGNALS:
    void saveRequested();

private:
    QCoro::Task<void> runSaveAction();

    Options m_formOptions;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_saving = false;
    QPointer<QWidget> m_lockedContent; // the content this dialog disabled for its save
    QPointer<QWidget> m_focusBeforeSaving;
    std::function<QCoro::Task<bool>()> m_action;
};

// Opens a form dialog around form, which scrolls in a column formWidth wide (the dialog is 48
// wider; objectName names the scrolling area); "Save" runs save.
FormDialog* openScrollingForm(QWidget* anyWidgetInWindow, FormDialog::Options options, QWidget* form, int formWidth,
                              const QString& objectName, std::function<QCoro::Task<bool>()> save);

// A yes/no question whose confirming button is red ("Delete" unless told).
class ConfirmDialog : public ModalDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString message;
        QString confirmText = QStringLiteral("Delete");
        QString cancelText = QStringLiteral("Cancel");
        bool danger = true;           // red confirming button; false: the filled primary one
        int width = 500;
        bool dismissOnBarrier = true;
        bool dismissOnEscape = true;
    };

    ConfirmDialog(QWidget* anyWidgetInWindow, Options options);

    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The dialog busy (ModalDialog::setBusy) with a spinner in the confirming button.
    void setBusy(bool busy);

    // Whether the confirming button closes the dialog with Accepted (default) or only
    // emits confirmed, leaving the closing to the listener.
    void setCloseOnConfirm(bool close) { m_closeOnConfirm = close; }

Q_SIGNALS:
    // The confirming button was pressed (never while busy).
    void confirmed();

private:
    Options m_confirmOptions;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_closeOnConfirm = true;
};

// Asks the question; "Cancel" (or the barrier, Escape) gives false at once. Without an
// action "Delete" gives true. With an action "Delete" runs it while the dialog is busy and
// the dialog then closes with the action's result; when the action throws, the dialog
// leaves its busy state and stays open (the error goes to the debug console), so the user
// can try again or cancel.
QCoro::Task<bool> confirmDelete(QWidget* anyWidgetInWindow, ConfirmDialog::Options options,
                                std::function<QCoro::Task<bool>()> action = {});

// Lines of label and value ("Class  JSS 1"), with "Close".
class DetailsDialog : public ModalDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        int width = 500;
        int labelWidth = 120;
        QString closeText = QStringLiteral("Close"); // empty: no button
        bool dismissOnBarrier = true;
        bool dismissOnEscape = true;
    };

    DetailsDialog(QWidget* anyWidgetInWindow, Options options);

    // Adds one line: the label bold in the label column, the value beside it (wrapping).
    void addRow(const QString& label, const QString& value);
    // Adds a bold heading line across both columns ("Parent Information").
    void addHeading(const QString& text);
    QPushButton* closeButton() const { return m_close; }
    // The value shown for label, or a null string when there is no such line.
    QString value(const QString& label) const;

    // One detail line as a widget, for dialogs that lay out their own content.
    static QWidget* detailRow(const QString& label, const QString& value, int labelWidth = 120,
                              QWidget* parent = nullptr);

private:
    Options m_detailOptions;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace brackenloft
