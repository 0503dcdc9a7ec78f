/*
 * Fetches the whole staff list and keeps it in the controller. init goes through getAllStaffs and
 * that through loadForExport, which makes the request; getAllStaffs turns a std::exception into an
 * empty list, while loadForExport passes the failure on.
 */
#include "modules/admin/pages/staff/StaffController.h"

#include "core/Log.h"
#include "modules/admin/pages/staff/StaffService.h"

#include <QPointer>

namespace brackenloft {

QCoro::Task<void> StaffController::init()
{
    QCoro::Task<Json> loading = getAllStaffs();
    co_await std::move(loading);
}

QCoro::Task<Json> StaffController::getAllStaffs()
{
    Json list = Json::array();
    try {
        QCoro::Task<Json> loading = loadForExport();
        list = co_await std::move(loading);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("getAllStaffs"), QString::fromUtf8(e.what()));
    }
    co_return list;
}

QCoro::Task<Json> StaffController::loadForExport()
{
    // The controller may be destroyed while the request is awaited; the guarded pointer keeps the
    // later steps off it.
    QPointer<StaffController> self(this);
    Q_EMIT changed();
    Json list = Json::array();
    try {
        QCoro::Task<Json> request = StaffService::fetchAllStaff();
        list = co_await std::move(request);
    } catch (...) {
        if (self) {
            m_staff = Json::array();
            Q_EMIT changed();
        }
        throw;
    }
    if (self) {
        m_staff = list;
        Q_EMIT changed();
    }
    co_return list;
}

} // namespace brackenloft
