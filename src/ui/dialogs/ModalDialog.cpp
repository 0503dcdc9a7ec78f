/*
 * Shows a dialog as a child widget stretched over its whole window: the widget itself is the
 * dimming barrier, and the card on it holds the title, message, content and action row. open()
 * sizes, raises and focuses it. Buttons with a result, barrier clicks and Escape end in done(),
 * which gives the focus back, emits finished and schedules deletion, so a dialog serves for one
 * showing. exec() wraps this in a coroutine whose awaiter listens for finished or for the dialog's
 * destruction. An event filter on the window keeps the barrier covering it after a resize.
 */
#include "ui/dialogs/ModalDialog.h"
#include "ui/Theme.h"

#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Painting.h"
#include "ui/widgets/LiteralText.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <coroutine>

namespace brackenloft {

// The parent is the window, not the widget passed in, because the barrier has to cover the window
// and openDialogs() searches the window's direct children. With a null widget there is no parent,
// and open() then does nothing.
ModalDialog::ModalDialog(QWidget* anyWidgetInWindow, Options options)
    : QWidget(anyWidgetInWindow ? anyWidgetInWindow->window() : nullptr), m_options(std::move(options))
{
    setObjectName(QStringLiteral("ModalDialog"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_options.title);
    hide();

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("ModalDialogCard"));
    theme::setLook(m_card, "dialog");
    auto* shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 80));
    m_card->setGraphicsEffect(shadow);

    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(kCardSidePadding, 22, kCardSidePadding, 16);
    m_cardLayout->setSpacing(14);

    m_title = new QLabel(m_options.title, m_card);
    m_title->setObjectName(QStringLiteral("ModalDialogTitle"));
    QFont tf = m_title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    m_title->setFont(tf);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    if (m_options.titleColor.isValid())
        theme::setTextLook(m_title, {m_options.titleColor});
    m_title->setVisible(!m_options.title.isEmpty());
    m_cardLayout->addWidget(m_title);

    m_message = new QLabel(m_card);
    m_message->setObjectName(QStringLiteral("ModalDialogMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->hide();
    m_cardLayout->addWidget(m_message);

    m_actions = new QHBoxLayout();
    m_actions->setSpacing(8);
    // The stretch pushes the buttons to the right. It is item 0 of the row, so the first button is
    // item 1.
    m_actions->addStretch(1);
    m_cardLayout->addLayout(m_actions);

    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

ModalDialog::~ModalDialog()
{
    // Covers deletion while still open. After done() m_open is false, so focus that was already
    // given back is not moved a second time.
    if (m_open && m_previousFocus)
        m_previousFocus->setFocus();
}

void ModalDialog::setMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        m_message->setAccessibleName(text);
}

void ModalDialog::setTitleIcon(const QString& iconName, const QColor& color)
{
    if (!m_titleIcon) {
        // The title moves into a row behind the icon, where it stood.
        auto* row = new QWidget(m_card);
        row->setObjectName(QStringLiteral("ModalDialogTitleRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        m_titleIcon = new QLabel(row);
        m_titleIcon->setObjectName(QStringLiteral("ModalDialogTitleIcon"));
        // The index must be read before the title is taken out: afterwards indexOf() gives -1, and
        // insertWidget() would put the row at the end of the card, below the buttons.
        const int at = m_cardLayout->indexOf(m_title);
        m_cardLayout->removeWidget(m_title);
        h->addWidget(m_titleIcon, 0, Qt::AlignVCenter);
        h->addWidget(m_title, 1);
        m_cardLayout->insertWidget(at, row);
        // Moving the title to a new parent hides it, so its visibility is set again by the same
        // rule as in the constructor.
        m_title->setVisible(!m_options.title.isEmpty());
    }
    const int size = QFontMetrics(m_title->font()).height() + 4;
    m_titleIcon->setPixmap(iconPixmap(iconName, color, size));
}

// The card takes ownership of content, and the widget it replaces is deleted from the event loop.
// The new one goes right after the message, above the action row, with stretch 1 so that it takes
// the spare height of a fixed-height card. Null removes the content without a replacement.
void ModalDialog::setContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        content->setParent(m_card);
        m_cardLayout->insertWidget(m_cardLayout->indexOf(m_message) + 1, content, 1);
    }
}

QPushButton* ModalDialog::addButton(const QString& text, int result, ButtonStyle style)
{
    auto* b = new QPushButton(text, m_card);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    switch (style) {
    case ButtonStyle::Text: b->setProperty("variant", "text"); break;
    case ButtonStyle::Filled: break;
    case ButtonStyle::Danger: b->setProperty("variant", "danger"); break;
    case ButtonStyle::Outlined: b->setProperty("variant", "outlined"); break;
    }
    // A button with a negative result gets no closing connection and stays out of m_closers, so
    // setBusy() does not disable it.
    if (result >= 0) {
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        m_closers.append(b);
    }
    m_actions->addWidget(b);
    return b;
}

QList<QPushButton*> ModalDialog::buttons() const
{
    QList<QPushButton*> out;
    // The leading stretch has no widget; the cast yields null for it and it is skipped.
    for (int i = 0; i < m_actions->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(m_actions->itemAt(i)->widget()))
            out << b;
    return out;
}

QPushButton* ModalDialog::button(const QString& text) const
{
    for (QPushButton* b : buttons())
        if (literaltext::written(b->text()) == text)
            return b;
    return nullptr;
}

void ModalDialog::setDismissible(bool onBarrier, bool onEscape)
{
    m_options.dismissOnBarrier = onBarrier;
    m_options.dismissOnEscape = onEscape;
}

void ModalDialog::setBusy(bool busy)
{
    // Repeating the same state must do nothing: a second setBusy(true) would record the already
    // disabled buttons as their earlier state, and they would stay disabled afterwards.
    if (m_busy == busy)
        return;
    m_busy = busy;
    static const char kEnabledBefore[] = "brackenloftEnabledBeforeBusy";
    for (const QPointer<QPushButton>& b : std::as_const(m_closers)) {
        if (!b)
            continue;
        if (busy) {
            b->setProperty(kEnabledBefore, b->isEnabled());
            b->setEnabled(false);
        } else {
            b->setEnabled(b->property(kEnabledBefore).toBool());
            b->setProperty(kEnabledBefore, QVariant());
        }
    }
}

// Sizes the card within the window and centres it, never closer than 16 to the top. With width 0
// and a size hint of 700, the card is bounded to 560; in a window 400 wide it shrinks further to
// 400 - 32 = 368. The lower limit of 200 wins over the window's size.
void ModalDialog::placeCard()
{
    const int w = m_options.width > 0 ? m_options.width : qBound(280, m_card->sizeHint().width(), 560);
    m_card->setFixedWidth(qMin(w, qMax(200, width() - 32)));
    if (m_options.height > 0)
        m_card->setFixedHeight(qMin(m_options.height, qMax(200, height() - 32)));
    else
        m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, qMax(16, (height() - m_card->height()) / 2));
}

void ModalDialog::setCardWidth(int width)
{
    m_options.width = width;
    if (m_open)
        placeCard();
}

// The focus widget has to be remembered before setFocus() takes the focus away, and the geometry
// set before placeCard(), which reads the dialog's own width and height.
void ModalDialog::open()
{
    if (!parentWidget())
        return;
    m_previousFocus = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    placeCard();
    raise();
    show();
    m_open = true;
    setFocus();
    QAccessibleEvent ev(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&ev);
}

// Clearing m_open first makes a further call, such as one from a slot on finished, return at once.
// The result is stored before the signal so that result() is already right in its slots, and
// deleteLater() keeps the dialog alive while they run.
void ModalDialog::done(int result)
{
    if (!m_open)
        return;
    m_open = false;
    m_result = result;
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus();
    Q_EMIT finished(result);
    deleteLater();
}

namespace {

// Waits for the dialog to close. A dialog deleted while open (its window closed) ends the wait
// as Rejected instead of leaving the caller suspended for ever. The caller resumes from the
// event loop, never inside done() or the destructor.
struct FinishedAwaiter {
    QPointer<ModalDialog> dialog;
    int result = ModalDialog::Rejected;
    QMetaObject::Connection onFinished;
    QMetaObject::Connection onDestroyed;

    // A dialog that is not open has nothing to wait for, so the caller goes on at once with the
    // stored result. This is also the path when open() found no parent window, which gives
    // Rejected.
    bool await_ready() noexcept
    {
        if (dialog && dialog->isOpen())
            return false;
        result = dialog ? dialog->result() : int(ModalDialog::Rejected);
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The awaiter lives in the coroutine frame of exec(), which stays put while suspended, so
        // capturing this is valid. Both connections are cut on the first signal because done() is
        // followed by destruction: without that, destroyed would overwrite the result and resume
        // the same handle twice.
        auto finish = [this, waiting](int r) {
            QObject::disconnect(onFinished);
            QObject::disconnect(onDestroyed);
            result = r;
            QMetaObject::invokeMethod(qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        };
        onFinished = QObject::connect(dialog.data(), &ModalDialog::finished, finish);
        onDestroyed = QObject::connect(dialog.data(), &QObject::destroyed, [finish] { finish(ModalDialog::Rejected); });
    }
    int await_resume() const noexcept { return result; }
};

} // namespace

QCoro::Task<int> ModalDialog::exec()
{
    // A dialog the caller has already opened is only awaited; opening it again would replace the
    // remembered focus widget with one inside the dialog.
    if (!m_open)
        open();
    FinishedAwaiter awaiter{this};
    const int r = co_await awaiter;
    co_return r;
}

// Gathers the visible, enabled Tab stops inside the card by walking the window's focus chain from
// the dialog round to itself, then steps through them in a circle. Returning true tells Qt the
// move is done, so focus does not go on to widgets under the barrier. The guard bounds the walk.
bool ModalDialog::focusNextPrevChild(bool next)
{
    if (!m_open)
        return QWidget::focusNextPrevChild(next);
    QList<QWidget*> chain;
    QWidget* w = nextInFocusChain();
    for (int guard = 0; w && w != this && guard < 10000; ++guard, w = w->nextInFocusChain()) {
        if (m_card->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            chain << w;
    }
    if (chain.isEmpty()) {
        setFocus(Qt::TabFocusReason);
        return true;
    }
    // Right after open() the dialog itself has the focus, which is not in the chain: Tab then goes
    // to the first stop and Shift+Tab to the last. Otherwise the step wraps: with 3 stops, going
    // back from 0 gives (0 + 2) % 3 = 2.
    const int at = chain.indexOf(QApplication::focusWidget());
    int target;
    if (at < 0)
        target = next ? 0 : chain.size() - 1;
    else
        target = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Qt moves a raised widget to the end of its parent's child list, and open() raises the dialog, so
// the order here follows opening rather than construction. topDialog() relies on this when it
// takes the last one.
QList<ModalDialog*> ModalDialog::openDialogs(const QWidget* anyWidgetInWindow)
{
    QList<ModalDialog*> out;
    if (!anyWidgetInWindow)
        return out;
    for (ModalDialog* d : anyWidgetInWindow->window()->findChildren<ModalDialog*>(QString(), Qt::FindDirectChildrenOnly))
        if (d->isOpen())
            out << d;
    return out;
}

namespace {
// One flag for all windows. Only mayOpenOver() reads it; open() itself does not check it.
bool g_sessionEnding = false;
} // namespace

void ModalDialog::setSessionEnding(bool ending)
{
    g_sessionEnding = ending;
}

bool ModalDialog::mayOpenOver(const QWidget* page)
{
    if (!page || !Navigator::isMounted(page) || g_sessionEnding)
        return false; // (a session that is ending opens nothing more)
    const Navigator* navigator = Navigator::of(page);
    return navigator && navigator->currentPage() == page && openDialogs(page).isEmpty();
}

ModalDialog* ModalDialog::topDialog(const QWidget* anyWidgetInWindow)
{
    const auto all = openDialogs(anyWidgetInWindow);
    return all.isEmpty() ? nullptr : all.last();
}

void ModalDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painting::fillRect(p, rect(), QColor(0, 0, 0, 138));
}

// Clicks are accepted even when they close nothing, so they do not travel on to the parent window.
// A press on a card label can arrive here too, hence the test against the card's geometry.
void ModalDialog::mousePressEvent(QMouseEvent* event)
{
    if (!m_card->geometry().contains(event->position().toPoint()) && m_options.dismissOnBarrier && !m_busy)
        done(Rejected);
    event->accept();
}

void ModalDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_options.dismissOnEscape && !m_busy)
            done(Rejected);
        // Escape is consumed even when it may not close the dialog, so that nothing behind the
        // barrier reacts to it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Resizing the window moves the card back to the centre but leaves its size as placeCard() last
// set it. The filter passes the event on, so the window still handles it.
bool ModalDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_open) {
        setGeometry(parentWidget()->rect());
        m_card->move((width() - m_card->width()) / 2, qMax(16, (height() - m_card->height()) / 2));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brackenloft
