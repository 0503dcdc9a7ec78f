#pragma once
// The administrator dashboard's four money indicators (revenue, today's payments,
// expenses, balance due) in a four-column grid whose cells are 2.3 times wider than high.
// The section loads once, when it is first shown; each card is judged on its own reply:
// a card whose request failed shows no figure (a dash and a quiet hint), the others their
// amounts in whole naira ("₦1,500").
#include "modules/admin/pages/dashboard/AdminDashboardService.h"

#include <QList>
#include <QWidget>

namespace brackenloft {

class MetricCard;

class DashboardCardsSection : public QWidget {
    Q_OBJECT
public:
    explicit DashboardCardsSection(QWidget* parent = nullptr);

    // "₦" followed by the amount in the pattern "#,##0" (whole naira, half away from zero;
    // a negative amount reads "₦-1,000").
    static QString formatAmount(double amount);

    bool isLoading() const { return m_loading; }
    bool hasStartedLoading() const { return m_started; }
    // The four cards in grid order: revenue, today's payments, expenses, balance due.
    QList<MetricCard*> cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> loadDashboardKPIs();
    void apply(const IndicatorResult& result);
    void placeCards();

    bool m_started = false;
    bool m_loading = true;
    QList<MetricCard*> m_cards;
};

} // namespace brackenloft
