#pragma once
// The basic administrator's recent payrolls on a dark card: a ring of the net pay of the
// first five payrolls returned (the touched slice thickens and carries its amount in a
// badge), the total of every returned payroll in the ring's centre (the touched payroll's
// month and amount while one is touched), a colour legend and an activity list of the same
// five. Loads once, when first shown; a failed load reads like an empty one.
#include "core/Json.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace brackenloft {

namespace charts {
class DonutChart;
}

class AdminRecentPayrollService {
public:
    // GET /api/payroll/getAdminRecentPayroll ?school_id&admin_id with "Content-Type" then
    // "Authorization", whatever the status: the reply's "data" list (empty without the key),
    // nullopt when the reply cannot be read (no connection, the idle limit, not JSON, not an
    // object, a "data" that is not a list).
    static QCoro::Task<std::optional<QList<Json>>> fetchPayrolls();
};

class AdminRecentPayrollCard : public QWidget {
    Q_OBJECT
public:
    explicit AdminRecentPayrollCard(QWidget* parent = nullptr);
    ~AdminRecentPayrollCard() override;

    static constexpr int kShown = 5;
    static const QList<QColor>& sliceColors();

    // "₦" and the value's text form read as a number (0 when it is not one), rounded to a
    // whole amount with thousands separators: 999.5 reads ₦1,000.
    static QString formatMoney(const Json& value);
    // The year and month (their text forms read as whole numbers) as "MMM yyyy"; a month
    // outside 1 to 12 carries into the next or previous years (13 of 2025 reads Jan 2026);
    // "-" when either is not a whole number.
    static QString formatMonth(const Json& year, const Json& month);

    bool isLoading() const { return m_loading; }
    const QList<Json>& payrolls() const { return m_payrolls; }
    // The sum of "net_salary" over every returned payroll, not only the shown five.
    double totalCumulativeAmount() const;
    int touchedIndex() const { return m_touchedIndex; }
    // The ring (nullptr until rows are shown) and the centre texts.
    charts::DonutChart* chart() const { return m_chart; }
    QString centreCaption() const;
    QString centreAmount() const;

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> fetchPayrolls();
    QList<Json> shownRows() const;
    void buildBody();
    QWidget* buildHeader();
    void buildPieSections();
    QWidget* buildLegend();
    QWidget* buildTransactionRow(const Json& row);
    void buildCenterText();
    void setTouchedIndex(int index);

    bool m_started = false;
    bool m_loading = true;
    QList<Json> m_payrolls;
    int m_touchedIndex = -1;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_content = nullptr;
    charts::DonutChart* m_chart = nullptr;
    QLabel* m_centreCaption = nullptr;
    QLabel* m_centreAmount = nullptr;
};

} // namespace brackenloft
