#pragma once
// Backend calls of the class and class-category registers, and the sections lookup that
// every page offering a Section choice uses. Each operation reads the session record
// afresh, sends one request through core/Api.h and resumes with the decoded reply; a
// transport failure (HttpError) or a body that is not JSON (BadReply) is raised. An edit or
// delete naming its record by an empty id raises BadReply without sending anything.
#include "core/net/Api.h"
#include "core/Json.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class ClassService {
public:
    static constexpr int pageSize = 10;

    // One page of the classes register, read from a successful reply.
    struct ClassPage {
        Json classes = Json::array();
        qint64 total = 0;
        qint64 active = 0;
        qint64 inactive = 0;
        int page = 1;
        int pages = 1;
    };

    // GET /api/getClasses?school_id=&page=&limit=10&search=
    static QCoro::Task<ApiReply> fetchClasses(int page, QString search);
    // Reads a successful classes reply; throws BadReply when "data" is not a list or
    // "statistics" / "pagination" is missing.
    static ClassPage readClassPage(const Json& body);

    // GET /api/getSections?school_id=  (Authorization alone)
    static QCoro::Task<ApiReply> fetchSections();

    // The five body keys of a class: "name", "description", "section", "category",
    // "subject_category", in this order.
    static Json classFields(const QString& name, const QString& description, const Json& section,
                            const Json& category, const QString& subjectCategory = {});
    // POST /api/addClass?school_id= with [fields]
    static QCoro::Task<ApiReply> addClass(Json fields);
    // PUT /api/editClass/<classId>?school_id= with fields
    static QCoro::Task<ApiReply> updateClass(QString classId, Json fields);
    // DELETE /api/deleteClass/<classId>?school_id=
    static QCoro::Task<ApiReply> deleteClass(QString classId);

    // GET /api/getClassCategories?school_id=  (Authorization alone); the whole list.
    static QCoro::Task<ApiReply> fetchCategories();
    // The "data" list of a successful categories reply; throws BadReply when it is not a list.
    static Json readCategories(const Json& body);
    // POST /api/addClassCategory?school_id= with [{"category_name": name}]
    static QCoro::Task<ApiReply> addCategory(QString name);
    // PUT /api/editClassCategory/<categoryId>?school_id= with {"category_name": name}
    static QCoro::Task<ApiReply> updateCategory(QString categoryId, QString name);
    // DELETE /api/deleteClassCategory/<categoryId>?school_id=
    static QCoro::Task<ApiReply> deleteCategory(QString categoryId);
};

} // namespace brackenloft
