/*
 * Turns a list of SidebarNode rows into a painted, clickable menu between a logo block and a
 * logout button. The first show triggers refresh(), where loadState() hands in menu and logo;
 * build() then makes the widgets and marks the lines whose route matches the surrounding page.
 * Queries made earlier force a build through m_stale. Lines of closed groups are created late, by
 * fillGroup(), so code that reads a group's body must fill it first or test it for null. Clicks
 * end in the node's own action or in openRoute(), while the logo arrives separately through a
 * coroutine.
 */
#include "ui/frame/Sidebar.h"
#include "ui/Icons.h"
#include "ui/frame/Logout.h"
#include "ui/Navigator.h"
#include "ui/widgets/NetworkImage.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

SidebarNode SidebarNode::entry(const QString& text, const QString& icon, const QString& route, Action onTap)
{
    // The values are matched to the struct's fields by position (kind, text, icon, route,
    // children, onTap), so reordering those fields means changing all three factories.
    return SidebarNode{Kind::Entry, text, icon, route, {}, std::move(onTap)};
}

SidebarNode SidebarNode::group(const QString& title, const QString& icon, QList<QPair<QString, QString>> children,
                               Action onTap)
{
    return SidebarNode{Kind::Group, title, icon, {}, std::move(children), std::move(onTap)};
}

SidebarNode SidebarNode::heading(const QString& title)
{
    // Capitals are stored, not just drawn: a heading made from "Finance" is reported by headings()
    // as "FINANCE".
    return SidebarNode{Kind::Heading, title.toUpper(), {}, {}, {}, {}};
}

namespace sidebar {
QColor accentColor() { return theme::argb(0xFFC9B8FF); }
QColor gradientTop() { return theme::violetDeep; }
QColor gradientBottom() { return theme::argb(0xFF170C2E); }
} // namespace sidebar

namespace {

constexpr int kLogoSize = 44;

QColor faintWhite(double opacity) { return theme::withAlpha(Qt::white, opacity); }

// Crops an image to a centred circle at the screen's real pixel density. With ratio 1.5 the side
// is 66 pixels, shown as 44 logical ones. A 200x100 image at ratio 1 is scaled to 88x44 and drawn
// at x = -22, so its middle is kept and both ends are cut.
QPixmap roundLogo(const QImage& image, qreal ratio)
{
    const int side = qRound(kLogoSize * ratio);
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(clip);
    // White lies under the image so that a logo with transparent parts does not let the dark
    // gradient through.
    p.fillRect(out.rect(), Qt::white);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    p.end();
    // Set after painting: the drawing above counts in device pixels, and a ratio set earlier would
    // scale its coordinates a second time.
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------

SidebarButton::SidebarButton(Style style, const QString& text, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_icon(icon)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover, true); // repainted as the pointer comes and goes
    if (style == Style::GroupHeader)
        setAccessibleDescription(QStringLiteral("collapsed"));
}

void SidebarButton::setActive(bool active)
{
    // The active state also changes the font weight, so a label that fitted before may be cut with
    // an ellipsis after this repaint.
    m_active = active;
    update();
}

void SidebarButton::setExpanded(bool expanded)
{
    m_expanded = expanded;
    if (m_style == Style::GroupHeader)
        setAccessibleDescription(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
    update();
}

QSize SidebarButton::sizeHint() const
{
    // The 24 are the menu layout's left and right margins of 12 each, which leaves 256 of the 280
    // pixels. The height is binding because the vertical size policy is Fixed.
    return QSize(sidebar::kWidth - 24, m_style == Style::Child ? 34 : 44);
}

QFont SidebarButton::textFont() const
{
    QFont f = font();
    f.setPixelSize(m_style == Style::Child ? 13 : 14);
    f.setWeight(m_active ? QFont::DemiBold : QFont::Normal);
    return f;
}

// Keeps the text clear of what paintEvent() draws beside it, so the two must change together. The
// icon covers 14 to 34, hence text from 46; a header's arrow starts 30 from the right edge, an
// entry's marker 12. In a 256 wide line a header has 176 pixels for text and an entry 190.
QRect SidebarButton::textRect() const
{
    if (m_style == Style::Child)
        return QRect(26, 0, width() - 32, height());
    const int textLeft = 46;
    const int textRight = m_style == Style::GroupHeader ? 34 : 20;
    return QRect(textLeft, 0, width() - textLeft - textRight, height());
}

QString SidebarButton::shownText() const
{
    // Measured with the same font and box that paintEvent() uses; another font here would cut the
    // text too early or let it run out of its box.
    return QFontMetrics(textFont()).elidedText(text(), Qt::ElideRight, textRect().width());
}

void SidebarButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor accent = sidebar::accentColor();
    // The half pixel centres a 1 pixel outline on the pixel grid, which keeps it sharp; the extra
    // pixel above and below separates neighbouring highlights.
    const QRectF box = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5);

    if (m_style == Style::Child) {
        if (underMouse() && !m_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(faintWhite(0.05));
            p.drawRoundedRect(box, 8, 8);
        }
        // A small dot leads the line.
        p.setPen(Qt::NoPen);
        p.setBrush(m_active ? accent : faintWhite(0.35));
        p.drawEllipse(QPointF(12, height() / 2.0), 2.5, 2.5);
        p.setFont(textFont());
        p.setPen(m_active ? accent : faintWhite(0.62));
        p.drawText(textRect(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
    } else {
        if (m_active) {
            p.setPen(QPen(theme::withAlpha(accent, 0.35), 1));
            p.setBrush(theme::withAlpha(accent, 0.16));
            p.drawRoundedRect(box, 12, 12);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(faintWhite(0.06));
            p.drawRoundedRect(box, 12, 12);
        }
        const QColor iconColor = m_active ? accent : faintWhite(0.7);
        p.drawPixmap(QPoint(14, (height() - 20) / 2), iconPixmap(m_icon, iconColor, 20));
        p.setFont(textFont());
        p.setPen(m_active ? QColor(Qt::white) : faintWhite(0.7));
        p.drawText(textRect(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
        if (m_style == Style::GroupHeader) {
            const QString arrow = m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
            p.drawPixmap(QPoint(width() - 30, (height() - 20) / 2),
                         iconPixmap(arrow, m_active ? accent : faintWhite(0.5), 20));
        } else if (m_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawRoundedRect(QRectF(width() - 12, (height() - 16) / 2.0, 4, 16), 2, 2);
        }
    }
    if (hasFocus()) {
        p.setPen(QPen(theme::withAlpha(accent, 0.8), 1));
        // Without this the brush left from the drawing above would fill the focus frame and cover
        // the text.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
    }
}

// ---------------------------------------------------------------------------------------

Sidebar::Sidebar(const QString& portalWord, QWidget* parent) : QWidget(parent), m_portalWord(portalWord)
{
    // loadState() is not called from here, since a virtual call in this constructor would reach
    // the empty base version and not the portal's own.
    setObjectName(QStringLiteral("Sidebar"));
    setFixedWidth(sidebar::kWidth);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Brand block.
    auto* brand = new QWidget(this);
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(20, 24, 20, 18);
    brandRow->setSpacing(12);
    m_logoBox = new QLabel(brand);
    m_logoBox->setObjectName(QStringLiteral("SidebarLogo"));
    m_logoBox->setFixedSize(kLogoSize, kLogoSize);
    m_logoBox->setAlignment(Qt::AlignCenter);
    m_logoBox->setAccessibleName(QStringLiteral("School logo"));
    brandRow->addWidget(m_logoBox);
    auto* words = new QVBoxLayout();
    words->setSpacing(2);
    auto* product = new QLabel(QStringLiteral("Brackenloft"), brand);
    QFont pf = product->font();
    pf.setPixelSize(18);
    pf.setWeight(QFont::Black);
    product->setFont(pf);
    theme::setTextLook(product, theme::text::onDark);
    auto* portal = new QLabel(portalWord, brand);
    QFont wf = portal->font();
    wf.setPixelSize(9);
    wf.setBold(true);
    wf.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    portal->setFont(wf);
    theme::setTextLook(portal, {sidebar::accentColor()});
    words->addWidget(product);
    words->addWidget(portal);
    brandRow->addLayout(words, 1);
    root->addWidget(brand);

    // The scrolling menu.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SidebarMenu"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the menu host fills its background, so the gradient painted by
    // Sidebar::paintEvent() shows through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    m_menuHost = new QWidget();
    m_menuHost->setObjectName(QStringLiteral("SidebarMenuHost"));
    m_menuHost->setAutoFillBackground(false);
    m_menuLayout = new QVBoxLayout(m_menuHost);
    m_menuLayout->setContentsMargins(12, 4, 12, 0);
    m_menuLayout->setSpacing(2);
    // The host was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(m_menuHost);
    root->addWidget(scroll, 1);

    // Pinned under the list: the logout button.
    auto* bottom = new QWidget(this);
    auto* bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 10, 16, 18);
    auto* logout = new QPushButton(QStringLiteral("Logout Session"), bottom);
    logout->setObjectName(QStringLiteral("SidebarLogout"));
    logout->setAccessibleName(logout->text());
    logout->setCursor(Qt::PointingHandCursor);
    logout->setIcon(icon(QStringLiteral("logout"), theme::argb(0xFFFF5252), 20));
    logout->setIconSize(QSize(20, 20));
    logout->setMinimumHeight(44);
    connect(logout, &QPushButton::clicked, this, [this] { confirmAndLogout(this); });
    m_logoutButton = logout;
    bottomRow->addWidget(logout);
    root->addWidget(bottom);

    showLogoIcon(false);
}

Sidebar::~Sidebar() = default;

QString Sidebar::currentRoute() const
{
    // Climbs until it finds a widget whose direct parent is a Navigator: that widget is the page,
    // and its route name is the answer. The walk starts at the sidebar itself, so one placed
    // directly in a Navigator counts as the page.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (qobject_cast<Navigator*>(w->parentWidget()))
            return Navigator::routeName(w);
    return {};
}

void Sidebar::setMenu(SidebarMenu menu)
{
    m_menu = std::move(menu);
    // Inside refresh() the menu is only stored, because refresh() rebuilds once loadState() has
    // returned; otherwise the menu would be built twice.
    if (!m_inRefresh)
        rebuild();
}

void Sidebar::refresh()
{
    m_inRefresh = true;
    loadState();
    m_inRefresh = false;
    // Runs even when loadState() set no menu, so the highlighting is worked out again for the
    // present route.
    rebuild();
}

void Sidebar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        // Must be set before refresh(), because rebuild() builds nothing while it is false. Later
        // shows skip this block and keep the menu as it is.
        m_shownOnce = true;
        refresh(); // the page's route is known now
    }
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, sidebar::gradientTop());
    g.setColorAt(1, sidebar::gradientBottom());
    p.fillRect(rect(), g);
}

void Sidebar::rebuild()
{
    // Stays set when the build below is skipped, so that a query made before the first show still
    // builds through ensureBuilt().
    m_stale = true;
    // Before the first show the route is not known yet: the menu is drawn then, once.
    if (m_shownOnce)
        build();
}

// Lets const queries build on demand. The cast is needed because building replaces widgets and
// lists, though to the caller it is only a delayed setMenu().
void Sidebar::ensureBuilt() const
{
    if (m_stale)
        const_cast<Sidebar*>(this)->build();
}

void Sidebar::build()
{
    // Cleared first, so a slot on menuRebuilt that calls items() or headings() reads the new menu
    // and does not start another build.
    m_stale = false;
    while (QLayoutItem* item = m_menuLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The rebuild may have been started by a click on one of these lines, so they are not
            // destroyed on the spot. Hiding them keeps the old lines from showing until the event
            // loop deletes them.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These records point at the widgets just scheduled for deletion and must not outlive them.
    m_groups.clear();
    m_headings.clear();

    for (const SidebarNode& node : m_menu) {
        switch (node.kind) {
        case SidebarNode::Kind::Heading: {
            auto* title = new QLabel(node.text, m_menuHost);
            QFont f = title->font();
            f.setPixelSize(10);
            f.setBold(true);
            f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
            title->setFont(f);
            theme::setTextLook(title, {theme::whiteAt(0.45)});
            title->setContentsMargins(14, 18, 8, 6);
            m_menuLayout->addWidget(title);
            m_headings << node.text;
            break;
        }
        case SidebarNode::Kind::Entry: {
            auto* b = new SidebarButton(SidebarButton::Style::Entry, node.text, node.icon, m_menuHost);
            // The route has to be set before connectLine(), which copies it into the click
            // handler.
            b->setRoute(node.route);
            b->setActive(isCurrentRoute(node.route));
            connectLine(b, node.onTap);
            m_menuLayout->addWidget(b);
            break;
        }
        case SidebarNode::Kind::Group: {
            auto* box = new QWidget(m_menuHost);
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(0, 0, 0, 0);
            boxLayout->setSpacing(0);
            auto* header = new SidebarButton(SidebarButton::Style::GroupHeader, node.text, node.icon, box);
            bool active = false;
            // One matching child is enough to open the group and light its header; a group without
            // children therefore starts closed.
            for (const auto& child : node.children)
                active = active || isCurrentRoute(child.second);
            header->setActive(active);
            header->setExpanded(active);
            boxLayout->addWidget(header);
            // The handler keeps the header pointer and not a reference to the GroupView, since
            // appending further groups can move the records in the list.
            connect(header, &QAbstractButton::clicked, this, [this, header] { toggleGroup(header); });
            m_menuLayout->addWidget(box);
            m_groups.append({node.text, node, header, nullptr});
            if (active) {
                fillGroup(m_groups.last());
                // fillGroup() leaves the new body hidden, so an open group has to show it
                // explicitly.
                m_groups.last().body->setVisible(true);
            }
            break;
        }
        }
    }
    m_menuLayout->addSpacing(20);
    m_menuLayout->addStretch(1);
    // A layout shows what is added to a shown widget one turn later: the window would first
    // paint the menu empty, then lay it out and paint it again. The lines are shown now.
    if (m_menuHost->isVisible())
        for (int i = 0; i < m_menuLayout->count(); ++i) {
            QWidget* w = m_menuLayout->itemAt(i)->widget();
            // Spacers have no widget, and a widget that was shown or hidden on purpose keeps its
            // state; just those still waiting for the layout are shown.
            if (w && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->setVisible(true);
        }
    Q_EMIT menuRebuilt();
}

void Sidebar::fillGroup(GroupView& group)
{
    // Makes repeated calls harmless: toggling a group and listing the items both come through
    // here, and the lines must exist once.
    if (group.body)
        return;
    QWidget* box = group.header->parentWidget();
    auto* body = new QWidget(box);
    // An explicit hide keeps the layout from showing the body, so a query that fills all groups
    // does not open the closed ones on screen.
    body->setVisible(false);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(34, 2, 0, 6);
    bodyLayout->setSpacing(0);
    // Made after the rest of the menu, the lines are put back right after their header in
    // the focus order.
    QWidget* before = group.header;
    for (const auto& [label, route] : group.node.children) {
        auto* c = new SidebarButton(SidebarButton::Style::Child, label, {}, body);
        c->setRoute(route);
        c->setActive(isCurrentRoute(route));
        // All children share the group's action, which tells them apart by the route it is given.
        connectLine(c, group.node.onTap);
        bodyLayout->addWidget(c);
        QWidget::setTabOrder(before, c);
        before = c;
    }
    // The cast relies on build() having given the box a QVBoxLayout.
    static_cast<QVBoxLayout*>(box->layout())->addWidget(body);
    group.body = body;
}

bool Sidebar::isCurrentRoute(const QString& route) const
{
    const QString current = currentRoute();
    // On a page without a route name nothing matches, not even a line whose own route is empty.
    return !current.isEmpty() && route == current;
}

void Sidebar::connectLine(SidebarButton* line, const SidebarNode::Action& onTap)
{
    // Action and route are copied when connecting, so a later setRoute() on the line would not
    // change where a click leads.
    connect(line, &QAbstractButton::clicked, this, [this, onTap, route = line->route()] {
        if (onTap)
            onTap(route);
        else
            openRoute(route);
    });
}

void Sidebar::fillAllGroups() const
{
    // Must come first, as a stale menu has outdated or no group records. Afterwards each group has
    // a body, which item() and items() use without a null test.
    ensureBuilt();
    auto* self = const_cast<Sidebar*>(this);
    for (GroupView& g : self->m_groups)
        self->fillGroup(g);
}

void Sidebar::toggleGroup(SidebarButton* header)
{
    for (GroupView& g : m_groups) {
        if (g.header != header)
            continue;
        fillGroup(g);
        // Asks about the body's own state relative to its box. isVisible() would also be false
        // while the window is hidden, and a click would then reopen an open group. A body just
        // filled is hidden, so the first click opens it.
        const bool open = !g.body->isVisibleTo(g.body->parentWidget());
        g.body->setVisible(open);
        header->setExpanded(open);
        return;
    }
}

// A line with neither route nor action does nothing when clicked.
void Sidebar::openRoute(const QString& route)
{
    // The active entry too: its page is replaced by a fresh copy, which loads everything again.
    if (route.isEmpty())
        return;
    if (Navigator* nav = Navigator::of(this))
        nav->pushReplacementNamed(route);
}

// Without a group the topmost match wins, and group headers count as lines too. With a group only
// its children are searched, so the group's own title is not found there.
SidebarButton* Sidebar::item(const QString& text, const QString& group) const
{
    fillAllGroups();
    if (!group.isEmpty()) {
        for (const GroupView& g : m_groups)
            if (g.title == group)
                for (SidebarButton* b : g.body->findChildren<SidebarButton*>())
                    if (b->text() == text)
                        return b;
        return nullptr;
    }
    for (SidebarButton* b : items())
        if (b->text() == text)
            return b;
    return nullptr;
}

QList<SidebarButton*> Sidebar::items() const
{
    fillAllGroups();
    QList<SidebarButton*> out;
    for (int i = 0; i < m_menuLayout->count(); ++i) {
        QWidget* w = m_menuLayout->itemAt(i)->widget();
        if (!w)
            continue;
        if (auto* b = qobject_cast<SidebarButton*>(w)) {
            out << b;
            continue;
        }
        // What is left is a heading or a group's box. A heading matches no group and is skipped; a
        // box yields its header and then its children, closed or not. An entry Home and a group
        // Exams with Results and Timetable give Home, Exams, Results, Timetable.
        for (const GroupView& g : m_groups) {
            if (g.header->parentWidget() != w)
                continue;
            out << g.header;
            for (SidebarButton* c : g.body->findChildren<SidebarButton*>(QString(), Qt::FindDirectChildrenOnly))
                out << c;
        }
    }
    return out;
}

QStringList Sidebar::headings() const
{
    ensureBuilt();
    return m_headings;
}

bool Sidebar::isGroupExpanded(const QString& title) const
{
    ensureBuilt();
    for (const GroupView& g : m_groups)
        if (g.title == title)
            return g.body && g.body->isVisibleTo(g.body->parentWidget());
    return false;
}

// When a group's child is current, the list holds the group's title as well as the child's label.
QStringList Sidebar::highlighted() const
{
    QStringList out;
    for (SidebarButton* b : items())
        if (b->isActive())
            out << b->text();
    return out;
}

void Sidebar::setLogo(const std::optional<QString>& logo)
{
    m_logo = logo;
    const QString source = logo ? logo->trimmed() : QString();
    if (source.isEmpty()) {
        // Also makes a load still under way drop its result, since its source no longer equals
        // this value.
        m_logoLoaded.clear();
        showLogoIcon(false);
        return;
    }
    // refresh() may pass the same logo again; the image or the broken icon then stays without
    // another fetch.
    if (source == m_logoLoaded)
        return;
    // Set before the call, because the coroutine starts at once and compares its source with this
    // value before drawing.
    m_logoLoaded = source;
    loadLogo(source); // runs on by itself
}

void Sidebar::showLogoIcon(bool broken)
{
    // Both flags are reset together, so while a load is pending the logo counts as neither shown
    // nor failed.
    m_logoImageShown = false;
    m_logoFailed = broken;
    m_logoBox->setPixmap(broken ? iconPixmap(QStringLiteral("broken_image"), faintWhite(0.3), 22)
                                : iconPixmap(QStringLiteral("school"), Qt::white, 24));
}

QCoro::Task<void> Sidebar::loadLogo(QString source)
{
    // The sidebar may be destroyed while the load is suspended; this pointer then turns null,
    // whereas the plain this would dangle. The source is taken by value for the same reason: the
    // caller's string may be gone by then.
    QPointer<Sidebar> self(this);
    if (!NetworkImage::isFetchable(source)) {
        showLogoIcon(true); // only a web address is fetched; the stored logo is the backend's
        co_return;
    }
    showLogoIcon(false); // until the image arrives
    std::optional<QImage> image;
    try {
        // A logo fetched before in this run comes back at once, so every page's new
        // sidebar draws it without waiting.
        auto load = NetworkImage::load(source);
        image = co_await std::move(load);
    } catch (...) {
        // A load that throws is treated like one that returned no image, and ends in the broken
        // icon below.
        image.reset();
    }
    // The pointer is tested first because m_logoLoaded is a member of the sidebar. If logo A is
    // still loading when B is set, A's late result stops here and cannot overwrite B.
    if (!self || source != m_logoLoaded)
        co_return; // gone, or a newer logo replaced it meanwhile
    if (!image || image->isNull()) {
        showLogoIcon(true);
        co_return;
    }
    m_logoBox->setPixmap(roundLogo(*image, devicePixelRatioF()));
    m_logoImageShown = true;
    m_logoFailed = false;
}

} // namespace brackenloft
