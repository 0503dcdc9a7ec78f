#pragma once
// Backend calls of the class and class-category registers, and the sections lookup that
// every page offering a Section choice uses. Each operation reads the session record
// afresh, sends one request and resumes with the decoded reply; a transport failure
// (HttpError) or a body that is not JSON (ClassService::BadReply) is raised.
#include "core/Http.h"
#include "core/Json.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace brackenloft {

class ClassService {
public:
    static constexpr int pageSize = 10;

    // One decoded reply.
    struct Reply {
        int status = 0;
        Json body;
        // HTTP 200 and "status" == "success".
        bool succeeded() const;
        // The reply's "message" when it holds text, else fallback.
        QString message(const QString& fallback) const;
    };

    // A reply that cannot be read: not JSON, or not of the shape the caller relies on.
    class BadReply : public std::runtime_error {
    public:
        explicit BadReply(const QString& text) : std::runtime_error(text.toStdString()) {}
        QString text() const { return QString::fromUtf8(what()); }
    };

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
    static QCoro::Task<Reply> fetchClasses(int page, QString search);
    // Reads a successful classes reply; throws BadReply when "data" is not a list or
    // "statistics" / "pagination" is missing.
    static ClassPage readClassPage(const Json& body);

    // GET /api/getSections?school_id=  (Authorization alone)
    static QCoro::Task<Reply> fetchSections();

    // The five body keys of a class: "name", "description", "section", "category",
    // "subject_category", in this order.
    static Json classFields(const QString& name, const QString& description, const Json& section,
                            const Json& category, const QString& subjectCategory = {});
    // POST /api/addClass?school_id= with [fields]
    static QCoro::Task<Reply> addClass(Json fields);
    // PUT /api/editClass/<classId>?school_id= with fields
    static QCoro::Task<Reply> updateClass(QString classId, Json fields);
    // DELETE /api/deleteClass/<classId>?school_id=
    static QCoro::Task<Reply> deleteClass(QString classId);

    // GET /api/getClassCategories?school_id=  (Authorization alone); the whole list.
    static QCoro::Task<Reply> fetchCategories();
    // POST /api/addClassCategory?school_id= with [{"category_name": name}]
    static QCoro::Task<Reply> addCategory(QString name);
    // PUT /api/editClassCategory/<categoryId>?school_id= with {"category_name": name}
    static QCoro::Task<Reply> updateCategory(QString categoryId, QString name);
    // DELETE /api/deleteClassCategory/<categoryId>?school_id=
    static QCoro::Task<Reply> deleteCategory(QString categoryId);
};

} // namespace brackenloft
