#pragma once
// What assistive technology does with a button. A screen reader presses a checkable button
// (a chip, a tick box, a format button) through its "Toggle" action; here that action
// acts exactly as a click: the button flips, toggled and then clicked are emitted, so what
// a page does on a click happens. Everything else a reader meets (role, states, names,
// actions, key bindings, position, children, relations) is what Qt reports for the button.
// Buttons that are checkable only later in their life are covered too. A button beneath a
// shown cover layer (a busy form, a loading page) or beneath an open dialog takes no action
// from a reader. A button marked to read as text (a pill drawn as a plain badge) is static
// text to a reader, with no action.
//
//   QApplication app(argc, argv);
//   installAccessibleButtons(); // once, at start-up
#include <QString>

class QAbstractButton;
class QAccessibleInterface;
class QObject;
class QWidget;

namespace brackenloft {

// Tells whether a widget stands beneath a shown cover layer. The covers live with the page
// frame, outside the start-up code, and install it when the first one is made (before that
// nothing is covered).
void setCoverQuery(bool (*isCovered)(const QWidget*));

// Whether a reader's press on w is refused: w stands beneath a shown cover layer or beneath
// an open dialog, out of the mouse's reach. Interfaces of our own that press (a text's
// links) ask it too.
bool outOfReadersReach(const QWidget* w);

// Marks (or unmarks) a button a click does nothing on, such as a status pill drawn as a
// plain badge: while marked, readers meet it as the text it shows, as they meet a label
// (static text, no press or toggle action). Its focus policy is the caller's to set.
void setReadsAsText(QAbstractButton* button, bool readsAsText);

// Installs the factory below (once; further calls do nothing).
void installAccessibleButtons();

// The interface of every button Qt describes with its own button interface (QAbstractButton,
// QPushButton, QCheckBox, QRadioButton and QToolButton, subclasses included); nullptr for
// anything else, which Qt's own factories then describe.
QAccessibleInterface* accessibleButtonFactory(const QString& className, QObject* object);

} // namespace brackenloft
