#pragma once
// The base of the workspace list pages (the employee directory, the finance ledgers, the
// attendance and assignments pages): one paged list from one backend endpoint inside the
// portal frame. The body scrolls: a header card (accent gradient, icon tile, title,
// subtitle, the page's actions), a metric slot, a filter card (search field, the page's
// selectors, a red clear-all reset button) and the table section (an optional row above,
// then the table and under it the workspace pager, both covered by a white veil at 65 % with
// a spinner in the accent colour while a read with the table loader runs).
//
// State: loading (the first load; the frame's loading overlay), table loading (the veil),
// the error message (the frame's error overlay), the rows as decoded, the current page and
// the total pages.
//
// First load (opening and the frame's "Retry"): loading on and the error cleared, the page's
// lookups (runLookups), then the read of page 1 without the table loader (or the read, then
// the lookups); the first-load text goes to the frame only when that sequence raises. Reads
// report their own failures.
//
// List read (fetchList): the veil (when asked), the pager marks the requested page, the
// request of fetchPage with the search field's trimmed text. A reply is applied whole or
// not at all: readList reads everything before anything changes. A refusal shows the failure
// toast (the reply's "message" when the page reads one) and, when the page says so, empties
// the rows; a transport failure, a body that is not JSON (whatever its status) or a reply of
// another shape shows the network text (the page may word the body that is not JSON
// otherwise) and keeps the rows. After any failure the
// pager returns to the page of the rows shown. A read started while another runs supersedes
// it: the older reply is dropped and the newest read lowers the veil.
//
// A page derives from it, hands the configuration to the constructor, sets its columns,
// fills the metric slot and the header actions, calls install() with its frame around
// body(), then startFirstLoad().
#include "core/lookups/ClassLookup.h"
#include "core/net/Api.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"

#include <QColor>
#include <QDateTime>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace brackenloft {

class PortalScaffold;
class ProcessingVeil;
class SearchField;
class WorkspacePager;

// The values that tell one workspace list page from another.
struct WorkspaceListConfig {
    // Makes the portal's frame around the page's body, as the page is made and before the
    // body is filled: a body filled apart is styled again, all of it, as a frame takes it in.
    //   c.frame = [](QWidget* body) { return new AdminScaffold(body); };
    std::function<PortalScaffold*(QWidget* body)> frame;
    // The frame's title (and the page's accessible name); the frame's name and role line.
    QString frameTitle;
    QString displayName = QStringLiteral("Admin");
    QString displayRole = QStringLiteral("Basic Admin");

    // Header card.
    QString headerIcon;
    QString headerTitle;
    QString headerSubtitle;
    QColor accent;      // header gradient start, veil spinner, current page box
    QColor accentEnd;   // header gradient end; invalid: a darker accent

    // Filter card: the hint, 0 to search on Enter only or the pause after the last keystroke,
    // the reset button's tooltip, the search field's share of the row.
    QString searchHint;
    int searchPauseMs = 0;
    // A typing search reads only when the trimmed text differs from the one the last pause
    // read (false: every pause reads page 1).
    bool pauseSkipsUnchangedSearch = true;
    QString resetTooltip;
    int searchStretch = 3;
    bool showReset = true; // false: the filter card holds no reset button

    // Table and pager; the table also follows a drag of the mouse when dragToScroll.
    QString emptyText;
    bool dragToScroll = false;
    QString pagerSuffix; // after "Showing Page <p> of <n>"
    WorkspacePager::StepTooltips stepTooltips;
    int pageSize = 15;
    // Not empty: the rows-per-page pager in place of the workspace pager: the page's info
    // text at the left, then the caption with these sizes (pageSize chosen at first), first
    // and previous icon steps, the bold position "<p> / <n>", next and last; hidden while
    // there are no rows. A size chosen reads page 1 with it; S/N counts by it.
    QList<int> rowsPerPageChoices;
    QString rowsPerPageCaption = QStringLiteral("Rows per page: ");

    // Requests: the order of the session headers the list read sends (the page's own rule)
    // and the reply's success test (unless told, HTTP 200 and "status" "success").
    HeaderStyle listHeaders = HeaderStyle::JsonFirst;
    bool (*listSucceeded)(const ApiReply&) = nullptr;

    // Failure rule of the list read: the toast of a refusal (its "message" first when
    // refusalReadsMessage), whether a refusal empties the rows, the toast of a transport
    // failure or an unreadable reply, and the frame's text when the first load raises.
    QString refusedText;
    bool refusalReadsMessage = false;
    bool refusalEmptiesRows = false;
    // A refusal that empties the rows leaves the pager on the page asked for (else it
    // returns to the page of the rows shown, as after every other failure).
    bool refusalKeepsRequestedPage = false;
    QString networkText;
    bool networkTextEndsWithError = false; // networkText followed by the failure's own text
    QString unreadableText; // a body that is not JSON; empty: networkText
    QString firstLoadFailed;
    // The list read's failures set the frame's error overlay (cleared when the next read
    // starts) instead of showing a snack bar; "Retry" is the page's.
    bool failuresToFrame = false;
    // The first load runs the page's lookups after its first read instead of before it.
    bool lookupsAfterFirstRead = false;

    // Snack bars: floating pages first clear the one on show and use their colour and time;
    // plain pages show green (red for an error) at the bottom for the default time.
    bool floatingToasts = false;
    QColor toastColor;  // floating pages' success colour
    QColor toastErrorColor; // floating pages' error colour; invalid: the theme's error red
    bool toastMedium = false; // floating pages' message in medium weight
    int toastMs = 4000;
};

// The date field of a filter card: a field-looking button with a calendar icon showing the
// held moment as "MMMM dd, yyyy"; a click opens the date picker (within first .. last, on
// the held day, or the nearer bound when it lies outside them). A picked day is held as its
// midnight; picked is emitted only when that differs from the moment held. A screen reader
// hears the label as its name and the day shown as its description.
class WorkspaceDateField : public QPushButton {
    Q_OBJECT
public:
    WorkspaceDateField(const QString& label, QDate first, QDate last, QWidget* parent = nullptr);
    QDateTime moment() const { return m_moment; }
    QDate date() const { return m_moment.date(); }
    // Holds moment (no signal).
    void setMoment(const QDateTime& moment);
    // Opens the picker (the click does the same).
    QCoro::Task<void> choose();

Q_SIGNALS:
    void picked(const QDateTime& moment);

private:
    QDateTime m_moment;
    QDate m_first;
    QDate m_last;
};

// One metric tile: the icon in its colour on a faint tint of it, the label (small, grey)
// over the value (large, bold), both one line, elided.
class WorkspaceMetricTile : public RegistryCard {
    Q_OBJECT
public:
    WorkspaceMetricTile(const QColor& color, const QString& iconName, const QString& label, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;
    QString label() const;

private:
    QLabel* m_label = nullptr;
    QLabel* m_value = nullptr;
};

class WorkspaceListPage : public QWidget {
    Q_OBJECT
public:
    ~WorkspaceListPage() override;

    PortalScaffold* frame() const { return m_frame; }
    const WorkspaceListConfig& config() const { return m_config; }
    bool isLoading() const { return m_loading; }
    bool isTableLoading() const { return m_tableLoading || m_writeRunning; }
    QString errorMessage() const { return m_error; }
    const Json& rows() const { return m_rows; }
    int currentPage() const { return m_page; }
    int totalPages() const { return m_totalPages; }

    RegistryHeaderCard* headerCard() const { return m_header; }
    SearchField* searchField() const { return m_search; }
    QToolButton* resetButton() const { return m_reset; }
    RegistryTable* table() const { return m_table; }
    WorkspacePager* pager() const { return m_pager; }   // nullptr with the rows-per-page pager
    PrevNextPager* rowsPager() const { return m_rowsPager; } // nullptr with the workspace pager
    int rowsPerPage() const { return m_pageSize; }
    ProcessingVeil* veil() const { return m_veil; }
    bool isVeilShown() const;
    // The trimmed text of the search field, the search the reads send.
    QString searchText() const;
    // The S/N of row i (from 0) of the current page.
    qint64 rowNumber(int i) const;

    // The read of one page; with the table loader the veil covers the table section.
    // Never raises.
    QCoro::Task<void> fetchList(int page, bool useTableLoader = true);
    // The first load (opening and the frame's "Retry").
    QCoro::Task<void> firstLoad();
    // Empties the search field, puts the page's filters back (resetPageFilters) and reads
    // page 1 with the table loader.
    void clearFilters();
    // The page's snack bar.
    void showPageToast(const QString& message, bool error = false);

protected:
    explicit WorkspaceListPage(WorkspaceListConfig config, QWidget* parent = nullptr);

    // One page's list read: the page's request with page and the trimmed search text
    // (to be sent only when not empty).
    virtual QCoro::Task<ApiReply> fetchPage(int page, QString search) = 0;
    // What a successful reply holds. readList reads all of it and raises (BadReply) when it
    // cannot, before anything changes; apply then stores the page's own values (counters)
    // and must not raise.
    struct ListReply {
        Json rows = Json::array();
        int totalPages = 1;
        std::function<void()> apply = {};
    };
    virtual ListReply readList(const Json& body) = 0;
    // Draws the rows (rows(), currentPage()) into the table; called after each change of them.
    virtual void drawRows() = 0;
    // Draws the page's own parts of the state (counters, ...); applyState ends with it.
    virtual void drawState() {}
    // A successful reply has been applied: the page's follow-up read (awaited while the veil
    // stays up). isCurrentRead(serial) tells whether a newer read has started since.
    virtual QCoro::Task<void> afterRead(quint64 serial);
    // A refused reply (after its toast and, when configured, the emptied rows).
    virtual void refused(const ApiReply& reply) { Q_UNUSED(reply) }
    // A failed read (after its toast) left the rows shown as they were.
    virtual void readFailedKeepingRows() {}
    bool isCurrentRead(quint64 serial) const { return serial == m_serial; }
    // The page's lookups before the first read (a class list); raising fails the first load.
    virtual QCoro::Task<void> runLookups();
    // Puts the page's own filters back to their defaults (clearFilters).
    virtual void resetPageFilters() {}

    // A page with a class filter: the administrator classes, or none after a refusal (toast
    // refusalToast) or a failure (written to the console after logWhat) or when the page
    // closed meanwhile.
    QCoro::Task<std::optional<QList<ClassOption>>> readAdminClasses(HeaderStyle style, QString refusalToast,
                                                                    QString logWhat);
    // The page's refresh: lookup, then page 1; doneToast when the lookup succeeded and page
    // 1's reply was applied.
    QCoro::Task<void> refreshAfter(std::function<QCoro::Task<bool>()> lookup, QString doneToast);
    // Whether the newest read's reply was applied to the rows.
    bool lastReadApplied() const { return m_lastReadApplied; }

    QWidget* body() const { return m_body; }
    // The rows as the page edits them in place (a register's marks); the page redraws.
    Json& mutableRows() { return m_rows; }
    // Gives the frame (made around body() with the page) its state; "Retry" runs the first load.
    void install();
    // Starts the first load (fire and forget).
    void startFirstLoad();

    // The slot under the header card: the page's own metric widget, or tiles.
    void setMetrics(QWidget* metrics);
    WorkspaceMetricTile* addMetricTile(const QColor& color, const QString& iconName, const QString& label);
    // Header actions at the right of the header card: a white raised button, a white icon
    // button on a translucent tile with a tooltip, or any widget.
    QPushButton* addHeaderButton(const QString& text, const QString& iconName);
    QToolButton* addHeaderIconButton(const QString& iconName, const QString& tooltip);
    void addHeaderWidget(QWidget* widget);
    // A selector in the filter card (before the reset button), with its share of the row.
    void addFilterControl(QWidget* control, int stretch = 1);
    // A further row of the filter card, under the search row (the ledgers' presets).
    QHBoxLayout* addFilterRow();
    // The row above the table (the directory's export controls); built on first use.
    QHBoxLayout* rowAboveTable();

    // Raises the veil over the table for a write, or lowers it (and a list read's with it).
    // A list read ending meanwhile leaves a write's veil up.
    void setTableLoading(bool on);
    // Ends a write that reloads the list, handing its veil to the read it starts next: call it
    // right before that fetchList; the read's end lowers the veil.
    void handVeilToRead();
    // The frame's loading and error state, for a page that runs its own opening load.
    void setPageStatus(bool loading, const QString& error);
    // Hands the frame the loading and error state, the section its veil and pager, then
    // draws the page's own parts.
    void applyState();

private:
    // A failed list read's message: the frame's error or a red snack bar (failuresToFrame).
    void reportListFailure(const QString& message);

    WorkspaceListConfig m_config;
    PortalScaffold* m_frame = nullptr;
    RegistryPageBody* m_body = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    QWidget* m_metricSlot = nullptr;
    QHBoxLayout* m_tiles = nullptr;
    RegistryCard* m_filterCard = nullptr;
    QHBoxLayout* m_filterRow = nullptr;
    SearchField* m_search = nullptr;
    QToolButton* m_reset = nullptr;
    QWidget* m_section = nullptr;
    QHBoxLayout* m_aboveTable = nullptr;
    QWidget* m_stack = nullptr;
    RegistryTable* m_table = nullptr;
    WorkspacePager* m_pager = nullptr;
    PrevNextPager* m_rowsPager = nullptr;
    ProcessingVeil* m_veil = nullptr;
    int m_pageSize = 15;

    bool m_loading = true;
    bool m_tableLoading = false; // a list read's veil
    bool m_writeRunning = false; // a write's veil (setTableLoading)
    QString m_error;
    Json m_rows = Json::array();
    int m_page = 1;
    int m_shownPage = 1; // the page the rows shown came from
    int m_totalPages = 1;
    quint64 m_serial = 0; // of the newest read; an older reply is dropped
    bool m_lastReadApplied = false;
    QString m_typedSearch; // typing search: the trimmed text the last pause read
};

} // namespace brackenloft
