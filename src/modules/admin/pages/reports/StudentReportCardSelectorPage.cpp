/*
 * Lets an administrator pick a class and then a pupil, and opens that pupil's report card. The
 * shared selector base handles the choices and calls back when a class is chosen; the pupils are
 * then fetched and drawn as chips, with a spinner or a notice in their place when there are none
 * to show. The reply also says whether the class is an early-years one, which decides the chips'
 * colour, the badge and the route a click opens.
 */
#include "modules/admin/pages/reports/StudentReportCardSelectorPage.h"

#include "core/Log.h"
#include "core/lookups/StudentLookup.h"
#include "modules/admin/pages/reports/AdminReportFrame.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/widgets/ColorPill.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/WrapLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kReportCardSelectorIndigo = theme::argb(0xFF3F51B5);
constexpr QColor kAmber = theme::argb(0xFFFFA000);

} // namespace

StudentReportCardSelectorPage::StudentReportCardSelectorPage(QWidget* parent)
    : ReportSelectorPage(
          Setup{.title = QStringLiteral("Student Termly Assessment Matrix"),
                .bannerTitle = QStringLiteral("Termly Assessment Report Engine"),
                .bannerLine = QStringLiteral(
                    "Select the academic parameters below to inspect, view, or process localized transcript structures."),
                .rule = SessionRule::UpToRunning,
                .withTerm = true,
                .classLabel = QStringLiteral("Targeting Class"),
                .sessionHint = QStringLiteral("Select Session"),
                .termHint = QStringLiteral("Select Term"),
                .classHint = QStringLiteral("Choose Class"),
                .unnamedClass = QStringLiteral("Unnamed Stream"),
                .classes = ClassSource::Admin,
                .installFrame = &installAdminReportFrame},
          parent)
{
    // The order of the pages matters: the notice is 0, the spinner 1 and the chips 2, and
    // drawStudents picks the spinner by its index.
    m_area = new QStackedWidget();
    m_notice = new QLabel();
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setMinimumHeight(80);
    theme::setLook(m_notice, "inset");
    theme::setTextLook(m_notice, theme::text::muted.italicised());
    m_area->addWidget(m_notice);
    auto* spinnerBox = new QWidget();
    auto* spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->addWidget(new Spinner(28, kReportCardSelectorIndigo), 0, Qt::AlignCenter);
    m_area->addWidget(spinnerBox);
    m_chipBox = new QWidget();
    auto* column = new QVBoxLayout(m_chipBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* headingRow = new QHBoxLayout();
    m_heading = new QLabel();
    theme::setTextLook(m_heading, theme::text::sectionHeading);
    headingRow->addWidget(m_heading);
    auto* badge = new ColorPill(QStringLiteral("EARLY YEARS"));
    badge->setPressable(false);
    badge->setBold(true);
    badge->setColors(Qt::white, kAmber, kAmber);
    m_badge = badge;
    headingRow->addWidget(m_badge);
    headingRow->addStretch(1);
    column->addLayout(headingRow);
    auto* flowBox = new QWidget();
    m_chipFlow = new WrapLayout(flowBox, 10, 10);
    column->addWidget(flowBox);
    m_area->addWidget(m_chipBox);
    body()->addSection(m_area);
    // Comes after the pages, labels and chip layout exist, as drawStudents uses them unchecked;
    // with no class chosen yet it shows the notice.
    drawStudents();
    start();
}

// Empty while the spinner or the chips are shown, even though the label still holds its last text.
QString StudentReportCardSelectorPage::notice() const
{
    return m_area->currentWidget() == m_notice ? m_notice->text() : QString();
}

void StudentReportCardSelectorPage::classChosen(const QString& classId)
{
    fetchStudents(classId);
}

// Takes the id by value because the coroutine outlives the call from classChosen, whose reference
// may be gone by the time the reply comes.
QCoro::Task<void> StudentReportCardSelectorPage::fetchStudents(QString classId)
{
    QPointer<StudentReportCardSelectorPage> self(this);
    m_studentsLoading = true;
    // Emptied before the wait, so the former class's chips cannot be clicked while the new list
    // loads.
    m_students.clear();
    drawStudents();
    // Results gather in locals and reach the members only after the check that the class is still
    // the chosen one.
    QList<Json> students;
    bool earlyYears = false;
    bool failed = false;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStudentsOfClass(classId, HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.body.is_object()) {
            const Json* data = json::find(reply.body, "data");
            // A missing or null "data" means an empty class; another type that is not a list
            // counts as a failure. Entries that are not objects are left out.
            if (data && !data->is_null() && !data->is_array())
                throw BadReply(QStringLiteral("the student list is not a list"));
            if (data && data->is_array())
                for (const Json& student : *data)
                    if (student.is_object())
                        students.append(student);
            const Json* flag = json::find(reply.body, "is_early_years");
            if (flag && !flag->is_null() && !flag->is_boolean())
                throw BadReply(QStringLiteral("\"is_early_years\" is not a boolean"));
            earlyYears = flag && flag->is_boolean() && flag->get<bool>();
        } else if (reply.body.is_null()) {
            throw BadReply(QStringLiteral("the student list is not JSON"));
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        log::line(QStringLiteral("Student list failed: ") + QString::fromUtf8(e.what()));
        failed = true;
    }
    // A list that comes after another class was chosen would open that class's cards.
    if (chosenClassId() != classId)
        co_return;
    // When class B is chosen while A loads, A's late reply returns above without clearing the
    // flag, so the spinner stays until B's reply arrives.
    m_studentsLoading = false;
    // A failure empties the list and drops the early-years flag, so a half-read reply leaves
    // nothing behind; the area then shows the empty-list notice beside the toast.
    m_students = failed ? QList<Json>() : students;
    m_earlyYears = !failed && earlyYears;
    drawStudents();
    if (failed)
        toast(QStringLiteral("Error executing asynchronous background registry synchronizations."), true);
}

void StudentReportCardSelectorPage::navigateToResultPage(const QString& studentId)
{
    // Must stay first: the class, session and term are optionals that are dereferenced below.
    if (!chosenClassId() || refuseWithoutPeriod())
        return;
    Json args = Json::object();
    args["classId"] = json::toStd(*chosenClassId());
    args["studentId"] = json::toStd(studentId);
    args["session"] = json::toStd(*chosenSession());
    args["term"] = json::toStd(*chosenTerm());
    // Without a navigator the toast still appears, but no page is opened.
    Navigator* nav = Navigator::of(this);
    if (m_earlyYears) {
        toast(QStringLiteral("Routing to specialized Early Years observation page workflow..."), false);
        if (nav)
            nav->pushNamed(QStringLiteral("/admin-view-earlyyears-reportcard"), args);
    } else {
        toast(QStringLiteral("Opening standard quantitative report card matrix..."), false);
        if (nav)
            nav->pushNamed(QStringLiteral("/admin-view-single-reportcard"), args);
    }
}

// Picks one of four states in this order: no class, loading, no pupils, pupils. Loading has to be
// tested before the empty list, because the list is also empty during a fetch.
void StudentReportCardSelectorPage::drawStudents()
{
    // The buttons are released through m_chips and their layout items by the loop below, since
    // deleting an item does not delete its widget.
    for (QAbstractButton* chip : m_chips)
        chip->deleteLater();
    m_chips.clear();
    while (QLayoutItem* item = m_chipFlow->takeAt(0))
        delete item;

    if (!chosenClassId()) {
        m_notice->setText(QStringLiteral("Please explicitly prioritize target class configurations above to see matching registers."));
        m_area->setCurrentWidget(m_notice);
        return;
    }
    if (m_studentsLoading) {
        m_area->setCurrentIndex(1);
        return;
    }
    if (m_students.isEmpty()) {
        m_notice->setText(QStringLiteral("No student tracking entities matched this stream registry grouping criteria."));
        m_area->setCurrentWidget(m_notice);
        return;
    }
    m_heading->setText(QStringLiteral("Available Dynamic Student Registry Matrix Layout (%1 Records)").arg(m_students.size()));
    m_badge->setVisible(m_earlyYears);
    const QColor avatar = m_earlyYears ? kAmber : kReportCardSelectorIndigo;
    for (const Json& student : m_students) {
        // Trimming removes the joining blank when one name is missing: "Ada" alone stays "Ada",
        // and two missing names leave nothing, which gives "Unknown Student".
        QString name = (json::optionalText(student, "first_name").value_or(QString()) + QLatin1Char(' ')
                        + json::optionalText(student, "last_name").value_or(QString()))
                           .trimmed();
        if (name.isEmpty())
            name = QStringLiteral("Unknown Student");
        auto* chip = new QPushButton(icon(QStringLiteral("person"), avatar, 18), name);
        chip->setProperty("variant", QStringLiteral("outlined"));
        chip->setAccessibleName(name);
        // Copied into the click handler, because m_students may be replaced while the chip exists.
        // A pupil without an id passes on an empty one.
        const QString studentId = json::optionalText(student, "student_id").value_or(QString());
        connect(chip, &QPushButton::clicked, this, [this, studentId] { navigateToResultPage(studentId); });
        m_chipFlow->addWidget(chip);
        m_chips.append(chip);
    }
    m_area->setCurrentWidget(m_chipBox);
}

} // namespace brackenloft
