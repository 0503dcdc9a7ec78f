#include "ui/platform/FilePicker.h"

#include <QFileDialog>

namespace brackenloft {

namespace {
FilePickerHook& hook()
{
    static FilePickerHook h;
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

} // namespace brackenloft
