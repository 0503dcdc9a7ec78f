/*
 * Builds the class performance page once in its constructor and afterwards keeps it current from a
 * few fields. A full load fetches the class list, settles on a class and fetches its averages;
 * picking a class in the drop-down runs the second request alone. The coroutines change the flags,
 * the chosen id, the rows and the error text, then call redraw, which derives from them what is
 * visible. The page may be destroyed while a request is under way, so they check that it still
 * exists before touching it again.
 */
#include "modules/admin/pages/student-performance/AdminClassPerformancePage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/net/Api.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/student-performance/PerformanceBanner.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/charts/BarChart.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

using namespace studentperformance;

namespace {

constexpr QColor kWhite = theme::argb(0xFFFFFFFF);
constexpr QColor kPurple = theme::argb(0xFF6200EE);
constexpr QColor kToolbarGround = theme::argb(0xFFF7F2FA);
constexpr QColor kBorder = theme::argb(0xFFE0E0E0);
constexpr QColor kLabelGrey = theme::argb(0xFF49454F);
constexpr QColor kInk = theme::argb(0xFF1C1B1F);
constexpr QColor kOrange700 = theme::argb(0xFFF57C00);
constexpr QColor kGreen700 = theme::material::green700;
constexpr QColor kDeepPurple700 = theme::argb(0xFF512DA8);

const QString kClassesPath = QStringLiteral("/api/getAdminClasses");
const QString kPerformancePath = QStringLiteral("/api/getClassPerformance");
const QString kLoadFailed = QStringLiteral("Failed to load class metrics data clusters.");
const QString kNoRecords = QStringLiteral("No performance records found for this class.");
// The constructor makes one card for each label in this order. The colours there and the values in
// redraw are matched by position, so a label added here needs an entry in both.
const QStringList kSummaryLabels{QStringLiteral("AVG SCORE"), QStringLiteral("TOP SUBJECT"),
                                 QStringLiteral("TOTAL SUBJECTS")};

// The page's column has a spacing of 0, so the distances between its blocks come from these
// spacers.
QWidget* gap(int height)
{
    auto* spacer = new QWidget();
    spacer->setFixedHeight(height);
    return spacer;
}

} // namespace

AdminClassPerformancePage::AdminClassPerformancePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminClassPerformancePage"));
    auto* body = new QScrollArea();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);
    body->setWidgetResizable(true);
    body->setFrameShape(QFrame::NoFrame);
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget();
    theme::setFill(inner, kWhite);
    theme::setFill(body->viewport(), kWhite);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    body->setWidget(inner);

    // 1. the banner
    auto* header = performanceBanner(QStringLiteral("Class Proficiency Overview"),
                                     QStringLiteral("Analyze classroom grading metrics, subject breakdowns, and "
                                                    "automatic system-generated structural focus points."));
    m_refresh = header->refreshButton();
    // A QCoro task starts at once and runs on without being awaited, so the handler can let it go.
    connect(header, &RegistryHeaderCard::refreshRequested, this, [this] { initializeScreenPipeline(); });
    column->addWidget(header);
    column->addWidget(gap(24));

    // 2. the toolbar
    auto* toolbar = new QWidget();
    toolbar->setObjectName(QStringLiteral("ClassPerformanceToolbar"));
    theme::setTint(toolbar, kToolbarGround, 12);
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(16, 12, 16, 12);
    tools->setSpacing(16);
    // The drop-down and the progress line share this box of fixed width, and redraw shows one of
    // them at a time, so the search field keeps its place when the class list arrives.
    auto* choiceBox = new QWidget();
    choiceBox->setFixedWidth(260);
    auto* choiceRow = new QHBoxLayout(choiceBox);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    auto* school = new QLabel();
    school->setPixmap(iconPixmap(QStringLiteral("school"), kPurple, 20));
    choiceRow->addWidget(school);
    m_classChoice = new QComboBox();
    m_classChoice->setObjectName(QStringLiteral("ClassPerformanceClass"));
    m_classChoice->setAccessibleName(QStringLiteral("Class"));
    m_classChoice->setFixedHeight(44);
    choiceRow->addWidget(m_classChoice, 1);
    m_classProgress = classListProgress();
    choiceRow->addWidget(m_classProgress, 1);
    tools->addWidget(choiceBox);
    // activated fires for a choice made by the user and not for setCurrentIndex, so refilling the
    // list in fillClassChoice starts no request.
    connect(m_classChoice, &QComboBox::activated, this,
            [this](int index) { chooseClass(m_classChoice->itemData(index).toString()); });
    // The field only holds what is typed: nothing on the page reacts to it.
    auto* search = new SearchField(QStringLiteral("Search subject fields..."));
    search->setPauseMs(0);
    search->setSearchOnSubmit(false);
    search->setAccessibleName(QStringLiteral("Search subject fields..."));
    search->setFixedHeight(44);
    m_search = search;
    tools->addWidget(m_search, 1);
    m_toolbarRefresh = new QToolButton();
    m_toolbarRefresh->setIcon(icon(QStringLiteral("refresh"), kPurple));
    m_toolbarRefresh->setToolTip(QStringLiteral("Refresh"));
    m_toolbarRefresh->setAccessibleName(QStringLiteral("Refresh"));
    m_toolbarRefresh->setAutoRaise(true);
    connect(m_toolbarRefresh, &QToolButton::clicked, this, [this] { initializeScreenPipeline(); });
    tools->addWidget(m_toolbarRefresh);
    column->addWidget(toolbar);
    column->addWidget(gap(32));

    // 3. the advisory line and the summary cards
    auto* insights = new QWidget();
    // redraw hides the advisory line and the cards together by reaching this wrapper as the
    // banner's parent, so both must stay directly inside it.
    auto* insightColumn = new QVBoxLayout(insights);
    insightColumn->setContentsMargins(0, 0, 0, 0);
    insightColumn->setSpacing(24);
    m_insightBanner = new QWidget();
    m_insightBanner->setObjectName(QStringLiteral("StrategicFocus"));
    theme::setTint(m_insightBanner, theme::withAlpha(kPurple, 0.06), 12, theme::withAlpha(kPurple, 0.15));
    auto* bannerRow = new QHBoxLayout(m_insightBanner);
    bannerRow->setContentsMargins(16, 14, 16, 14);
    bannerRow->setSpacing(12);
    auto* sparkle = new QLabel();
    sparkle->setPixmap(iconPixmap(QStringLiteral("auto_awesome"), kPurple, 22));
    bannerRow->addWidget(sparkle, 0, Qt::AlignTop);
    m_insightText = new QLabel();
    // Subject names from the server become part of this text; the plain format keeps markup
    // characters in them literal.
    m_insightText->setTextFormat(Qt::PlainText);
    m_insightText->setWordWrap(true);
    m_insightText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    theme::setTextLook(m_insightText, theme::TextLook{kInk, 14, 400}.italicised());
    bannerRow->addWidget(m_insightText, 1);
    insightColumn->addWidget(m_insightBanner);
    m_summaryRow = new QWidget();
    auto* summaries = new QHBoxLayout(m_summaryRow);
    summaries->setContentsMargins(0, 0, 0, 0);
    summaries->setSpacing(16);
    const QList<QColor> colours{kOrange700, kGreen700, kDeepPurple700};
    for (int i = 0; i < kSummaryLabels.size(); ++i) {
        auto* card = new RegistryCard();
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(18, 16, 18, 16);
        cardColumn->setSpacing(6);
        auto* label = new QLabel(kSummaryLabels[i]);
        theme::setTextLook(label, theme::TextLook{kLabelGrey, 11, 700, 0.5});
        auto* value = new ElidedLabel();
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        theme::setTextLook(value, theme::TextLook{colours[i], 24, 700});
        cardColumn->addWidget(label);
        cardColumn->addWidget(value);
        summaries->addWidget(card, 1);
        m_summaryCards << qMakePair(label, static_cast<QLabel*>(value));
    }
    insightColumn->addWidget(m_summaryRow);
    column->addWidget(insights);
    column->addWidget(gap(32));

    // 4. the chart box
    auto* chartFrame = new QWidget();
    chartFrame->setObjectName(QStringLiteral("ClassPerformanceChartBox"));
    chartFrame->setFixedHeight(380);
    theme::setTint(chartFrame, kWhite, 12, kBorder);
    auto* chartLayout = new QVBoxLayout(chartFrame);
    chartLayout->setContentsMargins(16, 20, 20, 12);
    m_chartBox = new QStackedWidget();
    m_spinnerPage = new QWidget();
    auto* spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new Spinner(32, kPurple), 0, Qt::AlignCenter);
    m_chartBox->addWidget(m_spinnerPage);
    m_emptyChart = new QLabel(kNoRecords);
    m_emptyChart->setAlignment(Qt::AlignCenter);
    m_emptyChart->setTextInteractionFlags(Qt::TextSelectableByMouse);
    theme::setTextLook(m_emptyChart, theme::text::empty);
    m_chartBox->addWidget(m_emptyChart);
    m_chart = new charts::BarChart();
    m_chart->setAccessibleName(QStringLiteral("Subject averages chart"));
    m_chartBox->addWidget(m_chart);
    chartLayout->addWidget(m_chartBox);
    column->addWidget(chartFrame);
    column->addStretch(1);

    FrameState state = adminQuietFrameState(QStringLiteral("Performance Analytics"), [this] { initializeScreenPipeline(); });
    state.messageCount = 2;
    state.notificationCount = 4;
    m_frame->setState(state);
    fillClassChoice();
    // The load runs up to its first suspension inside this call and redraws on the way, so every
    // widget above must exist by now.
    initializeScreenPipeline();
}

// Matches the label's exact text and gives a null string for an unknown one. The cards keep their
// last values while they are hidden.
QString AdminClassPerformancePage::summaryValue(const QString& label) const
{
    for (const auto& [name, value] : m_summaryCards)
        if (name->text() == label)
            return value->text();
    return {};
}

QWidget* AdminClassPerformancePage::chartBoxPage() const
{
    return m_chartBox->currentWidget();
}

// Shows the page as loading for the whole chain: fetchClasses itself awaits the averages, so
// m_isLoading falls only after both requests. The error text stands for a failed class list alone,
// since fetchClassPerformance handles its own failures.
QCoro::Task<void> AdminClassPerformancePage::initializeScreenPipeline()
{
    // The page can be deleted while the coroutine is suspended; the guarded pointer then reads as
    // null, where "this" would dangle.
    QPointer<AdminClassPerformancePage> self(this);
    m_isLoading = true;
    m_errorMessage.clear();
    redraw();
    try {
        QCoro::Task<void> classes = fetchClasses();
        co_await std::move(classes);
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        log::exception(QStringLiteral("AdminClassPerformancePage"), QString::fromUtf8(e.what()));
        m_errorMessage = kLoadFailed;
    }
    if (!Navigator::isMounted(self))
        co_return;
    m_isLoading = false;
    redraw();
}

// m_isLoadingClasses starts out true and is only cleared here, so the progress line stands in for
// the drop-down until the first reply or failure, and a later refresh leaves the old list visible
// meanwhile. A failure is passed on to the pipeline, which sets the error text.
QCoro::Task<void> AdminClassPerformancePage::fetchClasses()
{
    QPointer<AdminClassPerformancePage> self(this);
    // Stays empty when the server refuses the list: no averages are requested then, and the
    // classes, the choice and the figures remain as they were.
    std::optional<QString> chosen;
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId()).add(QStringLiteral("admin_id"), Session::adminId());
        QCoro::Task<ApiReply> request = api::get(kClassesPath, query, HeaderStyle::AuthFirst, config().classPerformanceTimeoutMs);
        const ApiReply reply = co_await std::move(request);
        // A body that is no JSON object cannot be read, whatever the status.
        if (!reply.body.is_object())
            throw BadReply(QStringLiteral("the class list cannot be read"));
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.succeeded()) {
            QList<ClassOption> classes;
            for (const Json& record : json::array(reply.body, "data"))
                if (record.is_object())
                    classes << ClassOption::fromJson(record);
            m_classes = classes;
            // Every full load starts on the first class; the figures of another class go.
            if (!m_classes.isEmpty()) {
                // With class B chosen and A first in the new list, a refresh returns to A and
                // drops B's figures. With A already chosen, its figures are kept behind the
                // spinner until the new reply.
                if (m_selectedClassId != m_classes.first().id)
                    m_performanceData.clear();
                m_selectedClassId = m_classes.first().id;
            }
            chosen = m_selectedClassId;
        }
        m_isLoadingClasses = false;
        // Comes after the choice is settled, because it selects the entry of m_selectedClassId.
        fillClassChoice();
        redraw();
    } catch (const std::exception&) {
        // The failure may arrive after the page has gone, so the fields are touched only if it is
        // still there; the exception is passed on either way.
        if (Navigator::isMounted(self)) {
            m_isLoadingClasses = false;
            redraw();
        }
        throw;
    }
    if (chosen) {
        QCoro::Task<void> subjects = fetchClassPerformance(*chosen);
        co_await std::move(subjects);
    }
}

// Takes the id by value, so the copy stays valid across the suspension and can be compared with
// the current choice. A refusal empties the rows, while a failed request or unreadable reply is
// logged and leaves them as they were; for a newly picked class they are already empty, so the
// line for no records appears.
QCoro::Task<void> AdminClassPerformancePage::fetchClassPerformance(QString classId)
{
    QPointer<AdminClassPerformancePage> self(this);
    m_isLoadingPerformance = true;
    redraw();
    try {
        Query query;
        query.add(QStringLiteral("class_id"), classId).add(QStringLiteral("school_id"), Session::schoolId());
        QCoro::Task<ApiReply> request = api::get(kPerformancePath, query, HeaderStyle::AuthOnly, config().classPerformanceTimeoutMs);
        // Say A is requested and then B is picked: A's reply finds B chosen and leaves without
        // clearing m_isLoadingPerformance, because the spinner now belongs to B's request.
        const ApiReply reply = co_await std::move(request);
        // The answer for a class that is no longer chosen is dropped.
        if (!Navigator::isMounted(self) || m_selectedClassId != classId)
            co_return;
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("the class performance reply is not JSON"));
        if (reply.succeeded()) {
            const Json* data = json::find(reply.body, "data");
            if (!data || !data->is_array())
                throw BadReply(QStringLiteral("the class performance \"data\" is not a list"));
            m_performanceData = Row::listFrom(*data);
        } else {
            m_performanceData.clear();
        }
    } catch (const std::exception& e) {
        // The same test as for a reply: a late failure of a former class must not end the spinner
        // of the current one.
        if (!Navigator::isMounted(self) || m_selectedClassId != classId)
            co_return;
        log::exception(QStringLiteral("fetchClassPerformance"), QString::fromUtf8(e.what()));
    }
    m_isLoadingPerformance = false;
    redraw();
}

// The id is set before the request because the reply is checked against it. The rows are cleared
// first, so no figures of the former class show under the new name even if the request fails.
void AdminClassPerformancePage::chooseClass(const QString& classId)
{
    m_selectedClassId = classId;
    m_performanceData.clear();
    redraw();
    fetchClassPerformance(classId);
}

// Rebuilds the entries with the class id as item data, then selects the chosen class again. With
// no choice, or an id that findData does not find, the index is -1 and the drop-down shows no
// selection.
void AdminClassPerformancePage::fillClassChoice()
{
    m_classChoice->clear();
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QString()), option.id.value_or(QString()));
    int current = -1;
    if (m_selectedClassId)
        current = m_classChoice->findData(*m_selectedClassId);
    m_classChoice->setCurrentIndex(current);
}

// Works from the fields alone and starts no request, so it can follow any change to them. The
// entries of the drop-down are not its concern; fillClassChoice must be called when the classes
// change.
void AdminClassPerformancePage::redraw()
{
    m_frame->setLoading(m_isLoading);
    m_frame->setErrorMessage(m_errorMessage);
    m_classChoice->setVisible(!m_isLoadingClasses);
    m_classProgress->setVisible(m_isLoadingClasses);

    const bool figures = !m_performanceData.isEmpty() && !m_isLoadingPerformance;
    m_insightBanner->parentWidget()->setVisible(figures);
    if (figures) {
        m_insightText->setText(QStringLiteral("Strategic Focus: Strengthening performance in ")
                               + weakSubjects(m_performanceData).join(QStringLiteral(" & "))
                               + QStringLiteral(" is recommended."));
        const int top = topSubjectIndex(m_performanceData);
        // In the order of kSummaryLabels. A negative top index or a row without a name gives a
        // dash, and the total counts rows.
        const QStringList values{
            oneDecimal(averageOf(m_performanceData)) + QStringLiteral("%"),
            top >= 0 && m_performanceData[top].subjectName ? m_performanceData[top].subjectName->toUpper()
                                                           : QStringLiteral("-"),
            QString::number(m_performanceData.size())};
        for (int i = 0; i < m_summaryCards.size(); ++i)
            m_summaryCards[i].second->setText(values[i]);
    }

    // Loading is tested before emptiness: after a new choice the rows are empty while the request
    // runs, and the line for no records would otherwise appear before the reply.
    if (m_isLoadingPerformance)
        m_chartBox->setCurrentWidget(m_spinnerPage);
    else if (m_performanceData.isEmpty())
        m_chartBox->setCurrentWidget(m_emptyChart);
    else
        m_chartBox->setCurrentWidget(m_chart);
    drawChart();
}

// Builds a fresh model with one bar for each row, placed at the row's index. It runs on each
// redraw, also while the chart's page is hidden, so without rows the chart gets a model without
// bars.
void AdminClassPerformancePage::drawChart()
{
    charts::BarChartModel model;
    QStringList labels;
    for (int i = 0; i < m_performanceData.size(); ++i) {
        const Row& row = m_performanceData[i];
        charts::BarRod rod;
        rod.value = row.averageScore;
        rod.color = kPurple;
        rod.width = 24;
        rod.topRadius = 4;
        rod.trackTo = 100;
        rod.trackColor = kToolbarGround;
        model.groups << charts::BarGroup{double(i), {rod}};
        labels << subjectLabel(row.subjectName);
    }
    model.scale.minY = 0;
    model.scale.maxY = 100;
    model.grid.horizontal = true;
    model.grid.color = kBorder;
    model.grid.width = 0.8;
    model.left.show = true;
    model.left.reservedSize = 44;
    model.left.color = kLabelGrey;
    model.left.pointSize = 10;
    // The cast drops the fraction, so 12.5 would read 12%.
    model.left.label = [](double v) { return QString::number(qint64(v)) + QStringLiteral("%"); };
    model.bottom.show = true;
    model.bottom.reservedSize = 36;
    model.bottom.interval = 1;
    model.bottom.color = kInk;
    model.bottom.pointSize = 10;
    model.bottom.bold = true;
    // Only whole positions inside the list get a label: 2.0 yields the third subject, while 1.5
    // rounds to 2 but lies 0.5 away and yields nothing. The labels are captured by copy, so the
    // function does not depend on this call's local list.
    model.bottom.label = [labels](double x) {
        const qint64 at = qRound64(x);
        return std::abs(x - double(at)) < 1e-6 && at >= 0 && at < labels.size() ? labels[at] : QString();
    };
    m_chart->setModel(model);
}

} // namespace brackenloft
