/*
 * Makes the building blocks of the teacher's account pages and runs their save. The factory
 * functions return widgets without a parent, so the caller must put them into a layout or give
 * them a parent to own them. saveStaffDetails sends the record, waits for the reply and reports
 * through showToast; as the page may close during the wait, it looks again whether the page is
 * mounted before going on.
 */
#include "modules/teacher/pages/account/AccountCards.h"

#include "core/Log.h"
#include "modules/teacher/pages/account/StaffAccountService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft::accountcards {

RegistryPageBody* pageColumn()
{
    auto* body = new RegistryPageBody();
    body->column()->setContentsMargins(24, 24, 24, 24);
    body->column()->setSpacing(24);
    return body;
}

RegistryHeaderCard* banner(
    const QString& iconName, const QString& title, const QString& line, const QColor& from, const QColor& to)
{
    auto* card = new RegistryHeaderCard(iconName, title);
    card->setSubtitle(line);
    card->setBackground(from, to);
    // The shared header card comes with a refresh button, which this banner does not use.
    card->refreshButton()->hide();
    return card;
}

// column receives the card's own layout and is written without a check, so it must not be null.
// The heading is already in that layout, and fields the caller adds follow below it.
RegistryCard* formCard(const QString& title, const QString& line, QVBoxLayout** column)
{
    auto* card = new RegistryCard();
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(14);
    auto* heading = new QLabel(title, card);
    // A QLabel otherwise guesses the format, and a title containing tags would be drawn as rich
    // text.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    theme::setTextLook(heading, theme::text::cardHeading);
    layout->addWidget(heading);
    if (!line.isEmpty()) {
        auto* muted = new QLabel(line, card);
        muted->setTextFormat(Qt::PlainText);
        muted->setWordWrap(true);
        theme::setTextLook(muted, theme::text::muted);
        layout->addWidget(muted);
    }
    *column = layout;
    return card;
}

QLineEdit* passwordField()
{
    auto* edit = new QLineEdit();
    edit->setEchoMode(QLineEdit::Password);
    auto* eye = edit->addAction(
        icon(QStringLiteral("visibility off"), theme::scheme().onSurfaceVariant, 20), QLineEdit::TrailingPosition);
    // The field draws the eye as a small button of its own that takes no focus. It becomes
    // the Tab stop after the field (Space presses it as a click does), named for readers by
    // what a press does, and drawn in the primary colour while it has the focus.
    QPointer<QToolButton> eyeButton;
    // The action is associated with the field as well as with its button; the cast rules out the
    // field, and the parent test accepts only a button inside it. If none is found, the pointer
    // stays null and the eye works without the focus handling.
    for (QObject* o : eye->associatedObjects())
        if (auto* b = qobject_cast<QToolButton*>(o); b && b->parentWidget() == edit)
            eyeButton = b;
    if (eyeButton)
        eyeButton->setFocusPolicy(Qt::TabFocus);
    // Everything is derived from the echo mode, so no separate flag can disagree with it. The icon
    // shows the present state while the text names the next action: hidden text has the
    // crossed-out eye and "Show password".
    const auto draw = [edit, eye, eyeButton] {
        const bool hidden = edit->echoMode() == QLineEdit::Password;
        const bool focused = eyeButton && eyeButton->hasFocus();
        eye->setIcon(icon(hidden ? QStringLiteral("visibility off") : QStringLiteral("visibility"),
            focused ? theme::scheme().primary : theme::scheme().onSurfaceVariant, 20));
        eye->setText(hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
        eye->setToolTip(eye->text());
        if (eyeButton)
            eyeButton->setAccessibleName(eye->text());
    };
    // The mode must change before the redraw, which reads it. With the field as context, the
    // connection ends when the field is destroyed.
    QObject::connect(eye, &QAction::triggered, edit, [edit, draw] {
        edit->setEchoMode(edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
        draw();
    });
    if (eyeButton)
        QObject::connect(qApp, &QApplication::focusChanged, eyeButton, [eyeButton, draw](QWidget* before, QWidget* now) {
            // The signal reports focus changes of the whole application, so only those that enter
            // or leave the eye cause a redraw.
            if (before == eyeButton || now == eyeButton)
                draw();
        });
    draw();
    return edit;
}

// Equal stretch shares the width evenly, and top alignment keeps both fields level when one is
// taller.
QWidget* sideBySide(QWidget* left, QWidget* right)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(left, 1, Qt::AlignTop);
    layout->addWidget(right, 1, Qt::AlignTop);
    return row;
}

QWidget* rightAligned(QWidget* button)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    // The stretch takes the spare width and so pushes the button to the right edge.
    layout->addStretch(1);
    layout->addWidget(button);
    return row;
}

void showToast(QWidget* page, const QString& message, bool error)
{
    if (!Navigator::isMounted(page))
        return;
    ToastOptions options = error ? ToastOptions::withColor(theme::material::red800) : ToastOptions::teal();
    brackenloft::showToast(page, message, options.medium());
}

// The body and texts are taken by value because the coroutine is suspended during the request,
// when a caller's references might no longer be valid. Standard exceptions are logged and end as
// false instead of reaching the caller.
QCoro::Task<bool> saveStaffDetails(QWidget* page, Json body, SaveTexts texts)
{
    // Becomes null if the page is deleted during the wait, where a plain pointer would dangle.
    QPointer<QWidget> self(page);
    try {
        QCoro::Task<ApiReply> request = staffaccount::updateStaffDetails(std::move(body));
        const ApiReply reply = co_await std::move(request);
        // False here means that the page has gone, whatever the reply says, so a caller cannot
        // take false as proof that nothing was saved.
        if (!Navigator::isMounted(self))
            co_return false;
        if (staffaccount::succeeded(reply)) {
            showToast(self, texts.done);
            co_return true;
        }
        showToast(self, reply.message(texts.refused), true);
    } catch (const std::exception& e) {
        log::exception(texts.where, QString::fromUtf8(e.what()));
        if (Navigator::isMounted(self))
            showToast(self, texts.lost, true);
    }
    co_return false;
}

} // namespace brackenloft::accountcards
