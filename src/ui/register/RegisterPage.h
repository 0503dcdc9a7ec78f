#pragma once
// The base of the administrator's register pages (classes, class categories, subjects and
// the registers to come): the page column of ui/Registry.h in the portal frame (the banner
// with "Refresh", a row of count cards, the toolbar with the search field, the table card
// with its pager) and the list state they share.
//
// List state: the page shown and the number of pages, the search text, the error text and
// one busy state: Loading (the frame's loading overlay; the error text is cleared first),
// Refreshing (the table's "Updating..." chip) or Searching (no sign unless the page shows
// one). Every load takes a serial: a reply that a newer load has overtaken, or that arrives
// after the page has closed, is dropped.
//
// Loads: "Refresh" and the frame's "Retry" load page 1 of what the search field shows (a
// pending search wait is dropped) under the loading overlay; a search (the field's pause)
// loads page 1 of the typed text; a page number or arrow loads that page, and a write's
// success the page where it stands, silently. A refusal shows its "message" (or the page's
// failure text) on the frame's error overlay, an exception its text; the rows of the last
// good load stay behind it.
//
// A page derives from it: it hands a Setup to the constructor, adds its cards, columns and
// toolbar controls, calls install() with its frame around body(), then starts its first
// load with load(1, QString(), Busy::Loading).
//
//   QCoro::Task<ApiReply> fetchPage(int page, QString search) override
//   { return ClassService::fetchClasses(page, search); }
//   void showPage(const Json& body, const QString&) override
//   { const ClassPage p = ClassService::readClassPage(body); ...; setPages(p.page, p.pages); }
#include "core/net/Api.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/frame/PageFrame.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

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
    enum class Busy { None, Loading, Refreshing, Searching };

    struct Setup {
        QString title;         // the banner's and the frame's title, the page's accessible name
        QString iconName;      // the banner's icon
        QString searchHint;    // "Search Class..."
        int searchPauseMs = 500;
        QString emptyText;     // the table card without rows: "No Classes Found"
        QString loadFailed;    // the error text of a refusal without "message"
        QString availableText; // the banner's line: "%1 Classes Available"
        QString totalText;     // the pager's text: "Total Classes: %1"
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
    virtual bool isLoading() const { return m_busy == Busy::Loading; }
    virtual bool isRefreshing() const { return m_busy == Busy::Refreshing; }
    bool isSearching() const { return m_busy == Busy::Searching; }

protected:
    explicit RegisterPage(Setup setup, QWidget* parent = nullptr);

    RegistryPageBody* body() const { return m_body; }
    StatCardRow* statCards() const { return m_stats; }
    // Stands the page in frame (built around body()) with adminPageFrameState; "Retry" runs
    // onRetry, or refresh() when none is given.
    void install(PortalScaffold* frame, std::function<void()> onRetry = {});

    // The request of one page of the list.
    virtual QCoro::Task<ApiReply> fetchPage(int page, QString search) = 0;
    // Takes the body of a successful reply: reads it (raising BadReply before it changes
    // anything when it cannot), keeps and draws the rows and calls setPages.
    virtual void showPage(const Json& body, const QString& search) = 0;
    // Draws the page's own parts of the state (banner line, counts ...); applyState ends
    // with it.
    virtual void drawState() {}

    // Starts one load of the list.
    void load(int page, const QString& search, Busy busy);
    void refresh();
    void search(const QString& text);
    void goToPage(int page);
    void reloadAfterWrite();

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
    };
    using Request = std::function<QCoro::Task<ApiReply>()>;

    // Sends the request made by request (called here, so it may raise too) and reports it:
    // the snack bar for kToastMs and, on success, `then`. A transport failure or a reply that
    // cannot be read counts as a failure. Never raises; true on success.
    QCoro::Task<bool> runWrite(Request request, WriteReport report);
    // The same as the action of a dialog's "Save" or "Delete"; it answers false without
    // sending anything once the page has closed.
    std::function<QCoro::Task<bool>()> writeAction(Request request, WriteReport report);
    // The same for a dialog whose action takes the text it gathered (a trimmed name).
    std::function<QCoro::Task<bool>(QString)> writeAction(std::function<QCoro::Task<ApiReply>(QString)> request,
                                                          WriteReport report);
    // Asks the delete question (confirmDelete) with action behind its "Delete".
    QCoro::Task<void> askDelete(ConfirmDialog::Options options, std::function<QCoro::Task<bool>()> action);
    // A finished task answering false: the action of a dialog that sends nothing.
    static QCoro::Task<bool> refused();

private:
    QCoro::Task<void> runLoad(int page, QString search, Busy busy);

    Setup m_setup;
    PortalScaffold* m_frame = nullptr;
    RegistryPageBody* m_body = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    StatCardRow* m_stats = nullptr;
    RegistryToolbar* m_toolbar = nullptr;
    RegistryTable* m_table = nullptr;

    int m_page = 1;
    int m_pages = 1;
    QString m_search;
    QString m_error;
    // The page opens loading: the overlay covers it until the first load has ended.
    Busy m_busy = Busy::Loading;
    // Serial of the newest load; an older reply is dropped.
    quint64 m_serial = 0;
};

} // namespace brackenloft
