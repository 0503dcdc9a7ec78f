/*
 * Each pick function asks its hook first and otherwise opens Qt's own file dialog, so a hook set
 * at run time takes effect from the next pick.
 */
#include "ui/platform/FilePicker.h"

#include <QFileDialog>

namespace brackenloft {

namespace {
FilePickerHook& hook()
{
    static FilePickerHook h;
    return h;
}
FileSaverHook& saverHook()
{
    static FileSaverHook h;
    return h;
}
} // namespace

QString pickFileToOpen(QWidget* parent, const FilePickRequest& request)
{
    if (hook())
        return hook()(request);
    return QFileDialog::getOpenFileName(parent, request.caption, QString(), request.filter);
}

void setFilePickerHook(FilePickerHook h)
{
    hook() = std::move(h);
}

QString pickFileToSave(QWidget* parent, const FileSaveRequest& request)
{
    if (saverHook())
        return saverHook()(request);
    // Folder and name are joined into the dialog's starting path: "/home/docs" and "a.pdf" give
    // "/home/docs/a.pdf".
    return QFileDialog::getSaveFileName(parent, request.caption, request.folder + QLatin1Char('/') + request.fileName,
                                        request.filter);
}

void setFileSaverHook(FileSaverHook h)
{
    saverHook() = std::move(h);
}

} // namespace brackenloft
