#include "ui/platform/AccessibleButtons.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/Stacking.h"


#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>

namespace brackenloft {

namespace {

bool (*g_isCovered)(const QWidget*) = nullptr;

// The property setReadsAsText keeps on a button.
constexpr char kReadsAsText[] = "readsAsText";

// Whether an open dialog of w's window stands above w (w on the page beneath it, or in a
// dialog opened earlier): out of reach for the mouse, and so for a reader.
bool beneathOpenDialog(const QWidget* w)
{
    const QList<ModalDialog*> open = ModalDialog::openDialogs(w);
    if (open.isEmpty())
        return false;
    const QWidget* window = w->window();
    const QWidget* holder = stacking::childHolding(window, w);
    if (!holder)
        return false;
    return std::any_of(open.begin(), open.end(),
                       [&](const ModalDialog* d) { return d != holder && stacking::below(window, holder, d); });
}

// The place of the "&" that marks a mnemonic in text ("&&" is a plain "&"); -1 when none.
qsizetype mnemonicIndex(const QString& text)
{
    qsizetype at = 0;
    while ((at = text.indexOf(QLatin1Char('&'), at)) != -1) {
        ++at;
        if (at >= text.size())
            break;
        if (text.at(at) == QLatin1Char('&')) {
            ++at;
            continue;
        }
        return at - 1;
    }
    return -1;
}

// The key a mnemonic of text names ("Alt+s" for "&Save"), as readers announce it.
QString mnemonicKey(const QString& text)
{
    const qsizetype at = mnemonicIndex(text);
    if (at == -1)
        return {};
    return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + text.at(at + 1);
}

// text without its mnemonic markers ("&Save" reads "Save", "A && B" reads "A & B").
QString withoutMnemonics(const QString& text)
{
    QString out = text;
    qsizetype at = 0;
    while ((at = out.indexOf(QLatin1Char('&'), at)) != -1) {
        if (at == out.size() - 1)
            break;
        out.remove(at, 1);
        if (out.at(at) == QLatin1Char('&'))
            ++at;
    }
    return out;
}

// The style option a check box or radio button draws itself with (their own builder is
// protected; a pointer to it taken through a subclass calls it on any instance).
template <typename Button>
QStyleOptionButton styleOptionOf(const Button* button)
{
    struct Opener : Button {
        static void (Button::*builder())(QStyleOptionButton*) const { return &Opener::initStyleOption; }
    };
    QStyleOptionButton option;
    (button->*Opener::builder())(&option);
    return option;
}

// A button as readers see it. Every answer follows the button's state at the moment it is
// asked (a chip that becomes checkable reads as a check box from then on); the toggle
// action clicks. A button that is being destroyed reads as a plain widget.
class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton* button) : QAccessibleWidget(button)
    {
        // Readers relate a button to what listens to it: to its toggles when it is checkable
        // as the interface is made, else to its clicks (as Qt's own button interface does).
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
    }

    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(object()); }
    QToolButton* toolButton() const { return qobject_cast<QToolButton*>(object()); }
    // A button marked as a plain badge: static text, no action.
    bool readsAsText() const
    {
        QAbstractButton* b = button();
        return b && b->property(kReadsAsText).toBool();
    }

    QAccessible::Role role() const override
    {
        QAbstractButton* b = button();
        if (!b)
            return QAccessibleWidget::role();
        if (readsAsText())
            return QAccessible::StaticText;
        if (QToolButton* tool = toolButton()) {
            if (!tool->menu())
                return tool->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
            return tool->popupMode() == QToolButton::DelayedPopup ? QAccessible::ButtonDropDown
                                                                    : QAccessible::ButtonMenu;
        }
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->menu())
            return QAccessible::ButtonMenu;
        if (b->isCheckable())
            return b->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        QAbstractButton* b = button();
        if (!b || readsAsText())
            return s;
        if (b->isCheckable())
            s.checkable = true;
        if (b->isChecked())
            s.checked = true;
        if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
            s.checkStateMixed = true;
        if (b->isDown())
            s.pressed = true;
        if (auto* push = qobject_cast<QPushButton*>(b)) {
            if (push->isDefault())
                s.defaultButton = true;
            if (push->menu())
                s.hasPopup = true;
        }
        if (QToolButton* tool = toolButton()) {
            if (tool->autoRaise())
                s.hotTracked = true;
            if (tool->menu())
                s.hasPopup = true;
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        QAbstractButton* b = button();
        if (!b)
            return QAccessibleWidget::text(t);
        QString s;
        if (t == QAccessible::Accelerator) {
            if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
                s = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            if (s.isEmpty())
                s = mnemonicKey(b->text());
        } else if (t == QAccessible::Name) {
            s = b->accessibleName();
            if (s.isEmpty())
                s = withoutMnemonics(b->text());
        }
        if (s.isEmpty())
            s = QAccessibleWidget::text(t);
        return s;
    }

    QRect rect() const override
    {
        QAbstractButton* b = button();
        if (!b)
            return QAccessibleWidget::rect();
        if (!b->isVisible())
            return {};
        // A check box or radio button is pressed on its box and label only.
        const QPoint origin = b->mapToGlobal(QPoint(0, 0));
        if (auto* box = qobject_cast<QCheckBox*>(b)) {
            const QStyleOptionButton option = styleOptionOf<QCheckBox>(box);
            return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).translated(origin);
        }
        if (auto* radio = qobject_cast<QRadioButton*>(b)) {
            const QStyleOptionButton option = styleOptionOf<QRadioButton>(radio);
            return radio->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio).translated(origin);
        }
        return QAccessibleWidget::rect();
    }

    int childCount() const override
    {
        if (QToolButton* tool = toolButton())
            return tool->menu() && tool->popupMode() == QToolButton::MenuButtonPopup ? 1 : 0;
        return QAccessibleWidget::childCount();
    }

    QAccessibleInterface* child(int index) const override
    {
        if (QToolButton* tool = toolButton())
            return index == 0 && tool->menu() ? QAccessible::queryAccessibleInterface(tool->menu()) : nullptr;
        return QAccessibleWidget::child(index);
    }

    QStringList actionNames() const override
    {
        if (!button())
            return QAccessibleWidget::actionNames();
        if (readsAsText())
            return {};
        QToolButton* tool = toolButton();
        if (!tool)
            return buttonActionNames();
        QStringList names;
        if (tool->isEnabled()) {
            if (tool->menu())
                names << showMenuAction();
            if (tool->popupMode() != QToolButton::InstantPopup)
                names << buttonActionNames();
        }
        return names;
    }

    void doAction(const QString& action) override
    {
        QAbstractButton* b = button();
        if (!b || !b->isEnabled() || readsAsText())
            return;
        // A button beneath a cover (a form busy with its write, a page loading) is out of
        // reach for a reader as it is for the mouse and the keyboard.
        if (outOfReadersReach(b))
            return;
        if (action == toggleAction()) {
            // As a click: the page's click handlers run, not only toggled.
            b->click();
            return;
        }
        if (QToolButton* tool = toolButton()) {
            if (action == pressAction()) {
                tool->click();
            } else if (action == showMenuAction()) {
                if (tool->popupMode() != QToolButton::InstantPopup) {
                    tool->setDown(true);
                    tool->showMenu();
                }
            } else {
                QAccessibleWidget::doAction(action);
            }
            return;
        }
        if (action == pressAction() || action == showMenuAction()) {
            if (auto* push = qobject_cast<QPushButton*>(b); push && push->menu())
                push->showMenu();
            else
                b->animateClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() && button() && !readsAsText())
            return {button()->shortcut().toString()};
        return {};
    }

private:
    QStringList buttonActionNames() const
    {
        QStringList names;
        if (widget()->isEnabled()) {
            const QAccessible::Role r = role();
            if (r == QAccessible::ButtonMenu)
                names << showMenuAction();
            else if (r == QAccessible::RadioButton || button()->isCheckable())
                names << toggleAction();
            else
                names << pressAction();
        }
        names << QAccessibleWidget::actionNames();
        return names;
    }
};

} // namespace

QAccessibleInterface* accessibleButtonFactory(const QString& className, QObject* object)
{
    // The class names Qt gives its own button interface, met as the class chain is walked.
    static const QStringList names{QStringLiteral("QAbstractButton"), QStringLiteral("QPushButton"),
                                   QStringLiteral("QCheckBox"), QStringLiteral("QRadioButton"),
                                   QStringLiteral("QToolButton")};
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || !names.contains(className))
        return nullptr;
    return new AccessibleButton(button);
}

bool outOfReadersReach(const QWidget* w)
{
    return (g_isCovered && g_isCovered(w)) || beneathOpenDialog(w);
}

void setReadsAsText(QAbstractButton* button, bool readsAsText)
{
    if (button)
        button->setProperty(kReadsAsText, readsAsText);
}

void setCoverQuery(bool (*isCovered)(const QWidget*))
{
    g_isCovered = isCovered;
}

void installAccessibleButtons()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace brackenloft
