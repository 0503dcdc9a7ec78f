/*
 * Loads the school's transactions, keeps the leading ones with a positive amount and shows them as
 * tiles, or shows a retry button on failure. fetchAttempt makes one request and reduces its end to
 * an Outcome; fetchAdminTransactions runs the attempts, waits between them and turns the final
 * outcome into section state. leadingPositive and TransactionModel::fromJson read the body and
 * raise on malformed data, which fetchAttempt catches. A generation counter shared by the loads
 * makes an older one give up when a newer one starts, and redraw draws whatever state the current
 * load has set.
 */
#include "modules/admin/dashboardWidgets/RecentTransactions.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/format/DateText.h"
#include "core/format/Money.h"
#include "core/net/Api.h"
#include "core/net/Http.h"
#include "core/records/RecordFields.h"
#include "ui/Icons.h"
#include "ui/PageFactory.h"
#include "ui/Theme.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/widgets/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

namespace brackenloft {

namespace {
constexpr QColor kIndigo = theme::argb(0xFF4F46E5);
} // namespace

namespace recenttransactions {

namespace {

// The first of keys whose value is present and not null; nullptr when none is.
const Json* firstPresent(const Json& json, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const Json* v = json::find(json, key);
        if (v && !v->is_null())
            return v;
    }
    return nullptr;
}

} // namespace

TransactionModel TransactionModel::fromJson(const Json& json)
{
    if (!json.is_object())
        throw BadReply(QStringLiteral("a transaction is not an object"));
    // The defaults stand for fields that are absent or null: "Unknown Student", 0 and "pending". A
    // name that is present but empty replaces its default.
    TransactionModel t;
    if (const Json* date = firstPresent(json, {"payment_date", "date", "createdAt"})) {
        if (!date->is_string())
            throw BadReply(QStringLiteral("a transaction's date is not text"));
        t.date = datetext::read(*date);
    }
    if (const Json* name = firstPresent(json, {"student_name", "studentName"})) {
        if (!name->is_string())
            throw BadReply(QStringLiteral("a transaction's student name is not text"));
        t.studentName = json::toQString(name->get<std::string>());
    }
    if (const Json* amount = firstPresent(json, {"amount_paid", "amount"}))
        t.amount = toNum(*amount);
    // Unlike the date and the name, the status is not required to be text. Lower-casing lets
    // "PAID" match the words in isPaid and isFailed.
    if (const Json* status = firstPresent(json, {"payment_status", "status"}))
        t.status = json::textForm(*status).toLower();
    return t;
}

bool TransactionModel::isPaid() const
{
    // The comparison is exact, so a status with a stray space, such as "paid ", is neither paid
    // nor failed and gets the "PENDING" badge.
    return status == QLatin1String("success") || status == QLatin1String("paid") || status == QLatin1String("approved");
}

bool TransactionModel::isFailed() const
{
    return status == QLatin1String("failed") || status == QLatin1String("cancelled");
}

QString dateText(const std::optional<QDateTime>& date)
{
    if (!date)
        return QStringLiteral("-");
    // The fixed locale keeps month names in English whatever the system language is.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(*date, QStringLiteral("MMM d, yyyy"));
}

QList<TransactionModel> leadingPositive(const Json& body, int count)
{
    const Json* list = nullptr;
    if (body.is_array()) {
        list = &body;
    } else if ((list = json::find(body, "transactions"))) {
        // A "transactions" that is null raises as well, while a missing key gives an empty list.
        if (!list->is_array())
            throw BadReply(QStringLiteral("\"transactions\" is not a list"));
    }
    QList<TransactionModel> out;
    if (!list)
        return out;
    for (const Json& item : *list) {
        // The count is tested before the element is parsed, so a malformed record after the last
        // one taken does no harm, while one before it fails the whole list. With count 3, the
        // amounts 0, 500, -20, 300, 100, 50 give 500, 300 and 100, and 50 is not read.
        if (out.size() >= count)
            break;
        TransactionModel t = TransactionModel::fromJson(item);
        if (t.amount > 0)
            out << t;
    }
    return out;
}

QCoro::Task<AttemptResult> fetchAttempt()
{
    const QString where = QStringLiteral("/api/getAdminTransactions");
    AttemptResult result;
    try {
        HttpRequest request = HttpRequest::get(Http::api(where));
        request.query.add(QStringLiteral("school_id"), Session::schoolId());
        auto heading = api::headers(HeaderStyle::JsonFirst);
        // The headers are awaited inside the try block, so a failure to obtain them also ends as
        // an Outcome.
        request.headers = co_await std::move(heading);
        // The limit belongs to this request, so every attempt starts with its full time.
        request.totalTimeoutMs = config().recentTransactionsTimeoutMs;
        auto sending = Http::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        // Neither the HTTP status nor a "status" field decides: the body alone does.
        const std::optional<Json> body = response.json();
        if (!body) {
            // The status and body are logged here because the handler below sees just the
            // exception. The outcome is then Failed, which is not retried.
            log::errorResponse(where, response.status, response.body);
            throw BadReply(QStringLiteral("the reply is not JSON"));
        }
        result.transactions = leadingPositive(*body, RecentTransactions::shownCount);
        // This is set after the list has been read in full; until then the outcome keeps its
        // default, Failed.
        result.outcome = Outcome::Loaded;
    } catch (const HttpError& e) {
        log::exception(where, e.message());
        result.transactions.clear();
        // The time-out must be told apart here, since it is the one outcome that leads to another
        // attempt.
        result.outcome = e.kind() == HttpError::Timeout ? Outcome::TimedOut : Outcome::Failed;
    } catch (const std::exception& e) {
        log::exception(where, QString::fromUtf8(e.what()));
        result.transactions.clear();
        result.outcome = Outcome::Failed;
    }
    co_return result;
}

namespace {

constexpr QColor kNameColor = theme::cool::grey900;

struct BadgeLook {
    const char* text;
    QRgb fill;
    QRgb ink;
};
constexpr BadgeLook kPaid{"PAID", 0xFFECFDF5, 0xFF059669};
constexpr BadgeLook kFailed{"FAILED", 0xFFFEF2F2, 0xFFDC2626};
constexpr BadgeLook kPending{"PENDING", 0xFFFFFBEB, 0xFFD97706};

} // namespace

StatusBadge::StatusBadge(bool paid, bool failed, QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("FeedStatusBadge"));
    const BadgeLook& look = paid ? kPaid : failed ? kFailed : kPending;
    m_fill = QColor::fromRgba(look.fill);
    m_text = QColor::fromRgba(look.ink);
    setTextFormat(Qt::PlainText);
    setText(QLatin1String(look.text));
    setContentsMargins(8, 2, 8, 2);
    theme::setTint(this, m_fill, 8);
    theme::setTextLook(this, theme::TextLook{m_text, 10, 700});
}

TransactionTile::TransactionTile(const TransactionModel& t, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FeedTransactionTile"));
    theme::setLook(this, "card");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    auto* mark = new QLabel(this);
    mark->setPixmap(iconPixmap(QStringLiteral("receipt"), kIndigo, 20));
    mark->setFixedSize(40, 40);
    mark->setAlignment(Qt::AlignCenter);
    theme::setTint(mark, theme::withAlpha(kIndigo, 0.08), 8);
    row->addWidget(mark);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* name = new ElidedLabel(t.studentName, this);
    theme::setTextLook(name, theme::TextLook{kNameColor, 14, 700});
    left->addWidget(name);
    const QString date = dateText(t.date);
    left->addWidget(dashboard::plainLabel(date, theme::text::muted, this));
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    // Inside the class the plain name finds the static member, with its two-decimal pattern,
    // rather than the namespace function of the same name. That is also why the member's own call
    // has to be qualified.
    const QString money = formatMoney(t.amount);
    right->addWidget(dashboard::plainLabel(money, theme::TextLook{kNameColor, 14, 700}, this), 0, Qt::AlignRight);
    m_badge = new StatusBadge(t.isPaid(), t.isFailed(), this);
    right->addWidget(m_badge, 0, Qt::AlignRight);
    row->addLayout(right);

    // The strings are the ones given to the labels, so texts() and the accessible name agree with
    // the row. The name is kept whole here even if its label shortens it.
    m_texts = {t.studentName, date, money, m_badge->text()};
    setAccessibleName(m_texts.join(QStringLiteral(", ")));
}

QString TransactionTile::formatMoney(double amount)
{
    static const MoneyFormat kNaira = MoneyFormat::fromPattern(u"₦#,##0.00");
    return brackenloft::formatMoney(amount, kNaira);
}

QStringList TransactionTile::texts() const
{
    return m_texts;
}

} // namespace recenttransactions

using namespace recenttransactions;

namespace {

constexpr QColor kErrorRed = theme::argb(0xFFDC2626);
constexpr int kTileGap = 10;

// The selectors match the object names given to the two buttons in the constructor; changing one
// without the other loses the colour.
const theme::PageLooks kLooks([] {
    return QStringLiteral("QPushButton#FeedViewAll { color: %1; }\n"
                          "QPushButton#FeedRetry { color: %2; }\n")
        .arg(theme::cssRgba(kIndigo), theme::cssRgba(kErrorRed));
});

} // namespace

RecentTransactions::RecentTransactions(QWidget* parent)
    : FeedCard(QStringLiteral("Recent Transactions"), QStringLiteral("No transaction data available"), kIndigo, kTileGap,
               parent)
{
    setObjectName(QStringLiteral("RecentTransactions"));
    emptyLabel()->setAlignment(Qt::AlignCenter);

    m_viewAll = new QPushButton(QStringLiteral("View All"), this);
    m_viewAll->setObjectName(QStringLiteral("FeedViewAll"));
    m_viewAll->setProperty("variant", QStringLiteral("text"));
    m_viewAll->setCursor(Qt::PointingHandCursor);
    connect(m_viewAll, &QPushButton::clicked, this, &RecentTransactions::openAllTransactions);
    head()->addWidget(m_viewAll);

    m_retryView = new QWidget(this);
    auto* retryRow = new QHBoxLayout(m_retryView);
    retryRow->setContentsMargins(0, 0, 0, 0);
    m_retry = new QPushButton(m_retryView);
    m_retry->setObjectName(QStringLiteral("FeedRetry"));
    m_retry->setProperty("variant", QStringLiteral("text"));
    m_retry->setIcon(icon(QStringLiteral("refresh"), kErrorRed, 18));
    m_retry->setCursor(Qt::PointingHandCursor);
    // A retry by hand starts again from attempt 0 and so has the full number of attempts.
    connect(m_retry, &QPushButton::clicked, this, [this] { fetchAdminTransactions(0); });
    retryRow->addWidget(m_retry, 0, Qt::AlignCenter);
    setMessageView(m_retryView);

    // redraw writes to the retry button and may show the message view, so both have to be set up
    // before this call.
    redraw();
}

QList<TransactionTile*> RecentTransactions::tiles() const
{
    QList<TransactionTile*> out;
    for (QWidget* row : rows())
        if (auto* tile = qobject_cast<TransactionTile*>(row))
            out << tile;
    return out;
}

void RecentTransactions::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // The flag is set before the load begins, so later show events do not start another one.
    if (!m_started) {
        m_started = true;
        fetchAdminTransactions(0);
    }
}

QCoro::Task<void> RecentTransactions::fetchAdminTransactions(int retryCount)
{
    QPointer<QWidget> self(this);
    // A fresh load (the error line's retry) supersedes one still waiting.
    const int generation = ++m_generation;
    // Attempts are numbered from retryCount: a load from 0 can run attempts 0, 1 and 2, while one
    // from 2 has a single try.
    for (int attempt = retryCount;; ++attempt) {
        // This also covers the return from the pause before a retry, during which the section may
        // have gone or a newer load begun. The widget test comes first because the generation is a
        // member.
        if (!dashboard::stillShown(self) || generation != m_generation)
            co_return;
        m_loading = true;
        m_error.clear();
        redraw();
        auto sending = fetchAttempt();
        AttemptResult result = co_await std::move(sending);
        // A superseded load leaves without touching the state or emitting loaded(), since both now
        // belong to the newer load.
        if (!dashboard::stillShown(self) || generation != m_generation)
            co_return;
        switch (result.outcome) {
        case Outcome::Loaded:
            m_transactions = result.transactions;
            m_loading = false;
            redraw();
            Q_EMIT loaded();
            co_return;
        case Outcome::TimedOut:
            // After attempt 0 or 1 the sum is 1 or 2, below 3, and the loop waits and goes on.
            // After attempt 2 it is 3 and the error line appears.
            if (attempt + 1 < attemptsPerLoad) {
                auto pause = QCoro::sleepFor(std::chrono::milliseconds(config().recentTransactionsRetryWaitMs));
                co_await std::move(pause);
                // This continues the surrounding loop, not the switch. m_loading has stayed true,
                // so the loading body remains visible during the pause.
                continue;
            }
            setError(QStringLiteral("Connection timed out."));
            co_return;
        case Outcome::Failed:
            setError(QStringLiteral("Failed to sync transactions."));
            co_return;
        }
    }
}

void RecentTransactions::setError(const QString& message)
{
    m_error = message;
    m_loading = false;
    // The list is emptied so that transactions() does not return rows of an earlier load next to
    // an error.
    m_transactions.clear();
    redraw();
    Q_EMIT loaded();
}

void RecentTransactions::openAllTransactions()
{
    PageFactory::push(this, PageFactory::allTransactions);
}

void RecentTransactions::redraw()
{
    // The text is rebuilt on every redraw, even with no error; that does not show, because the
    // button is visible just in the message body.
    const QString retryText = m_error + QStringLiteral(" Tap to retry");
    m_retry->setText(retryText);
    m_retry->setAccessibleName(retryText);
    if (m_loading) {
        showBody(Body::Loading);
    } else if (!m_error.isEmpty()) {
        // The error is tested before the empty list, because setError empties the list and the
        // failure would otherwise read as "No transaction data available".
        showBody(Body::Message);
    } else if (m_transactions.isEmpty()) {
        showBody(Body::Empty);
    } else {
        QList<QWidget*> rows;
        for (const TransactionModel& t : m_transactions)
            rows << new TransactionTile(t, rowParent());
        showBody(Body::List, rows);
    }
}

} // namespace brackenloft
