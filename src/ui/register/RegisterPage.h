#pragma once
// The base of the administrator's register pages (classes, class categories, subjects and
// the registers to come): the page column of ui/Registry.h in the portal frame (the banner
// with "Refresh", a row of count cards, the toolbar with the search field, the table card
// with its pager) and the list state they share.
//
// List state: the page shown and the number of pages, the search text, the filters, the
// error text and one busy state: Loading (the frame's loading overlay; the error text is
// cleared first), PageChange (the loading overlay and a veil over the table; the error text
// is cleared first), Refreshing (the table's "Updating..." chip), Searching (no sign unless
// the page shows one) or Silent (no sign). Every load takes a serial: a reply that a newer
// load has overtaken, or that arrives after the page has closed, is dropped; no load is
// refused because another runs.
//
// Loads: "Refresh" and the frame's "Retry" load page 1 of what the search field shows (a
// pending search wait is dropped) with the filters on screen, under the loading overlay; a
// search (the field's pause) loads page 1 of the typed text; a page number or arrow loads
// that page (the look of Setup::pageChangeBusy); a write's success reloads the page where it
// stands and a filter's change loads page 1 (the look of Setup::reloadBusy). A refusal
// (by Setup::listSucceeded) shows its "message" (or the page's failure text) on the frame's
// error overlay, an exception its text; the rows of the last good load stay behind it.
//
// Filters: drop-downs beside the search (addFilter); nothing is chosen at first and none
// has an entry for "all". fetchPage reads their values with filterValue when it builds the
// request, so every load sends the filters on screen.
//
// Exports: runExport runs a whole-register export behind its ExportButton and tells the
// outcome in a snack bar.
//
// A page derives from it: it hands a Setup to the constructor, adds its cards, columns and
// toolbar controls, calls install() with its frame around body(), then starts its first
// load with load(1, QString(), Busy::Loading).
//
//   QCoro::Task<ApiReply> fetchPage(int page, QString search) override
//   { return ClassService::fetchClasses(page, search); }
//   void showPage(const Json& body, const QString&) override
//   { const ClassPage p = ClassService::readClassPage(body); ...; setPages(p.page, p.pages); }
#include "core/documents/RegisterReport.h"
#include "core/net/Api.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/frame/PageFrame.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;

namespace brackenloft {

class ExportButton;
class PortalScaffold;
class RegistryHeaderCard;
class RegistryPageBody;
class RegistryTable;
class RegistryToolbar;
class StatCardRow;

// The values the administrator's pages hand their frame: the page title and its retry
// action, the counters 3 and 5 with one "New Message" and one "System Alert", header
// actions that do nothing, "Admin" / "Basic Admin".
FrameState adminPageFrameState(const QString& title, std::function<void()> onRetry);
// The same for the administrator pages whose header lists nothing: counts 0, no entries.
FrameState adminQuietFrameState(const QString& title, std::function<void()> onRetry);

class RegisterPage : public QWidget {
    Q_OBJECT
public:
    enum class Busy { None, Loading, PageChange, Refreshing, Searching, Silent };

    struct Setup {
        QString title;         // the banner's and the frame's title, the page's accessible name
        QString iconName;      // the banner's icon
        QString searchHint;    // "Search Class..."
        int searchPauseMs = 500;
        QString emptyText;     // the table card without rows: "No Classes Found"
        QString loadFailed;    // the error text of a refusal without "message"
        QString availableText; // the banner's line: "%1 Classes Available"
        QString totalText;     // the pager's text: "Total Classes: %1"
        // The search text goes out trimmed (the field keeps what was typed).
        bool trimSearch = false;
        // A search for nothing (blanks only) empties the field and the filters and loads
        // page 1 without search (the look of a search).
        bool emptySearchResets = false;
        // How a page change and a reload (after a write, a filter's change) show.
        Busy pageChangeBusy = Busy::Refreshing;
        Busy reloadBusy = Busy::Refreshing;
        // Whether a list reply is a success; unless told, ApiReply::succeeded.
        bool (*listSucceeded)(const ApiReply&) = nullptr;
        // Builds the banner; unless told, a RegistryHeaderCard with iconName and title.
        std::function<RegistryHeaderCard*()> makeHeader = {};
        // The frame's header lists nothing (adminQuietFrameState) instead of the counts of
        // adminPageFrameState.
        bool quietFrame = false;
        // Makes the portal's frame around the page's body, as the page is made and before the
        // body is filled: a body filled apart is styled again, all of it, as a frame takes it in.
        std::function<PortalScaffold*(QWidget* body)> frame = {};
    };

    // How long the snack bars of the writes stay.
    static constexpr int kToastMs = 2000;

    ~RegisterPage() override;

    // What the page holds, for the frame and for tests.
    PortalScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    RegistryToolbar* toolbar() const { return m_toolbar; }
    RegistryTable* table() const { return m_table; }
    int currentPage() const { return m_page; }
    int totalPages() const { return m_pages; }
    QString searchText() const { return m_search; }
    QString errorMessage() const { return m_error; }
    // The list's busy state; a page with loads of its own adds them.
    virtual bool isLoading() const { return m_busy == Busy::Loading || m_busy == Busy::PageChange; }
    virtual bool isRefreshing() const { return m_busy == Busy::Refreshing; }
    // Whether a write of the page runs under its loading cover (a page whose writes raise
    // isLoading says so): the keyboard is then kept from the page as the mouse is, so that
    // the row's control that asked for the write cannot be pressed again meanwhile.
    virtual bool isWriting() const { return false; }
    bool isSearching() const { return m_busy == Busy::Searching; }
    bool isPageChange() const { return m_busy == Busy::PageChange; }
    // Whether any load of the list runs.
    bool isFetching() const { return m_busy != Busy::None; }
    QList<QComboBox*> filters() const { return m_filters; }

protected:
    explicit RegisterPage(Setup setup, QWidget* parent = nullptr);

    RegistryPageBody* body() const { return m_body; }
    StatCardRow* statCards() const { return m_stats; }
    // Gives the frame (made with the page around body(), Setup::frame) adminPageFrameState
    // (or adminQuietFrameState when the setup says so); "Retry" runs onRetry, or refresh()
    // when none is given.
    void install(std::function<void()> onRetry = {});

    // The request of one page of the list.
    virtual QCoro::Task<ApiReply> fetchPage(int page, QString search) = 0;
    // Takes the body of a successful reply: reads it (raising BadReply before it changes
    // anything when it cannot), keeps and draws the rows and calls setPages.
    // requestedPage() is the page the load asked for.
    virtual void showPage(const Json& body, const QString& search) = 0;
    int requestedPage() const { return m_requestedPage; }
    // Draws the page's own parts of the state (banner line, counts ...); applyState ends
    // with it.
    virtual void drawState() {}

    // Starts one load of the list.
    void load(int page, const QString& search, Busy busy);
    // The same, for a caller that waits for it to end.
    QCoro::Task<void> fetch(int page, QString search, Busy busy);
    void refresh();
    // The search field's pause: page 1 of text (trimmed when the page says so).
    virtual void search(const QString& text);
    void goToPage(int page);
    void reloadAfterWrite();
    // Empties the search field (a pending search wait dropped) and the filters, then loads
    // page 1 without search with the look of busy; resumes when that load has ended.
    QCoro::Task<void> resetFiltersAndReload(Busy busy);

    // A drop-down filter in the toolbar's current row, showing label while nothing is
    // chosen. Choosing an entry loads page 1 of the search in force.
    QComboBox* addFilter(const QString& label);
    // The filter's entries as (text, value); the chosen value stays chosen when it is
    // among them.
    void setFilterChoices(QComboBox* filter, const QList<QPair<QString, QString>>& choices);
    // The chosen entry's value; nullopt when none is chosen.
    static std::optional<QString> filterValue(const QComboBox* filter);
    // Every filter shows nothing chosen again (loads nothing).
    void clearFilters();

    // The page and page count of the last good load; redraws the pager.
    void setPages(int current, int pages);
    // The banner's line and the pager's text for a total.
    void showTotal(qint64 total);
    void clearErrorMessage() { m_error.clear(); }
    void setErrorMessage(const QString& message) { m_error = message; }
    // Hands the frame the loading and error state, the table its "Updating..." chip, then
    // draws the page's own parts.
    void applyState();

    // How a write is reported.
    struct WriteReport {
        QString done = {};   // the green snack bar after a success
        QString failed = {}; // the red one after any failure
        QString where = {};  // names the write on the debug console
        bool logReply = false; // the reply goes to the debug console in full
        bool (*succeeded)(const ApiReply&) = nullptr; // unless told, ApiReply::succeeded
        std::function<void()> then = {}; // after a success; unless told, reloadAfterWrite
        // After a success in place of then: runs on the page once the write's action has
        // answered (a dialog closes at once), and the snack bar waits for it (a reload
        // whose rows should be on screen when the success is told).
        std::function<QCoro::Task<void>()> thenAwait = {};
        // A transport failure or unreadable reply is raised again after its snack bar (a
        // delete dialog then stays open); otherwise it counts as a refusal.
        bool raiseFailures = false;
        // A refusal shows the reply's "message" (failed when it has none).
        bool refusalMessage = false;
        // The snack bar of a transport failure or unreadable reply; empty: failed.
        QString networkFailed = {};
        // The success snack bar's colour; invalid: green.
        QColor doneColor = {};
    };
    using Request = std::function<QCoro::Task<ApiReply>()>;

    // Sends the request made by request (called here, so it may raise too) and reports it:
    // on success `then` (or `thenAwait`), and the snack bar for kToastMs. A transport failure or a reply that
    // cannot be read counts as a failure. Never raises unless report.raiseFailures; true on
    // success.
    QCoro::Task<bool> runWrite(Request request, WriteReport report);
    // The same as the action of a dialog's "Save" or "Delete"; it answers false without
    // sending anything once the page has closed.
    std::function<QCoro::Task<bool>()> writeAction(Request request, WriteReport report);
    // The same for a dialog whose action takes the text it gathered (a trimmed name).
    std::function<QCoro::Task<bool>(QString)> writeAction(std::function<QCoro::Task<ApiReply>(QString)> request,
                                                          WriteReport report);
    // The same for a dialog whose action takes the values it gathered (a form's body).
    std::function<QCoro::Task<bool>(Json)> valuesAction(std::function<QCoro::Task<ApiReply>(Json)> request,
                                                       WriteReport report);
    // Asks the delete question (confirmDelete) with action behind its "Delete".
    QCoro::Task<void> askDelete(ConfirmDialog::Options options, std::function<QCoro::Task<bool>()> action);

    // Runs one export behind its button: the button shows "Exporting..." while write runs;
    // write gives the written file's path. Then, if the page is still open, the green snack
    // bar "<format> exported successfully", a line break and the path; on any failure the
    // red "<format> export failed" (the failure goes to the debug console). Never raises.
    QCoro::Task<void> runExport(ExportButton* button, QString format, std::function<QCoro::Task<QString>()> write);
    // The register's export buttons at the right of a new toolbar row: "PDF" (red), "Excel"
    // (green) and "CSV" (indigo). A press reads the whole register with fetchAll and writes
    // the file of its format from the register's report (documents::writeRegister, named
    // with the register's file stem); a button whose export runs ignores the click.
    struct RegisterExport {
        RegisterReport (*report)(const Json& records) = nullptr;
        QString fileStem;
    };
    struct ExportButtons {
        ExportButton* pdf = nullptr;
        ExportButton* excel = nullptr;
        ExportButton* csv = nullptr;
    };
    ExportButtons addExportButtons(std::function<QCoro::Task<Json>()> fetchAll, RegisterExport files);
    // A finished task answering false: the action of a dialog that sends nothing.
    static QCoro::Task<bool> refused();

    // A row's lookup before its dialog opens (a record read first): startRowLookup gives it
    // a serial, and after its reply it goes on (opens its dialog or tells its failure) only
    // when it is the page's newest lookup and the page may still open a dialog
    // (ModalDialog::mayOpenOver: in front, no dialog over it); otherwise its reply is dropped.
    quint64 startRowLookup() { return ++m_rowLookup; }
    bool mayFinishRowLookup(quint64 lookup) const { return lookup == m_rowLookup && ModalDialog::mayOpenOver(this); }

    // The reset of a password to the default of the build settings: the question titled
    // title (an amber lock icon; "Cancel", "Reset Now"; the barrier does not close it) for
    // name; on "Reset Now" reset runs under the "Processing..." overlay and its reply is told:
    // "success" true (the boolean) the green "Password for <name> updated to default: <pw>
    // cleanly.", otherwise the red "message" or "Administrative mutation rejected."; a
    // failure the red "Network pipe connection drop drop error.". Never raises.
    QCoro::Task<void> resetPasswordToDefault(QString title, QString name, std::function<QCoro::Task<Json>()> reset);

private:
    QCoro::Task<void> runLoad(int page, QString search, Busy busy);
    // A success's follow-up (report.thenAwait), then its snack bar, while the page is open.
    QCoro::Task<void> followSuccess(WriteReport report);
    void tellWrite(const WriteReport& report, bool ok, const QString& failed);
    // writeAction for a dialog whose action takes one argument.
    template <typename Arg>
    std::function<QCoro::Task<bool>(Arg)> actionTaking(std::function<QCoro::Task<ApiReply>(Arg)> request,
                                                       WriteReport report);

    Setup m_setup;
    QList<QComboBox*> m_filters;
    PortalScaffold* m_frame = nullptr;
    RegistryPageBody* m_body = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    StatCardRow* m_stats = nullptr;
    RegistryToolbar* m_toolbar = nullptr;
    RegistryTable* m_table = nullptr;

    int m_page = 1;
    int m_pages = 1;
    int m_requestedPage = 1;
    QString m_search;
    QString m_error;
    // The page opens loading: the overlay covers it until the first load has ended.
    Busy m_busy = Busy::Loading;
    // Serial of the newest load; an older reply is dropped.
    quint64 m_serial = 0;
    // Serial of the newest row lookup.
    quint64 m_rowLookup = 0;
};

} // namespace brackenloft
