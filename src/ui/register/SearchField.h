#pragma once
// The search box of the register toolbars: a line edit with a search icon in front that asks
// for a search once the user pauses typing (the pause is set per page, 400 to 700 ms) and/or
// when Enter is pressed. Only the user's edits count; text set by the program asks for
// nothing. The pending wait dies with the field.
//
//   auto* search = new SearchField(tr("Search Class..."));
//   search->setPauseMs(700);                       // search while typing
//   connect(search, &SearchField::searchRequested, this, [this](const QString& text) { ... });
#include <QLineEdit>

class QAction;
class QTimer;

namespace brackenloft {

class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(const QString& placeholder = QString(), QWidget* parent = nullptr);

    // Pause after the last keystroke before a search is asked for; 0 turns searching while
    // typing off.
    void setPauseMs(int ms);
    int pauseMs() const { return m_pauseMs; }
    // Whether Enter asks for a search at once (and drops a pending wait).
    void setSearchOnSubmit(bool on) { m_onSubmit = on; }
    bool searchesOnSubmit() const { return m_onSubmit; }

    // A search is waiting for the pause to end.
    bool isPending() const;
    // Drops the pending wait, if any.
    void cancelPending();

Q_SIGNALS:
    // The field's text as typed (not trimmed).
    void searchRequested(const QString& text);

private:
    QTimer* m_timer = nullptr;
    int m_pauseMs = 500;
    bool m_onSubmit = false;
};

// Turns on the field's own clear icon (shown while it holds text), named "Clear" for assistive
// technology, and returns its action: its triggered signal tells that the icon, not an edit,
// emptied the field; slots connected after this call find the field empty. Null if the
// toolkit gives none.
QAction* enableClearIcon(QLineEdit* field);

} // namespace brackenloft
