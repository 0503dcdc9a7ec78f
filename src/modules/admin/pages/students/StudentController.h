#pragma once
// The student register's list state beside the register page's own (page, search, busy
// state, error): the rows of the page shown as received, the counters, the administrator's
// classes, and the operations the page and its dialogs forward to StudentService.
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/students/StudentService.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class StudentController {
public:
    Json students = Json::array();
    QList<ClassOption> classes;
    qint64 totalStudents = 0;
    qint64 activeCount = 0;
    qint64 inactiveCount = 0;
    qint64 maleCount = 0;
    qint64 femaleCount = 0;

    // Keeps a successful page (StudentService::readStudentPage); nothing changes when it
    // raises. The number of pages.
    int applyPage(const Json& body);
    // The class lookup; nullopt after a failure, which goes to the debug console. The page
    // keeps the list (after checking it is still open).
    static QCoro::Task<std::optional<QList<ClassOption>>> fetchClasses();

    // The whole register for the exports.
    static QCoro::Task<Json> getAllStudents() { return StudentService::fetchAllStudents(); }
};

} // namespace brackenloft
