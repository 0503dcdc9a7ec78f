/*
 * Shapes the shared TimetablePage for administrators: fixed texts and sizes, a print and a refresh
 * button, the admin frame around the body, and three overrides. The constructor hands the look to
 * the base, adds the buttons, installs the frame and starts the initialisation last. loadLookups
 * fills the class list and picks the class to show; the preview and the empty texts draw on the
 * look and on the class name.
 */
#include "modules/admin/pages/timetable/AdminTimetablePage.h"

#include "modules/admin/layout/AdminScaffold.h"
#include "modules/shared/timetable/TimetablePreview.h"
#include "ui/Navigator.h"

namespace brackenloft {

namespace {

// A free function, because its result is an argument of the base constructor and is needed before
// the page object exists.
TimetablePageLook adminTimetableLook()
{
    TimetablePageLook look;
    look.frameTitle = QStringLiteral("Class Timetable Monitoring Vault");
    look.headerTitle = QStringLiteral("Timetabling Master Audit");
    look.headerSubtitle = QStringLiteral("Read-only administrative overview of classroom instructional allocations.");
    look.classLabel = QStringLiteral("Class View Scope");
    look.classFallback = QStringLiteral("Classroom");
    look.timeHeading = QStringLiteral("Time Slot");
    look.columnWidth = 170;
    look.gridHeight = 520;
    look.dragToScroll = true;
    look.spinnerHeight = 200;
    look.dashInEmptyCell = true;
    look.teacherFallback = QStringLiteral("Assigned Instructor");
    look.paletteSize = 9;
    look.startupFailed = QStringLiteral("Critical monitoring suite synchronization error.");
    look.printTooltip = QStringLiteral("Print Timetable PDF");
    look.printTitle = QStringLiteral("Weekly Class Timetable Matrix");
    look.printNeedsEntries = true;
    look.refreshTooltip = QStringLiteral("Synchronize Entries");
    return look;
}

} // namespace

AdminTimetablePage::AdminTimetablePage(QWidget* parent) : TimetablePage(adminTimetableLook(), parent)
{
    setObjectName(QStringLiteral("AdminTimetablePage"));
    addPrintButton();
    addRefreshButton();
    install(new AdminScaffold(body()));
    // Started from this constructor and not from the base's: a virtual call made while the base is
    // being built would not reach the overrides of this class.
    startInitialize();
}

QCoro::Task<void> AdminTimetablePage::loadLookups()
{
    QPointer<AdminTimetablePage> self(this);
    QCoro::Task<ApiReply> request = lookups::fetchAdminClasses(HeaderStyle::AuthFirst);
    const ApiReply reply = co_await std::move(request);
    if (!Navigator::isMounted(self))
        co_return;
    // A refusal lists no classes; an answer that is not JSON at all cannot be read.
    if (reply.body.is_null())
        throw BadReply(QStringLiteral("the class list reply is not JSON"));
    if (!reply.succeeded())
        co_return;
    // Reached only by a successful reply; after a refusal setClasses is not called at all. With
    // classes present the first one replaces any earlier selection, and one without an id selects
    // an empty string. An empty list keeps the earlier selection.
    const QList<ClassOption> classes = lookups::classOptions(reply.body);
    std::optional<QString> selected = selectedClass();
    if (!classes.isEmpty())
        selected = classes.first().id.value_or(QString());
    setClasses(classes, selected);
}

QWidget* AdminTimetablePage::makePreview(const Json& entries, const QString& className)
{
    return new AdminTimetablePdfPreview(entries, look().printTitle, className);
}

QStringList AdminTimetablePage::emptyTexts() const
{
    return {QStringLiteral("No timetable available for ") + className().value_or(QStringLiteral("this class"))
            + QStringLiteral("."),
        QStringLiteral("Please select another context filter option query.")};
}

} // namespace brackenloft
