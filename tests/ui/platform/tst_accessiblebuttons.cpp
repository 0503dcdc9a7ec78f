// The buttons as assistive technology meets them: a reader's "Toggle" on a checkable
// button acts as a click, and everything else a reader is told is what Qt tells of it.
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/frame/Overlays.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/platform/AccessibleButtons.h"
#include "ui/widgets/ColorPill.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <functional>

namespace tst_accessiblebuttons {

using namespace brackenloft;

namespace {

// A button of the application's own kind (a chip painted by hand).
class PaintedButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    // A bare QWidget reports an invalid size hint, so a fixed one gives the layout in
    // readsAsQtDoes a real size to work with and the reading a proper rectangle.
    QSize sizeHint() const override { return {60, 24}; }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so this override is what makes the class
    // instantiable. Since the class has no Q_OBJECT, its meta-object is that of QAbstractButton,
    // and an accessibility factory is asked for it under that class name.
    void paintEvent(QPaintEvent*) override {}
};

using Make = std::function<QAbstractButton*(QWidget*)>;

// Everything a reader is told of the button: role, states, texts, actions and their keys,
// position, children, relations, colours.
QStringList readerView(QAbstractButton* button)
{
    // QAccessible owns the interface and caches it per object, so it must not be deleted here. A
    // second call on the same button gives the same interface until it is dropped, which is why
    // readsAsQtDoes calls forget between readings.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    // One fact goes into each entry, in a fixed order. When two readings differ, QCOMPARE on the
    // lists names the index of the first difference, which leads back to the fact.
    QStringList out;
    out << QString::number(iface->role());
    const QAccessible::State state = iface->state();
    quint64 bits = 0;
    // The state is a struct of bit fields, so its bytes are copied whole and a flag needs no
    // mention by name here. The assertion stops the build if the struct outgrows 64 bits, where
    // the copy would overrun. If it is smaller, the remaining bits stay 0 from the initialiser.
    static_assert(sizeof(state) <= sizeof(bits));
    std::memcpy(&bits, &state, sizeof(state));
    out << QString::number(bits, 16);
    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
                                      QAccessible::Accelerator})
        out << iface->text(t);
    QAccessibleActionInterface* actions = iface->actionInterface();
    out << (actions ? actions->actionNames().join(QLatin1Char('|')) : QStringLiteral("no actions"));
    // The number of bindings is appended because an empty list and a list holding one empty string
    // both join to nothing. Without a shortcut, Press reads "Press=1" if one empty binding is
    // returned and "Press=0" if none is. The four actions are asked for whether or not the button
    // offers them.
    for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                                  QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::setFocusAction()})
        out << (actions ? action + QLatin1Char('=') + actions->keyBindingsForAction(action).join(QLatin1Char(',')) +
                              QString::number(actions->keyBindingsForAction(action).size())
                        : QString());
    // These are screen coordinates, so two readings match only while the window stays where it is
    // between them.
    const QRect r = iface->rect();
    out << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    out << QString::number(iface->childCount());
    // An interface may count a child and yet return null for it. That is recorded as "none", so it
    // shows up as a difference instead of crashing the test.
    for (int i = 0; i < iface->childCount(); ++i)
        out << (iface->child(i) ? QString::number(iface->child(i)->role()) : QStringLiteral("none"));
    // The order of the relations counts too, as the result is compared entry by entry. A related
    // interface can be null, in which case just the relation's number is kept.
    for (const auto& [other, relation] : iface->relations())
        out << QString::number(int(relation)) + QLatin1Char(':') + (other ? other->text(QAccessible::Name) : QString());
    out << (iface->parent() ? QString::number(iface->parent()->indexOfChild(iface)) : QStringLiteral("no parent"));
    out << iface->foregroundColor().name() << iface->backgroundColor().name();
    return out;
}

} // namespace

// The tests reach the buttons through QAccessible, as a reader would, and check what comes out as
// texts, states and signals. Widgets are built anew for each row, so no checked state or cached
// interface carries over. The accessible button factory is shared by the whole process:
// readsAsQtDoes takes it out for a moment and puts it back.
class TestAccessibleButtons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    // Every kind of button the application and Qt's own widgets hold, in every state that
    // changes what a reader is told.
    void readsAsQtDoes_data()
    {
        // The column holds a function and not a widget, because the data function runs before the
        // test function has a host window to be the parent.
        QTest::addColumn<Make>("make");
        const auto push = [](const QString& text, std::function<void(QPushButton*)> set = {}) {
            // Text and setup are captured by value: the maker runs in the test function, long
            // after this call and its arguments are gone.
            return Make([text, set](QWidget* parent) {
                auto* b = new QPushButton(text, parent);
                // Rows that give no setup leave an empty std::function here, and calling that
                // would throw.
                if (set)
                    set(b);
                return b;
            });
        };
        QTest::newRow("push") << push(QStringLiteral("Save"));
        // The ampersand marks a mnemonic: the text shows as "Save" and the button gets Alt+V as
        // its shortcut, so name, accelerator and key bindings are all involved.
        QTest::newRow("push with a mnemonic") << push(QStringLiteral("Sa&ve"));
        // The doubled ampersand stands for a literal one, and the single one before a space marks
        // no letter. Simply removing ampersands from the name would therefore read wrong.
        QTest::newRow("push with ampersands") << push(QStringLiteral("Sales && Marketing & more"));
        QTest::newRow("push, default") << push(QStringLiteral("OK"), [](QPushButton* b) { b->setDefault(true); });
        // The accessible name takes the place of the visible "x", the tool tip serves as
        // description when none is set, and the What's This text is the help. The row covers these
        // three sources at once.
        QTest::newRow("push, named and described") << push(QStringLiteral("x"), [](QPushButton* b) {
            b->setAccessibleName(QStringLiteral("Delete &Class"));
            b->setToolTip(QStringLiteral("Deletes it"));
            b->setWhatsThis(QStringLiteral("Help"));
        });
        QTest::newRow("push, shortcut") << push(QStringLiteral("Find"), [](QPushButton* b) { b->setShortcut(QKeySequence(QStringLiteral("Ctrl+F"))); });
        QTest::newRow("push, disabled") << push(QStringLiteral("Off"), [](QPushButton* b) { b->setEnabled(false); });
        QTest::newRow("push, no focus") << push(QStringLiteral("Icon"), [](QPushButton* b) { b->setFocusPolicy(Qt::NoFocus); });
        QTest::newRow("push, down") << push(QStringLiteral("Held"), [](QPushButton* b) { b->setDown(true); });
        // setMenu does not take ownership, so the menu is made a child of the button and goes with
        // it.
        QTest::newRow("push, menu") << push(QStringLiteral("More"), [](QPushButton* b) { b->setMenu(new QMenu(b)); });
        QTest::newRow("push, with a child") << push(QStringLiteral("Busy"), [](QPushButton* b) { new QLabel(QStringLiteral("..."), b); });
        // The click is connected to a sibling label, so that a widget controlled by the button
        // exists when relations are read. The label belongs to the host, which keeps the button's
        // own child count unchanged.
        QTest::newRow("push, clicks heard") << push(QStringLiteral("Go"), [](QPushButton* b) {
            auto* heard = new QLabel(QStringLiteral("Heard"), b->parentWidget());
            QObject::connect(b, &QPushButton::clicked, heard, &QLabel::clear);
        });
        QTest::newRow("chip") << push(QStringLiteral("JSS 1"), [](QPushButton* b) { b->setCheckable(true); });
        QTest::newRow("chip, chosen") << push(QStringLiteral("JSS 1"), [](QPushButton* b) {
            b->setCheckable(true);
            b->setChecked(true);
        });
        QTest::newRow("chip, exclusive") << push(QStringLiteral("Top 10"), [](QPushButton* b) {
            b->setCheckable(true);
            b->setAutoExclusive(true);
        });
        QTest::newRow("chip, disabled") << push(QStringLiteral("JSS 2"), [](QPushButton* b) {
            b->setCheckable(true);
            b->setEnabled(false);
        });
        // A checkable button has two signals worth listening to. Each goes to a label with its own
        // text, so the relations in the reading tell by name which signal was followed.
        QTest::newRow("chip, clicks and toggles heard") << push(QStringLiteral("Pick"), [](QPushButton* b) {
            b->setCheckable(true);
            auto* clicks = new QLabel(QStringLiteral("Clicks"), b->parentWidget());
            auto* toggles = new QLabel(QStringLiteral("Toggles"), b->parentWidget());
            QObject::connect(b, &QPushButton::clicked, clicks, &QLabel::clear);
            QObject::connect(b, &QPushButton::toggled, toggles, &QLabel::clear);
        });
        QTest::newRow("tick box") << Make([](QWidget* p) { return new QCheckBox(QStringLiteral("&Correct"), p); });
        QTest::newRow("tick box, no text") << Make([](QWidget* p) { return new QCheckBox(p); });
        // The third check state is neither checked nor unchecked, and is reported through a state
        // flag of its own.
        QTest::newRow("tick box, partly") << Make([](QWidget* p) {
            auto* b = new QCheckBox(QStringLiteral("Some"), p);
            b->setTristate(true);
            b->setCheckState(Qt::PartiallyChecked);
            return b;
        });
        QTest::newRow("radio") << Make([](QWidget* p) { return new QRadioButton(QStringLiteral("One"), p); });
        // Radio buttons are exclusive among their siblings by default, so this turns off the flag
        // that the plain "radio" row has on.
        QTest::newRow("radio, not exclusive") << Make([](QWidget* p) {
            auto* b = new QRadioButton(QStringLiteral("Two"), p);
            b->setAutoExclusive(false);
            return b;
        });
        // Unlike push, this helper has no default setup and calls it unchecked, so a row must pass
        // one.
        const auto tool = [](std::function<void(QToolButton*)> set) {
            return Make([set](QWidget* parent) {
                auto* b = new QToolButton(parent);
                set(b);
                return b;
            });
        };
        QTest::newRow("tool") << tool([](QToolButton* b) { b->setText(QStringLiteral("Undo")); });
        QTest::newRow("tool, named") << tool([](QToolButton* b) { b->setAccessibleName(QStringLiteral("Print && &save")); });
        QTest::newRow("tool, described") << tool([](QToolButton* b) {
            b->setText(QStringLiteral("A&&B"));
            b->setToolTip(QStringLiteral("Tip & &more"));
        });
        QTest::newRow("tool, format") << tool([](QToolButton* b) {
            b->setText(QStringLiteral("B&old"));
            b->setCheckable(true);
            b->setAutoRaise(true);
        });
        QTest::newRow("tool, exclusive") << tool([](QToolButton* b) {
            b->setCheckable(true);
            b->setAutoExclusive(true);
        });
        QTest::newRow("tool, disabled") << tool([](QToolButton* b) {
            b->setText(QStringLiteral("x"));
            b->setEnabled(false);
        });
        // Three popup modes, each plain and checkable, make six rows, such as "tool, split menu"
        // and "tool, split menu, checkable".
        for (const auto& [name, mode] : {std::pair{"delayed", QToolButton::DelayedPopup},
                                         std::pair{"split", QToolButton::MenuButtonPopup},
                                         std::pair{"instant", QToolButton::InstantPopup}}) {
            // The init-capture copies the mode into the lambda: a structured binding cannot be
            // captured by name before C++20, and the copy has to outlive the loop.
            QTest::addRow("tool, %s menu", name) << tool([mode = mode](QToolButton* b) {
                b->setText(QStringLiteral("Menu"));
                b->setMenu(new QMenu(b));
                b->setPopupMode(mode);
            });
            QTest::addRow("tool, %s menu, checkable", name) << tool([mode = mode](QToolButton* b) {
                b->setText(QStringLiteral("Menu"));
                b->setCheckable(true);
                b->setMenu(new QMenu(b));
                b->setPopupMode(mode);
            });
        }
        QTest::newRow("painted") << Make([](QWidget* p) {
            auto* b = new PaintedButton(p);
            b->setText(QStringLiteral("Absent"));
            return b;
        });
        QTest::newRow("painted, checkable") << Make([](QWidget* p) {
            auto* b = new PaintedButton(p);
            b->setText(QStringLiteral("Pre&sent"));
            b->setCheckable(true);
            b->setChecked(true);
            return b;
        });
    }
    // Reads one button twice, first with the application's factory removed and then with it
    // installed, and expects identical lists. Qt's own answer is the reference, so no expected
    // texts are written down here.
    void readsAsQtDoes()
    {
        QFETCH(Make, make);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        QAbstractButton* button = make(&host);
        column->addWidget(button);
        host.show();
        // Waiting for the window settles layout and visibility before the first reading. Otherwise
        // the rectangle or the state flags could change between the two.
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // Each reading from a fresh interface: Qt's own, then ours.
        const auto forget = [button] {
            // The query makes an interface if there is none, so there is a valid id to delete.
            // With the cache entry gone, the next query has to go through the installed factories
            // again.
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(button)));
        };
        // The button may already have an interface from the application's factory, and removing
        // the factory does not touch cached ones. Without this call the first reading could be
        // that interface instead of Qt's.
        forget();
        QAccessible::removeFactory(accessibleButtonFactory);
        const QStringList qt = readerView(button);
        forget();
        // The factory goes back in before the comparison, because a failing QCOMPARE returns at
        // once and would leave the tests that follow without it.
        QAccessible::installFactory(accessibleButtonFactory);
        const QStringList ours = readerView(button);
        QCOMPARE(ours, qt);
    }

    // A reader's toggle acts as a click: checked flips, toggled and clicked are heard once
    // each, in the order a click gives them; a disabled button does nothing.
    void toggleActsAsAClick_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<bool>("enabled");
        // Returning the base class pointer lets makers of different button types share the helper
        // and still fit Make's return type.
        const auto checkable = [](QAbstractButton* b) {
            b->setCheckable(true);
            return b;
        };
        QTest::newRow("chip") << Make([=](QWidget* p) { return checkable(new QPushButton(QStringLiteral("JSS 1"), p)); }) << true;
        QTest::newRow("tick box") << Make([](QWidget* p) { return new QCheckBox(QStringLiteral("Correct"), p); }) << true;
        QTest::newRow("radio") << Make([](QWidget* p) { return new QRadioButton(QStringLiteral("One"), p); }) << true;
        QTest::newRow("format button") << Make([=](QWidget* p) {
            auto* b = new QToolButton(p);
            b->setText(QStringLiteral("Bold"));
            return checkable(b);
        }) << true;
        QTest::newRow("painted chip") << Make([=](QWidget* p) {
            auto* b = new PaintedButton(p);
            b->setText(QStringLiteral("Absent"));
            return checkable(b);
        }) << true;
        // A reader that is on while the page is built meets the button before it is checkable.
        QTest::newRow("checkable after a reader met it") << Make([=](QWidget* p) {
            auto* b = new QPushButton(QStringLiteral("Late"), p);
            // This query caches an interface while the button is still a plain one. The test later
            // gets that same interface back, so its role and actions have to follow the button's
            // present state and not what held at its creation.
            QAccessible::queryAccessibleInterface(b);
            return checkable(b);
        }) << true;
        // The button is checkable but disabled, so toggle must be missing from the offered actions
        // and do nothing when called regardless.
        QTest::newRow("disabled chip") << Make([=](QWidget* p) {
            auto* b = checkable(new QPushButton(QStringLiteral("Off"), p));
            b->setEnabled(false);
            return b;
        }) << false;
    }
    void toggleActsAsAClick()
    {
        QFETCH(Make, make);
        QFETCH(bool, enabled);
        QWidget host;
        QAbstractButton* button = make(&host);
        host.show();
        QStringList heard;
        // Both signals write into one list, so the comparison checks their order as well as their
        // number. The bool is formatted as a number: switching on gives "toggled 1".
        connect(button, &QAbstractButton::toggled, this, [&heard](bool on) { heard << QStringLiteral("toggled %1").arg(on); });
        connect(button, &QAbstractButton::clicked, this, [&heard](bool on) { heard << QStringLiteral("clicked %1").arg(on); });
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->role() == QAccessible::CheckBox || iface->role() == QAccessible::RadioButton, true);
        QCOMPARE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()), enabled);
        // The action is called even on the disabled button, whose list lacks it, since a caller
        // need not look at the list first.
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // A click changes the check state before it reports itself, hence toggled before clicked.
        // A bare toggle() would leave just "toggled 1" and fail here.
        const QStringList expected = enabled ? QStringList{"toggled 1", "clicked 1"} : QStringList();
        QCOMPARE(heard, expected);
        QCOMPARE(button->isChecked(), enabled);
        // The flag is a bit field, which cannot bind to the reference QCOMPARE takes, so it is
        // converted to bool first.
        QCOMPARE(bool(iface->state().checked), enabled);
    }

    // A pill drawn as a plain badge (a status, a count) reads as the text it shows, as a label
    // does: static text, nothing to press, out of the tab order. A pill a page presses (a
    // chip, a rating) stays a button a reader presses or toggles.
    void pillsReadAsWhatTheyDo_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("actions");
        const auto pill = [](std::function<void(ColorPill*)> set) {
            return Make([set](QWidget* parent) {
                auto* b = new ColorPill(QStringLiteral("Paid"), parent);
                set(b);
                return b;
            });
        };
        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString focus = QAccessibleActionInterface::setFocusAction();
        const int text = QAccessible::StaticText;
        QTest::newRow("badge") << pill([](ColorPill* b) { b->setPressable(false); }) << text << "Paid" << QStringList();
        // A reader that is on while the page is built meets the pill before it is made plain.
        QTest::newRow("badge a reader met as it was made") << pill([](ColorPill* b) {
            QAccessible::queryAccessibleInterface(b);
            b->setPressable(false);
        }) << text << "Paid" << QStringList();
        // The pill comes wrapped in a cell widget. The cell is given to the host, which then owns
        // both, and the pill inside is what gets tested.
        QTest::newRow("status cell") << Make([](QWidget* parent) {
            QWidget* cell = chipCell(QStringLiteral("Active"), Qt::darkGreen);
            cell->setParent(parent);
            return cell->findChild<ColorPill*>();
        }) << text << "Active" << QStringList();
        // No setup at all: a pill is pressable unless told otherwise.
        QTest::newRow("chip") << pill([](ColorPill*) {}) << int(QAccessible::Button) << "Paid" << QStringList{press, focus};
        QTest::newRow("checkable chip") << pill([](ColorPill* b) { b->setCheckable(true); }) << int(QAccessible::CheckBox)
                                        << "Paid" << QStringList{toggle, focus};
        // Switching there and back must restore role, name and actions in full, so nothing of the
        // badge may stick.
        QTest::newRow("badge made pressable again") << pill([](ColorPill* b) {
            b->setPressable(false);
            b->setPressable(true);
        }) << int(QAccessible::Button) << "Paid" << QStringList{press, focus};
    }
    void pillsReadAsWhatTheyDo()
    {
        QFETCH(Make, make);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QStringList, actions);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        QAbstractButton* pill = make(&host);
        QVERIFY(pill);
        // Adding a widget to a layout reparents it to the layout's window. For the status cell the
        // cell is added, as adding the pill itself would pull it out of its cell.
        column->addWidget(pill->parentWidget() == &host ? pill : pill->parentWidget());
        auto* next = new QPushButton(QStringLiteral("Next"), &host);
        column->addWidget(next);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(pill);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->actionInterface()->actionNames(), actions);
        const bool acts = !actions.isEmpty();
        // Offering any action and being focusable go together in these rows: a chip has both and a
        // badge has neither.
        QCOMPARE(bool(iface->state().focusable), acts);
        QCOMPARE(bool(iface->state().checkable), actions.contains(QAccessibleActionInterface::toggleAction()));

        // Press and toggle, whether offered or not: a chip clicks for each, a badge for none.
        QSignalSpy clicks(pill, &QAbstractButton::clicked);
        QSignalSpy nexts(next, &QAbstractButton::clicked);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // The second button serves as a clock. Its press starts last, so once its click arrives, a
        // click due from the pill's earlier press has arrived too, and a count of 0 for a badge
        // means something.
        QAccessible::queryAccessibleInterface(next)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(nexts.count(), 1); // a press clicks after its animation: the pill's first
        // For a chip, one click comes from the animated press and one from the toggle, also where
        // the chip is not checkable and toggle is not among its offered actions.
        QCOMPARE(clicks.count(), acts ? 2 : 0);
    }

    // A button beneath a shown cover (a form sending its write) is out of a reader's reach as
    // it is out of the mouse's: press and toggle do nothing. Once the cover hides, or for a
    // button raised above the cover, they act again.
    void coveredButtonsTakeNoAction()
    {
        QWidget host;
        host.resize(300, 200);
        // Siblings stack in the order they are made, so save and chip lie beneath the cover
        // created after them. The moves to 40 and 80 keep the buttons apart, leaving the cover as
        // the one thing that can lie over them.
        auto* save = new QPushButton(QStringLiteral("Save"), &host);
        auto* chip = new QPushButton(QStringLiteral("Present"), &host);
        chip->setCheckable(true);
        chip->move(0, 40);
        auto* cover = new LoadingOverlay(QStringLiteral("Processing..."), &host);
        auto* above = new QPushButton(QStringLiteral("Cancel"), &host);
        above->move(0, 80);
        // Raising puts this button on top of its siblings, the cover included. It shows that
        // stacking order decides, and not merely that a cover is visible in the same window.
        above->raise();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy saves(save, &QAbstractButton::clicked);
        QSignalSpy chips(chip, &QAbstractButton::clicked);
        QSignalSpy cancels(above, &QAbstractButton::clicked);
        const auto act = [](QAbstractButton* b, const QString& action) {
            QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(action);
        };

        cover->show();
        act(save, QAccessibleActionInterface::pressAction());
        act(chip, QAccessibleActionInterface::toggleAction());
        // Pressed last on purpose: its delayed click marks the moment by which a click from save
        // would have been heard.
        act(above, QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(cancels.count(), 1); // a press clicks after its animation: the others' too
        QCOMPARE(saves.count(), 0);
        QCOMPARE(chips.count(), 0);
        QCOMPARE(chip->isChecked(), false);
        QCOMPARE(cancels.count(), 1);

        cover->hide();
        act(save, QAccessibleActionInterface::pressAction());
        act(chip, QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(saves.count(), 1);
        // Needs no waiting, because a toggle acts within the call while a press clicks later. The
        // count of 1 also shows that the toggle refused under the cover was not kept and replayed.
        QCOMPARE(chips.count(), 1);
        QCOMPARE(chip->isChecked(), true);
    }

    // An open dialog keeps a reader's presses off the page beneath it (its Logout, a row's
    // action), and off a dialog beneath it, as it keeps the mouse off them.
    void buttonsBeneathADialogTakeNoAction()
    {
        QWidget host;
        host.resize(400, 300);
        auto* logout = new QPushButton(QStringLiteral("Logout"), &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // A dialog may be deleted once it closes. QPointer then turns null, which the checks below
        // treat the same as closed.
        QPointer<ModalDialog> form = new ModalDialog(&host, {.title = QStringLiteral("Edit Staff")});
        QPushButton* save = form->addButton(QStringLiteral("Save"), ModalDialog::Accepted);
        form->open();
        QPointer<ModalDialog> question = new ModalDialog(&host, {.title = QStringLiteral("Discard changes?")});
        QPushButton* keep = question->addButton(QStringLiteral("Keep Editing"), ModalDialog::Rejected);
        // Opened second, so it lies above the form: the page is now two dialogs deep and the
        // form's Save one deep.
        question->open();
        QSignalSpy logouts(logout, &QAbstractButton::clicked);
        QSignalSpy saves(save, &QAbstractButton::clicked);
        QSignalSpy keeps(keep, &QAbstractButton::clicked);
        const auto press = [](QAbstractButton* b) {
            QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        // The order goes from the bottom layer to the top. Keep Editing is the one button expected
        // to act, and its click comes after those of the other two would have.
        press(logout);
        press(save);
        press(keep);
        QTRY_COMPARE(keeps.count(), 1); // a press clicks after its animation: the others' too
        QCOMPARE(logouts.count(), 0);
        QCOMPARE(saves.count(), 0);
        // Save stays out of reach while the question is open, so the test has to see it closed
        // before pressing again.
        QTRY_VERIFY(!question || !question->isOpen()); // (a closed dialog goes)
        press(save);
        QTRY_COMPARE(saves.count(), 1);
        // Still 0 after the question has gone: the form alone is enough to keep the page out of
        // reach.
        QCOMPARE(logouts.count(), 0);
        // Save carries the Accepted result and so closes the form. From here on its button may be
        // gone, and just the spies are still used.
        QTRY_VERIFY(!form || !form->isOpen());
        press(logout);
        QTRY_COMPARE(logouts.count(), 1);
    }
};

} // namespace tst_accessiblebuttons

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates is included below, at a
// point where the class is fully defined.
BRACKENLOFT_TEST_MAIN(tst_accessiblebuttons, TestAccessibleButtons)
#include "tst_accessiblebuttons.moc"
