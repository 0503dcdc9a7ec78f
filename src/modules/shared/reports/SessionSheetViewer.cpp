/*
 * Fetches a class's results for one session and shows them as summary tiles, a chart, advice and a
 * grid per term plus an overview. The constructor builds the lasting widgets once; each successful
 * fetch then stores its results in the members, and the page redraws from those. draw rebuilds the
 * tabs and grids, while drawSummary and drawGrids refresh only texts or rows, which is enough when
 * the band, the class name or the export state changes. The class name comes by a request of its
 * own, and printing needs it. After a wait, the page's coroutines check that it is still mounted
 * before they touch its members.
 */
#include "modules/shared/reports/SessionSheetViewer.h"

#include "core/Log.h"
#include "core/Session.h"
#include "ui/charts/InsightPerformanceChartPainter.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/widgets/AdvisoryBox.h"
#include "ui/widgets/BroadsheetGrid.h"
#include "ui/widgets/ColorPill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace brackenloft {

using namespace broadsheet;

namespace {

constexpr QColor kIndigo = theme::argb(0xFF3F51B5);
constexpr QColor kTeal = theme::argb(0xFF009688);
constexpr QColor kRed = theme::argb(0xFFD32F2F);
constexpr QColor kDeepOrange = theme::argb(0xFFE64A19);
constexpr QColor kPurple = theme::argb(0xFF7B1FA2);
constexpr theme::TextLook kTitle{theme::argb(0xFF0F172A), 20, 800};
constexpr theme::TextLook kCaption{theme::argb(0xFF64748B), 11, 600};
constexpr theme::TextLook kValue{theme::argb(0xFF0F172A), 18, 800};
constexpr theme::TextLook kChartCaption{theme::argb(0xFF9E9E9E), 10, 700};

QColor bandColor(Band band)
{
    // A band other than Top and AtRisk, All included, gets indigo.
    return band == Band::Top ? kTeal : band == Band::AtRisk ? kRed : kIndigo;
}

// A student's row of one term's sheet: the name, each subject's total ("-" where none), the
// term's total and average, and the session's average.
QList<BroadsheetCell> termRow(const Json& student, const QString& term, const QStringList& subjects)
{
    QList<BroadsheetCell> row;
    // The cells must stand in the order of the columns that drawGrids sets: 9 subjects give 1
    // name, 9 subject totals and 3 closing figures, 13 cells in all.
    row.reserve(subjects.size() + 4);
    row.append({studentName(student), {}, {}});
    const Json* entry = termEntry(student, term);
    for (const QString& subject : subjects) {
        const std::optional<double> total = entry ? termSubjectTotal(*entry, subject) : std::nullopt;
        row.append(total ? BroadsheetCell{whole(*total), {}, {}} : BroadsheetCell::missing());
    }
    // A student without an entry for this term gets "0" and "0.0%" here, where summaryRow shows
    // missing cells. The last figure is read from the student and not from the term, so it is the
    // same on each tab.
    row.append({entry ? whole(numberOf(*entry, "total_sum")) : QStringLiteral("0"), {}, {}});
    row.append({(entry ? oneDecimal(numberOf(*entry, "average")) : QStringLiteral("0.0")) + QLatin1Char('%'), {}, {}});
    row.append({oneDecimal(numberOf(student, "average")) + QLatin1Char('%'), {}, {}});
    return row;
}

// A student's row of the session's summary: the name, each term's total and average ("-"
// where the term has no entry), and the session's average.
QList<BroadsheetCell> summaryRow(const Json& student, const QStringList& terms)
{
    QList<BroadsheetCell> row{{studentName(student), {}, {}}};
    for (const QString& term : terms) {
        if (const Json* entry = termEntry(student, term)) {
            row.append({whole(numberOf(*entry, "total_sum")), {}, {}});
            row.append({oneDecimal(numberOf(*entry, "average")) + QLatin1Char('%'), {}, {}});
        } else {
            // Two cells are added even without an entry, or the figures of later terms would slide
            // under the wrong headings. Three terms give 1 + 3 * 2 + 1 = 8 cells, whichever
            // entries exist.
            row.append(BroadsheetCell::missing());
            row.append(BroadsheetCell::missing());
        }
    }
    row.append({oneDecimal(numberOf(student, "average")) + QLatin1Char('%'), {}, {}});
    return row;
}

} // namespace

namespace sheetreads {

QCoro::Task<ApiReply> fetchSessionSheet(QString classId, QString session)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return api::get(QStringLiteral("/api/getStudentSessionSheet/") + segment(classId) + QLatin1Char('/') + segment(session),
                    std::move(query), HeaderStyle::AuthFirst);
}

QCoro::Task<ApiReply> fetchClass(QString classId)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return api::get(QStringLiteral("/api/getClass/") + segment(classId), std::move(query), HeaderStyle::AuthFirst);
}

std::optional<QString> className(const ApiReply& reply)
{
    const Json* data = json::find(reply.body, "data");
    if (!reply.succeeded() || !data || !data->is_object())
        return std::nullopt;
    // A class without a name still counts as an answer: ClassNameLookup stores this text and stops
    // asking. A nullopt leaves its name empty, so a later request tries again.
    return json::optionalText(*data, "name").value_or(QStringLiteral("Unknown Class"));
}

} // namespace sheetreads

// Hands back the value label through the out parameter, still without text, so that the caller can
// fill it on each redraw. The badge owns both labels as their parent.
QWidget* sheetMetricBadge(const QString& caption, QLabel** value, QWidget* parent)
{
    auto* badge = new QWidget(parent);
    theme::setLook(badge, "inset");
    auto* column = new QVBoxLayout(badge);
    column->setContentsMargins(14, 8, 14, 8);
    column->setSpacing(2);
    auto* title = new QLabel(caption, badge);
    theme::setTextLook(title, kCaption);
    *value = new QLabel(badge);
    theme::setTextLook(*value, kValue);
    column->addWidget(title);
    column->addWidget(*value);
    return badge;
}

// The body is returned without a parent, so the caller must pass it on to an owner; the viewer
// gives it to the frame installer. The content is a separate widget inside it, which can be hidden
// while the body and its margins stay. Adding it to the outer layout makes it the body's child.
QWidget* sheetPageBody(QWidget** content, QVBoxLayout** column)
{
    auto* body = new QWidget();
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(24, 20, 24, 20);
    *content = new QWidget();
    *column = new QVBoxLayout(*content);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(14);
    outer->addWidget(*content);
    return body;
}

// The pointers in the result are not owned by it: they are children of the band, so they live as
// long as the band does, and the struct itself can be dropped once they are copied. The title, the
// line and both values start out empty for the caller to fill.
SheetSummaryBand sheetSummaryBand(const QString& firstCaption, const QString& secondCaption, const QString& printText,
                                  QWidget* parent)
{
    SheetSummaryBand out;
    out.band = new QWidget(parent);
    theme::setLook(out.band, "card");
    auto* row = new QHBoxLayout(out.band);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(12);
    auto* titles = new QVBoxLayout();
    out.title = new QLabel(out.band);
    // The title will hold a class name from a reply. Plain text shows characters such as "<" as
    // they are, where automatic detection could render them as markup.
    out.title->setTextFormat(Qt::PlainText);
    theme::setTextLook(out.title, kTitle);
    out.line = new QLabel(out.band);
    out.line->setTextFormat(Qt::PlainText);
    theme::setTextLook(out.line, theme::text::secondary);
    titles->addWidget(out.title);
    titles->addWidget(out.line);
    row->addLayout(titles, 1);
    row->addWidget(sheetMetricBadge(firstCaption, &out.firstValue, out.band));
    row->addWidget(sheetMetricBadge(secondCaption, &out.secondValue, out.band));
    out.print = new QPushButton(icon(QStringLiteral("print"), Qt::white, 18), printText, out.band);
    out.print->setAccessibleName(printText);
    row->addWidget(out.print);
    return out;
}


void ClassNameLookup::request(QWidget* page, const QString& classId, std::function<void()> done)
{
    // A request made while another runs is dropped together with its done callback; the callback
    // of the running one is the one that gets called.
    if (m_running || !m_name.isEmpty())
        return;
    // A QCoro task starts running as soon as it is called, so the flag is set first. Set
    // afterwards, it could overwrite the false left by a run that ended without waiting.
    m_running = true;
    run(QPointer<QWidget>(page), this, classId, std::move(done));
}

// The class id and the callback are taken by value because the coroutine outlives the call to
// request, and references to the caller's arguments could dangle after the first wait. In the
// viewer, self points to a member of the page, so it is only valid while the page exists.
QCoro::Task<void> ClassNameLookup::run(QPointer<QWidget> page, ClassNameLookup* self, QString classId,
                                       std::function<void()> done)
{
    std::optional<QString> name;
    try {
        QCoro::Task<ApiReply> request = sheetreads::fetchClass(classId);
        const ApiReply reply = co_await std::move(request);
        name = sheetreads::className(reply);
    } catch (const std::exception& e) {
        // A failed request is only logged. The name stays empty, so the next request starts a new
        // lookup.
        log::line(QStringLiteral("Class fetch error: ") + QString::fromUtf8(e.what()));
    }
    // This test comes before any use of self, which goes away with the page that holds it.
    if (!Navigator::isMounted(page))
        co_return;
    self->m_running = false;
    if (name) {
        // The name is stored before done runs, because the viewer's callback redraws the title
        // from it.
        self->m_name = *name;
        if (done)
            done();
    }
}

SessionSheetViewer::SessionSheetViewer(QString classId, QString session, ReportSelectorPage::FrameInstaller installFrame,
                                       Exporter exporter, QWidget* parent)
    : QWidget(parent), m_classId(std::move(classId)), m_session(std::move(session)), m_exporter(exporter)
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sheetPageBody(&m_content, &column);
    // The frame before the body is filled, and every part made in its parent: a finished
    // subtree moved into a styled page is styled again, all of it.
    m_frame = installFrame(this, body, QStringLiteral("Academic Insights & Performance Engine"),
                           [this] { fetchReportCardData(); });
    const SheetSummaryBand summary = sheetSummaryBand(QStringLiteral("Total Distribution"), QStringLiteral("Class Average Baseline"),
                                                      QStringLiteral("Print Ledger"), m_content);
    m_title = summary.title;
    m_sessionLine = summary.line;
    m_sessionLine->setText(QStringLiteral("Academic Session Window: ") + m_session);
    m_countValue = summary.firstValue;
    m_averageValue = summary.secondValue;
    m_print = summary.print;
    connect(m_print, &QPushButton::clicked, this, [this] { printBroadsheet(); });
    column->addWidget(summary.band);

    // Chart and advisory text.
    auto* insights = new QWidget(m_content);
    insights->setFixedHeight(130);
    auto* insightsRow = new QHBoxLayout(insights);
    insightsRow->setContentsMargins(0, 0, 0, 0);
    insightsRow->setSpacing(14);
    auto* chartCard = new QWidget(insights);
    theme::setLook(chartCard, "card");
    auto* chartColumn = new QVBoxLayout(chartCard);
    chartColumn->setContentsMargins(16, 12, 16, 12);
    auto* chartCaption = new QLabel(QStringLiteral("COHORT GRADE PERFORMANCE OVERVIEW TREND"), chartCard);
    theme::setTextLook(chartCaption, kChartCaption);
    chartColumn->addWidget(chartCaption);
    m_chart = new InsightPerformanceChartPainter(chartCard);
    m_chart->setAccessibleName(QStringLiteral("COHORT GRADE PERFORMANCE OVERVIEW TREND"));
    chartColumn->addWidget(m_chart, 1);
    insightsRow->addWidget(chartCard, 3);
    m_advisory = new AdvisoryBox(QStringLiteral("insights"), QStringLiteral("BRACKENLOFT DIAGNOSTIC REPORT"), kIndigo,
                                 theme::argb(0xFFE8EAF6), insights);
    insightsRow->addWidget(m_advisory, 2);
    column->addWidget(insights);

    // Band chips.
    auto* chips = new QWidget(m_content);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    auto* lens = new QLabel(QStringLiteral("Categorization Lens: "), chips);
    theme::setTextLook(lens, theme::text::label);
    chipRow->addWidget(lens);
    // drawSummary pairs m_chips[i] with bands().at(i), so the chips must be appended in exactly
    // this order. They are made without text, since their labels carry counts that change with the
    // students.
    for (Band band : bands()) {
        auto* chip = new ColorPill(QString(), chips);
        chip->setBold(true);
        // Checked while its band is the one shown: readers tell the chosen band by it, as
        // the eye does by the colours.
        chip->setCheckable(true);
        connect(chip, &ColorPill::clicked, this, [this, band] { chooseBand(band); });
        m_chips.append(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    column->addWidget(chips);

    // Tabs and their grids, or the empty text.
    m_tabs = new QTabBar(m_content);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setAccessibleName(QStringLiteral("Broadsheet views"));
    column->addWidget(m_tabs);
    m_views = new QStackedWidget(m_content);
    column->addWidget(m_views, 1);
    m_empty = new QLabel(QStringLiteral("No tracking vectors found for this selection parameters."), m_content);
    m_empty->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_empty, theme::text::empty);
    column->addWidget(m_empty, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Tabs and views share their indexes. The bar reports -1 when it has no current tab, and
        // that must not reach the stack.
        if (index >= 0 && index < m_views->count())
            m_views->setCurrentIndex(index);
    });

    // m_loading starts out true, so this draw hides the content. Both fetches run up to their
    // first wait inside this constructor, and the draws they cause write to the title, chips,
    // chart, tabs and views, so all of these must exist by now.
    draw();
    fetchReportCardData();
    fetchClassName();
}

SessionSheetViewer::~SessionSheetViewer() = default;

BroadsheetGrid* SessionSheetViewer::grid(int index) const
{
    // value gives nullptr for an index outside the list, as when no sheet has arrived and there
    // are no tabs.
    return m_grids.value(index);
}

void SessionSheetViewer::fetchClassName()
{
    // The callback holds a plain this; ClassNameLookup calls it only after checking that the page
    // is mounted.
    m_names.request(this, m_classId, [this] { drawSummary(); });
}

// Runs on construction and again whenever the frame calls back. The students, terms and figures of
// the last good reply stay in the members until another reply succeeds; a refused reply or a
// failed connection changes only the message.
QCoro::Task<void> SessionSheetViewer::fetchReportCardData()
{
    QPointer<SessionSheetViewer> self(this);
    m_loading = true;
    m_message.clear();
    applyFrame();
    draw();
    try {
        QCoro::Task<ApiReply> request = sheetreads::fetchSessionSheet(m_classId, m_session);
        ApiReply reply = co_await std::move(request);
        // The page may have been destroyed during the wait, and what follows writes to its
        // members. The catch block repeats the test because a request that throws skips this one.
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.status != 200) {
            m_message = QStringLiteral("Server error status code: %1").arg(reply.status);
        } else if (json::string(reply.body, "status") == QLatin1String("success")) {
            // The records are read, sorted and searched for terms in a local list, so an error
            // while taking or sorting them leaves the previous students in place. The sorted order
            // is also the order of the chart's values.
            QList<Json> students = takeRecords(reply.body);
            sortByAverage(students);
            m_terms = termNames(students);
            m_students = std::move(students);
            m_classAverage = numberOf(reply.body, "class_average");
            m_studentCount = broadsheet::studentCount(reply.body);
        } else {
            // "empty", and any other status, tells the reply's message.
            m_message = reply.message(QStringLiteral("No records found."));
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        m_message = QStringLiteral("Connection profile error: ") + QString::fromUtf8(e.what());
    }
    // Success, a refused reply and a caught error all meet here, so the content is shown again in
    // each case. Only an unmounted page leaves earlier.
    m_loading = false;
    applyFrame();
    draw();
}

void SessionSheetViewer::chooseBand(Band band)
{
    // A click on the chosen band's chip toggles its check mark off, although the band has not
    // changed. Redrawing the summary sets the mark again, and the grids can stay as they are.
    if (band == m_band) {
        drawSummary();
        return;
    }
    m_band = band;
    // Only the chips and rows depend on the band. Leaving the tabs alone keeps the reader on the
    // open term, where draw would go back to the first.
    drawSummary();
    drawGrids();
}

QCoro::Task<void> SessionSheetViewer::printBroadsheet()
{
    // The flag stops a second export from starting while the first one waits.
    if (m_students.isEmpty() || m_exporting)
        co_return;
    // The exporter takes the class name, so nothing is written without it. Asking again has no
    // effect while a lookup runs but starts a new one after a failure; the user then has to press
    // print once more.
    if (m_names.name().isEmpty()) {
        showToast(this, QStringLiteral("Class meta name parameters are still initializing..."), ToastOptions::error(4000));
        fetchClassName();
        co_return;
    }
    QPointer<SessionSheetViewer> self(this);
    // The flag is set before drawSummary, which disables the print button from it. Success and
    // failure both reach the reset at the end, which enables the button again.
    m_exporting = true;
    drawSummary();
    try {
        QCoro::Task<QString> writing = m_exporter(m_terms, m_names.name(), m_session, m_students);
        const QString path = co_await std::move(writing);
        if (!Navigator::isMounted(self))
            co_return;
        showToast(this, QStringLiteral("Broadsheet PDF exported successfully: ") + path, ToastOptions::teal(4000));
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        showToast(this, QStringLiteral("Export operation failed: ") + QString::fromUtf8(e.what()), ToastOptions::error(4000));
    }
    m_exporting = false;
    drawSummary();
}

void SessionSheetViewer::applyFrame()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_message);
}

// Rebuilds the page from its members, also at the start of a reload, when they still hold the
// previous sheet. It selects the first tab each time.
void SessionSheetViewer::draw()
{
    m_content->setVisible(!m_loading);
    drawSummary();
    m_chart->setValues([this] {
        QList<double> values;
        for (const Json& student : m_students)
            values.append(numberOf(student, "average"));
        return values;
    }());
    m_advisory->setText(sessionAdvice(!m_students.isEmpty(), m_classAverage));

    // One tab per term and the overview; the first tab selected.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // The tabs, m_views, m_grids and m_bandEmpty run in step: three terms give indexes 0 to 2 and
    // the overview 3. Without terms there are no tabs at all, not even the overview.
    for (const QString& term : m_terms)
        m_tabs->addTab(term.toUpper());
    if (!m_terms.isEmpty())
        m_tabs->addTab(QStringLiteral("SESSION OVERVIEW"));
    while (m_views->count() > 0) {
        QWidget* view = m_views->widget(0);
        // removeWidget takes the view out of the stack without deleting it, so it is deleted
        // separately, once control is back in the event loop.
        m_views->removeWidget(view);
        view->deleteLater();
    }
    // These lists point into the views just given up for deletion, so they are emptied before new
    // entries go in.
    m_grids.clear();
    m_bandEmpty.clear();
    for (int i = 0; i < m_tabs->count(); ++i) {
        // A term's view: its grid, or the text of a band without students.
        auto* view = new QStackedWidget(m_views);
        auto* grid = new BroadsheetGrid(view);
        grid->setAccessibleName(m_tabs->tabText(i));
        // The grid must be page 0 and the text page 1, because drawGrids picks between them by
        // number.
        view->addWidget(grid);
        auto* none = new QLabel(QStringLiteral("No student profile satisfies this structural performance tier view rules."), view);
        none->setAlignment(Qt::AlignCenter);
        theme::setTextLook(none, theme::text::empty);
        view->addWidget(none);
        m_grids.append(grid);
        m_bandEmpty.append(none);
        m_views->addWidget(view);
    }
    m_tabs->setCurrentIndex(m_terms.isEmpty() ? -1 : 0);
    m_views->setCurrentIndex(0);
    m_tabs->setVisible(!m_terms.isEmpty());
    m_views->setVisible(!m_terms.isEmpty());
    m_empty->setVisible(m_terms.isEmpty());
    drawGrids();
}

// Also called on its own when the class name arrives, the band changes, or an export starts or
// ends, so it must not depend on the tabs or grids.
void SessionSheetViewer::drawSummary()
{
    const QString name = m_names.name();
    m_title->setText(name.isEmpty() ? QStringLiteral("Academic Insight Page")
                                    : name + QStringLiteral(" — Academic Analytics Studio"));
    m_countValue->setText(QStringLiteral("%1 Profiles").arg(m_studentCount));
    m_averageValue->setText(oneDecimal(m_classAverage) + QLatin1Char('%'));
    m_print->setEnabled(!m_exporting);
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const Band band = bands().at(i);
        ColorPill* chip = m_chips[i];
        // The count covers all students and not just the rows shown, so choosing another band
        // leaves the numbers as they are.
        chip->setText(QStringLiteral("%1 (%2)").arg(bandName(band)).arg(bandCount(m_students, band)));
        chip->setAccessibleName(chip->text());
        chip->setChecked(band == m_band);
        const QColor colour = bandColor(band);
        if (band == m_band)
            chip->setColors(Qt::white, colour, colour);
        else
            chip->setColors(theme::argb(0xFF334155), Qt::white, theme::argb(0xFFCBD5E1));
        // The label's length changes with its count, so the layout has to ask for the chip's size
        // again.
        chip->updateGeometry();
    }
}

void SessionSheetViewer::drawGrids()
{
    // The row callbacks below run later, when a grid needs a row. They capture this list by value,
    // so they still have their students after m_students is replaced; QList shares its data, which
    // keeps the copies cheap.
    const QList<Json> rows = inBandOnly(m_students, m_band);
    for (int t = 0; t < m_terms.size() && t < m_grids.size(); ++t) {
        const QString& term = m_terms.at(t);
        const QStringList subjects = subjectsForTerm(m_students, term);
        QList<BroadsheetColumn> columns{{QStringLiteral("STUDENT NAME"), BroadsheetColumn::Name, {}, 0}};
        for (const QString& subject : subjects)
            columns.append({subject, BroadsheetColumn::Turned, {}, 0});
        columns.append({QStringLiteral("TERM TOTAL"), BroadsheetColumn::Figure, kTeal, 0});
        columns.append({QStringLiteral("TERM AVG"), BroadsheetColumn::Figure, kDeepOrange, 0});
        columns.append({QStringLiteral("SESSION OVERALL"), BroadsheetColumn::Figure, kPurple, 0});
        m_grids[t]->setColumns(columns, 110);
        // Each row is made when its grid first shows it (the sheets of the other terms and
        // the summary may never be opened).
        m_grids[t]->setRows(int(rows.size()),
                            [rows, term, subjects](int r) { return termRow(rows.at(r), term, subjects); });
        // The cast relies on draw having made each view a QStackedWidget. Page 1 is the text for a
        // band without students.
        static_cast<QStackedWidget*>(m_views->widget(t))->setCurrentIndex(rows.isEmpty() ? 1 : 0);
    }
    // The last grid is the overview only if there is exactly one more grid than terms.
    if (m_grids.size() == m_terms.size() + 1 && !m_terms.isEmpty()) {
        QList<BroadsheetColumn> columns{{QStringLiteral("STUDENT NAME"), BroadsheetColumn::Name, {}, 0}};
        for (const QString& term : m_terms) {
            columns.append({term.toUpper() + QStringLiteral(" TOTAL"), BroadsheetColumn::Figure, kTeal, 0});
            columns.append({term.toUpper() + QStringLiteral(" AVG"), BroadsheetColumn::Figure, kDeepOrange, 0});
        }
        columns.append({QStringLiteral("SESSION OVERALL"), BroadsheetColumn::Figure, kPurple, 0});
        // The order here, a total and an average for each term between the name and the session
        // figure, must match summaryRow cell for cell.
        m_grids.last()->setColumns(columns, 70);
        m_grids.last()->setRows(int(rows.size()), [rows, terms = m_terms](int r) { return summaryRow(rows.at(r), terms); });
    }
}

} // namespace brackenloft
