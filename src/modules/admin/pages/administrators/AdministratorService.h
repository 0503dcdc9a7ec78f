#pragma once
// The administrator accounts on the backend: one page of the register, the delete, the
// forced reset to the default password, and the add and edit writes.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class AdministratorService {
public:
    static constexpr int pageSize = 10;

    struct AdministratorPage {
        Json records = Json::array();
        qint64 total = 0;
        qint64 active = 0;
        qint64 inactive = 0;
        int page = 1;
        int pages = 1;
    };

    // GET /api/getAdministrators?school_id=&admin_id=&page=&limit=10&search= ("Authorization"
    // then "Content-Type"); admin_id is the signed-in administrator's.
    static QCoro::Task<ApiReply> fetchAdministrators(int page, QString search);
    // Reads a successful list reply whole: "data" (a list), "statistics" ("total_admins",
    // "active_admins", "inactive_admins": integers, 0 when absent) and "pagination" ("page",
    // "pages": integers, 1 when absent). Raises BadReply when "data" is no list, an object is
    // missing or a count is no integer.
    static AdministratorPage readAdministratorPage(const Json& body);

    // DELETE /api/deleteAdministrator/<id>?school_id= ("Authorization" alone).
    static QCoro::Task<ApiReply> deleteAdministrator(QString adminId);
    // POST /api/resetAdminPasswordForce?school_id=&admin_id=<id> with {"newPassword": the
    // default}: resumes with the HTTP status (the body is not read); raises on a transport
    // failure. Nothing of it goes to the debug console.
    static QCoro::Task<int> resetPassword(QString adminId);
    // POST /api/addAdministrator?school_id= and PUT /api/editAdministrator/<id>?school_id=
    // ("Content-Type" then "Authorization") with the form's body. A reply body that is not
    // JSON raises BadReply, whatever its status (the add body carries a password: nothing
    // of these goes to the debug console).
    static QCoro::Task<ApiReply> addAdministrator(Json body);
    static QCoro::Task<ApiReply> editAdministrator(QString adminId, Json body);
};

} // namespace brackenloft
