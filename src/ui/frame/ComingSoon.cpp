/*
 * Builds a notice dialog with a sign beside its title, unless openDialogs() already lists one
 * under the same object name, which is then returned instead. A small event filter keeps the sign
 * level with the title whenever that label is shown or resized.
 */
#include "ui/frame/ComingSoon.h"
#include "ui/Icons.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QLabel>

namespace brackenloft {

namespace {
constexpr auto kObjectName = "ComingSoonDialog";

// Keeps the sign vertically centred on the title line whatever height the title gets.
class CentreOnParent : public QObject {
public:
    // The sign needs a parent before this runs. As a child of the sign, the filter is deleted
    // together with it.
    explicit CentreOnParent(QWidget* sign) : QObject(sign), m_sign(sign) { sign->parentWidget()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A title 40 high puts the 26 high sign at y = 7; a title lower than the sign gives 0, not
        // a negative position.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_sign->move(0, qMax(0, (m_sign->parentWidget()->height() - m_sign->height()) / 2));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_sign;
};
} // namespace

ModalDialog* showComingSoonModal(QWidget* anyWidgetInWindow)
{
    if (!anyWidgetInWindow)
        return nullptr;
    for (ModalDialog* open : ModalDialog::openDialogs(anyWidgetInWindow))
        if (open->objectName() == QLatin1String(kObjectName))
            return open;

    auto* dialog = new ModalDialog(anyWidgetInWindow, {.title = QStringLiteral("Coming Soon"),
                                                       .dismissOnBarrier = true,
                                                       .dismissOnEscape = true,
                                                       .width = 400,
                                                       .titleColor = QColor()});
    dialog->setObjectName(QLatin1String(kObjectName));
    // The amber construction sign leads the title.
    QLabel* title = dialog->titleLabel();
    const int iconSize = 26;
    auto* sign = new QLabel(title);
    sign->setObjectName(QStringLiteral("ComingSoonIcon"));
    sign->setPixmap(iconPixmap(QStringLiteral("construction"), theme::material::amber, iconSize));
    sign->setFixedSize(iconSize, iconSize);
    title->setIndent(0);
    // Moves the text 36 pixels to the right, 26 for the sign and 10 as a gap, since the sign lies
    // on the label itself.
    title->setContentsMargins(iconSize + 10, 0, 0, 0);
    title->setMinimumHeight(iconSize);
    new CentreOnParent(sign);
    dialog->setMessage(QStringLiteral(
        "This feature is currently in development and will be made available in our next update. Stay tuned!"));
    dialog->addButton(QStringLiteral("Got it"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Text);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
