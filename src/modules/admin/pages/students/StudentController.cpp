#include "modules/admin/pages/students/StudentController.h"

#include "core/Log.h"

namespace brackenloft {

int StudentController::applyPage(const Json& body)
{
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
    try {
        QCoro::Task<QList<ClassOption>> lookup = StudentService::fetchClasses();
        QList<ClassOption> fetched = co_await std::move(lookup);
        co_return fetched;
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchClasses"), QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

} // namespace brackenloft
