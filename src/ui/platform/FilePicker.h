#pragma once
// Choosing a file to open or a place to save one: the platform's file dialogs, limited by
// a name filter. Tests install a hook that answers in place of the dialog, so no dialog
// opens and the test decides which path (or none) is chosen.
//
//   const QString path = pickFileToOpen(this, {.filter = "Images (*.png *.jpg *.jpeg)"});
//   if (path.isEmpty()) return; // cancelled
#include <QString>
#include <functional>

class QWidget;

namespace brackenloft {

struct FilePickRequest {
    QString caption;
    QString filter; // "Images (*.png *.jpg *.jpeg)"
};

// The chosen file's path; empty when the dialog was cancelled or nothing was chosen.
QString pickFileToOpen(QWidget* parent, const FilePickRequest& request);

// Replaces the dialog for the rest of the process (tests); the hook's result is the
// chosen path. An empty hook restores the dialog.
using FilePickerHook = std::function<QString(const FilePickRequest&)>;
void setFilePickerHook(FilePickerHook hook);

struct FileSaveRequest {
    QString caption;
    QString folder;   // where the dialog opens
    QString fileName; // the name it offers
    QString filter;   // "PDF documents (*.pdf)"
};

// The chosen path to save to; empty when the dialog was cancelled.
QString pickFileToSave(QWidget* parent, const FileSaveRequest& request);

using FileSaverHook = std::function<QString(const FileSaveRequest&)>;
void setFileSaverHook(FileSaverHook hook);

} // namespace brackenloft
