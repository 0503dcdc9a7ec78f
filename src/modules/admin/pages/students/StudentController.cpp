/*
 * Copies a decoded student page into the counters and rows the register draws from, and forwards
 * the class lookup.
 */
#include "modules/admin/pages/students/StudentController.h"


namespace brackenloft {

int StudentController::applyPage(const Json& body)
{
    // The whole body is read before the first assignment.
    StudentService::StudentPage page = StudentService::readStudentPage(body);
    students = std::move(page.students);
    totalStudents = page.total;
    activeCount = page.active;
    inactiveCount = page.inactive;
    maleCount = page.male;
    femaleCount = page.female;
    return page.pages;
}

QCoro::Task<std::optional<QList<ClassOption>>> StudentController::fetchClasses()
{
    return lookups::tryAdminClasses(HeaderStyle::AuthFirst);
}

} // namespace brackenloft
