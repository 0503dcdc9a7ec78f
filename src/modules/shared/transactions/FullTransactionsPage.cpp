/*
 * Loads one parent's payments, turns the JSON reply into models and shows them as filtered, paged
 * cards with paid and pending sums. A fetch sets the loading, error and unlinked flags and the
 * list, then draw() picks one of five stacked views from that state and drawLoaded() rebuilds the
 * sums, cards and pager. Changing the tab or page works on the list already held and sends no
 * request. Filters and sums share the status tests of the model, so a tab and its sum count the
 * same records.
 */
#include "modules/shared/transactions/FullTransactionsPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/format/DateText.h"
#include "core/format/Money.h"
#include "core/net/Api.h"
#include "core/net/Http.h"
#include "core/records/RecordFields.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"
#include "ui/widgets/Spinner.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QNetworkInformation>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace brackenloft {

namespace alltransactions {

namespace {

constexpr QColor kGrey600 = theme::argb(0xFF757575);
constexpr QColor kNearBlack = theme::argb(0xFF212121);

// A text field of a record: a JSON string, "" when absent or null; another kind makes the
// record unreadable.
QString textField(const Json& json, const char* key, const QString& fallback = QString())
{
    return records::strictText(json, key).value_or(fallback);
}

} // namespace

// Reads one record strictly: a BadReply thrown here leaves the loop in fetchParentTransactions, so
// a single malformed record fails the whole read instead of being skipped.
TransactionModel TransactionModel::fromJson(const Json& json)
{
    if (!json.is_object())
        throw BadReply(QStringLiteral("a transaction is not an object"));
    TransactionModel t;
    // Without this field createdAt stays empty, and cardDate() then writes "-" on the card.
    if (const Json* created = json::find(json, "createdAt"))
        t.createdAt = datetext::read(*created);
    t.studentName = textField(json, "studentName");
    t.feeType = textField(json, "feeType");
    t.transactionYear = textField(json, "transactionYear");
    t.transactionTerm = textField(json, "transactionTerm");
    t.amount = amountOf(json, "amount");
    // A record without a status counts as pending, so its amount enters the pending sum and its
    // card appears under the "Pending" tab.
    t.status = textField(json, "status", QStringLiteral("pending"));
    return t;
}

bool TransactionModel::isPaid() const
{
    return status.toLower() == QLatin1String("success");
}

bool TransactionModel::isPending() const
{
    return status.toLower() == QLatin1String("pending");
}

bool TransactionModel::isFailed() const
{
    return status.toLower() == QLatin1String("failed");
}

QString money(double amount)
{
    // The pattern is parsed on the first call only, and later calls reuse the same format.
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,##0");
    return formatMoney(amount, format);
}

QString plainSum(double amount)
{
    // The shortest precision writes just the digits needed to read the same double back, and 'f'
    // keeps large sums out of exponent notation. 999.5 gives "999.5" and is kept; 1000 gives
    // "1000", has no point and becomes "1000.0".
    QString text = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString cardDate(const std::optional<QDateTime>& when)
{
    if (!when)
        return QStringLiteral("-");
    // The locale is fixed to US English so that month names and the AM/PM mark do not follow the
    // machine's language. The time is written in the zone the value carries, with no conversion
    // here.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(*when, QStringLiteral("MMM d, yyyy – hh:mm AP"));
}

// Success is tested before failure, and whatever is neither is drawn as "Pending", so the caller
// needs no third flag.
StatusBadge::StatusBadge(bool isSuccess, bool isFailed, QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("StatusBadge"));
    QColor text;
    QColor fill;
    if (isSuccess) {
        setText(QStringLiteral("Paid"));
        text = theme::argb(0xFF388E3C);
        fill = theme::material::green;
    } else if (isFailed) {
        setText(QStringLiteral("Failed"));
        text = theme::argb(0xFFD32F2F);
        fill = theme::material::red;
    } else {
        setText(QStringLiteral("Pending"));
        text = theme::argb(0xFFF57C00);
        fill = theme::argb(0xFFFF9800);
    }
    // The alpha is set after the branches so that all three fills become a 15 % tint behind the
    // stronger text colour.
    fill.setAlphaF(0.15);
    setContentsMargins(10, 3, 10, 3);
    theme::setTint(this, fill, 10);
    theme::setTextLook(this, theme::TextLook {text, 11, 600});
}

// Lays out an icon, a stretching column of text lines and a right column with amount and badge.
// The labels are created in reading order with the tile as parent, and texts() depends on that
// order.
TransactionTile::TransactionTile(const TransactionModel& t, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TransactionTile"));
    theme::setTint(this, Qt::white, 12);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* mark = new QLabel(this);
    mark->setPixmap(iconPixmap(QStringLiteral("receipt"), kGrey600, 22));
    mark->setFixedSize(40, 40);
    mark->setAlignment(Qt::AlignCenter);
    theme::setTint(mark, theme::cool::grey100, 8);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    // Plain text is forced because QLabel otherwise guesses the format, and a name from the server
    // that looks like markup would be rendered instead of shown as typed.
    auto line = [&](const QString& text, const theme::TextLook& look) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("TileLine"));
        theme::setTextLook(l, look);
        texts->addWidget(l);
    };
    const theme::TextLook grey {kGrey600, 12};
    line(t.studentName, theme::TextLook {kNearBlack, 14, 600});
    line(cardDate(t.createdAt), grey);
    line(QStringLiteral("Fee: ") + t.feeType, grey);
    line(QStringLiteral("Year: ") + t.transactionYear + QStringLiteral(", Term: ") + t.transactionTerm, grey);
    row->addLayout(texts, 1);
    auto* right = new QVBoxLayout();
    right->setSpacing(6);
    auto* amount = new QLabel(money(t.amount), this);
    amount->setObjectName(QStringLiteral("TileAmount"));
    theme::setTextLook(amount, theme::TextLook {kNearBlack, 14, 700});
    right->addWidget(amount, 0, Qt::AlignRight);
    right->addWidget(new StatusBadge(t.isPaid(), t.isFailed(), this), 0, Qt::AlignRight);
    right->addStretch(1);
    row->addLayout(right);
    // This must come after the last label is created, since texts() collects the labels that exist
    // at the time of the call.
    setAccessibleName(this->texts().join(QStringLiteral(", ")));
}

QStringList TransactionTile::texts() const
{
    QStringList out;
    // Children are found in the order they were created. The icon label holds a pixmap and no
    // text, so the empty test leaves it out, as it does a line with an empty student name.
    for (QLabel* l : findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// Sends the request and reads the reply in two stages: sending failures pass through to the
// caller, while failures in reading the reply are logged and replaced by one general error.
QCoro::Task<QList<TransactionModel>> fetchParentTransactions(qint64 parentId, qint64 schoolId)
{
    HttpRequest request = HttpRequest::get(Http::api(QStringLiteral("/api/getMobileSessionParentTransactions")));
    request.query.add(QStringLiteral("parent_id"), parentId).add(QStringLiteral("school_id"), schoolId);
    QCoro::Task<HttpHeaders> heading = Session::headers();
    request.headers = co_await std::move(heading);
    request.totalTimeoutMs = config().parentTransactionsTimeoutMs;
    // Connection failures and the time-out leave as HttpError; everything else is one text.
    QCoro::Task<HttpResponse> sending = Http::send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    try {
        // The body is parsed before the status is tested, so that an error reply can supply its
        // own "error" text for the log. An error reply that is not JSON is therefore logged as
        // unreadable, not by its status number.
        const std::optional<Json> body = response.json();
        if (!body)
            throw BadReply(QStringLiteral("the reply is not JSON"));
        if (response.status != 200)
            throw BadReply(json::string(*body, "error", QStringLiteral("Server error %1").arg(response.status)));
        QList<TransactionModel> out;
        const Json* list = json::find(*body, "transactions");
        // A missing or null "transactions" counts as an empty list and leads the page to its empty
        // view; any other kind of value that is not an array is an error.
        if (list && !list->is_null()) {
            if (!list->is_array())
                throw BadReply(QStringLiteral("\"transactions\" is not a list"));
            for (const Json& item : *list) {
                // The record is read before its amount is tested, so a malformed record fails the
                // read even when its amount would have left it out.
                TransactionModel t = TransactionModel::fromJson(item);
                if (t.amount > 0)
                    out << t;
            }
        }
        co_return out;
    } catch (const std::exception& e) {
        // The detailed cause goes to the log alone. The caller gets a fixed text, which
        // fetchTransactions() matches to its general message.
        log::exception(QStringLiteral("All transactions"), QString::fromUtf8(e.what()));
        throw std::runtime_error("Something went wrong");
    }
}

bool hasInternet()
{
    // A negative override means the platform is asked; 0 forces "no connection" and a value above
    // 0 forces "connected".
    if (config().connectivityOverride >= 0)
        return config().connectivityOverride > 0;
    // QNetworkInformation has no instance until a backend is loaded, so the first call loads one
    // and later calls reuse it. Where no backend offers reachability the answer is true, so that a
    // missing probe does not block the request.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    QNetworkInformation* info = QNetworkInformation::instance();
    // Only a definite "Disconnected" counts as offline. Unknown, local or site reachability still
    // lets the request try.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace alltransactions

using namespace alltransactions;

namespace {

constexpr QColor kBlueGreyPager = theme::argb(0xFF607D8B);
constexpr QColor kBlueGrey900 = theme::argb(0xFF263238);
const QColor kSoftWhite(255, 255, 255, 179); // white at 70 %

// The tabs (the chosen one in blue grey 900 over its indicator, the others grey 600) and the
// pager's bordered boxes (filled blue grey when active).
const theme::PageLooks kTransactionsLooks([] {
    // The selectors depend on the object names set in the constructor and in drawLoaded(), so a
    // renamed widget loses its look. The four colours fill %1 to %4 in order: plain tab, chosen
    // tab, pager box, disabled pager box.
    return QStringLiteral(
        "QTabBar#TransactionTabs::tab { background: transparent; color: %1; padding: 8px 16px; "
        "border-bottom: 2px solid transparent; font-weight: 600; }\n"
        "QTabBar#TransactionTabs::tab:selected { color: %2; border-bottom-color: %2; }\n"
        "QPushButton#TransactionsPagerButton { background: transparent; color: %3; border: 1px solid %3; "
        "border-radius: 6px; padding: 4px 10px; font-weight: 700; }\n"
        "QPushButton#TransactionsPagerButton[active=\"true\"] { background: %3; color: white; }\n"
        "QPushButton#TransactionsPagerButton:disabled { color: %4; border-color: %4; }\n")
        .arg(theme::cssRgba(theme::argb(0xFF757575)), theme::cssRgba(kBlueGrey900), theme::cssRgba(kBlueGreyPager),
            theme::cssRgba(theme::material::grey));
});

// The label is made without a parent; the layout it is added to gives it one, and with that its
// owner.
QLabel* softText(const QString& text, int size = 13, int weight = 400)
{
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    theme::setTextLook(l, theme::TextLook {kSoftWhite, size, weight});
    return l;
}

// Sums in whole kobo: no binary drift however many amounts are added.
double sumOf(const QList<TransactionModel>& list, bool (TransactionModel::*in)() const)
{
    // Each amount is rounded to kobo before it is added. 0.1 and 0.2 become 10 and 20, add to 30
    // and return 0.3; added as doubles they give 0.30000000000000004, which plainSum() would print
    // in full. The member pointer chooses which status is counted.
    qint64 kobo = 0;
    for (const TransactionModel& t : list)
        if ((t.*in)())
            kobo += qint64(std::llround(t.amount * 100));
    return double(kobo) / 100;
}

} // namespace

// Creates all five views once and keeps them in the stack, so later redraws only switch the view
// and refill the list parts. Every widget must exist before draw() is called at the end, because
// drawLoaded() writes to the labels, cards and pager whatever view is showing.
FullTransactionsPage::FullTransactionsPage(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("All Transactions"));
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    m_stack = new QStackedWidget(body);
    column->addWidget(m_stack);

    m_spinnerView = new QWidget();
    auto* spin = new QVBoxLayout(m_spinnerView);
    spin->addWidget(new Spinner(36, Qt::white), 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerView);

    m_errorView = new QWidget();
    auto* error = new QVBoxLayout(m_errorView);
    error->setSpacing(10);
    error->addStretch(1);
    auto* wifi = new QLabel();
    wifi->setPixmap(iconPixmap(QStringLiteral("wifi_off"), theme::material::grey, 50));
    error->addWidget(wifi, 0, Qt::AlignHCenter);
    m_message = new QLabel();
    m_message->setObjectName(QStringLiteral("TransactionsError"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_message, theme::TextLook {theme::material::red, 14, 500});
    error->addWidget(m_message, 0, Qt::AlignHCenter);
    m_retry = new QPushButton(QStringLiteral("Retry"));
    m_retry->setAccessibleName(m_retry->text());
    m_retry->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_retry, &QPushButton::clicked, this, [this] { fetchTransactions(); });
    error->addWidget(m_retry, 0, Qt::AlignHCenter);
    error->addStretch(1);
    m_stack->addWidget(m_errorView);

    m_emptyView = new QWidget();
    auto* empty = new QVBoxLayout(m_emptyView);
    QLabel* none = softText(QStringLiteral("No transactions found"), 14);
    theme::setTextLook(none, theme::TextLook {Qt::white, 14});
    empty->addWidget(none, 0, Qt::AlignCenter);
    m_stack->addWidget(m_emptyView);

    m_unlinkedView = new QWidget();
    auto* unlinked = new QVBoxLayout(m_unlinkedView);
    QLabel* noParent = softText(QStringLiteral("No parent account is linked to this session."), 14);
    theme::setTextLook(noParent, theme::TextLook {Qt::white, 14});
    unlinked->addWidget(noParent, 0, Qt::AlignCenter);
    m_stack->addWidget(m_unlinkedView);

    m_listView = new QWidget();
    auto* list = new QVBoxLayout(m_listView);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    m_tabs = new QTabBar();
    m_tabs->setObjectName(QStringLiteral("TransactionTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // The order of the tabs is fixed by shownList(), which tests their indexes: 0 for all, 1 for
    // paid, 2 for pending.
    for (const QString& tab : {QStringLiteral("All"), QStringLiteral("Paid"), QStringLiteral("Pending")})
        m_tabs->addTab(tab);
    m_tabs->setAccessibleName(QStringLiteral("Transaction status"));
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged, and drawLoaded() would then use labels that are still null. A new tab starts
    // at page 0, since the page reached before may not exist in the newly filtered list.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { setPage(0); });
    list->addWidget(m_tabs);
    auto* sums = new QHBoxLayout();
    m_paid = softText(QString(), 13, 600);
    m_pending = softText(QString(), 13, 600);
    sums->addWidget(m_paid);
    sums->addStretch(1);
    sums->addWidget(m_pending);
    list->addLayout(sums);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    theme::setLook(scroll, "transparent");
    auto* inner = new QWidget();
    theme::setLook(inner, "transparent");
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(8);
    m_showing = softText(QString());
    innerColumn->addWidget(m_showing);
    m_cards = new QVBoxLayout();
    m_cards->setSpacing(14);
    innerColumn->addLayout(m_cards);
    innerColumn->addSpacing(12);
    // The pager has its own scroll area, so a long row of entries scrolls sideways and does not
    // widen the page.
    auto* pagerScroll = new QScrollArea();
    pagerScroll->setWidgetResizable(true);
    pagerScroll->setFrameShape(QFrame::NoFrame);
    pagerScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::setLook(pagerScroll, "transparent");
    auto* pager = new QWidget();
    theme::setLook(pager, "transparent");
    auto* pagerRow = new QHBoxLayout(pager);
    pagerRow->setContentsMargins(0, 0, 0, 0);
    pagerRow->setSpacing(6);
    pagerRow->addStretch(1);
    m_previous = new QPushButton(QStringLiteral("Previous"));
    m_next = new QPushButton(QStringLiteral("Next"));
    m_entries = new QHBoxLayout();
    m_entries->setSpacing(6);
    pagerRow->addWidget(m_previous);
    pagerRow->addLayout(m_entries);
    pagerRow->addWidget(m_next);
    pagerRow->addStretch(1);
    for (QPushButton* b : {m_previous, m_next}) {
        b->setObjectName(QStringLiteral("TransactionsPagerButton"));
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
    }
    connect(m_previous, &QPushButton::clicked, this, [this] { previousPage(); });
    // The page count is worked out at the click, because the tab and the list change after this
    // connection is made. The division rounds up: 7 cards at 3 a page give (7 + 2) / 3 = 3 pages.
    connect(m_next, &QPushButton::clicked, this, [this] {
        const int total = int((shownList().size() + pageSize - 1) / pageSize);
        nextPage(total);
    });
    pagerScroll->setWidget(pager);
    // The height comes from the "Previous" and "Next" buttons, as no page entries exist yet. The 8
    // extra pixels are added to their size hint.
    pagerScroll->setFixedHeight(pager->sizeHint().height() + 8);
    innerColumn->addWidget(pagerScroll);
    innerColumn->addStretch(1);
    scroll->setWidget(inner);
    list->addWidget(scroll, 1);
    m_stack->addWidget(m_listView);

    m_frame = new ParentPageScaffold(body, QStringLiteral("All Transactions"), this);
    fillWithFrame(this, m_frame);
    // The loading flag starts as true, so this first draw shows the spinner.
    draw();
    // Comes last because the coroutine runs at once up to its first suspension, and its early
    // exits redraw the page while still inside this constructor.
    fetchTransactions();
}

int FullTransactionsPage::currentTab() const
{
    return m_tabs->currentIndex();
}

QList<TransactionModel> FullTransactionsPage::shownList() const
{
    QList<TransactionModel> out;
    // Failed payments, and those with any other status, match neither the paid nor the pending
    // test and so appear only under tab 0.
    for (const TransactionModel& t : m_transactions)
        if (currentTab() == 0 || (currentTab() == 1 && t.isPaid()) || (currentTab() == 2 && t.isPending()))
            out << t;
    return out;
}

QString FullTransactionsPage::bodyState() const
{
    // The order sets the priority. Loading comes first because the list of an earlier read is
    // still held during a retry, and unlinked and error come before empty because those states can
    // also have an empty list.
    if (m_loading)
        return QStringLiteral("loading");
    if (m_unlinked)
        return QStringLiteral("unlinked");
    if (!m_error.isEmpty())
        return QStringLiteral("error");
    if (m_transactions.isEmpty())
        return QStringLiteral("empty");
    return QStringLiteral("list");
}

void FullTransactionsPage::draw()
{
    const QString state = bodyState();
    if (state == QLatin1String("loading"))
        m_stack->setCurrentWidget(m_spinnerView);
    else if (state == QLatin1String("unlinked"))
        m_stack->setCurrentWidget(m_unlinkedView);
    else if (state == QLatin1String("error"))
        m_stack->setCurrentWidget(m_errorView);
    else if (state == QLatin1String("empty"))
        m_stack->setCurrentWidget(m_emptyView);
    else
        m_stack->setCurrentWidget(m_listView);
    // The message and the list parts are refreshed even while their views are hidden, so they
    // match the state when the stack turns to them.
    m_message->setText(m_error);
    drawLoaded();
}

// Rebuilds everything that depends on the tab and page. The two sums run over all transactions,
// not the filtered list, so they stay the same when the tab changes.
void FullTransactionsPage::drawLoaded()
{
    m_paid->setText(QStringLiteral("Paid: ₦") + plainSum(sumOf(m_transactions, &TransactionModel::isPaid)));
    m_pending->setText(QStringLiteral("Pending: ₦") + plainSum(sumOf(m_transactions, &TransactionModel::isPending)));
    const QList<TransactionModel> list = shownList();
    // Rounds up, so a partly filled last page counts; an empty list gives 0 pages.
    const int total = int((list.size() + pageSize - 1) / pageSize);
    const int from = m_page * pageSize;
    // The last page may be short: with 7 cards on page index 2, from is 6 and count is min(3, 1) =
    // 1, shown as "Showing 7-7 of 7". The lower bound of 0 keeps the card loop from running when
    // the page starts past the end of the list.
    const int count = int(std::max<qsizetype>(0, std::min<qsizetype>(pageSize, list.size() - from)));
    m_showing->setText(QStringLiteral("Showing %1-%2 of %3").arg(from + 1).arg(from + count).arg(list.size()));

    // takeAt() hands over the layout item, and deleting the item does not delete its widget, so
    // both are deleted here. Without the first delete the old cards would stay on the page as
    // children.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < count; ++i)
        m_cards->addWidget(new TransactionTile(list.at(from + i)));

    while (QLayoutItem* item = m_entries->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // m_page counts from 0, while the pager entries and their labels count from 1, hence the + 1
    // here and the n - 1 for the click.
    for (int n : shortListPagerEntries(m_page + 1, total)) {
        if (n == kPageEllipsis) {
            auto* gap = new QLabel(QStringLiteral("..."));
            gap->setObjectName(QStringLiteral("TransactionsPagerGap"));
            gap->setContentsMargins(6, 0, 6, 0);
            theme::setTextLook(gap, theme::TextLook {kBlueGreyPager, 13, 700});
            m_entries->addWidget(gap);
            continue;
        }
        auto* b = new QPushButton(QString::number(n));
        b->setObjectName(QStringLiteral("TransactionsPagerButton"));
        // The style sheet fills the box whose "active" property is true. Setting it on a new
        // button before it is shown means the look need not be refreshed afterwards.
        b->setProperty("active", n == m_page + 1);
        // The current page is named so, as the register pagers name theirs.
        b->setAccessibleName(n == m_page + 1 ? QStringLiteral("Page %1, current page").arg(n)
                                             : QStringLiteral("Page %1").arg(n));
        b->setCursor(Qt::PointingHandCursor);
        const int page = n - 1;
        connect(b, &QPushButton::clicked, this, [this, page] { setPage(page); });
        m_entries->addWidget(b);
    }
    // With no cards total is 0 and 0 < -1 is false, so both buttons are disabled. With 3 pages
    // "Next" is enabled on indexes 0 and 1 and disabled on 2.
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < total - 1);
}

// Takes an index from 0 and does not check it: the callers pass 0, an index from a pager entry, or
// a step already checked against the bounds. Only the list parts are redrawn, as the choice of
// view does not depend on the page.
void FullTransactionsPage::setPage(int page)
{
    m_page = page;
    drawLoaded();
}

void FullTransactionsPage::nextPage(int totalPages)
{
    if (m_page < totalPages - 1)
        setPage(m_page + 1);
}

void FullTransactionsPage::previousPage()
{
    if (m_page > 0)
        setPage(m_page - 1);
}

QList<TransactionTile*> FullTransactionsPage::tiles() const
{
    // Walks the card layout, so the tiles come in the order shown. The pointers last until the
    // next drawLoaded(), which deletes the cards.
    QList<TransactionTile*> out;
    for (int i = 0; i < m_cards->count(); ++i)
        if (auto* t = qobject_cast<TransactionTile*>(m_cards->itemAt(i)->widget()))
            out << t;
    return out;
}

QStringList FullTransactionsPage::pagerEntries() const
{
    // Gaps are labels and pages are buttons, so each kind is tried in turn to keep the order
    // shown.
    QStringList out;
    for (int i = 0; i < m_entries->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(m_entries->itemAt(i)->widget()))
            out << l->text();
        else if (auto* b = qobject_cast<QPushButton*>(m_entries->itemAt(i)->widget()))
            out << b->text();
    return out;
}

QPushButton* FullTransactionsPage::pageEntry(int n) const
{
    // Matches on the button text, so a page hidden behind a gap is not found. A button returned
    // here is deleted by the next drawLoaded().
    for (int i = 0; i < m_entries->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(m_entries->itemAt(i)->widget()))
            if (b->text() == QString::number(n))
                return b;
    return nullptr;
}

// Runs one read from spinner to result. The guarded pointer becomes null if the page is destroyed
// while the reply is awaited, so it is tested after the wait before any member is touched.
QCoro::Task<void> FullTransactionsPage::fetchTransactions()
{
    QPointer<FullTransactionsPage> self(this);
    // The old error and unlinked state are cleared before the first draw, so a retry shows the
    // spinner at once.
    m_loading = true;
    m_error.clear();
    m_unlinked = false;
    draw();
    // Ends before a request is built when the platform reports no connection; the "Retry" button
    // on the error view starts the whole method again.
    if (!hasInternet()) {
        m_loading = false;
        m_error = QStringLiteral("No internet connection.");
        draw();
        co_return;
    }
    // A missing preference becomes 0 and takes the same path as a stored id that is not positive.
    const qint64 parentId = Preferences::integer(QStringLiteral("parentId")).value_or(0);
    if (parentId <= 0) {
        // No sign-in of this application stores a parent: nothing is sent.
        m_loading = false;
        m_unlinked = true;
        m_transactions.clear();
        draw();
        co_return;
    }
    QString message;
    try {
        QCoro::Task<QList<TransactionModel>> reading = fetchParentTransactions(parentId, Session::schoolId());
        QList<TransactionModel> list = co_await std::move(reading);
        // The wait may outlast the page. Returning here drops the reply without writing to members
        // that may be gone.
        if (!Navigator::isMounted(self))
            co_return;
        m_transactions = std::move(list);
        m_loading = false;
        draw();
        co_return;
    } catch (const HttpError& e) {
        // The time-out has its own text; every other kind of HttpError is shown as a missing
        // connection.
        message = e.kind() == HttpError::Timeout ? QStringLiteral("Request timeout. Please try again.")
                                                 : QStringLiteral("No internet connection.");
    } catch (const std::exception& e) {
        // Other failures are sorted by words in their text. The fixed "Something went wrong" of
        // fetchParentTransactions() contains neither word and gets the general message.
        const QString text = QString::fromUtf8(e.what());
        message = text.contains(QLatin1String("internet")) ? QStringLiteral("No internet connection.")
            : text.contains(QLatin1String("timeout"))      ? QStringLiteral("Request timeout. Please try again.")
                                                           : QStringLiteral("Something went wrong.");
    }
    // The handlers above only choose a message, so this one test covers every failure that arrives
    // after the page has gone.
    if (!Navigator::isMounted(self))
        co_return;
    m_loading = false;
    m_error = message;
    // Rows of an earlier read are dropped, so the sums, cards and pager behind the error view are
    // redrawn from an empty list.
    m_transactions.clear();
    draw();
}

} // namespace brackenloft
