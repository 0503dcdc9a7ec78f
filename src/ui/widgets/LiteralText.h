#pragma once
// Texts show as they are written: an "&" is never a shortcut marker.
//
// Qt reads "&" in the text of push, tool, check and radio buttons, tabs, group boxes, labels
// with a buddy and menu actions as a shortcut marker: the "&" disappears, the character after
// it is underlined, the accessible name loses it too and the widget grabs a stray Alt
// shortcut. install() puts one application-wide filter in place that hands each such widget
// its text with every "&" doubled (what Qt shows as one "&"): when the widget is polished,
// whenever it paints (so a text set later, a state text or a text from the backend, is
// caught before anyone sees it) and when an action is added to a widget or changed. Screens
// set their texts as written and never escape them themselves.
//
// The same filter gives every label of ours that has not chosen a format the plain one when it
// is polished, so a text that looks like markup shows as written; a label that shows markup
// sets Qt::RichText itself.
//
// Tool tips too: a tip of ours that Qt would take for rich text (a remark "<b>Late</b>" would
// show bold, "&lt;" as "<") is shown as the markup of its text as written, whether it is a
// widget's own tip or an item view's ToolTipRole. Code that shows a tip itself calls
// showToolTip.
//
// Buttons that draw their own text (direct QAbstractButton subclasses such as the sidebar's
// entries and the colour pills) keep their text, which they draw as it is; one with an "&" and
// no name of its own is named after its text, which Qt would otherwise strip of the "&".
// Left alone: the standard buttons of a button box and everything inside Qt's own dialogs and
// text-field menus, whose "&" are meant as markers.
class QApplication;
class QPoint;
class QString;
class QWidget;

namespace brackenloft::literaltext {

// Installs the filter on app once (later calls do nothing). theme::applyTheme calls it.
void install(QApplication& app);

// The text Qt shows for text where it reads markers: "&&" as "&", a single "&" dropped.
QString shown(const QString& text);

// The text a screen set, read back from a widget: the filter's doubling undone (a text the
// filter did not hand out comes back as it is).
QString written(const QString& widgetText);

// The text to hand a tool tip so that it shows text as written: text itself, or, when Qt
// would take it for rich text, the markup that shows it as it is.
QString toolTipText(const QString& text);

// QToolTip::showText of text as written, for code that shows a tip itself.
void showToolTip(const QPoint& globalPos, const QString& text, QWidget* widget);

} // namespace brackenloft::literaltext
