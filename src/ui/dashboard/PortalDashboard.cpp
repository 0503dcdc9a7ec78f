/*
 * Carries a portal page from its setup to a loaded dashboard: the constructor makes the figure
 * cards and the activity list, buildBody lays them out, and install puts the frame in place and
 * starts the first load. A load reads the stored session values, awaits the token and then the
 * replies, and ends in finishLoad or finishWithError. Both leave their result in members and call
 * redraw, which copies those members into the widgets and the frame. Shortcuts have to be added
 * before buildBody, and buildBody has to run before install.
 */
#include "ui/dashboard/PortalDashboard.h"

#include "core/net/ApiBatch.h"
#include "core/Log.h"
#include "core/format/Money.h"
#include "core/Session.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/Navigator.h"
#include "ui/update/SystemUpdateService.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

namespace {
const QString kExpired = QStringLiteral("Authentication session expired. Please log in again.");
const QString kNetwork = QStringLiteral("Network communication error. Please retry.");
} // namespace

QString PortalDashboard::sessionExpiredMessage() { return kExpired; }
QString PortalDashboard::networkErrorMessage() { return kNetwork; }

QString PortalDashboard::formatMoney(double amount)
{
    // The pattern is parsed once, on the first call, and the format is reused for later amounts.
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,##0.00", MinusPlacement::BeforeSign);
    return brackenloft::formatMoney(amount, format);
}

WelcomeCard::Options PortalDashboard::greeting(const QString& overline, const QString& name, const QString& subtitle,
                                               const QString& badge, QList<WelcomeCard::Action> actions)
{
    WelcomeCard::Options o;
    o.overline = overline;
    o.name = name;
    o.subtitle = subtitle;
    o.subtitleMaxWidth = 700;
    o.badge = WelcomeCard::Badge::pill(badge, QStringLiteral("shield"));
    o.actions = std::move(actions);
    return o;
}

PortalDashboard::PortalDashboard(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
{
    // m_figures runs parallel to m_figureCards, and redraw reads both by the same index, so they
    // must keep equal length and order. An empty optional means that no amount is known yet.
    for (const Figure& f : m_setup.figures) {
        m_figureCards << new MetricCard(f.icon, f.label, f.color);
        m_figures << std::nullopt;
    }
    m_activity = new dashboard::ActivityList(m_setup.noActivityText);
}

PortalDashboard::~PortalDashboard() = default;

void PortalDashboard::addShortcut(const QString& title, const QString& subtitle, const QString& icon, QRgb color,
                                  std::function<void()> onClick)
{
    auto* card = new dashboard::ShortcutCard(QColor::fromRgba(color), icon, title, subtitle);
    // With this as the context object, the connection ends when the page is destroyed, so onClick
    // may use the page.
    connect(card, &QAbstractButton::clicked, this, std::move(onClick));
    m_shortcutCards << card;
}

QWidget* PortalDashboard::buildBody(QWidget* sidePanels, int sideIndent)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(m_setup.bodyName);
    // The content follows the width of the viewport, which is why the horizontal scroll bar can
    // stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    m_sessionChip
        = new WelcomeChip(QStringLiteral("calendar_today"), theme::material::blue, QStringLiteral("Session: "));
    m_termChip = new WelcomeChip(QStringLiteral("school"), theme::material::indigo, QStringLiteral("Term: "));
    column->addWidget(welcomeChipRow({m_sessionChip, m_termChip}));
    column->addSpacing(12);
    m_welcome = new WelcomeCard(welcomeOptions());
    column->addWidget(m_welcome);
    column->addSpacing(24);
    column->addWidget(dashboard::metricsGrid(m_figureCards));
    column->addSpacing(28);
    column->addWidget(dashboard::shortcutSection(m_setup.shortcutHeading, m_shortcutCards));
    column->addSpacing(28);

    auto* sideRow = new QHBoxLayout;
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(0);
    if (sideIndent > 0)
        sideRow->addSpacing(sideIndent);
    sideRow->addWidget(sidePanels, 1);
    column->addLayout(sideRow);
    // Takes up spare height below the panels, so the sections stay at the top of a tall window.
    column->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}

QFrame* PortalDashboard::buildActivityCard()
{
    return dashboard::activityCard(m_setup.activityTitle, m_activity, m_setup.activityFillsCard);
}

void PortalDashboard::install(PortalScaffold* frame)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = frame;
    layout->addWidget(m_frame);
    // Gives the frame a first state even if the load returns at once because the page is not
    // mounted. It already uses the chips and the welcome card, which buildBody creates.
    redraw();
    startLoad();
}

void PortalDashboard::openRoute(const QString& route)
{
    // Without a navigator around the page the request is dropped.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(route);
}

void PortalDashboard::startLoad()
{
    fetchDashboardData(); // runs on; never throws
}

QCoro::Task<void> PortalDashboard::fetchDashboardData()
{
    // The page can be deleted while the coroutine waits, so after each await it is reached through
    // this guarded pointer before any member is touched.
    QPointer<PortalDashboard> self(this);
    if (!Navigator::isMounted(self))
        co_return;
    // A retry during load 1 raises the serial to 2. When load 1 resumes, its 1 no longer matches
    // and it leaves without a redraw or a signal, so m_loading stays in the hands of load 2.
    const int serial = ++m_loadSerial;
    // Only the newest load may still change the page.
    auto current = [&self, serial] { return Navigator::isMounted(self) && self->m_loadSerial == serial; };
    const QString where = m_setup.logWhere; // the page may be gone when a failure is written

    m_loading = true;
    m_errorMessage.clear();
    redraw();

    try {
        const qint64 userId = storedUserId();
        const qint64 schoolId = Session::schoolId();
        // Shown with the next redraw.
        readStoredValues();
        m_term = Session::text(QString::fromLatin1(keys::term), QStringLiteral("N/A"));
        m_session = Session::text(QString::fromLatin1(keys::session), QStringLiteral("N/A"));
        auto tokenRead = Session::token();
        const std::optional<QString> token = co_await std::move(tokenRead);
        if (!current())
            co_return;

        // An id of 0 counts as missing, just like an absent or empty token. Each of these ends the
        // load as an expired session before any dashboard request is sent.
        if (userId == 0 || schoolId == 0 || !token || token->isEmpty()) {
            finishWithError(kExpired);
            co_return;
        }

        Query query;
        query.add(QStringLiteral("school_id"), schoolId).add(m_setup.userIdQueryKey, userId);
        auto reads = api::getAll(m_setup.paths, std::move(query), HeaderStyle::AuthFirst, m_setup.onRefused);
        const std::vector<ApiReply> replies = co_await std::move(reads);
        if (!current())
            co_return;

        // Reading and applying are separate steps: if readReplies throws, apply does not run and
        // the load ends in the network error below.
        const std::function<void()> apply = readReplies(replies);
        apply();
        finishLoad();
    } catch (const std::exception& e) {
        // The failure is logged even when the page is gone or a newer load has taken over; only
        // the change to the page depends on current().
        log::exception(where, QString::fromUtf8(e.what()));
        if (current())
            finishWithError(kNetwork);
    } catch (...) {
        log::exception(where, QStringLiteral("unknown failure"));
        if (current())
            finishWithError(kNetwork);
    }
}

void PortalDashboard::finishLoad()
{
    // The default name fills in only when neither the stored values nor the replies gave one.
    if (m_displayName.isEmpty())
        m_displayName = m_setup.defaultName;
    SystemUpdateService::checkForUpdate(this); // runs on by itself
    // Must be cleared before redraw, which otherwise would put cards without an amount back into
    // loading.
    m_loading = false;
    redraw();
    Q_EMIT loadFinished();
}

void PortalDashboard::finishWithError(const QString& message)
{
    m_errorMessage = message;
    m_loading = false;
    redraw();
    // Sent after the redraw, so listeners find the widgets up to date. It follows failed loads as
    // well as successful ones.
    Q_EMIT loadFinished();
}

void PortalDashboard::redraw()
{
    // The body first: the frame takes its picture of it when the error overlay opens.
    m_sessionChip->setText(QStringLiteral("Session: ") + m_session);
    m_termChip->setText(QStringLiteral("Term: ") + m_term);
    m_welcome->setOptions(welcomeOptions());

    // A known amount wins over loading and errors, so a retry keeps it in view. A card without one
    // shows the spinner while loading and the dash afterwards: with amounts {1500, none} after a
    // failed load, the first card still shows its money and the second shows the dash.
    for (int i = 0; i < m_figureCards.size(); ++i) {
        MetricCard* card = m_figureCards.at(i);
        if (const std::optional<double> value = m_figures.at(i))
            card->setValue(formatMoney(*value));
        else if (m_loading)
            card->setLoading(true);
        else
            card->setNoFigure();
    }

    // The list is built afresh from the rows in their order, and a row without an activity gets
    // the setup's substitute text.
    QList<dashboard::ActivityList::Entry> entries;
    for (const Json& row : std::as_const(m_activityRows))
        entries.append({api::holds(row, "activity") ? api::textOf(row, "activity") : m_setup.unknownActivity,
                        api::textOf(row, "created_time")});
    m_activity->setEntries(entries);

    // Lay the body out now, so that the frame's picture of it shows the new values.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    FrameState s;
    s.pageTitle = m_setup.pageTitle;
    // A retry takes the same path as the first load, and its new serial puts any load still
    // waiting out of force.
    s.onRetry = [this] { startLoad(); };
    s.isLoading = m_loading;
    s.errorMessage = m_errorMessage;
    s.messageCount = m_setup.messageCount;
    s.notificationCount = m_setup.notificationCount;
    s.notificationItems = notificationItems();
    s.onViewAllMessages = [] {};
    s.onViewAllNotifications = [] {};
    s.onProfile = [] {};
    // The header's "Logout" always runs the application's confirmed logout.
    s.displayName = m_displayName;
    s.displayRole = m_displayRole;
    m_frame->setState(s);
}

} // namespace brackenloft
