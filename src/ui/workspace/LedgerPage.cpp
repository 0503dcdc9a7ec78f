/*
 * Turns the chosen filters into list reads and keeps them in step with the rows on screen. A new
 * preset, a picked range or the refresh button calls fetchList(1); fetchPage notes the filters of
 * that read, readList packs the parsed totals with those filters into an apply step, and drawState
 * shows the result. When a read fails and the old rows stay, the filters go back to theirs. The
 * export builds the same query without a page and passes the rows to writeStatement, while
 * m_exporting blocks a second run.
 */
#include "ui/workspace/LedgerPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/format/DateText.h"
#include "core/format/Money.h"
#include "core/records/RegisterReplies.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/register/ExportButton.h"
#include "ui/register/SearchField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace brackenloft {

namespace {

// The preset chips: white with a dark label; the chosen one filled with the page's accent
// (the page's "accent" property names it) with a white label.
const theme::PageLooks kLedgerLooks([] {
    QString rules = QStringLiteral("QPushButton#LedgerPresetChip { background: white; color: %1; border: 1px solid %2; "
                                   "border-radius: 14px; padding: 4px 14px; }\n")
                        .arg(theme::cssRgba(theme::material::grey800), theme::cssRgba(theme::cool::grey200));
    const QList<QPair<QString, QColor>> accents {
        {QStringLiteral("indigo"), theme::material::indigo}, {QStringLiteral("red"), theme::argb(0xFFC62828)}};
    // The selectors test the accentName property set in the constructor and the chosen property
    // set by drawFilters, so the names must agree in all three places.
    for (const auto& [name, color] : accents)
        rules += QStringLiteral("QPushButton#LedgerPresetChip[accentName=\"%1\"][chosen=\"true\"] { background: %2; "
                                "color: white; border-color: %2; }\n")
                     .arg(name, theme::cssRgba(color));
    return rules;
});

// Every accent other than indigo gets the red look, so a further colour needs a case here as well
// as an entry in kLedgerLooks.
QString accentName(const QColor& accent)
{
    return accent == theme::material::indigo ? QStringLiteral("indigo") : QStringLiteral("red");
}

// A total of the reply's metrics: its text form read as a real, 0 when unreadable.
double ledgerTotal(const Json& metrics, const char* key)
{
    return amountOf(metrics, key);
}

// "total_pages" read as a whole number; 1 when unreadable.
int pagesOf(const Json& pagination)
{
    const Json* v = json::find(pagination, "total_pages");
    const std::optional<qint64> pages = v ? json::wholeNumber(*v) : std::nullopt;
    if (!pages)
        return 1;
    // The clamp keeps the conversion to int from overflowing: 5000000000 pages become 1073741824.
    // A zero passes through as zero, and a negative count becomes zero.
    return int(std::clamp<qint64>(*pages, 0, 1 << 30));
}

} // namespace

// Both tiles exist for each ledger, but an undated one returns before the other controls are made.
// Its export, date and refresh buttons and its preset row stay null, which is why drawFilters and
// exportStatement test dated before using them.
LedgerPage::LedgerPage(WorkspaceListConfig config, LedgerConfig ledger, QWidget* parent)
    : WorkspaceListPage(std::move(config), parent), m_ledger(std::move(ledger))
{
    m_overallTile = addMetricTile(m_ledger.overallTile.color, m_ledger.overallTile.icon, m_ledger.overallTile.label);
    m_yearTile = addMetricTile(m_ledger.yearTile.color, m_ledger.yearTile.icon, m_ledger.yearTile.label);
    if (!m_ledger.dated)
        return;

    // this->config() reads the stored settings; the parameter of the same name has been moved into
    // the base class and must not be read here.
    m_export = new ExportButton(m_ledger.exportIdle, QStringLiteral("picture_as_pdf"), this->config().accent);
    m_export->setBusyText(m_ledger.exportBusy);
    m_export->useBannerLook();
    addHeaderWidget(m_export);
    connect(m_export, &QPushButton::clicked, this, [this] { exportStatement(); });
    m_refresh = addHeaderButton(QStringLiteral("Refresh"), QStringLiteral("refresh"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { fetchList(1); });

    m_dateButton = new QPushButton(icon(QStringLiteral("date_range"), this->config().accent, 18), QString());
    m_dateButton->setProperty("variant", "outlined");
    m_dateButton->setCursor(Qt::PointingHandCursor);
    addFilterControl(m_dateButton, 1);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { openDateRangePicker(); });
    // The search field takes twice the date button's width.
    connect(searchField(), &QLineEdit::textChanged, this, [this] { drawFilters(); });

    m_presetRow = addFilterRow();
    auto* caption = new QLabel(QStringLiteral("Interval Selection Presets:"));
    theme::setTextLook(caption, theme::text::label.withSize(13, 600));
    m_presetRow->addWidget(caption);
    for (int i = 0; i < presets.size(); ++i) {
        // value(i) gives an empty label instead of failing when fewer labels than presets were
        // configured.
        auto* chip = new QPushButton(m_ledger.presetLabels.value(i));
        chip->setObjectName(QStringLiteral("LedgerPresetChip"));
        chip->setAccessibleName(chip->text());
        // Checkable, checked while chosen, so that readers tell the chosen preset too.
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setProperty("accentName", accentName(this->config().accent));
        const QString value = presets.at(i);
        connect(chip, &QPushButton::clicked, this, [this, value] {
            selectPreset(value);
            // The chosen chip clicked again stays chosen.
            drawFilters();
        });
        m_presetRow->addWidget(chip);
        m_chips << chip;
    }
    m_presetRow->addStretch(1);
    pager()->setNumbering(&ledgerPageNodes);
    // Comes last because it writes to the date button, the chips and the export button, which must
    // all exist by now. It also marks the starting preset "all" as chosen.
    drawFilters();
}

WorkspaceListConfig LedgerPage::ledgerListConfig(const QString& readFailed, const QString& firstLoadFailed, bool dated)
{
    WorkspaceListConfig c;
    c.listHeaders = HeaderStyle::AuthFirst;
    c.listSucceeded = [](const ApiReply& r) { return r.status == 200; };
    c.refusedText = readFailed;
    c.networkText = readFailed;
    c.firstLoadFailed = firstLoadFailed;
    if (dated) {
        c.searchStretch = 2;
        c.resetTooltip = QStringLiteral("Reset Fields");
        c.stepTooltips = {QStringLiteral("First Page"), QStringLiteral("Previous Page"), QStringLiteral("Next Page"),
            QStringLiteral("Last Page")};
    }
    return c;
}

QString LedgerPage::cellMoney(double amount)
{
    // Static, so the pattern is parsed on the first call only and not for each cell.
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,##0.00");
    return formatMoney(amount, format);
}

QString LedgerPage::tileMoney(double amount)
{
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦ #,##0.00");
    return formatMoney(amount, format);
}

QString LedgerPage::cellDate(const Json& row, const char* key)
{
    return datetext::formatAt(row, key, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString LedgerPage::scopeLabel() const
{
    if (m_preset == QLatin1String("custom") && m_range)
        return m_range->start.toString(QStringLiteral("MM_dd")) + QStringLiteral("_to_")
            + m_range->end.toString(QStringLiteral("MM_dd"));
    return m_preset;
}

Query LedgerPage::ledgerQuery(std::optional<int> page, const QString& search) const
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    if (page)
        query.add(QStringLiteral("page"), *page).add(QStringLiteral("per_page"), config().pageSize);
    query.add(QStringLiteral("preset"), m_preset);
    addOwnKeys(query);
    // A range is held only together with the preset "custom": applyDateRange sets both, while
    // selectPreset and resetPageFilters clear the range. The dates sent therefore never accompany
    // "all", "day", "month" or "year".
    if (m_range) {
        query.add(QStringLiteral("start_date"), m_range->start.toString(QStringLiteral("yyyy-MM-dd")));
        query.add(QStringLiteral("end_date"), m_range->end.toString(QStringLiteral("yyyy-MM-dd")));
    }
    // A search of blanks alone sends no search key at all.
    if (!search.trimmed().isEmpty())
        query.add(QStringLiteral("search"), search.trimmed());
    return query;
}

QCoro::Task<ApiReply> LedgerPage::fetchPage(int page, QString search)
{
    // Noted as the request is made, because the user may change the preset or range before the
    // reply arrives.
    m_readFilters = {m_preset, m_range};
    return api::get(m_ledger.listPath, ledgerQuery(page, search), config().listHeaders);
}

WorkspaceListPage::ListReply LedgerPage::readList(const Json& body)
{
    const QString noun = m_ledger.rowsKey;
    ListReply out;
    out.rows = registers::listOrEmpty(body, m_ledger.rowsKey.toStdString().c_str(), noun);
    const Json& metrics = registers::requiredObject(body, "metrics", noun);
    const Json& pagination = registers::requiredObject(body, "pagination", noun);
    const double overall = ledgerTotal(metrics, "total_overall");
    const double year = ledgerTotal(metrics, "current_year");
    out.totalPages = pagesOf(pagination);
    // Members change only in this step. The lines above just read the reply, so one that fails
    // there leaves the totals and filters as they were. The filters are copied into the lambda
    // because the next fetchPage overwrites m_readFilters.
    out.apply = [this, overall, year, filters = m_readFilters] {
        m_overall = overall;
        m_year = year;
        m_rowsFilters = filters;
    };
    return out;
}

// Say the rows show "all" and the read for "day" fails: the preset returns to "all". If it stayed
// at "day", selectPreset would take another click on that chip as no change and would not read
// again.
void LedgerPage::readFailedKeepingRows()
{
    // The rows, totals and a statement exported next follow the filters of the rows shown,
    // not the ones whose read failed.
    if (m_rowsFilters) {
        m_preset = m_rowsFilters->preset;
        m_range = m_rowsFilters->range;
        drawFilters();
    }
    // Runs even when no rows have been shown yet; in that case the preset and range stay as the
    // user chose them.
    restoreOwnFilters();
}

// Only puts the filters back and redraws them; no read is started here.
void LedgerPage::resetPageFilters()
{
    m_range.reset();
    m_preset = QStringLiteral("all");
    drawFilters();
}

void LedgerPage::drawState()
{
    m_overallTile->setValue(tileMoney(m_overall));
    m_yearTile->setValue(tileMoney(m_year));
    drawFilters();
}

// Redraws the filter controls and the export button from the members, so it has to follow each
// change to m_range, m_preset or m_exporting. The search field's textChanged calls it too, since
// the reset button depends on that text.
void LedgerPage::drawFilters()
{
    if (!m_ledger.dated)
        return;
    const QString label = m_range ? m_range->start.toString(QStringLiteral("MM/dd")) + QStringLiteral(" - ")
            + m_range->end.toString(QStringLiteral("MM/dd"))
                                  : QStringLiteral("Filter By Date Range");
    m_dateButton->setText(label);
    // Heard by what it is for, with the days it holds in full (the label drops the years).
    m_dateButton->setAccessibleName(QStringLiteral("Filter By Date Range"));
    const QLocale english(QLocale::English);
    describeDateButton(m_dateButton, m_range ? english.toString(m_range->start, QStringLiteral("MMMM d, yyyy")) + QStringLiteral(" - ")
                                                   + english.toString(m_range->end, QStringLiteral("MMMM d, yyyy"))
                                             : QString());
    for (int i = 0; i < m_chips.size(); ++i) {
        // The chips were made in the order of presets, so the indexes match. "custom" is not among
        // the presets, so a picked range leaves no chip chosen.
        const bool chosen = presets.at(i) == m_preset;
        // setChecked does not emit clicked, so redrawing cannot lead back into selectPreset.
        m_chips.at(i)->setChecked(chosen);
        theme::setStyleProperty(m_chips.at(i), "chosen", chosen);
    }
    resetButton()->setVisible(m_range.has_value() || !searchField()->text().isEmpty());
    m_export->setExporting(m_exporting);
}

void LedgerPage::selectPreset(const QString& preset)
{
    if (preset == m_preset)
        return;
    m_preset = preset;
    m_range.reset();
    drawFilters();
    // Must follow the assignments above, because the query is built from m_preset and m_range.
    fetchList(1);
}

// Unlike selectPreset there is no test for an unchanged choice, so picking the same range again
// reads page 1 again.
void LedgerPage::applyDateRange(const DateRange& range)
{
    m_range = range;
    m_preset = QStringLiteral("custom");
    drawFilters();
    fetchList(1);
}

QCoro::Task<void> LedgerPage::openDateRangePicker()
{
    QPointer<LedgerPage> self(this);
    DateRangePickerOptions options;
    options.initial = m_range;
    options.first = QDate(2020, 1, 1);
    options.last = QDate(2030, 1, 1);
    // The click handler drops the returned task, so an exception has to end here in the log;
    // nobody awaits it.
    try {
        auto picking = pickDateRange(this, std::move(options));
        const std::optional<DateRange> picked = co_await std::move(picking);
        // The page may have been destroyed while the picker was open, so no member may be touched
        // before this test. A picker closed without a choice changes nothing.
        if (!Navigator::isMounted(self) || !picked)
            co_return;
        applyDateRange(*picked);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Ledger date range"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> LedgerPage::exportStatement()
{
    // The flag may also have been raised through setExportingFlag, so a member's own export blocks
    // this one too.
    if (m_exporting || !m_ledger.dated)
        co_return;
    QPointer<LedgerPage> self(this);
    m_exporting = true;
    drawFilters();
    // The query and scope are fixed before the first wait, so a filter changed during the export
    // does not alter the statement or its name.
    const Query query = ledgerQuery(std::nullopt, searchText());
    const QString scope = scopeLabel();
    // A copy, because the code after the first co_await uses these texts before it checks that the
    // page still exists.
    const LedgerConfig ledger = m_ledger;
    std::optional<QString> message;
    bool failed = false;
    try {
        QCoro::Task<ApiReply> request = api::get(ledger.exportPath, query, HeaderStyle::JsonFirst);
        ApiReply reply = co_await std::move(request);
        if (reply.status != 200 || reply.body.is_null())
            throw BadReply(reply.status != 200 ? QStringLiteral("Exception: ") + ledger.exportRefused
                                               : QStringLiteral("the export reply is not JSON"));
        // The totals are copied out as plain numbers before reply.body is moved from below;
        // metrics is not read after that.
        const Json& metrics = json::object(reply.body, "metrics");
        const double yearTotal = ledgerTotal(metrics, "current_year");
        const double overallTotal = ledgerTotal(metrics, "total_overall");
        // The rows are taken out of the reply, which is not read again (a year's statement is
        // thousands of them).
        Json rowsJson
            = registers::listOrEmpty(std::move(reply.body), ledger.rowsKey.toStdString().c_str(), ledger.rowsKey);
        if (rowsJson.empty()) {
            message = ledger.nothingToExport;
            failed = true;
        } else {
            QList<Json> rows;
            rows.reserve(qsizetype(rowsJson.size()));
            for (Json& row : rowsJson)
                rows << std::move(row);
            // writeStatement is a virtual call on the page, so the page must still be there.
            if (!Navigator::isMounted(self))
                co_return;
            // rows and scope are passed by reference; as locals of this coroutine they live until
            // the awaited writing has finished.
            QCoro::Task<QString> writing = writeStatement(rows, scope, yearTotal, overallTotal);
            const QString path = co_await std::move(writing);
            if (!Navigator::isMounted(self))
                co_return;
            message = ledger.exported + path;
        }
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        log::line(QStringLiteral("================ EXPORT ERROR ================"));
        log::line(text);
        log::line(QStringLiteral("=============================================="));
        message = QStringLiteral("Export failed: ") + text;
        failed = true;
    }
    // Reached after success, an empty reply and a caught error alike. The earlier returns happen
    // only once the page is no longer mounted, so a mounted page gets its flag cleared and its
    // export button redrawn.
    if (!Navigator::isMounted(self))
        co_return;
    m_exporting = false;
    drawFilters();
    // message is set by now: each path through the try block and the handler either assigns it or
    // has returned.
    showPageToast(*message, failed);
}

} // namespace brackenloft
