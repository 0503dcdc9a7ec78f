/*
 * Drives the loads, writes and exports of a paged list for the pages derived from RegisterPage. A
 * load passes through runLoad, which takes a serial, shows the busy state with applyState, awaits
 * the derived fetchPage and hands a good body to showPage. A write passes through runWrite, which
 * awaits the request, starts a reload or follow-up and tells the outcome in a toast. Coroutines
 * that touch the page after a suspension first check a QPointer to it. The constructor builds the
 * widgets; install then gives the frame its state, before the first load.
 */
#include "ui/register/RegisterPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "ui/Navigator.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/SearchField.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"
#include "ui/dialogs/PasswordResetDialog.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

namespace brackenloft {

FrameState adminPageFrameState(const QString& title, std::function<void()> onRetry)
{
    FrameState state;
    state.pageTitle = title;
    state.onRetry = std::move(onRetry);
    state.messageCount = 3;
    state.notificationCount = 5;
    state.messageItems = {{1, QStringLiteral("New Message")}};
    state.notificationItems = {{1, QStringLiteral("System Alert")}};
    state.onViewAllMessages = [] {};
    state.onViewAllNotifications = [] {};
    state.onProfile = [] {};
    state.onLogout = [] {};
    state.displayName = QStringLiteral("Admin");
    state.displayRole = QStringLiteral("Basic Admin");
    return state;
}

FrameState adminQuietFrameState(const QString& title, std::function<void()> onRetry)
{
    // Built on the full state, so the title, retry action, name and role stay the same for both
    // kinds of page.
    FrameState state = adminPageFrameState(title, std::move(onRetry));
    state.messageCount = 0;
    state.notificationCount = 0;
    state.messageItems.clear();
    state.notificationItems.clear();
    return state;
}

RegisterPage::RegisterPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup))
{
    // Reads m_setup, not the parameter, which has already been moved from.
    setAccessibleName(m_setup.title);
    m_body = new RegistryPageBody(this);
    // Without a frame factory m_frame stays null, and install and applyState leave out their frame
    // steps.
    if (m_setup.frame) {
        m_frame = m_setup.frame(m_body);
        fillWithFrame(this, m_frame);
    }
    m_header = m_body->addSection(m_setup.makeHeader ? m_setup.makeHeader()
                                                     : new RegistryHeaderCard(m_setup.iconName, m_setup.title));
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, &RegisterPage::refresh);
    m_stats = m_body->addSection(new StatCardRow());
    m_toolbar = m_body->addSection(new RegistryToolbar(m_setup.searchHint));
    m_toolbar->searchField()->setPauseMs(m_setup.searchPauseMs);
    connect(m_toolbar->searchField(), &SearchField::searchRequested, this, &RegisterPage::search);
    m_table = m_body->addSection(new RegistryTable());
    m_table->setEmptyText(m_setup.emptyText);
    connect(m_table->pager(), &NumberedPager::pageRequested, this, &RegisterPage::goToPage);
}

RegisterPage::~RegisterPage() = default;

void RegisterPage::install(std::function<void()> onRetry)
{
    if (m_frame) {
        if (!onRetry)
            onRetry = [this] { refresh(); };
        m_frame->setState(m_setup.quietFrame ? adminQuietFrameState(m_setup.title, std::move(onRetry))
                                             : adminPageFrameState(m_setup.title, std::move(onRetry)));
    }
    // applyState calls virtuals such as drawState, which would not reach a derived class from the
    // base constructor. m_busy still has its initial Loading here, so the page shows as loading
    // before its first request.
    applyState();
}

// ---- loads -------------------------------------------------------------------------------

void RegisterPage::load(int page, const QString& search, Busy busy)
{
    // The returned task is dropped: a QCoro task starts at once and runs on without its Task
    // object. runLoad takes search by value, so a later change of m_search does not alter a
    // request under way.
    runLoad(page, search, busy);
}

QCoro::Task<void> RegisterPage::fetch(int page, QString search, Busy busy)
{
    return runLoad(page, std::move(search), busy);
}

QCoro::Task<void> RegisterPage::runLoad(int page, QString search, Busy busy)
{
    QPointer<RegisterPage> self(this);
    const QString where = m_setup.title; // the page may be gone when a failure is written
    // Example: load A takes 1 and load B takes 2; when A's reply comes, m_serial is 2, so A
    // returns and leaves m_busy and the rows to B.
    const quint64 serial = ++m_serial;
    m_busy = busy;
    // Refreshing, Searching and Silent leave the earlier error text in place at this point.
    if (busy == Busy::Loading || busy == Busy::PageChange)
        m_error.clear();
    applyState();

    std::optional<ApiReply> reply;
    QString failure;
    try {
        QCoro::Task<ApiReply> request = fetchPage(page, search);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(where, failure);
    }
    // The mount test comes first because m_serial is read through this, which may no longer exist.
    if (!Navigator::isMounted(self) || serial != m_serial)
        co_return; // the page closed, or a newer load owns the list
    m_busy = Busy::None;
    // An empty reply means the request raised; failure then already holds the exception's text.
    const bool succeeded = reply && (m_setup.listSucceeded ? m_setup.listSucceeded(*reply) : reply->succeeded());
    if (succeeded) {
        try {
            // Set before showPage, so that requestedPage() names this load's page while the body
            // is read.
            m_requestedPage = page;
            showPage(reply->body, search);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            log::exception(m_setup.title, failure);
            // Emptying reply marks the load as failed, so one test below covers an exception, a
            // refusal and a body that showPage could not read.
            reply.reset();
        }
    } else if (reply) {
        failure = reply->message(m_setup.loadFailed);
        reply.reset();
    }
    if (!reply)
        m_error = failure;
    applyState();
}

void RegisterPage::refresh()
{
    SearchField* field = m_toolbar->searchField();
    // A search wait left running would start a second load after this one and overtake it.
    field->cancelPending();
    m_search = m_setup.trimSearch ? field->text().trimmed() : field->text();
    // Set before the reply arrives, so a reload after a write in the meantime also asks for page
    // 1.
    m_page = 1;
    load(1, m_search, Busy::Loading);
}

void RegisterPage::search(const QString& text)
{
    // With emptySearchResets, a text of three blanks takes this branch. Without it, the blanks go
    // out as typed, or as an empty search when trimSearch is set.
    if (m_setup.emptySearchResets && text.trimmed().isEmpty()) {
        resetFiltersAndReload(Busy::Searching);
        return;
    }
    m_search = m_setup.trimSearch ? text.trimmed() : text;
    m_page = 1;
    load(1, m_search, Busy::Searching);
}

// Not a coroutine itself: the field, filters and list state are reset before it returns the load's
// task. The filters must be cleared before fetch, because fetchPage reads them as it builds the
// request.
QCoro::Task<void> RegisterPage::resetFiltersAndReload(Busy busy)
{
    SearchField* field = m_toolbar->searchField();
    field->cancelPending();
    field->clear();
    clearFilters();
    m_search.clear();
    m_page = 1;
    return fetch(1, QString(), busy);
}

void RegisterPage::goToPage(int page)
{
    // m_page is left alone until setPages reports the new page. If the change fails, a later
    // reload still asks for the page whose rows are on screen.
    load(page, m_search, m_setup.pageChangeBusy);
}

void RegisterPage::reloadAfterWrite()
{
    load(m_page, m_search, m_setup.reloadBusy);
}

// ---- filters -----------------------------------------------------------------------------

QComboBox* RegisterPage::addFilter(const QString& label)
{
    auto* filter = new QComboBox();
    filter->setPlaceholderText(label);
    filter->setAccessibleName(label);
    filter->setMinimumHeight(40);
    filter->setCurrentIndex(-1);
    m_toolbar->addWidget(filter, 1);
    m_filters.append(filter);
    // activated comes from the user's choice, not from setCurrentIndex, so clearFilters and
    // setFilterChoices start no load through it. Choosing the current entry again does load.
    connect(filter, &QComboBox::activated, this, [this] {
        m_page = 1;
        load(1, m_search, m_setup.reloadBusy);
    });
    return filter;
}

void RegisterPage::setFilterChoices(QComboBox* filter, const QList<QPair<QString, QString>>& choices)
{
    // Read before clear(), which discards the entries and with them the chosen value.
    const std::optional<QString> chosen = filterValue(filter);
    // Keeps the index changes during the refill from reaching listeners as if a choice had been
    // made.
    const QSignalBlocker quiet(filter);
    filter->clear();
    for (const auto& [text, value] : choices)
        filter->addItem(text, value);
    // findData gives -1 for a value that is gone. With "7" chosen, the new values "3" and "7"
    // select index 1, while "3" alone leaves nothing chosen.
    filter->setCurrentIndex(chosen ? filter->findData(*chosen) : -1);
}

std::optional<QString> RegisterPage::filterValue(const QComboBox* filter)
{
    // Nothing chosen is nullopt, whereas a chosen entry with an empty value gives an empty string;
    // callers can tell the two apart.
    if (!filter || filter->currentIndex() < 0)
        return std::nullopt;
    return filter->currentData().toString();
}

void RegisterPage::clearFilters()
{
    for (QComboBox* filter : std::as_const(m_filters))
        filter->setCurrentIndex(-1);
}

// ---- drawing -----------------------------------------------------------------------------

void RegisterPage::setPages(int current, int pages)
{
    m_page = current;
    m_pages = pages;
    m_table->pager()->setPages(current, pages);
}

void RegisterPage::showTotal(qint64 total)
{
    // Both texts need a %1 for the number: "%1 Classes Available" with 12 gives "12 Classes
    // Available".
    m_header->setSubtitle(m_setup.availableText.arg(total));
    m_table->pager()->setTotalText(m_setup.totalText.arg(total));
}

void RegisterPage::applyState()
{
    // isWriting, isLoading and isRefreshing are virtual, so a page that adds its own work to them
    // must call applyState when that work starts or ends.
    if (m_frame) {
        m_frame->setKeyboardPassesUnderLoading(!isWriting());
        m_frame->setLoading(isLoading());
        m_frame->setErrorMessage(m_error);
    }
    m_table->setUpdating(isRefreshing());
    m_table->setVeiled(isPageChange());
    drawState();
}

// ---- writes ------------------------------------------------------------------------------

QCoro::Task<bool> RegisterPage::refused()
{
    co_return false;
}

// request and report are taken by value and live in the coroutine frame, so what the request's
// closure captured stays valid until the reply has come.
QCoro::Task<bool> RegisterPage::runWrite(Request request, WriteReport report)
{
    QPointer<RegisterPage> self(this);
    bool ok = false;
    QString failed = report.failed;
    try {
        // Called inside the try, so an exception raised while the request is being built is
        // reported like a transport failure.
        QCoro::Task<ApiReply> sent = request();
        const ApiReply reply = co_await std::move(sent);
        if (report.logReply)
            log::line(QStringLiteral("%1 reply (%2): %3")
                          .arg(report.where)
                          .arg(reply.status)
                          .arg(QString::fromUtf8(json::dump(reply.body))));
        ok = report.succeeded ? report.succeeded(reply) : reply.succeeded();
        // Also read after a success, but tellWrite uses failed only when ok is false.
        if (report.refusalMessage)
            failed = reply.message(report.failed);
    } catch (const std::exception& e) {
        log::exception(report.where, QString::fromUtf8(e.what()));
        if (!report.networkFailed.isEmpty())
            failed = report.networkFailed;
        // Raising skips the common report at the end, so the toast is shown here first. Otherwise
        // ok stays false and the code goes on to tellWrite.
        if (report.raiseFailures) {
            if (Navigator::isMounted(self))
                showToast(this, failed, true, kToastMs);
            throw;
        }
    }
    // The reload and the toast need the page. Once it has closed the answer is false, even for a
    // write the server accepted.
    if (!Navigator::isMounted(self))
        co_return false;
    if (ok) {
        if (report.thenAwait) {
            // The write is done: its dialog need not wait for the follow-up.
            followSuccess(std::move(report));
            // report has been moved from, so tellWrite must not be reached; followSuccess tells
            // the success itself.
            co_return true;
        }
        // then, or the reload, is started before the toast, which does not wait for the reload's
        // rows.
        if (report.then)
            report.then();
        else
            reloadAfterWrite();
    }
    tellWrite(report, ok, failed);
    co_return ok;
}

QCoro::Task<void> RegisterPage::followSuccess(WriteReport report)
{
    QPointer<RegisterPage> self(this);
    try {
        // report belongs to this coroutine's frame, which keeps the thenAwait closure alive while
        // its task runs.
        QCoro::Task<void> after = report.thenAwait();
        co_await std::move(after);
    } catch (const std::exception& e) {
        // Only logged: the write itself succeeded, so the success is still told below.
        log::exception(report.where, QString::fromUtf8(e.what()));
    }
    if (Navigator::isMounted(self))
        tellWrite(report, true, QString());
}

void RegisterPage::tellWrite(const WriteReport& report, bool ok, const QString& failed)
{
    // doneColor applies to a success only; a failure falls to the other branch, where !ok marks
    // the toast as an error.
    if (ok && report.doneColor.isValid())
        showToast(this, report.done, ToastOptions::withColor(report.doneColor, kToastMs));
    else
        showToast(this, ok ? report.done : failed, !ok, kToastMs);
}

std::function<QCoro::Task<bool>()> RegisterPage::writeAction(Request request, WriteReport report)
{
    QPointer<RegisterPage> self(this);
    // The lambda returns runWrite's task instead of awaiting it. request and report are copied
    // into that coroutine's parameters, so the dialog may destroy the action while the write is
    // running.
    return [self, request = std::move(request), report = std::move(report)]() -> QCoro::Task<bool> {
        if (!self)
            return refused();
        return self->runWrite(request, report);
    };
}

template <typename Arg>
std::function<QCoro::Task<bool>(Arg)> RegisterPage::actionTaking(std::function<QCoro::Task<ApiReply>(Arg)> request,
                                                                 WriteReport report)
{
    QPointer<RegisterPage> self(this);
    return [self, request = std::move(request), report = std::move(report)](Arg arg) -> QCoro::Task<bool> {
        if (!self)
            return refused();
        // arg is captured by value in the new closure, which runWrite keeps in its frame; the
        // dialog's own copy need not outlast the call.
        return self->runWrite([request, arg] { return request(arg); }, report);
    };
}

std::function<QCoro::Task<bool>(QString)> RegisterPage::writeAction(
    std::function<QCoro::Task<ApiReply>(QString)> request, WriteReport report)
{
    return actionTaking<QString>(std::move(request), std::move(report));
}

std::function<QCoro::Task<bool>(Json)> RegisterPage::valuesAction(std::function<QCoro::Task<ApiReply>(Json)> request,
                                                                  WriteReport report)
{
    return actionTaking<Json>(std::move(request), std::move(report));
}

QCoro::Task<void> RegisterPage::askDelete(ConfirmDialog::Options options, std::function<QCoro::Task<bool>()> action)
{
    // Copied first, because options is moved into confirmDelete and the title is still needed for
    // the log.
    const QString title = options.title;
    try {
        QCoro::Task<bool> asked = confirmDelete(this, std::move(options), std::move(action));
        co_await std::move(asked);
    } catch (const std::exception& e) {
        log::exception(title, QString::fromUtf8(e.what()));
    }
}

} // namespace brackenloft

namespace brackenloft {

QCoro::Task<void> RegisterPage::runExport(ExportButton* button, QString format, std::function<QCoro::Task<QString>()> write)
{
    // The qualified name selects the free function; a bare runExport would find this member again.
    return brackenloft::runExport(this, button, std::move(format), std::move(write));
}

} // namespace brackenloft

namespace brackenloft {

namespace {

// Resumes with the path of the whole register read by fetchAll, written in format.
QCoro::Task<QString> fetchAndWrite(std::function<QCoro::Task<Json>()> fetchAll,
                                   RegisterReport (*report)(const Json& records), QString fileStem, RegisterFormat format)
{
    // fetchAll is a by-value parameter, so its closure lives in this frame during the read. An
    // exception from the read or the writing passes to whoever awaits this task.
    QCoro::Task<Json> fetched = fetchAll();
    const Json records = co_await std::move(fetched);
    QCoro::Task<QString> writing = documents::writeRegister(report(records), format, fileStem);
    co_return co_await std::move(writing);
}

} // namespace

RegisterPage::ExportButtons RegisterPage::addExportButtons(std::function<QCoro::Task<Json>()> fetchAll, RegisterExport files)
{
    m_toolbar->addRow();
    // The empty widget takes the row's free width through its stretch of 1 and so pushes the
    // buttons to the right.
    m_toolbar->addWidget(new QWidget(), 1);
    const ExportButtons buttons{new ExportButton(QStringLiteral("PDF"), QStringLiteral("picture_as_pdf"), theme::material::red),
                                new ExportButton(QStringLiteral("Excel"), QStringLiteral("table_chart"), theme::material::green),
                                new ExportButton(QStringLiteral("CSV"), QStringLiteral("download"), theme::indigo)};
    const QList<QPair<ExportButton*, RegisterFormat>> formats{
        {buttons.pdf, RegisterFormat::Pdf}, {buttons.excel, RegisterFormat::Xlsx}, {buttons.csv, RegisterFormat::Csv}};
    for (const auto& [button, format] : formats) {
        m_toolbar->addWidget(button);
        // fetchAll and files are copied into each handler, because clicks come long after this
        // function has returned.
        connect(button, &QPushButton::clicked, this, [this, button, format, fetchAll, files] {
            if (button->isExporting())
                return;
            runExport(button, button->idleText(),
                      [fetchAll, files, format] { return fetchAndWrite(fetchAll, files.report, files.fileStem, format); });
        });
    }
    return buttons;
}

QCoro::Task<void> RegisterPage::resetPasswordToDefault(QString title, QString name, std::function<QCoro::Task<Json>()> reset)
{
    QPointer<RegisterPage> self(this);
    // Read once, so the question and the success toast name the same value.
    const QString password = config().defaultResetPassword;

    try {
        QCoro::Task<bool> asked = askPasswordReset(this, title, name, password);
        const bool yes = co_await std::move(asked);
        if (!yes || !Navigator::isMounted(self))
            co_return;

        // Shared by this coroutine and the action. It stays empty when reset raises, which is how
        // the failure is recognised after the wait.
        auto outcome = std::make_shared<std::optional<Json>>();
        std::function<QCoro::Task<void>()> action = [reset, outcome, title]() -> QCoro::Task<void> {
            // Caught here so that the failure still gets its toast below; the outer catch only
            // logs.
            try {
                QCoro::Task<Json> sent = reset();
                *outcome = co_await std::move(sent);
            } catch (const std::exception& e) {
                log::exception(title, QString::fromUtf8(e.what()));
            }
        };
        QCoro::Task<void> loading = runLoading(body(), std::move(action));
        co_await std::move(loading);
        if (!Navigator::isMounted(self))
            co_return;
        if (!*outcome) {
            showToast(this, QStringLiteral("Network pipe connection drop drop error."), true, kToastMs);
        } else if (const Json* ok = json::find(**outcome, "success"); ok && ok->is_boolean() && ok->get<bool>()) {
            showToast(this, QStringLiteral("Password for %1 updated to default: %2 cleanly.").arg(name, password), false,
                      kToastMs);
        } else {
            // The status 0 is a filler: the ApiReply is built just to use message(), which gives
            // the body's text or the fallback.
            const ApiReply refusal{0, **outcome};
            showToast(this, refusal.message(QStringLiteral("Administrative mutation rejected.")), true, kToastMs);
        }
    } catch (const std::exception& e) {
        log::exception(title, QString::fromUtf8(e.what()));
    }
}

} // namespace brackenloft
