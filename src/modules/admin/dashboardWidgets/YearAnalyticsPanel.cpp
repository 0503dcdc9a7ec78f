/*
 * Provides the frame for a panel of yearly figures: a heading with a year picker, a spinner that
 * replaces the page during a load, and helpers that build chart cards and chart models. On first
 * show, initialize looks up the school's session year and then calls fetchFigures, which a choice
 * in the picker also reaches through selectYear. requestFigures, takeFigures and render do the
 * work specific to the figures, while this code keeps the selected year, the last year loaded and
 * the loading flag in step.
 */
#include "modules/admin/dashboardWidgets/YearAnalyticsPanel.h"

#include "modules/admin/dashboardWidgets/AdminAnalyticsService.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/Theme.h"
#include "ui/charts/BarChart.h"
#include "ui/charts/LineChart.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kYearAnalyticsIndigo = theme::argb(0xFF4F46E5);
constexpr int kFirstYear = 2021;
constexpr int kPickerWidth = 160;
constexpr int kChartCardHeight = 250;

constexpr theme::TextLook kCaptionLook{kYearAnalyticsIndigo, 11, 800, 1.2};
constexpr theme::TextLook kTitleLook = theme::text::sectionHeading.withSize(20, 800);
constexpr theme::TextLook kSectionLook{theme::cool::grey500, 11, 800, 1.0};

} // namespace

YearAnalyticsPanel::YearAnalyticsPanel(const QString& caption, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_years(yearsUntil(QDate::currentDate().year()))
    , m_selectedYear(QString::number(QDate::currentDate().year()))
{
    setAccessibleName(title);
    theme::setLook(this, "inset");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);

    m_spinnerPage = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->setContentsMargins(0, 40, 0, 40);
    spinnerLayout->addWidget(new Spinner(32, kYearAnalyticsIndigo, m_spinnerPage), 0, Qt::AlignCenter);
    outer->addWidget(m_spinnerPage);

    m_page = new QWidget(this);
    auto* column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    auto* captionLabel = new QLabel(caption, m_page);
    theme::setTextLook(captionLabel, kCaptionLook);
    auto* titleLabel = new QLabel(title, m_page);
    theme::setTextLook(titleLabel, kTitleLook);
    titles->addWidget(captionLabel);
    titles->addWidget(titleLabel);
    header->addLayout(titles, 1);
    m_picker = new QComboBox(m_page);
    m_picker->setFixedWidth(kPickerWidth);
    m_picker->setAccessibleName(QStringLiteral("Year"));
    // The label carries the prefix "Year ", so the bare year is stored as item data, and
    // selectYear receives that.
    for (const QString& year : std::as_const(m_years))
        m_picker->addItem(QStringLiteral("Year ") + year, year);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so fillPicker can
    // move the selection without starting a load.
    connect(m_picker, &QComboBox::activated, this,
            [this](int index) { selectYear(m_picker->itemData(index).toString()); });
    header->addWidget(m_picker, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_content = new QVBoxLayout();
    m_content->setSpacing(16);
    column->addLayout(m_content);
    outer->addWidget(m_page);

    fillPicker();
    // With true, setLoading does not reach render, which matters here because no charts have been
    // added yet.
    setLoading(true);
}

QStringList YearAnalyticsPanel::yearsUntil(int lastYear)
{
    QStringList years;
    // The newest year comes first: 2023 gives 2023, 2022, 2021. A last year before 2021 gives an
    // empty list.
    for (int year = lastYear; year >= kFirstYear; --year)
        years << QString::number(year);
    return years;
}

std::optional<QString> YearAnalyticsPanel::sessionStartYear(const Json& settings)
{
    const Json* session = json::find(settings, "Session");
    if (!session || !session->is_string())
        return std::nullopt;
    const QString text = json::toQString(session->get<std::string>());
    // The text before the first dash is taken as it stands: "2024-2025" gives "2024". "2024/2025"
    // has no dash and gives none, so the calendar year stays selected.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    return text.left(dash);
}

QWidget* YearAnalyticsPanel::chartCard(QWidget* chart)
{
    // The card has no parent at first; adding it to a layout installed on a widget gives it one,
    // and with it an owner.
    auto* card = new QWidget();
    theme::setLook(card, "card");
    card->setFixedHeight(kChartCardHeight);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 20, 20, 12);
    layout->addWidget(chart);
    return card;
}

QLabel* YearAnalyticsPanel::sectionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    theme::setTextLook(label, kSectionLook);
    return label;
}

charts::AxisTitles YearAnalyticsPanel::leftTitles(std::function<QString(double)> label)
{
    charts::AxisTitles titles;
    titles.show = true;
    titles.reservedSize = 55;
    titles.label = std::move(label);
    return titles;
}

charts::AxisTitles YearAnalyticsPanel::bottomTitles(std::function<QString(double)> label)
{
    charts::AxisTitles titles;
    titles.show = true;
    titles.reservedSize = 22;
    // One label per unit matches trendLine, which places the values at x = 0, 1, 2 and so on.
    titles.interval = 1;
    titles.label = std::move(label);
    return titles;
}

void YearAnalyticsPanel::addCharts(const QString& lineHeading, const QString& barHeading)
{
    // The chart pointers are kept for later updates while the widgets belong to the layout's
    // parent. A second call would add another pair and leave the members pointing at the new one.
    m_line = new charts::LineChart();
    m_line->setAccessibleName(lineHeading);
    m_bars = new charts::BarChart();
    m_bars->setAccessibleName(barHeading);
    m_content->addWidget(sectionLabel(lineHeading));
    m_content->addWidget(chartCard(m_line));
    m_content->addWidget(sectionLabel(barHeading));
    m_content->addWidget(chartCard(m_bars));
}

charts::LineSeries YearAnalyticsPanel::trendLine(const QList<double>& values, const QColor& color, double fillOpacity)
{
    charts::LineSeries line;
    // The list index becomes the x position, so the values 5 and 8 give the points (0, 5) and (1,
    // 8).
    for (int i = 0; i < values.size(); ++i)
        line.points.append(QPointF(i, values[i]));
    line.color = color;
    line.width = 3.5;
    line.curved = true;
    line.dots = true;
    line.areaFill = theme::withAlpha(color, fillOpacity);
    return line;
}

charts::LineChartModel YearAnalyticsPanel::trendChart(QList<charts::LineSeries> lines, charts::AxisTitles left,
                                                      charts::AxisTitles bottom)
{
    charts::LineChartModel model;
    model.series = std::move(lines);
    model.grid.horizontal = true;
    model.grid.vertical = false;
    model.grid.color = theme::argb(0xFFF5F5F5);
    model.grid.width = 1;
    model.left = std::move(left);
    model.bottom = std::move(bottom);
    return model;
}

void YearAnalyticsPanel::selectYear(const QString& year)
{
    // Choices are ignored during a load, so the picker cannot start a second fetch that overlaps
    // the first.
    if (year.isEmpty() || m_loading)
        return;
    m_selectedYear = year;
    render();
    fetchFigures();
}

void YearAnalyticsPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        initialize();
    }
}

QCoro::Task<void> YearAnalyticsPanel::initialize()
{
    QPointer<QWidget> self(this);
    std::optional<QString> sessionYear;
    try {
        QCoro::Task<ApiReply> lookup = AdminAnalyticsService::loadSchool();
        const ApiReply reply = co_await std::move(lookup);
        // The reply's status is not consulted: a body without a usable "Session" text simply gives
        // no year.
        sessionYear = sessionStartYear(reply.body);
    } catch (...) {
        // The calendar year stands; the figures are asked for all the same.
    }
    if (!dashboard::stillShown(self))
        co_return;
    if (sessionYear)
        m_selectedYear = *sessionYear;
    fetchFigures();
}

QCoro::Task<void> YearAnalyticsPanel::fetchFigures()
{
    QPointer<QWidget> self(this);
    if (!dashboard::stillShown(self))
        co_return;
    // The year is copied before the wait, so the request, takeFigures and m_shownYear all refer to
    // the same one.
    const QString year = m_selectedYear;
    setLoading(true);
    bool ok = false;
    try {
        QCoro::Task<ApiReply> request = requestFigures(year);
        const ApiReply reply = co_await std::move(request);
        if (!dashboard::stillShown(self))
            co_return;
        // The status is tested first, so takeFigures does not see the body of a reply with another
        // status.
        ok = reply.status == 200 && takeFigures(reply.body, year);
    } catch (...) {
        // Transport failures, the time-out and a body that is not JSON: a failed load.
    }
    // The test is repeated because an exception skips the one inside the try block, and members
    // are used from here on.
    if (!dashboard::stillShown(self))
        co_return;
    // A failed load puts the selection back to the last year that loaded: if 2024 is shown and
    // 2023 fails, the picker returns to 2024. Before the first success there is no such year and
    // the selection stays.
    if (ok)
        m_shownYear = year;
    else if (m_shownYear)
        m_selectedYear = *m_shownYear;
    // The selected year must be settled before this call, which refills the picker and renders.
    // The signal comes last, so listeners find the panel already updated.
    setLoading(false);
    Q_EMIT figuresLoadFinished(ok);
}

void YearAnalyticsPanel::setLoading(bool loading)
{
    m_loading = loading;
    m_spinnerPage->setVisible(loading);
    m_page->setVisible(!loading);
    // The picker and the content are refreshed just when a load ends; when one starts, the page is
    // merely hidden.
    if (!loading) {
        fillPicker();
        render();
    }
}

void YearAnalyticsPanel::fillPicker()
{
    // A year the picker does not offer (a session year out of its range) selects nothing.
    m_picker->setCurrentIndex(m_years.indexOf(m_selectedYear));
}

} // namespace brackenloft
