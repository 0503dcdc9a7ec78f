/*
 * Builds the parts of a dashboard: clickable shortcut cards that paint themselves, titled panels
 * put together from labels and layouts, and a list of activities that can be refilled. The panel
 * builders share one path: panelCard makes the frame and its column, panelLayout fetches that
 * column, and the builder adds a header and its content. Widgets made without a parent get one
 * when their layout belongs to a widget, so the caller has to place the returned root in a layout
 * or give it an owner.
 */
#include "ui/dashboard/DashboardTiles.h"

#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/Theme.h"
#include "ui/widgets/WrapLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brackenloft::dashboard {

namespace {

constexpr int kPad = 16;
constexpr int kIconBox = 40;
constexpr int kIconGap = 12;
constexpr int kTitlePx = 14;
constexpr int kSubtitlePx = 12;

constexpr theme::TextLook kActivityLook{theme::cool::grey900, 13, 600};
constexpr theme::TextLook kSessionActiveLook{theme::argb(0xFF15803D), 12, 700};

} // namespace

// Walks from the section up to its top ancestor, and one unmounted level is enough for false. The
// loop also ends at once when the section has been deleted, so the last line tells that case from
// a completed walk.
bool stillShown(const QPointer<QWidget>& section)
{
    for (const QWidget* w = section.data(); w; w = w->parentWidget())
        if (!Navigator::isMounted(w))
            return false;
    return !section.isNull();
}

void removeWidgets(QLayout* layout)
{
    // takeAt hands over the item, so it is deleted here; the widget is separate and needs its own
    // deletion.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater waits for the event loop, so without hiding, the old widget would stay
            // visible beside its replacements until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QLabel* plainLabel(const QString& text, const theme::TextLook& look, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Keeps text that looks like markup from being interpreted; it is shown letter for letter.
    label->setTextFormat(Qt::PlainText);
    theme::setTextLook(label, look);
    return label;
}

QWidget* metricsGrid(const QList<MetricCard*>& cards)
{
    auto* grid = new QWidget;
    auto* wrap = new WrapLayout(grid, 16, 16);
    // Three columns with two gaps of 16: 1232 available gives (1232 - 32) / 3 = 400 each. The
    // floor of 260 applies below 812; at 800 the share would be 256, so three cards no longer fit
    // side by side.
    wrap->setItemWidth([](int available) { return std::max((available - 32) / 3, 260); });
    for (MetricCard* card : cards)
        wrap->addWidget(card);
    return grid;
}

// ---- ShortcutCard -------------------------------------------------------------------------

ShortcutCard::ShortcutCard(const QColor& color, const QString& icon, const QString& title, const QString& subtitle,
                           QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_icon(icon)
    , m_subtitle(subtitle)
{
    // The title lives in the button's own text, which paintEvent reads back; only the subtitle
    // needs a member.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setToolTip(title + QLatin1Char('\n') + subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true); // repainted as the pointer comes and goes
    // The grid decides the width; the height is the card's own.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ShortcutCard::sizeHint() const
{
    const QFontMetrics title(theme::pixelFont(font(), kTitlePx, 700));
    const QFontMetrics sub(theme::pixelFont(font(), kSubtitlePx, 400));
    // Adds up the same steps paintEvent takes from top to bottom, 88 plus the two text heights.
    // Change the fonts or gaps in both places, or the subtitle will be cut off or leave a hole.
    const int h = kPad + kIconBox + kIconGap + title.height() + 4 + sub.height() + kPad;
    return {180, h};
}

QSize ShortcutCard::minimumSizeHint() const
{
    // Room for the icon box between its margins, 40 + 2 * 16 = 72; the texts are elided to
    // whatever width is left.
    return {kIconBox + 2 * kPad, sizeHint().height()};
}

void ShortcutCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 pixel border on whole pixels, so it is crisp and not
    // clipped at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, 12, 12);
    p.fillPath(path, Qt::white);
    // A tint over the white base, stronger while pressed than while hovered.
    if (underMouse() || isDown())
        p.fillPath(path, theme::withAlpha(m_color, isDown() ? 0.10 : 0.05));
    // Keyboard focus gets the same border as hovering, so the focused card can be told apart
    // without a pointer.
    p.setPen(QPen(underMouse() || hasFocus() ? theme::withAlpha(m_color, 0.35) : theme::cool::grey200, 1));
    p.drawPath(path);

    const QRect box(kPad, kPad, kIconBox, kIconBox);
    QPainterPath boxPath;
    boxPath.addRoundedRect(QRectF(box), 10, 10);
    p.fillPath(boxPath, theme::withAlpha(m_color, 0.12));
    const int glyph = 22;
    // Centres the glyph in the box: (40 - 22) / 2 = 9 on each side.
    p.drawPixmap(box.x() + (kIconBox - glyph) / 2, box.y() + (kIconBox - glyph) / 2, iconPixmap(m_icon, m_color, glyph));

    // A card narrower than its two margins would otherwise give a negative text width.
    const int textWidth = std::max(0, width() - 2 * kPad);
    const QFont titleFont = theme::pixelFont(font(), kTitlePx, 700);
    const QFont subFont = theme::pixelFont(font(), kSubtitlePx, 400);
    const QFontMetrics tm(titleFont);
    const QFontMetrics sm(subFont);
    // QRect's bottom() is the last row inside the box, 16 + 40 - 1 = 55, hence the 1; the title
    // starts at 56 + 12 = 68.
    int y = box.bottom() + 1 + kIconGap;
    p.setFont(titleFont);
    p.setPen(theme::cool::grey800);
    p.drawText(QRect(kPad, y, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               tm.elidedText(text(), Qt::ElideRight, textWidth));
    y += tm.height() + 4;
    p.setFont(subFont);
    p.setPen(theme::cool::grey500);
    p.drawText(QRect(kPad, y, textWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               sm.elidedText(m_subtitle, Qt::ElideRight, textWidth));
}

QWidget* shortcutSection(const QString& heading, const QList<ShortcutCard*>& cards)
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(plainLabel(heading, theme::text::sectionHeading, section));
    auto* grid = new QWidget(section);
    auto* wrap = new WrapLayout(grid, 16, 16);
    // Six columns with five gaps of 16: 1280 available gives (1280 - 80) / 6 = 200 each.
    wrap->setItemWidth([](int available) { return (available - 80) / 6; });
    for (ShortcutCard* card : cards)
        wrap->addWidget(card);
    column->addWidget(grid);
    return section;
}

// ---- panel pieces -------------------------------------------------------------------------

QFrame* panelCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("DashboardPanelCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    theme::setLook(card, "card");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    return card;
}

QVBoxLayout* panelLayout(QFrame* card)
{
    // Gives null for a frame whose layout is not a vertical box, so it is meant for frames made by
    // panelCard.
    return qobject_cast<QVBoxLayout*>(card->layout());
}

QWidget* panelHeader(const QString& icon, const QColor& iconColor, const QString& title, QWidget* trailing)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // An empty icon name adds no label, so the title starts at the left edge; activityCard relies
    // on this.
    if (!icon.isEmpty()) {
        auto* glyph = new QLabel(header);
        glyph->setPixmap(iconPixmap(icon, iconColor, 22));
        row->addWidget(glyph);
    }
    auto* heading = plainLabel(title, theme::text::cardHeading, header);
    heading->setWordWrap(true);
    // The title takes all spare width, which pushes a trailing widget to the right edge. The
    // header becomes that widget's parent.
    row->addWidget(heading, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    theme::setFill(line, theme::cool::grey200);
    return line;
}

QWidget* dot(const QColor& color, int size)
{
    auto* d = new QFrame;
    d->setFixedSize(size, size);
    theme::setTint(d, color, size / 2);
    return d;
}

QWidget* insightRow(const QString& title, const QString& text, const QString& icon, const QColor& color)
{
    auto* rowWidget = new QWidget;
    // The same limit as the item width in insightsCard; change them together.
    rowWidget->setMaximumWidth(280);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* box = new QLabel(rowWidget);
    box->setFixedSize(40, 40);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(iconPixmap(icon, color, 20));
    theme::setTint(box, theme::withAlpha(color, 0.12), 8);
    // Aligned to the top so the icon stays beside the heading when the text wraps over several
    // lines.
    row->addWidget(box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* heading = plainLabel(title, theme::text::itemHeading, rowWidget);
    auto* body = plainLabel(text, theme::text::muted, rowWidget);
    body->setWordWrap(true);
    texts->addWidget(heading);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    rowWidget->setMinimumWidth(160);
    return rowWidget;
}

QFrame* insightsCard(const QString& icon, const QColor& iconColor, const QString& title, QWidget* trailing,
                     const QList<QWidget*>& rows)
{
    QFrame* card = panelCard();
    QVBoxLayout* column = panelLayout(card);
    column->addWidget(panelHeader(icon, iconColor, title, trailing));
    column->addWidget(divider());
    auto* box = new QWidget;
    auto* wrap = new WrapLayout(box, 32, 16);
    wrap->setMaxItemWidth(280);
    for (QWidget* row : rows)
        wrap->addWidget(row);
    column->addWidget(box);
    // Takes up spare height, so the content stays at the top when the card is stretched to match a
    // taller neighbour.
    column->addStretch(1);
    return card;
}

QFrame* secureSessionCard(const QString& title, const QString& text, const QString& statusLabel,
                          const QString& status, const QString& note)
{
    QFrame* card = panelCard();
    QVBoxLayout* column = panelLayout(card);
    column->addWidget(panelHeader(QStringLiteral("shield"), theme::material::indigo, title));
    auto* body = plainLabel(text, theme::text::body);
    body->setWordWrap(true);
    column->addWidget(body);

    auto* strip = new QFrame;
    strip->setObjectName(QStringLiteral("SessionStrip"));
    strip->setAttribute(Qt::WA_StyledBackground, true);
    theme::setLook(strip, "inset");
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    row->addWidget(dot(theme::material::green));
    row->addWidget(plainLabel(statusLabel, theme::text::label));
    row->addWidget(plainLabel(status, kSessionActiveLook));
    // Keeps the dot and status together on the left and moves a note, if there is one, to the
    // right end.
    row->addStretch(1);
    if (!note.isEmpty())
        row->addWidget(plainLabel(note, theme::text::hint.italicised()));
    column->addWidget(strip);
    column->addStretch(1);
    return card;
}

QFrame* activityCard(const QString& title, ActivityList* list, bool fillHeight)
{
    QFrame* card = panelCard();
    QVBoxLayout* column = panelLayout(card);
    column->addWidget(panelHeader(QString(), QColor(), title));
    column->addWidget(divider());
    column->addWidget(list);
    // With fillHeight the spare height goes below the list; otherwise there is no stretch to
    // absorb it.
    if (fillHeight)
        column->addStretch(1);
    return card;
}

QWidget* sidePanels(const QList<QList<QWidget*>>& rows)
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    for (const QList<QWidget*>& cards : rows) {
        // A lone card goes straight into the column at full width. Several cards share a row, and
        // the equal stretch of 1 divides the spare width evenly between them.
        if (cards.size() == 1) {
            column->addWidget(cards.first());
            continue;
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(24);
        for (QWidget* card : cards)
            row->addWidget(card, 1);
        column->addLayout(row);
    }
    return panel;
}

// ---- ActivityList -------------------------------------------------------------------------

ActivityList::ActivityList(const QString& emptyText, QWidget* parent)
    : QWidget(parent)
    , m_emptyText(emptyText)
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(16);
    // Puts the empty text in place from the start, before a caller supplies entries.
    setEntries({});
}

void ActivityList::setEntries(const QList<Entry>& entries)
{
    // Equal entries keep the existing rows and avoid a rebuild. m_built lets the constructor's
    // call through: its empty list equals the still empty m_entries, and without the flag the
    // empty text would not be made.
    if (m_built && entries == m_entries)
        return;
    m_built = true;
    m_entries = entries;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden now because the deletion happens later; old and new rows would otherwise
            // overlap for a moment.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (entries.isEmpty()) {
        auto* empty = plainLabel(m_emptyText, theme::text::empty, this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(60);
        m_rows->addWidget(empty);
        // A child added to a parent already on screen starts out hidden, so it is shown
        // explicitly; the same holds for the rows below.
        empty->show();
        return;
    }
    for (const Entry& entry : entries) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        // Aligned to the top so the dot stays by the first line when the activity text wraps.
        line->addWidget(dot(theme::material::blue), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* action = plainLabel(entry.activity, kActivityLook, row);
        action->setWordWrap(true);
        auto* time = plainLabel(entry.time, theme::text::hint, row);
        texts->addWidget(action);
        texts->addWidget(time);
        line->addLayout(texts, 1);
        m_rows->addWidget(row);
        row->show();
    }
}

} // namespace brackenloft::dashboard
