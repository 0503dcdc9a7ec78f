#pragma once
// The dialog that offers a newer desktop release: its title, its notes shown as formatted
// text, and "Update Now", which opens the release's download address in the system's
// browser and leaves the dialog open. An optional release also offers "Cancel" and closes
// on a click outside or Escape; a forced release cannot be closed.
#include "core/records/SystemUpdateRelease.h"
#include "ui/dialogs/ModalDialog.h"

#include <QUrl>

class QTextBrowser;
class QTextDocument;

namespace brackenloft {

class UpdateDialog : public ModalDialog {
    Q_OBJECT
public:
    // Builds the dialog over the window of page; open() shows it.
    UpdateDialog(QWidget* page, const SystemUpdateRelease& release, bool forced);

    bool isForced() const { return m_forced; }
    QString titleText() const;
    QTextBrowser* notesView() const { return m_notesView; }
    QTextDocument* notes() const;

    // Where "Update Now" goes: the release's "redirect_url" when it is an http or https
    // address with a host, otherwise the configured download page; an empty URL when that
    // setting does not parse either.
    QUrl updateAddress() const;
    // "Update Now": opens updateAddress() outside the application; the dialog stays open.
    void updateNow();

private:
    SystemUpdateRelease m_release;
    bool m_forced = false;
    QLabel* m_titleText = nullptr;
    QTextBrowser* m_notesView = nullptr;
};

// Shows the dialog for release over the window of page, unless page is gone or no longer
// shown (then nothing happens and the result is nullptr).
UpdateDialog* showUpdateDialog(QWidget* page, const SystemUpdateRelease& release, bool forced);

} // namespace brackenloft
