/*
 * Gives push buttons a busy state and builds the form, confirmation and details dialogs on top of
 * ModalDialog. A press of the confirming button emits a signal and may then start a coroutine that
 * marks the dialog busy, awaits the caller's action, lifts the busy state and closes the dialog or
 * leaves it open. The user can lose the dialog while the action is pending, so those coroutines
 * hold it through QPointer and test it again after the await. Busy buttons keep what must be
 * restored in dynamic properties on the button itself, so starting and ending are calls to the
 * same function with true and then false.
 */
#include "ui/dialogs/Dialogs.h"

#include "ui/dialogs/FormField.h"

#include "core/Log.h"
#include "ui/widgets/Spinner.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

#include <exception>
#include <memory>

namespace brackenloft {

namespace {

// The presence of this property is what marks a button as busy, and both busy functions store the
// original text in it. The other two each belong to one function only, so a busy state has to be
// ended by the function that began it.
const char kBusyText[] = "brackenloftBusyText";
const char kBusyMinWidth[] = "brackenloftBusyMinWidth";
const char kBusyIcon[] = "brackenloftBusyIcon";

// Keeps a button's spinner where the button draws its icon: the icon and the text are
// centred together, the icon first.
class IconSpinnerPlacer : public QObject {
public:
    // Parented to the button, so it goes when the button does. It measures the button's text at
    // once, so the text to show while busy has to be set before this is created.
    IconSpinnerPlacer(QPushButton* button, Spinner* spinner) : QObject(button), m_button(button), m_spinner(spinner)
    {
        setObjectName(QStringLiteral("ButtonSpinnerPlacer"));
        button->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A resize moves the centre, and a button that has not been laid out yet gets its real
        // size only later, so both events place the spinner again. Returning false lets the button
        // handle the event as usual.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            place();
        return false;
    }

private:
    void place()
    {
        const QSize icon = m_button->iconSize();
        // Mirrors the layout of icon, a gap of 4 and text. With a 120 wide button, a 16 wide icon
        // and a text of 60, the content is 80 and starts at x = 20, where a 16 wide spinner also
        // lands. When the content is wider than the button the start is held at 0.
        const int content = icon.width() + 4 + m_button->fontMetrics().horizontalAdvance(m_button->text());
        const int x = std::max(0, (m_button->width() - content) / 2);
        m_spinner->move(x + (icon.width() - m_spinner->width()) / 2, (m_button->height() - m_spinner->height()) / 2);
    }
    QPushButton* m_button;
    Spinner* m_spinner;
};

// Rethrows the stored exception to get its type back, as an exception_ptr cannot be inspected
// directly. The pointer must not be null; both callers test it first.
QString whatOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The frame options of the three dialogs, taken from their own options.
template <typename DialogOptions>
ModalDialog::Options frameOptions(const DialogOptions& options)
{
    // Copies from the options and leaves them intact, because each dialog's constructor moves the
    // same object into its own member right after the base class has been built from this result.
    ModalDialog::Options frame{.title = options.title,
                               .dismissOnBarrier = options.dismissOnBarrier,
                               .dismissOnEscape = options.dismissOnEscape,
                               .width = options.width,
                               .titleColor = QColor()};
    // Of the three option types only the form dialog's has a height; for the others this branch is
    // dropped when compiling and the frame keeps its default height.
    if constexpr (requires { options.height; })
        frame.height = options.height;
    return frame;
}

} // namespace

bool isButtonBusy(const QPushButton* button)
{
    // Tests whether the property exists, not what it holds, so a button whose own text is empty
    // still counts as busy. A null button is not busy.
    return button && button->property(kBusyText).isValid();
}

void setButtonBusy(QPushButton* button, bool busy)
{
    // Repeated calls must stop here: a second start would save the already emptied text over the
    // original one.
    if (!button || busy == isButtonBusy(button))
        return;
    const QString variant = button->property("variant").toString();
    if (busy) {
        button->setProperty(kBusyText, button->text());
        button->setProperty(kBusyMinWidth, button->minimumWidth());
        // Emptying the text would let the button shrink, so its present width becomes the minimum:
        // a button shown 96 wide stays at least 96 wide. Before it is shown its width means
        // nothing yet, and the size hint is used. This has to happen while the text is still
        // there.
        button->setMinimumWidth(button->width() > 0 && button->isVisible() ? button->width() : button->sizeHint().width());
        // The text is about to vanish, so it becomes the accessible name unless the button has a
        // name of its own.
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text());
        button->setText(QString());

        // The application sheet keeps a busy button's own fill while disabled, so the
        // spinner stays readable.
        const bool onSurface = variant == QLatin1String("text") || variant == QLatin1String("outlined");
        const QColor spinnerColor = onSurface ? theme::scheme().primary : QColor(Qt::white);
        theme::setStyleProperty(button, "busy", true);
        auto* box = new QHBoxLayout(button);
        box->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new Spinner(18, spinnerColor, button);
        spinner->setObjectName(QStringLiteral("ButtonSpinner"));
        box->addWidget(spinner, 0, Qt::AlignCenter);
        spinner->show();
        button->setEnabled(false);
    } else {
        // The spinner and the layout were added by the busy branch and are removed together; a
        // layout left behind would stop the next busy state from installing its own.
        delete button->findChild<Spinner*>(QStringLiteral("ButtonSpinner"), Qt::FindDirectChildrenOnly);
        delete button->layout();
        button->setText(button->property(kBusyText).toString());
        theme::setStyleProperty(button, "busy", false);
        button->setMinimumWidth(button->property(kBusyMinWidth).toInt());
        // Setting an invalid QVariant removes a dynamic property, which ends the busy state for
        // isButtonBusy. The saved values are therefore read back first.
        button->setProperty(kBusyText, QVariant());
        button->setProperty(kBusyMinWidth, QVariant());
        button->setEnabled(true);
    }
}

void setButtonBusyWithText(QPushButton* button, bool busy, const QString& busyText)
{
    if (!button || busy == isButtonBusy(button))
        return;
    if (busy) {
        button->setProperty(kBusyText, button->text());
        button->setProperty(kBusyIcon, QVariant::fromValue(button->icon()));
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text());
        if (!busyText.isEmpty())
            button->setText(busyText);
        // A blank icon keeps the text where it was; the spinner turns in its place.
        QPixmap blank(button->iconSize() * button->devicePixelRatio());
        // The pixmap is made in device pixels and then told its ratio: a 16 pixel icon size at
        // ratio 2 gives a 32 pixel pixmap that still takes up 16.
        blank.setDevicePixelRatio(button->devicePixelRatio());
        blank.fill(Qt::transparent);
        button->setIcon(QIcon(blank));
        const QString variant = button->property("variant").toString();
        const bool onPrimary = variant.isEmpty() || variant == QLatin1String("danger");
        // At most 16 high, and smaller when the icon is: an icon height of 20 gives 16, one of 12
        // gives 12.
        auto* spinner = new Spinner(std::min(16, button->iconSize().height()),
                                    onPrimary ? QColor(Qt::white) : theme::scheme().primary, button);
        spinner->setObjectName(QStringLiteral("ButtonSpinner"));
        new IconSpinnerPlacer(button, spinner);
        spinner->show();
        button->setEnabled(false);
    } else {
        // The placer holds a plain pointer to the spinner, so it goes first and cannot move a
        // deleted widget.
        delete button->findChild<QObject*>(QStringLiteral("ButtonSpinnerPlacer"), Qt::FindDirectChildrenOnly);
        delete button->findChild<Spinner*>(QStringLiteral("ButtonSpinner"), Qt::FindDirectChildrenOnly);
        button->setText(button->property(kBusyText).toString());
        button->setIcon(button->property(kBusyIcon).value<QIcon>());
        button->setProperty(kBusyText, QVariant());
        button->setProperty(kBusyIcon, QVariant());
        button->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------

FormDialog::FormDialog(QWidget* anyWidgetInWindow, Options options, QWidget* content)
    : ModalDialog(anyWidgetInWindow, frameOptions(options)), m_formOptions(std::move(options))
{
    if (content)
        setContent(content);
    m_cancel = addButton(m_formOptions.cancelText, Rejected, ButtonStyle::Text);
    m_save = addButton(m_formOptions.saveText, -1, ButtonStyle::Filled);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The signal comes before the action, and the conditions are tested again between them: a
        // listener that has already started saving or closed the dialog keeps the action from
        // running. Members are read after the signal, so a listener must not delete the dialog on
        // the spot.
        if (m_saving || !isOpen())
            return;
        Q_EMIT saveRequested();
        if (m_action && !m_saving && isOpen())
            runSaveAction();
    });
}

// Changes the state only when it differs, so each lock is matched by one unlock.
void FormDialog::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    // A spinner in "Save"; "Cancel", the barrier and Escape do nothing meanwhile.
    setButtonBusy(m_save, saving);
    setBusy(saving);
    // The form is locked too; the field that had the keyboard gets it back afterwards.
    if (saving) {
        QWidget* form = content();
        // Only a form that was enabled is locked and remembered; one the page had disabled itself
        // stays disabled after the save. The focus is read before disabling, since a disabled
        // widget loses it.
        if (form && form->isEnabled()) {
            QWidget* focused = QApplication::focusWidget();
            m_focusBeforeSaving = focused && form->isAncestorOf(focused) ? focused : nullptr;
            m_lockedContent = form;
            form->setEnabled(false);
        }
    } else if (m_lockedContent) {
        // The form is enabled before the focus test, because isEnabled on a field is false while
        // its parent is disabled. Both pointers are QPointers, so a form or field deleted during
        // the save is skipped.
        m_lockedContent->setEnabled(true);
        m_lockedContent = nullptr;
        if (m_focusBeforeSaving && isOpen() && m_focusBeforeSaving->isEnabled())
            m_focusBeforeSaving->setFocus();
        m_focusBeforeSaving = nullptr;
    }
}

void FormDialog::setSaveAction(std::function<QCoro::Task<bool>()> action)
{
    m_action = std::move(action);
}

// Started from the click handler, which drops the returned task: a QCoro task runs at once up to
// its first suspension and carries on without its Task object.
QCoro::Task<void> FormDialog::runSaveAction()
{
    // The dialog can be destroyed while the action is awaited. After the await, no member may be
    // touched until this pointer has been checked.
    QPointer<FormDialog> self(this);
    // A copy in this frame: the lambda's captures must outlive the dialog if it goes first.
    const auto action = m_action;
    setSaving(true);
    bool ok = false;
    std::exception_ptr error;
    try {
        ok = co_await action();
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        log::exception(QStringLiteral("Form dialog save"), whatOf(error));
    if (!self)
        co_return;
    // Unlocks on every outcome, so after false or an exception the user can correct the form and
    // press "Save" again.
    setSaving(false);
    if (ok)
        accept();
}

FormDialog* openScrollingForm(QWidget* anyWidgetInWindow, FormDialog::Options options, QWidget* form, int formWidth,
                              const QString& objectName, std::function<QCoro::Task<bool>()> save)
{
    // Replaces any width the caller put in the options: a form width of 452 gives a dialog 500
    // wide. The form should be filled beforehand, as scrollingForm reads its size hint.
    options.width = formWidth + 48;
    auto* dialog = new FormDialog(anyWidgetInWindow, std::move(options), scrollingForm(form, formWidth, objectName));
    dialog->setSaveAction(std::move(save));
    dialog->open();
    return dialog;
}

// ---------------------------------------------------------------------------------------

ConfirmDialog::ConfirmDialog(QWidget* anyWidgetInWindow, Options options)
    : ModalDialog(anyWidgetInWindow, frameOptions(options)), m_confirmOptions(std::move(options))
{
    messageLabel()->setTextFormat(Qt::PlainText); // names in the question come from the backend
    setMessage(m_confirmOptions.message);
    m_cancel = addButton(m_confirmOptions.cancelText, Rejected, ButtonStyle::Text);
    m_confirm = addButton(m_confirmOptions.confirmText, -1,
                          m_confirmOptions.danger ? ButtonStyle::Danger : ButtonStyle::Filled);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // With closing on confirm switched off, the signal is all that happens here and the
        // listener has to call done itself.
        if (isBusy() || !isOpen())
            return;
        Q_EMIT confirmed();
        if (m_closeOnConfirm)
            done(Accepted);
    });
}

// Compares with the base class's busy flag, so the spinner and the dialog change together. The
// call to the base version must stay qualified, or this would call itself.
void ConfirmDialog::setBusy(bool busy)
{
    if (isBusy() == busy)
        return;
    setButtonBusy(m_confirm, busy);
    ModalDialog::setBusy(busy);
}

// Without a widget to attach to, nothing is asked and the answer is false. The caller is resumed
// when the dialog has finished, not when the button is pressed.
QCoro::Task<bool> confirmDelete(QWidget* anyWidgetInWindow, ConfirmDialog::Options options,
                                std::function<QCoro::Task<bool>()> action)
{
    if (!anyWidgetInWindow)
        co_return false;
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(anyWidgetInWindow, std::move(options));
    if (!action) {
        const int result = co_await dialog->exec();
        co_return result == ModalDialog::Accepted;
    }

    dialog->setCloseOnConfirm(false);
    // Shared between this coroutine and the one started by each press, so it lives as long as
    // either needs it. It stays false when the user cancels.
    auto outcome = std::make_shared<bool>(false);
    // Each press of "Delete" runs the action; the dialog closes once an action returns.
    QObject::connect(dialog.data(), &ConfirmDialog::confirmed, dialog.data(), [dialog, action, outcome]() {
        // This inner lambda captures nothing and takes everything as parameters, since a coroutine
        // copies its parameters into its frame but reads captures from the lambda object, which
        // may be gone after the first suspension.
        [](QPointer<ConfirmDialog> dialog, std::function<QCoro::Task<bool>()> action,
           std::shared_ptr<bool> outcome) -> QCoro::Task<void> {
            // Runs within the click itself, before anything is awaited, so a second press cannot
            // start the action twice.
            dialog->setBusy(true);
            bool ok = false;
            std::exception_ptr error;
            try {
                ok = co_await action();
            } catch (...) {
                error = std::current_exception();
            }
            if (!dialog)
                co_return;
            dialog->setBusy(false);
            if (error) {
                log::exception(QStringLiteral("Delete confirmation"), whatOf(error));
                co_return;
            }
            *outcome = ok;
            // The outcome is stored before the dialog closes, because closing lets the awaiting
            // function read it. A false result closes the dialog too, as Rejected; only an
            // exception keeps it open.
            dialog->done(ok ? ModalDialog::Accepted : ModalDialog::Rejected);
        }(dialog, action, outcome);
    });
    co_await dialog->exec();
    co_return *outcome;
}

// ---------------------------------------------------------------------------------------

DetailsDialog::DetailsDialog(QWidget* anyWidgetInWindow, Options options)
    : ModalDialog(anyWidgetInWindow, frameOptions(options)), m_detailOptions(std::move(options))
{
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("DetailRows"));
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    setContent(body);
    // Without a close text no button is made and closeButton() returns null.
    if (!m_detailOptions.closeText.isEmpty())
        m_close = addButton(m_detailOptions.closeText, Rejected, ButtonStyle::Text);
}

// The object names given here are what value() searches by, so they must change together. Both
// texts are plain, so markup in them shows as typed, and the value can be selected for copying.
QWidget* DetailsDialog::detailRow(const QString& label, const QString& value, int labelWidth, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("DetailRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* l = new QLabel(label, row);
    l->setObjectName(QStringLiteral("DetailLabel"));
    l->setFixedWidth(labelWidth);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* v = new QLabel(value, row);
    v->setObjectName(QStringLiteral("DetailValue"));
    v->setWordWrap(true);
    v->setTextFormat(Qt::PlainText);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->setAccessibleName(label);
    v->setAccessibleDescription(value);
    h->addWidget(l, 0, Qt::AlignTop);
    h->addWidget(v, 1);
    return row;
}

void DetailsDialog::addRow(const QString& label, const QString& value)
{
    // The row is made a direct child of the content, the only level at which value() looks.
    m_rows->addWidget(detailRow(label, value, m_detailOptions.labelWidth, content()));
}

void DetailsDialog::addHeading(const QString& text)
{
    auto* heading = new QLabel(text, content());
    heading->setObjectName(QStringLiteral("DetailHeading"));
    m_rows->addWidget(heading);
}

// Compares the label exactly, case included. When two rows share a label, the one added first is
// returned; headings have another object name and are passed over.
QString DetailsDialog::value(const QString& label) const
{
    for (QWidget* row : content()->findChildren<QWidget*>(QStringLiteral("DetailRow"), Qt::FindDirectChildrenOnly)) {
        auto* l = row->findChild<QLabel*>(QStringLiteral("DetailLabel"));
        auto* v = row->findChild<QLabel*>(QStringLiteral("DetailValue"));
        if (l && v && l->text() == label)
            return v->text().isNull() ? QStringLiteral("") : v->text(); // a line without value: empty, not null
    }
    return QString();
}

} // namespace brackenloft
