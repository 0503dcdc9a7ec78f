/*
 * Builds four metric cards in their loading state, places them by hand in one row and fills them
 * from a single service call. The first show event starts the load, and its result goes to apply,
 * which matches figures to cards by position, so the card table and the value array must keep the
 * same order. The height follows from the width: resizeEvent settles it before the cards are
 * placed.
 */
#include "modules/admin/dashboardWidgets/DashboardCardsSection.h"

#include "core/format/Money.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/Theme.h"

#include <QPointer>
#include <QResizeEvent>

namespace brackenloft {

namespace {

constexpr int kGap = 16;
constexpr double kCellAspect = 2.3;

} // namespace

DashboardCardsSection::DashboardCardsSection(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Indicators"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    struct CardInfo {
        const char* title;
        const char* icon;
        QRgb color;
    };
    const CardInfo infos[] = {
        {"Total Revenue", "account balance wallet", 0xFF10B981},
        {"Today Payments", "bolt", 0xFF4F46E5},
        {"Total Expenses", "shopping bag", 0xFFEF4444},
        {"Balance Due", "priority high", 0xFFF59E0B},
    };
    for (const CardInfo& s : infos) {
        auto* card = new MetricCard(QString::fromLatin1(s.icon), QString::fromLatin1(s.title), QColor::fromRgba(s.color), this);
        card->setIconSide(MetricCard::IconSide::Left);
        card->setLabelUppercase(true);
        card->setMinimumHeight(0);
        card->setLoading(true);
        m_cards << card;
    }
}

QString DashboardCardsSection::formatAmount(double amount)
{
    static const MoneyFormat kWholeNaira = MoneyFormat::fromPattern(u"₦#,##0", MinusPlacement::AfterSign);
    return formatMoney(amount, kWholeNaira);
}

int DashboardCardsSection::heightForWidth(int width) const
{
    // Four cells share the width less three gaps: at 1008 a cell is (1008 - 48) / 4 = 240, and 240
    // / 2.3 + 0.5 truncates to 104. The lower bound of 1 covers widths too small for the gaps.
    const double cell = double(width - 3 * kGap) / 4.0;
    return qMax(1, int(cell / kCellAspect + 0.5));
}

QSize DashboardCardsSection::sizeHint() const
{
    return {4 * 240 + 3 * kGap, heightForWidth(4 * 240 + 3 * kGap)};
}

void DashboardCardsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is set before the load starts, so hiding and showing the section again does not ask
    // for the figures twice.
    if (!m_started) {
        m_started = true;
        loadDashboardKPIs();
    }
}

void DashboardCardsSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int wanted = heightForWidth(event->size().width());
    // Fixing the height sends another resize event; the comparison ends that recursion once the
    // height fits the width.
    if (height() != wanted)
        setFixedHeight(wanted);
    placeCards();
}

void DashboardCardsSection::placeCards()
{
    const double cellWidth = double(width() - 3 * kGap) / 4.0;
    for (int i = 0; i < m_cards.size(); ++i) {
        // Each right edge is derived from the next card's left edge, so rounding changes card
        // widths and not the gaps. At width 1010 a cell is 240.5: the cards start at 0, 256, 513
        // and 769 and are 240, 241, 240 and 241 wide.
        const int x = int(i * (cellWidth + kGap));
        const int nextX = int((i + 1) * (cellWidth + kGap)) - kGap;
        m_cards[i]->setGeometry(x, 0, qMax(1, nextX - x), height());
    }
}

QCoro::Task<void> DashboardCardsSection::loadDashboardKPIs()
{
    // The widget can be destroyed while the coroutine waits, so the guard is tested before any
    // member is used again.
    QPointer<QWidget> self(this);
    IndicatorResult result;
    try {
        auto load = AdminDashboardService::loadDashboardKPIs();
        result = co_await std::move(load);
    } catch (...) {
        // The service turns every failure into missing figures; nothing else can reach here.
    }
    if (!dashboard::stillShown(self))
        co_return;
    apply(result);
}

void DashboardCardsSection::apply(const IndicatorResult& result)
{
    const Indicator values[] = {result.revenue, result.todayPayments, result.expenses, result.balanceDue};
    for (int i = 0; i < m_cards.size(); ++i) {
        if (values[i])
            m_cards[i]->setValue(formatAmount(*values[i]));
        else
            m_cards[i]->setNoFigure();
    }
    // This is reached with missing figures too, so loaded() tells that the load ended, not that it
    // succeeded.
    m_loading = false;
    Q_EMIT loaded();
}

} // namespace brackenloft
