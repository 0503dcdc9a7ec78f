#pragma once
// The staff register's whole list, loaded when the register opens and afresh by every
// export. It changes nothing on screen: the register does not listen to it.
#include "core/Json.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class StaffController : public QObject {
    Q_OBJECT
public:
    explicit StaffController(QObject* parent = nullptr) : QObject(parent) {}

    const Json& staff() const { return m_staff; }

    // Loads the whole list into the controller (getAllStaffs).
    QCoro::Task<void> init();
    // The whole list; never fails: a refusal, a transport failure or an unreadable reply
    // gives an empty list (the failure goes to the debug console).
    QCoro::Task<Json> getAllStaffs();
    // The whole list for an export, which must not write a file from a failed load: raises
    // on every failure.
    QCoro::Task<Json> loadForExport();

Q_SIGNALS:
    void changed();

private:
    Json m_staff = Json::array();
};

} // namespace brackenloft
