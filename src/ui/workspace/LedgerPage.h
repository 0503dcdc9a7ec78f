#pragma once
// The finance ledgers (fee payments, expenses, payroll): workspace list pages whose replies
// carry "metrics" ("total_overall", "current_year") and "pagination" ("total_pages") beside
// the rows under the ledger's own key. The list read sends "Authorization" then
// "Content-Type" and succeeds on HTTP 200 alone; a reply without the two objects is a
// failure and changes nothing.
//
// What the layer adds to the workspace page: the two summary tiles (the overall and the
// year total, "₦ 1,000.00"), and for the dated ledgers (payments, expenses) the date range
// and the four interval presets ("all", "day", "month", "year"; a picked range makes the
// preset "custom"), the ledger pager (numbers two around the current page with "..."), the
// reset action shown only while a range is set or the search box holds text, and the header's
// statement export and "Refresh". The export asks the backend for every row the filters
// select (no page keys) and hands them to the member's statement writer.
//
// Money on screen: cells "₦1,000.00", tiles "₦ 1,000.00". Dates "yyyy-MM-dd HH:mm"; a
// missing or unreadable date shows "-".
#include "ui/dialogs/DatePicker.h"
#include "ui/workspace/WorkspaceListPage.h"

#include <QDate>

#include <optional>

class QPushButton;

namespace brackenloft {

class ExportButton;

struct LedgerConfig {
    QString listPath;
    QString rowsKey;
    // The dated ledgers' parts; the payroll ledger leaves them out.
    bool dated = true;
    QString exportPath;
    QStringList presetLabels; // for "all", "day", "month", "year"
    QString exportIdle;
    QString exportBusy;
    QString exportRefused; // the error of a refused export
    QString nothingToExport; // no row in the export reply
    QString exported; // before the written file's path
    // The summary tiles: overall total first, year total second.
    struct Tile {
        QColor color;
        QString icon;
        QString label;
    };
    Tile overallTile;
    Tile yearTile;
};

class LedgerPage : public WorkspaceListPage {
    Q_OBJECT
public:
    static inline const QStringList presets {
        QStringLiteral("all"), QStringLiteral("day"), QStringLiteral("month"), QStringLiteral("year")};

    double overallTotal() const { return m_overall; }
    double yearTotal() const { return m_year; }
    QString preset() const { return m_preset; }
    std::optional<DateRange> range() const { return m_range; }
    bool isExporting() const { return m_exporting; }
    // The scope of a statement: the preset; a custom range as "06_01_to_06_30".
    QString scopeLabel() const;

    WorkspaceMetricTile* overallTile() const { return m_overallTile; }
    WorkspaceMetricTile* yearTile() const { return m_yearTile; }
    QPushButton* dateButton() const { return m_dateButton; }
    QList<QPushButton*> presetChips() const { return m_chips; }
    ExportButton* exportButton() const { return m_export; }
    QPushButton* refreshButton() const { return m_refresh; }
    QHBoxLayout* presetRow() const { return m_presetRow; }

    // A preset chip's choice: a new preset clears the range and reads page 1; the preset
    // already chosen does nothing.
    void selectPreset(const QString& preset);
    // A picked range: the preset becomes "custom", then page 1 is read.
    void applyDateRange(const DateRange& range);
    // Opens the range picker (1 January 2020 to 1 January 2030) and applies its range.
    QCoro::Task<void> openDateRangePicker();
    // The statement export (the header's export button).
    QCoro::Task<void> exportStatement();

    // The workspace settings every ledger shares: a list read with "Authorization" first that
    // succeeds on HTTP 200 alone, readFailed for every failed read, firstLoadFailed for the
    // frame, and for the dated ledgers the step tooltips "First Page", "Previous Page",
    // "Next Page" and "Last Page" with the search taking two shares of the row.
    static WorkspaceListConfig ledgerListConfig(const QString& readFailed, const QString& firstLoadFailed, bool dated);

    // "₦1,000.00" and "₦ 1,000.00".
    static QString cellMoney(double amount);
    static QString tileMoney(double amount);
    // A row's date-time under key as "yyyy-MM-dd HH:mm"; "-" when missing or unreadable.
    static QString cellDate(const Json& row, const char* key);

protected:
    LedgerPage(WorkspaceListConfig config, LedgerConfig ledger, QWidget* parent = nullptr);

    const LedgerConfig& ledger() const { return m_ledger; }
    // The exporting flag of an export of the member's own (the payroll sheets).
    void setExportingFlag(bool on) { m_exporting = on; }
    // The member's own keys after preset (the expense ledger's admin_role).
    virtual void addOwnKeys(Query& query) const { Q_UNUSED(query); }
    // Writes the statement of the export's rows (over turns of the event loop); the written
    // file's full path.
    virtual QCoro::Task<QString> writeStatement(const QList<Json>& rows, const QString& scope, double yearTotal, double overallTotal)
        = 0;
    // school_id, [page, per_page,] preset, the own keys, start_date, end_date, search.
    Query ledgerQuery(std::optional<int> page, const QString& search) const;

    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void resetPageFilters() override;
    void drawState() override;
    // After a failed read kept the rows, the preset and range go back to those of the rows
    // shown, then the member's own filters (restoreOwnFilters).
    void readFailedKeepingRows() override;
    // The member puts its own filters (the payroll month and year) back to those of the rows
    // shown.
    virtual void restoreOwnFilters() {}

private:
    void drawFilters();

    // The preset and range a read was made for.
    struct Filters {
        QString preset;
        std::optional<DateRange> range;
    };

    LedgerConfig m_ledger;
    double m_overall = 0;
    double m_year = 0;
    QString m_preset = QStringLiteral("all");
    std::optional<DateRange> m_range;
    // The filters of the read on its way, and of the rows shown (none before a read has
    // shown rows): after a failed read the filters go back to name the rows.
    Filters m_readFilters {QStringLiteral("all"), std::nullopt};
    std::optional<Filters> m_rowsFilters;
    bool m_exporting = false;

    WorkspaceMetricTile* m_overallTile = nullptr;
    WorkspaceMetricTile* m_yearTile = nullptr;
    QPushButton* m_dateButton = nullptr;
    QList<QPushButton*> m_chips;
    QHBoxLayout* m_presetRow = nullptr;
    ExportButton* m_export = nullptr;
    QPushButton* m_refresh = nullptr;
};

} // namespace brackenloft
