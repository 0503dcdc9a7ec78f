#pragma once
// Requests of the desktop release records. The records belong to the whole system, not to
// a school: no request carries a school id. Each sends "Content-Type" then "Authorization".
// Every reply must be JSON, whatever its status: one that is not raises BadReply, and a
// transport failure raises HttpError.
#include "core/net/Api.h"

#include <qcoro/qcorotask.h>

namespace brackenloft {

class ReleaseRecordService {
public:
    // GET /api/system-update/list
    static QCoro::Task<ApiReply> fetchReleases();
    // POST /api/system-update/save with the body of SystemUpdateReleaseDraft::body
    static QCoro::Task<ApiReply> save(Json body);
    // POST /api/system-update/publish/<id>, no body
    static QCoro::Task<ApiReply> publish(qint64 id);
    // DELETE /api/system-update/delete/<id>
    static QCoro::Task<ApiReply> remove(qint64 id);

    // HTTP 200 (or 201 when createdToo) and "status" the JSON boolean true.
    static bool succeeded(const ApiReply& reply, bool createdToo = false);
    // The rows under "data" of a successful list; none when there is no "data". Raises
    // BadReply when "data" is not a list.
    static QList<Json> rows(const ApiReply& reply);
    // A refusal's "message"; empty when it has none. Raises BadReply when it is not text.
    static QString refusalMessage(const ApiReply& reply);
};

} // namespace brackenloft
