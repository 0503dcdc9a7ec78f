/*
 * Loads the administrator's recent payrolls once and shows them as a ring, a legend and an
 * activity list. The first show event starts the load; its result goes into m_payrolls, and
 * buildBody then picks the spinner, the empty text or freshly built content. Ring, legend, list
 * and centre texts all read the same leading rows from shownRows, so one index means the same
 * payroll and colour throughout. Touching a slice changes only m_touchedIndex, after which the
 * ring's model and the centre texts are redone while the rest stays.
 */
#include "modules/admin/dashboardWidgets/AdminRecentPayrollCard.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/format/Money.h"
#include "core/net/Api.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/charts/DonutChart.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/WrapLayout.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kCardGround = theme::argb(0xFF251642);
constexpr QColor kGreenAccent = theme::argb(0xFF69F0AE);  // the toolkit's green accent
constexpr QColor kOrangeAccent = theme::argb(0xFFFFAB40); // the toolkit's orange accent
constexpr int kRingHole = 80;
constexpr int kSliceThickness = 25;
constexpr int kTouchedThickness = 30;
constexpr int kPieHeight = 300;

constexpr theme::TextLook kTitle = theme::text::onDark.withSize(20, 700);
constexpr theme::TextLook kSubtitle = theme::text::onDark.withColor(theme::argb(0x99FFFFFF)).withSize(13, 400);
constexpr theme::TextLook kCaption = theme::text::onDark.withColor(theme::argb(0xB3FFFFFF)).withSize(12, 400);
constexpr theme::TextLook kCentreAmount = theme::text::onDark.withSize(22, 700);
constexpr theme::TextLook kLegend = theme::text::onDark.withColor(theme::argb(0xB3FFFFFF)).withSize(12, 400);
constexpr theme::TextLook kFeedCaption = theme::text::onDark.withColor(theme::argb(0x99FFFFFF)).withSize(12, 700);
constexpr theme::TextLook kRowMonth = theme::text::onDark.withSize(14, 600);
constexpr theme::TextLook kRowMethod = theme::text::onDark.withColor(theme::argb(0x80FFFFFF)).withSize(12, 400);
constexpr theme::TextLook kRowAmount = theme::text::onDark.withSize(14, 700);
constexpr theme::TextLook kEmpty = theme::text::onDark.withColor(theme::argb(0xB3FFFFFF)).withSize(14, 400);

// Plain text is forced because some labels carry backend values, such as the payment method, which
// QLabel could otherwise take for rich text.
QLabel* makeLabel(const QString& text, const theme::TextLook& look, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    theme::setTextLook(label, look);
    return label;
}

// Gives a missing key the same reading as a null, so the formatters need no separate case. The
// result refers into row or to the shared null, so it must not be kept longer than row.
const Json& field(const Json& row, std::string_view key)
{
    static const Json none;
    const Json* v = json::find(row, key);
    return v ? *v : none;
}

} // namespace

QCoro::Task<std::optional<QList<Json>>> AdminRecentPayrollService::fetchPayrolls()
{
    const QString path = QStringLiteral("/api/payroll/getAdminRecentPayroll");
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        query.add(QStringLiteral("admin_id"), Session::adminId());
        auto request = api::get(path, std::move(query), HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        // The status is not consulted, so an error reply with an object body passes this check
        // too; without "data" it then counts as an empty list, not as a failure.
        if (!reply.body.is_object()) {
            log::line(QStringLiteral("Recent payrolls: the reply is not an object"));
            co_return std::nullopt;
        }
        const Json* data = json::find(reply.body, "data");
        if (!data)
            co_return QList<Json>();
        if (!data->is_array()) {
            log::line(QStringLiteral("Recent payrolls: \"data\" is not a list"));
            co_return std::nullopt;
        }
        // The rows are copied out because the reply ends with this coroutine.
        QList<Json> rows;
        for (const Json& row : *data)
            rows.append(row);
        co_return rows;
    } catch (const std::exception& e) {
        log::exception(path, QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

AdminRecentPayrollCard::AdminRecentPayrollCard(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Payroll Insights"));
    theme::setTint(this, kCardGround, 24);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(32);
    layout->addWidget(buildHeader());

    // The order in which pages are added matters: buildBody selects the spinner as index 0 and the
    // empty text as index 1. The first page added becomes the current one, so the spinner shows
    // from the start.
    m_stack = new QStackedLayout;
    auto* spinnerPage = new QWidget;
    auto* spinnerRow = new QHBoxLayout(spinnerPage);
    spinnerRow->addWidget(new Spinner(32, Qt::white), 0, Qt::AlignCenter);
    m_stack->addWidget(spinnerPage);
    auto* empty = makeLabel(QStringLiteral("No payroll data available"), kEmpty);
    empty->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(empty);
    m_content = new QWidget;
    m_stack->addWidget(m_content);
    layout->addLayout(m_stack);
}

AdminRecentPayrollCard::~AdminRecentPayrollCard() = default;

// Ring and legend both index this list with i % kShown, so it must hold at least kShown colours; a
// larger kShown needs more entries here.
const QList<QColor>& AdminRecentPayrollCard::sliceColors()
{
    static const QList<QColor> colors {theme::argb(0xFFBB86FC), theme::argb(0xFF03DAC6), theme::argb(0xFFCF6679),
        theme::argb(0xFFFFB74D), theme::argb(0xFF4FC3F7)};
    return colors;
}

QString AdminRecentPayrollCard::formatMoney(const Json& value)
{
    // Static, so the pattern is parsed once. The call below is qualified because this member's
    // name hides the free function of the same name.
    static const MoneyFormat kWholeNaira = MoneyFormat::fromPattern(u"₦#,##0");
    return brackenloft::formatMoney(toNum(value), kWholeNaira);
}

QString AdminRecentPayrollCard::formatMonth(const Json& year, const Json& month)
{
    const std::optional<qint64> y = json::wholeNumber(year);
    const std::optional<qint64> m = json::wholeNumber(month);
    // Far outside any calendar QDate can hold: no month to name.
    if (!y || !m || std::abs(*y) > 1000000 || std::abs(*m) > 12000000)
        return QStringLiteral("-");
    // Month m of year y is month (m - 1) counted from January of y; carry whole years.
    const qint64 fromJanuary = *m - 1;
    // C++ division truncates towards zero, so months before January leave a negative remainder
    // that the next step moves into 0 to 11. Month 0 of 2025 gives -1, so carry 0 and index -1,
    // corrected to carry -1 and index 11: Dec 2024. Month -13 gives -14, so -1 and -2, corrected
    // to -2 and 10: Nov 2023.
    qint64 carry = fromJanuary / 12;
    qint64 monthIndex = fromJanuary % 12;
    if (monthIndex < 0) {
        monthIndex += 12;
        carry -= 1;
    }
    // The bounds above keep the year within about two million either way, so the narrowing to int
    // loses nothing. QDate still refuses some of these, such as year 0, and they read "-".
    const QDate date(int(*y + carry), int(monthIndex + 1), 1);
    if (!date.isValid())
        return QStringLiteral("-");
    // A fixed locale keeps the month names English whatever the system's language is.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM yyyy"));
}

// Seven payrolls of 100000 add up to 700000 here although the ring draws only five of them.
double AdminRecentPayrollCard::totalCumulativeAmount() const
{
    double total = 0;
    for (const Json& row : m_payrolls)
        total += amountOf(row, "net_salary");
    return total;
}

// Keeps the reply's order, and a shorter list comes back whole. Positions in this list are what
// m_touchedIndex counts.
QList<Json> AdminRecentPayrollCard::shownRows() const { return m_payrolls.mid(0, kShown); }

QString AdminRecentPayrollCard::centreCaption() const { return m_centreCaption ? m_centreCaption->text() : QString(); }
QString AdminRecentPayrollCard::centreAmount() const { return m_centreAmount ? m_centreAmount->text() : QString(); }

void AdminRecentPayrollCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events recur whenever the card is hidden and shown again. The flag is set before the
    // load starts, so a second show during the wait starts no other load. The task is not awaited;
    // QCoro runs it at once up to its first suspension.
    if (!m_started) {
        m_started = true;
        fetchPayrolls();
    }
}

QCoro::Task<void> AdminRecentPayrollCard::fetchPayrolls()
{
    // The card can be destroyed while the request is pending, so the guarded pointer is taken
    // before the wait and checked after it, ahead of any use of a member.
    QPointer<QWidget> self(this);
    std::optional<QList<Json>> rows;
    try {
        auto load = AdminRecentPayrollService::fetchPayrolls();
        rows = co_await std::move(load);
    } catch (...) {
        // The service turns every failure into no rows; nothing else can reach here.
    }
    if (!dashboard::stillShown(self))
        co_return;
    // A failed load becomes an empty list and ends on the "No payroll data available" page. The
    // loading flag must be cleared before buildBody, which would otherwise return to the spinner,
    // and the signal comes last so that listeners find the card already built.
    m_payrolls = rows.value_or(QList<Json>());
    m_loading = false;
    buildBody();
    emit loaded();
}

QWidget* AdminRecentPayrollCard::buildHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(makeLabel(QStringLiteral("Payroll Insights"), kTitle));
    titles->addWidget(makeLabel(QStringLiteral("Interactive visualization of recent spending"), kSubtitle));
    row->addLayout(titles, 1);
    auto* report = new QPushButton(brackenloft::icon(QStringLiteral("arrow forward"), Qt::white, 16),
        QStringLiteral("Detailed Report"));
    report->setProperty("variant", QStringLiteral("text"));
    report->setProperty("tone", QStringLiteral("on-dark"));
    report->setAccessibleName(report->text());
    report->setLayoutDirection(Qt::RightToLeft); // the arrow after the label
    row->addWidget(report, 0, Qt::AlignTop);
    return header;
}

void AdminRecentPayrollCard::buildBody()
{
    // These widgets belong to the content page about to be replaced, so the pointers are dropped
    // first. On the early returns chart() stays null, and a null caption is what makes
    // buildCenterText create new labels for the new ring.
    m_chart = nullptr;
    m_centreCaption = m_centreAmount = nullptr;
    m_touchedIndex = -1;
    if (m_loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_payrolls.isEmpty()) {
        m_stack->setCurrentIndex(1);
        return;
    }
    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(40);

    auto* left = new QVBoxLayout;
    left->setSpacing(24);
    m_chart = new charts::DonutChart;
    m_chart->setAccessibleName(QStringLiteral("Recent payrolls"));
    m_chart->setFixedHeight(kPieHeight);
    connect(m_chart, &charts::DonutChart::touchedIndexChanged, this, &AdminRecentPayrollCard::setTouchedIndex);
    buildCenterText();
    buildPieSections();
    left->addWidget(m_chart);
    left->addWidget(buildLegend());
    left->addStretch();
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(makeLabel(QStringLiteral("ACTIVITY FEED"), kFeedCaption));
    for (const Json& row : shownRows())
        right->addWidget(buildTransactionRow(row));
    right->addStretch();
    columns->addLayout(right, 1);

    // The old page leaves the stack before the new one is added, so the first two indexes keep
    // their meaning. It is deleted through the event loop, not on the spot.
    m_stack->removeWidget(m_content);
    m_content->deleteLater();
    m_content = content;
    m_stack->addWidget(m_content);
    m_stack->setCurrentWidget(m_content);
}

// Builds the complete model anew for each change of touch. With index 2 touched, the third slice
// is 30 thick and carries its amount as a badge, while the others are 25 thick without one.
void AdminRecentPayrollCard::buildPieSections()
{
    if (!m_chart)
        return;
    charts::DonutModel model;
    model.centreRadius = kRingHole;
    model.gap = 4;
    const QList<Json> rows = shownRows();
    for (int i = 0; i < rows.size(); ++i) {
        const bool touched = i == m_touchedIndex;
        charts::DonutSlice slice;
        slice.value = amountOf(rows[i], "net_salary");
        slice.color = sliceColors()[i % kShown];
        slice.thickness = touched ? kTouchedThickness : kSliceThickness;
        if (touched)
            slice.badge = formatMoney(field(rows[i], "net_salary"));
        slice.badgeOffset = 0.98;
        model.slices.append(slice);
    }
    m_chart->setModel(model);
}

void AdminRecentPayrollCard::buildCenterText()
{
    if (!m_chart)
        return;
    // The labels are made once per ring and handed to it as its centre; later calls, on a touch,
    // only change their texts.
    if (!m_centreCaption) {
        auto* centre = new QWidget;
        auto* stack = new QVBoxLayout(centre);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        stack->addStretch();
        m_centreCaption = makeLabel(QString(), kCaption);
        m_centreAmount = makeLabel(QString(), kCentreAmount);
        for (QLabel* l : {m_centreCaption, m_centreAmount}) {
            l->setAlignment(Qt::AlignCenter);
            stack->addWidget(l);
        }
        stack->addStretch();
        m_chart->setCentreWidget(centre);
    }
    const QList<Json> rows = shownRows();
    // -1 means that no slice is touched. That case and an index past the shown rows both fall back
    // to the total.
    if (m_touchedIndex != -1 && m_touchedIndex < rows.size()) {
        const Json& row = rows[m_touchedIndex];
        m_centreCaption->setText(formatMonth(field(row, "year"), field(row, "month")));
        m_centreAmount->setText(formatMoney(field(row, "net_salary")));
    } else {
        m_centreCaption->setText(QStringLiteral("Cumulative Total"));
        // Wrapped as Json so that the total takes the same rounding and "₦" form as a single
        // payroll's amount.
        m_centreAmount->setText(formatMoney(Json(totalCumulativeAmount())));
    }
}

QWidget* AdminRecentPayrollCard::buildLegend()
{
    auto* legend = new QWidget;
    auto* wrap = new WrapLayout(legend, 20, 10);
    wrap->setAlignment(Qt::AlignHCenter);
    const QList<Json> rows = shownRows();
    for (int i = 0; i < rows.size(); ++i) {
        auto* entry = new QWidget;
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto* swatch = new QWidget;
        swatch->setFixedSize(10, 10);
        // Same index and colour list as the ring's slices, which is what ties an entry to its
        // slice.
        theme::setTint(swatch, sliceColors()[i % kShown], 2);
        line->addWidget(swatch);
        line->addWidget(makeLabel(formatMonth(field(rows[i], "year"), field(rows[i], "month")), kLegend));
        wrap->addWidget(entry);
    }
    return legend;
}

QWidget* AdminRecentPayrollCard::buildTransactionRow(const Json& row)
{
    auto* box = new QWidget;
    theme::setTint(box, theme::argb(0x0DFFFFFF), 12);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);

    // Letter case is ignored, so "PAID" turns green. Every other status is orange, "failed" as
    // much as "pending".
    const bool paid = json::string(row, "status", QStringLiteral("pending")).toLower() == QLatin1String("paid");
    const QColor tone = paid ? kGreenAccent : kOrangeAccent;
    auto* icon = new QLabel;
    icon->setFixedSize(36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(brackenloft::iconPixmap(QStringLiteral("receipt"), tone, 18));
    // A radius of 18 on the 36 by 36 label makes the faint ground a circle.
    theme::setTint(icon, theme::withAlpha(tone, 0.1), 18);
    line->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(formatMonth(field(row, "year"), field(row, "month")), kRowMonth));
    // The backend sends the method as text; anything else shows in its text form.
    const Json* method = json::find(row, "payment_method");
    // Only a missing or null method falls back to "Bank Transfer"; an empty text is still a text
    // and shows as empty.
    const QString methodText = !method || method->is_null() ? QStringLiteral("Bank Transfer")
        : method->is_string()                               ? json::toQString(method->get<std::string>())
                                                            : json::textForm(*method);
    texts->addWidget(makeLabel(methodText, kRowMethod));
    line->addLayout(texts, 1);
    line->addWidget(makeLabel(formatMoney(field(row, "net_salary")), kRowAmount));
    return box;
}

// Runs on the ring's touch signal. An unchanged index returns early, so the model and texts are
// rebuilt only when the touch moves to another slice or ends.
void AdminRecentPayrollCard::setTouchedIndex(int index)
{
    if (index == m_touchedIndex)
        return;
    m_touchedIndex = index;
    buildPieSections();
    buildCenterText();
}

} // namespace brackenloft
