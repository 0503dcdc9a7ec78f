/*
 * Draws the portal header and runs its menus. The page's values arrive through setFrameState, the
 * stored ones through a single read at the first show, and both end in refresh, which decides what
 * wins and pushes the result into the title, the two drop-downs and the account button. Menus are
 * built anew at each opening from the values held at that moment, so a menu already open keeps its
 * old entries. Menu rows share one helper that closes the menu before running the choice, and the
 * choices guard against the header being gone by then.
 */
#include "ui/frame/PortalHeader.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "ui/Icons.h"
#include "ui/frame/Logout.h"
#include "ui/Navigator.h"
#include "ui/widgets/NetworkImage.h"
#include "ui/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace brackenloft {

namespace {

constexpr QColor kTitleColor = theme::slateInk;
constexpr QColor kIconColor = theme::argb(0xFF64748B);  // slate grey
constexpr QColor kBadgeColor = theme::material::red;
constexpr int kIconSize = 24;
constexpr int kDropdownButtonSize = 44;
constexpr int kBadgeMinSize = 18;
constexpr int kAvatarSize = 40;
// Shown on the badges by refresh when the page's count is 0.
constexpr int kMessagesFallbackCount = 5;
constexpr int kNotificationsFallbackCount = 3;

// How a header menu row looks: plain, bold and centred ("View All"), or red ("Logout").
enum class RowTone { Plain, Strong, Danger };

// One tappable row of a header menu. The row's button triggers the action, and the action
// (also reached from the keyboard) closes the menu and then runs `run`.
QWidgetAction* addMenuRow(QMenu* menu, const QString& text, const QString& iconName, RowTone tone,
                          const QVariant& value, std::function<void()> run)
{
    // A widget inside a menu takes the mouse itself, so the menu doesn't see the click. The button
    // therefore triggers the action, and the action closes the menu; keyboard activation enters at
    // the action and follows the same path from there.
    auto* action = new QWidgetAction(menu);
    action->setText(text);
    action->setData(value);
    auto* row = new QPushButton(text);
    row->setObjectName(QStringLiteral("HeaderMenuRow"));
    row->setAccessibleName(text);
    row->setCursor(Qt::PointingHandCursor);
    // Keeps the keyboard focus with the menu, so its arrow keys and Enter go on working over these
    // rows.
    row->setFocusPolicy(Qt::NoFocus);
    // The tone becomes a dynamic property on the button, there for a stylesheet to select on;
    // plain rows carry none.
    if (tone == RowTone::Strong)
        row->setProperty("tone", "strong");
    else if (tone == RowTone::Danger)
        row->setProperty("tone", "danger");
    if (!iconName.isEmpty()) {
        row->setIcon(icon(iconName, tone == RowTone::Danger ? theme::material::red : kTitleColor, 20));
        row->setIconSize(QSize(20, 20));
    }
    // The action takes ownership of the row, which is why the button is created without a parent.
    action->setDefaultWidget(row);
    QObject::connect(row, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::triggered, menu, [menu, run = std::move(run)] {
        // Closed first, so that a page or dialog opened by the choice doesn't come up beneath an
        // open popup.
        menu->close();
        // Runs a copy: the choice may destroy the menu and with it this lambda and its captured
        // function. An empty function just closes the menu.
        if (auto task = run)
            task();
    });
    menu->addAction(action);
    return action;
}

} // namespace

// ---------------------------------------------------------------------------------------

HeaderIconDropdown::HeaderIconDropdown(const QString& iconName, const QString& emptyText, QWidget* parent)
    : QToolButton(parent), m_iconName(iconName), m_emptyText(emptyText)
{
    // Qualified because inside a QToolButton the bare name finds the button's own icon() getter.
    setIcon(brackenloft::icon(iconName, kIconColor, kIconSize));
    setIconSize(QSize(kIconSize, kIconSize));
    setFixedSize(kDropdownButtonSize, kDropdownButtonSize);
    setToolTip(emptyText);
    setAccessibleName(emptyText);
    setCursor(Qt::PointingHandCursor);
    // No menu is set on the button itself; it is built at the click, which is how changed items
    // reach it without any update in setItems.
    connect(this, &QToolButton::clicked, this, &HeaderIconDropdown::openMenu);
}

QString HeaderIconDropdown::badgeText(int count)
{
    if (count <= 0)
        return {};
    return count > 9 ? QStringLiteral("9+") : QString::number(count);
}

void HeaderIconDropdown::setCount(int count)
{
    // The description carries the badge's text for screen readers, as the badge is only painted;
    // update() is needed because the number is no child widget that would repaint by itself.
    m_count = count;
    setAccessibleDescription(badgeText());
    update();
}

void HeaderIconDropdown::setItems(const QList<MenuEntry>& items)
{
    // Takes effect at the next opening; a drop-down on screen is left as it is.
    m_items = items;
}

void HeaderIconDropdown::setOnViewAll(std::function<void()> onViewAll)
{
    m_onViewAll = std::move(onViewAll);
}

void HeaderIconDropdown::buildMenu()
{
    // Deletion is deferred, since the old menu may still be in the middle of handling an event or
    // signal. Being a child of the button, the last menu goes with it at the latest.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("HeaderDropdownMenu"));
    m_menu->setMinimumWidth(240);
    // Without entries the drop-down holds one disabled block, the icon over the empty text, and
    // returns before "View All" is added, so that row exists only beside real entries.
    if (m_items.isEmpty()) {
        auto* empty = new QWidget;
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(24, 16, 24, 16);
        column->setSpacing(8);
        auto* glyph = new QLabel(empty);
        glyph->setPixmap(iconPixmap(m_iconName, theme::material::grey400, 40));
        glyph->setAlignment(Qt::AlignCenter);
        column->addWidget(glyph);
        auto* text = new QLabel(m_emptyText, empty);
        text->setAlignment(Qt::AlignCenter);
        theme::setTextLook(text, theme::text::secondary.withSize(13, 400));
        column->addWidget(text);
        auto* action = new QWidgetAction(m_menu);
        action->setText(m_emptyText);
        action->setDefaultWidget(empty);
        action->setEnabled(false);
        m_menu->addAction(action);
        return;
    }
    for (const MenuEntry& entry : m_items) {
        // Choosing an entry only closes the drop-down.
        QAction* action = m_menu->addAction(entry.text);
        // The entry's value travels as the action's data; the "View All" row below carries -1 in
        // the same place.
        action->setData(entry.value);
    }
    m_menu->addSeparator();
    QPointer<HeaderIconDropdown> self(this);
    addMenuRow(m_menu, tr("View All"), QString(), RowTone::Strong, -1, [self] {
        if (self && self->m_onViewAll) {
            // Copied before the call, as the handler may make the page set new values and so
            // replace m_onViewAll while it runs.
            auto run = self->m_onViewAll;
            run();
        }
    });
}

void HeaderIconDropdown::openMenu()
{
    // Must come before popup: it replaces m_menu, which is null until the first opening.
    buildMenu();
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void HeaderIconDropdown::paintEvent(QPaintEvent* event)
{
    // The base class draws the icon first, so the badge lies on top of it.
    QToolButton::paintEvent(event);
    const QString text = badgeText();
    if (text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = theme::pixelFont(font(), 10, QFont::Bold);
    p.setFont(f);
    const qreal textWidth = QFontMetricsF(f).horizontalAdvance(text);
    // The badge is a circle of 18 until the text is wider than 10 pixels; beyond that it grows
    // into a pill with 4 pixels of room on either side.
    const qreal w = qMax<qreal>(kBadgeMinSize, textWidth + 8);
    const qreal h = kBadgeMinSize;
    // Over the icon's top right corner.
    const qreal iconRight = (width() + kIconSize) / 2.0;
    const qreal iconTop = (height() - kIconSize) / 2.0;
    // In the 44 pixel button the 24 pixel icon ends at x = 34 and starts at y = 10. An 18 wide
    // badge then sits at x = 23, y = 3 and ends at 41.
    QRectF badge(iconRight - w / 2 - 2, iconTop - h / 2 + 2, w, h);
    // Holds the badge 1 pixel inside the button, where it would be clipped otherwise. A badge 24
    // wide would end at 44 and is moved left to end at 43.
    badge.moveRight(qMin(badge.right(), qreal(width()) - 1));
    badge.moveTop(qMax(badge.top(), 1.0));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(kBadgeColor);
    p.drawRoundedRect(badge, h / 2, h / 2);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, text);
}

// ---------------------------------------------------------------------------------------

AccountButton::AccountButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("AccountButton"));
    setToolTip(tr("Account Settings"));
    setAccessibleName(tr("Account Settings"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(10);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_name = new QLabel(this);
    m_name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    theme::setTextLook(m_name, theme::text::title.withSize(14, 600));
    m_role = new QLabel(this);
    m_role->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    theme::setTextLook(m_role, theme::text::secondary.withSize(12, 400));
    // The equal stretches above and below keep the two lines together and centred vertically.
    texts->addStretch(1);
    texts->addWidget(m_name);
    texts->addWidget(m_role);
    texts->addStretch(1);
    row->addLayout(texts);

    m_avatar = new NetworkImage(this);
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatar->setCircular(true);
    m_avatar->setAccessibleName(tr("Avatar"));
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    auto* arrow = new QLabel(this);
    arrow->setPixmap(iconPixmap(QStringLiteral("arrow drop down"), kIconColor, 20));
    row->addWidget(arrow, 0, Qt::AlignVCenter);

    // Lets presses and hovering pass through the labels and the picture to the button; without it
    // those children would be the mouse's target instead. A child added later needs the same
    // attribute.
    for (QWidget* child : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_role),
                           static_cast<QWidget*>(m_avatar), static_cast<QWidget*>(arrow)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AccountButton::paintEvent(QPaintEvent*)
{
    // Only the highlight is painted here, as the children draw themselves. Keyboard focus gets the
    // same tint as hovering, and a press a stronger one.
    if (!m_hovered && !isDown() && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withAlpha(theme::scheme().onSurface, isDown() ? 0.10 : 0.06));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void AccountButton::enterEvent(QEnterEvent* event)
{
    // Hovering is tracked by hand for paintEvent, and each change needs its own repaint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AccountButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---------------------------------------------------------------------------------------

PortalHeader::PortalHeader(PortalHeaderConfig config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("PortalHeader"));
    setFixedHeight(kHeight);
    // paintEvent fills the whole bar white itself.
    setAutoFillBackground(false);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(0);

    auto* titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(4);
    titleColumn->addStretch(1);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("PageTitle"));
    theme::setTextLook(m_title, theme::text::title.withSize(20, 700));
    titleColumn->addWidget(m_title);
    auto* bar = new QWidget(this);
    bar->setFixedSize(24, 3);
    bar->setObjectName(QStringLiteral("PageTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    titleColumn->addWidget(bar);
    titleColumn->addStretch(1);
    row->addLayout(titleColumn);
    // Takes up the spare width, keeping the title at the left and the controls at the right.
    row->addStretch(1);

    m_messages = new HeaderIconDropdown(QStringLiteral("chat bubble outline"), tr("No new messages"), this);
    row->addWidget(m_messages, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    m_notifications = new HeaderIconDropdown(QStringLiteral("notifications none"), tr("No new notifications"), this);
    row->addWidget(m_notifications, 0, Qt::AlignVCenter);

    row->addSpacing(16);
    auto* divider = new QFrame(this);
    divider->setFixedSize(1, 32);
    theme::setFill(divider, theme::material::grey300);
    row->addWidget(divider, 0, Qt::AlignVCenter);
    row->addSpacing(16);

    m_account = new AccountButton(this);
    row->addWidget(m_account, 0, Qt::AlignVCenter);
    connect(m_account, &QAbstractButton::clicked, this, &PortalHeader::openAccountMenu);

    // Fills the widgets from the still empty state. The avatar is left out, since the session
    // hasn't been read yet.
    refresh();
}

QString PortalHeader::defaultAvatarUrl()
{
    // Qualified because PortalHeader has a config() of its own, which returns the header's
    // configuration rather than the application's.
    return brackenloft::config().apiBaseUrl + QStringLiteral("/public/uploads/chat/female.png");
}

void PortalHeader::setFrameState(const FrameState& state)
{
    m_state = state;
    refresh();
}

QString PortalHeader::shownName() const
{
    // A stored name wins even when it is empty; the page's name is used only while no stored one
    // is held. shownRole follows the same rule.
    return m_storedName ? *m_storedName : m_state.displayName;
}

QString PortalHeader::shownRole() const
{
    return m_storedRole ? *m_storedRole : m_state.displayRole;
}

QString PortalHeader::avatarUrl() const
{
    // Unlike the name, a logo of nothing but spaces counts as missing and gives the default
    // picture.
    if (m_storedLogo && !m_storedLogo->trimmed().isEmpty())
        return *m_storedLogo;
    return defaultAvatarUrl();
}

void PortalHeader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the header again doesn't read again, so values stored later don't reach a header
    // that has already been shown.
    if (!m_read)
        readSession();
}

void PortalHeader::readSession()
{
    // Set before the attempt, so a failed read isn't repeated at the next show and refresh may
    // load the avatar either way.
    m_read = true;
    try {
        m_storedLogo = Preferences::text(QString::fromLatin1(keys::schoolLogo));
        m_storedName = Preferences::text(m_config.nameKey);
        m_storedRole = Preferences::text(m_config.roleKey);
    } catch (const std::exception& e) {
        // The failure may strike after the logo or the name was read. Dropping all three avoids
        // mixing stored values with the page's.
        m_storedLogo.reset();
        m_storedName.reset();
        m_storedRole.reset();
        log::line(m_config.readFailureText + QString::fromUtf8(e.what()));
    }
    refresh();
}

void PortalHeader::refresh()
{
    m_title->setText(m_state.pageTitle);
    m_title->setAccessibleName(m_state.pageTitle);

    // Only an exact 0 is replaced, giving 5 here and 3 for notifications. A negative count passes
    // through and leaves the badge hidden.
    m_messages->setCount(m_state.messageCount == 0 ? kMessagesFallbackCount : m_state.messageCount);
    m_messages->setItems(m_state.messageItems);
    m_messages->setOnViewAll(m_state.onViewAllMessages);
    m_notifications->setCount(m_state.notificationCount == 0 ? kNotificationsFallbackCount : m_state.notificationCount);
    m_notifications->setItems(m_state.notificationItems);
    m_notifications->setOnViewAll(m_state.onViewAllNotifications);

    m_account->nameLabel()->setText(shownName());
    m_account->roleLabel()->setText(shownRole());
    // The picture is fetched once the stored logo is known (the record is read before the
    // header is first drawn), so no page fetches the default avatar in vain.
    if (m_read) {
        const bool ownLogo = m_storedLogo && !m_storedLogo->trimmed().isEmpty();
        // The icon tells the cases apart: a stored logo that can't be shown appears as a broken
        // image, a missing default picture as a plain person.
        m_account->avatar()->setFallbackIcon(ownLogo ? QStringLiteral("broken image") : QStringLiteral("person"));
        m_account->avatar()->setUrl(avatarUrl());
    }
}

void PortalHeader::openAccountMenu()
{
    if (m_accountMenu)
        m_accountMenu->deleteLater();
    m_accountMenu = new QMenu(this);
    m_accountMenu->setObjectName(QStringLiteral("AccountMenu"));
    m_accountMenu->setMinimumWidth(200);
    // The rows hold a guarded pointer, so a choice that arrives after the header's destruction
    // does nothing.
    QPointer<PortalHeader> self(this);
    addMenuRow(m_accountMenu, tr("My Profile"), QStringLiteral("person"), RowTone::Plain,
               QStringLiteral("profile"), [self] {
                   if (self)
                       self->chooseProfile();
               });
    m_accountMenu->addSeparator();
    addMenuRow(m_accountMenu, tr("Logout"), QStringLiteral("logout"), RowTone::Danger,
               QStringLiteral("logout"), [self] {
                   if (self)
                       self->chooseLogout();
               });
    // Lines up the right edges of menu and button: with a button 150 wide and a menu 200 wide, the
    // menu starts 50 pixels left of the button. The rows must be in place by now, as sizeHint
    // measures them.
    m_accountMenu->popup(m_account->mapToGlobal(QPoint(m_account->width() - m_accountMenu->sizeHint().width(),
                                                       m_account->height())));
}

void PortalHeader::chooseProfile()
{
    // The page may replace its values while the route opens: keep the action it had.
    const auto onProfile = m_state.onProfile;
    // The route is pushed before the page's own action runs. Without a navigator around the header
    // only that action runs.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(m_config.profileRoute);
    if (onProfile)
        onProfile();
}

void PortalHeader::chooseLogout()
{
    // Every page's "Logout" ends the session properly (asked first, backend told, stores
    // emptied), whatever the page would have done itself.
    [](QPointer<PortalHeader> header) -> QCoro::Task<void> {
        // Nobody awaits this task, so failures are caught and logged here. The header comes in as
        // a parameter, which the coroutine keeps, because captures would die with the temporary
        // lambda at the first suspension.
        try {
            if (header)
                co_await confirmAndLogout(header);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("PortalHeader logout"), QString::fromUtf8(e.what()));
        } catch (...) {
            log::exception(QStringLiteral("PortalHeader logout"), QStringLiteral("unknown failure"));
        }
    }(QPointer<PortalHeader>(this));
}

void PortalHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}

} // namespace brackenloft
