#pragma once
// Backend calls of the subjects register: the page of subjects, add, edit, delete, copying
// every subject of one class to other classes, and the school's classes for the filter and
// the dialogs. Each call reads the session record afresh and goes through core/Api.h. The
// list read and the four writes resume with the decoded reply and raise HttpError on a
// transport failure or BadReply on a reply that cannot be read; the class lookup answers
// nullopt for any refusal.
#include "core/net/Api.h"
#include "core/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class SubjectService {
public:
    static constexpr int pageSize = 10;
    static constexpr int classLookupLimit = 1000;

    // One class of the lookup: its id in text form and its name.
    struct ClassChoice {
        QString id;
        QString name;
        bool operator==(const ClassChoice&) const = default;
    };

    // One row of the subjects list, read from the reply as text.
    struct Subject {
        QString id;                     // "subject_id"
        QString name;                   // "subject_name"
        std::optional<QString> classId; // "class_id"; none when absent or null
        std::optional<QString> category; // "subject_category" as stored; none when absent or null
    };

    // One page of subjects with the school's counters.
    struct SubjectPage {
        QList<Subject> subjects;
        qint64 total = 0;
        qint64 core = 0;
        qint64 elective = 0;
        int page = 1;
        int pages = 1;
    };

    // GET /api/getClasses?school_id=&page=1&limit=1000 ("Authorization" alone). The classes
    // when the reply's "status" is "success" (whatever the HTTP status); nullopt otherwise.
    static QCoro::Task<std::optional<QList<ClassChoice>>> fetchClassChoices();
    // The class rows of a lookup reply's "data" in reply order; rows without a class id
    // are left out.
    static QList<ClassChoice> readClassChoices(const Json& body);

    // GET /api/getAllSubjects?school_id=&page=&limit=10&search=&class_id= ("Authorization",
    // "Content-Type"); classId empty for all classes.
    static QCoro::Task<ApiReply> fetchSubjects(int page, QString search, QString classId);
    // Reads a successful list reply; throws BadReply when "data" is not a list or one of the
    // counters or "pagination" "page" / "pages" is not an integer.
    static SubjectPage readSubjectPage(const Json& body);

    // POST /api/addSubject?school_id= with [{"subject_name", "class_id" (null when none),
    // "subject_category"}].
    static QCoro::Task<ApiReply> addSubject(QString name, std::optional<QString> classId, QString category);
    // PUT /api/editSubject/<subjectId>?school_id= with {"subject_name", "class_id",
    // "subject_category", "staff_id": 0}.
    static QCoro::Task<ApiReply> updateSubject(QString subjectId, QString name, QString classId, QString category);
    // DELETE /api/deleteSubject/<subjectId>?school_id= ("Authorization" alone).
    static QCoro::Task<ApiReply> deleteSubject(QString subjectId);
    // POST /api/subjects/copy-to-classes?school_id= with {"source_class_id",
    // "destination_class_ids"}; judged by copySucceeded.
    static QCoro::Task<ApiReply> copySubjects(QStringList destinationClassIds, QString sourceClassId);
    // A copy succeeded: HTTP 200 with "success" the boolean true.
    static bool copySucceeded(const ApiReply& reply);
};

} // namespace brackenloft
