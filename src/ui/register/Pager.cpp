/*
 * Turns a current page and a page count into rows of page controls. Plain numbering functions map
 * the two numbers to a list of ints, with kPageEllipsis for a gap; NumberedPager and
 * WorkspacePager hold such a function as a pointer and turn its list into widgets, while
 * PrevNextPager and PageOfPager show no number row. A click never moves a pager: it only emits
 * pageRequested, and the page shown changes when the owner answers with setPages. The click
 * handlers read the stored page and count when they run, so they stay connected across updates.
 * Constructors create their child widgets first and end with the call that fills and enables them.
 */
#include "ui/register/Pager.h"

#include "ui/Icons.h"
#include "ui/Theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace brackenloft {

QList<int> windowedPageNumbers(int current, int pages)
{
    // Both values are forced into range first, the count before the page, because the page's upper
    // bound is the count. With 0 pages the result is therefore the single entry 1.
    pages = qMax(1, pages);
    current = qBound(1, current, pages);
    QList<int> out;
    if (pages <= 7) {
        for (int p = 1; p <= pages; ++p)
            out << p;
        return out;
    }
    out << 1;
    // Page 3 needs no ellipsis, since its window already starts at 2 and touches page 1.
    if (current > 3)
        out << kPageEllipsis;
    // The lower bound pages - 3 keeps three numbers before the last page near the end: page 10 of
    // 10 gives from 7 and to 9, so 1, ..., 7, 8, 9, 10. In the middle, page 5 of 10 gives 4 to 6.
    // At least 8 pages remain here, so the bounds of qBound cannot cross.
    const int from = qBound(2, current - 1, pages - 3);
    // current + 1 only below the last page: the last page of the largest count must not overflow.
    const int to = current >= pages - 1 ? pages - 1 : qMax(3, current + 1);
    for (int p = from; p <= to; ++p)
        out << p;
    // At pages - 2 the window ends at pages - 1, right beside the last page, so nothing is left
    // out: page 8 of 10 shows 7, 8, 9, 10.
    if (current < pages - 2)
        out << kPageEllipsis;
    out << pages;
    return out;
}

QList<int> windowedPageNumbersOrNone(int current, int pages)
{
    // This test has to come before the call, because windowedPageNumbers raises a count of 0 to 1
    // and would return page 1.
    if (pages <= 0)
        return {};
    return windowedPageNumbers(current, pages);
}

namespace {

// The page numbers a pager of this kind can show or mark, ascending and each once: the first
// two, the last two, and those within reach of current. A count read from a reply can be
// as large as an int holds; walking every page up to it would hang the window.
QList<int> candidatePages(int current, int pages, int reach)
{
    // 64-bit values keep pages - 1 and current ± reach from overflowing at the ends of the int
    // range. The list holds 5 + 2 * reach values whatever the page count, 9 for a reach of 2.
    QList<qint64> wanted{1, 2, qint64(pages) - 1, pages};
    for (qint64 n = qint64(current) - reach; n <= qint64(current) + reach; ++n)
        wanted << n;
    // Sorting puts equal numbers side by side, which the comparison with out.last() below relies
    // on to drop duplicates.
    std::sort(wanted.begin(), wanted.end());
    QList<int> out;
    // Numbers outside 1 .. pages fall away here, so callers may pass a current page that is out of
    // range, and a count of 0 gives an empty list. For one page on page 1 with reach 1, the sorted
    // values 0, 0, 1, 1, 1, 2, 2 leave just 1.
    for (qint64 n : wanted)
        if (n >= 1 && n <= pages && (out.isEmpty() || out.last() != n))
            out << int(n);
    return out;
}

// Whether page n is within reach of current (no overflow at the ends of the int range).
bool near(int n, int current, int reach)
{
    return std::abs(qint64(n) - qint64(current)) <= reach;
}

} // namespace

QList<int> edgeAndNeighbourPageNumbers(int current, int pages)
{
    // Page 5 of 10 has the candidates 1, 2, 4, 5, 6, 9, 10: 2 and 9 are neither edges nor
    // neighbours and become the ellipses. Pages 3, 7 and 8 would have no node, so leaving them out
    // of the candidates changes nothing.
    QList<int> out;
    for (int n : candidatePages(current, pages, 1)) {
        if (n == 1 || n == pages || near(n, current, 1))
            out << n;
        else if (n == 2 || n == pages - 1)
            out << kPageEllipsis;
    }
    return out;
}

QList<int> edgesAndTwoAroundPageNumbers(int current, int pages)
{
    // The candidates also hold 2 and pages - 1, which are dropped here unless they are near: page
    // 10 of 10 gives 1, 8, 9, 10.
    QList<int> out;
    for (int n : candidatePages(current, pages, 2))
        if (n == 1 || n == pages || near(n, current, 2))
            out << n;
    return out;
}

QList<int> ledgerPageNodes(int current, int pages)
{
    // The test of the last entry matters when current lies far beyond the count: page 50 of 10 has
    // the candidates 1, 2, 9, 10, where 2 adds an ellipsis and 9 would add a second one next to
    // it. The result is 1, ..., 10.
    QList<int> out;
    for (int n : candidatePages(current, pages, 2)) {
        if (n == 1 || n == pages || near(n, current, 2))
            out << n;
        else if ((n == 2 || n == pages - 1) && (out.isEmpty() || out.last() != kPageEllipsis))
            out << kPageEllipsis;
    }
    return out;
}

QList<int> shortListPagerEntries(int current, int pages)
{
    QList<int> out;
    // A count of 0 or less also ends here, with the loop adding nothing.
    if (pages <= 3) {
        for (int p = 1; p <= pages; ++p)
            out << p;
        return out;
    }
    // This case is tested before the one for the end, and with 4 pages page 3 fits both: it gives
    // 1, 2, 3, ..., 4.
    if (current <= 3)
        return {1, 2, 3, kPageEllipsis, pages};
    if (current >= pages - 1)
        return {1, kPageEllipsis, pages - 2, pages - 1, pages};
    // Only 4 <= current <= pages - 2 gets here, so the count is at least 6 and the three middle
    // numbers cannot meet page 1 or the last page. Page 4 of 6 gives 1, ..., 3, 4, 5, ..., 6.
    return {1, kPageEllipsis, current - 1, current, current + 1, kPageEllipsis, pages};
}

namespace {

QToolButton* arrowButton(const QString& iconName, const QString& tip, QWidget* parent)
{
    // The button has an icon and no text, so the tip doubles as the name a screen reader
    // announces.
    auto* b = new QToolButton(parent);
    b->setIcon(icon(iconName, theme::material::grey800, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// An arrow that can be pressed shows the pointing hand; a disabled one shows none.
void enableArrow(QToolButton* b, bool on)
{
    b->setEnabled(on);
    if (on)
        b->setCursor(Qt::PointingHandCursor);
    else
        b->unsetCursor();
}

// The number buttons of a pager's row, in order (its ellipses are labels).
template <typename Button>
QList<Button*> buttonsOf(const QHBoxLayout* row)
{
    QList<Button*> out;
    // A layout item without a widget yields null, which qobject_cast passes on as null, so such
    // items are skipped.
    for (int i = 0; i < row->count(); ++i)
        if (auto* b = qobject_cast<Button*>(row->itemAt(i)->widget()))
            out << b;
    return out;
}

// The entries of a pager's row as text: the numbers and the ellipses.
QStringList entriesOf(const QHBoxLayout* row)
{
    // Reads the text back from the widgets themselves, so the result is what the row holds and not
    // what a numbering rule would give now.
    QStringList out;
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
    }
    return out;
}

// Empties a pager's row of numbers, then fills it by numbering: "..." for an ellipsis, the
// widget of number(page) for every page.
void refill(QHBoxLayout* row, QWidget* pager, const QList<int>& pages, const std::function<QWidget*(int)>& number)
{
    // takeAt removes the item from the row but leaves its widget alive as a child of the pager.
    // The widget goes through deleteLater because a refill can run inside the clicked signal of
    // one of these very buttons, when the owner calls setPages straight from pageRequested;
    // deleting it at once would destroy the sender during its own signal. The layout item is no
    // QObject and is deleted directly.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int page : pages) {
        // Page numbers start at 1, so the value 0 of kPageEllipsis cannot be mistaken for a page.
        if (page == kPageEllipsis) {
            auto* dots = new QLabel(QStringLiteral("..."), pager);
            dots->setAccessibleName(NumberedPager::tr("More pages"));
            row->addWidget(dots);
        } else {
            row->addWidget(number(page));
        }
    }
}

} // namespace

// Builds the fixed parts once; only the inner row m_numbers is emptied and refilled later. The
// closing rebuild uses that row and the four arrows, so it must stay after their creation.
NumberedPager::NumberedPager(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NumberedPager"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(4);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("PagerTotal"));
    theme::setTextLook(m_total, {QColor(), 0, 600});
    // The label stays hidden until setTotalText gives it a text.
    m_total->hide();
    row->addWidget(m_total);
    row->addStretch(1);

    m_first = arrowButton(QStringLiteral("first_page"), tr("First Page"), this);
    m_previous = arrowButton(QStringLiteral("chevron_left"), tr("Previous Page"), this);
    m_next = arrowButton(QStringLiteral("chevron_right"), tr("Next Page"), this);
    m_last = arrowButton(QStringLiteral("last_page"), tr("Last Page"), this);
    row->addWidget(m_first);
    row->addWidget(m_previous);
    m_numbers = new QHBoxLayout();
    m_numbers->setSpacing(4);
    row->addLayout(m_numbers);
    row->addWidget(m_next);
    row->addWidget(m_last);

    connect(m_first, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(1); });
    // No range check is needed here: rebuild enables this arrow from page 2 on, and a disabled
    // button emits no click.
    connect(m_previous, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_current + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_pages); });

    rebuild();
}

void NumberedPager::setPages(int current, int pages)
{
    m_pages = qMax(0, pages);
    // With 5 pages, page 8 is stored as 5, or as 8 when pages beyond the last are kept. A page
    // below 1 becomes 1 in both modes. The inner qMax keeps the bounds in order for a count of 0,
    // where the page is then held to 1.
    m_current = m_keepBeyondLast && current > m_pages ? current : qBound(1, current, qMax(1, m_pages));
    rebuild();
}

void NumberedPager::setKeepsPageBeyondLast(bool keep)
{
    // Only stores the choice: the page already held is not looked at again, so the setting takes
    // effect with the next setPages.
    m_keepBeyondLast = keep;
}

void NumberedPager::setNumbering(PageNumbering numbering)
{
    // A null rule restores the default, so m_numbering is never null and rebuild can call it
    // unchecked.
    m_numbering = numbering ? numbering : &windowedPageNumbers;
    rebuild();
}

void NumberedPager::setTotalText(const QString& text)
{
    m_total->setText(text);
    m_total->setVisible(!text.isEmpty());
}

QString NumberedPager::totalText() const
{
    return m_total->text();
}

QList<QPushButton*> NumberedPager::numberButtons() const
{
    return buttonsOf<QPushButton>(m_numbers);
}

QStringList NumberedPager::shownEntries() const
{
    return entriesOf(m_numbers);
}

void NumberedPager::rebuild()
{
    // Replaces all number buttons on each call. Which one is current is fixed when the button is
    // made, so a change of page has to come through here. A page kept beyond the last matches none
    // of the numbers, and no button is marked.
    refill(m_numbers, this, m_numbering(m_current, m_pages), [this](int page) {
        auto* b = new QPushButton(QString::number(page), this);
        b->setObjectName(QStringLiteral("PagerNumber"));
        b->setProperty("current", page == m_current);
        b->setAccessibleName(page == m_current ? tr("Page %1, current page").arg(page) : tr("Page %1").arg(page));
        b->setCursor(Qt::PointingHandCursor);
        // The page is captured by value, so each button keeps asking for its own number.
        connect(b, &QPushButton::clicked, this, [this, page] { Q_EMIT pageRequested(page); });
        return b;
    });
    enableArrow(m_first, m_current >= 2);
    enableArrow(m_previous, m_current >= 2);
    enableArrow(m_next, m_current < m_pages);
    enableArrow(m_last, m_current < m_pages);
}

namespace {

// Shared by the page boxes and the step buttons, so both have the same height in the row.
constexpr int kWorkspaceBox = 32;

// The selectors match the object name given in workspaceStep, so the two must change together. The
// disabled rule replaces only the background; border and radius still come from the first rule.
const theme::PageLooks kWorkspacePagerLooks([] {
    return QStringLiteral("QToolButton#WorkspaceStep { background: %1; border: 1px solid %2; border-radius: 6px; }\n"
                          "QToolButton#WorkspaceStep:disabled { background: %3; }\n")
        .arg(theme::cssRgba(Qt::white), theme::cssRgba(theme::cool::grey200), theme::cssRgba(theme::cool::grey100));
});

// One page box of the workspace pager: a small rounded square with the bold number, white
// with a grey border and dark text, or filled with the accent and white text when current.
// With the keyboard focus it wears the focus ring of the theme's inputs: a 2 px border in
// the primary colour (around the current box's fill, a white pixel apart from it).
class WorkspacePageBox : public QAbstractButton {
public:
    // Number, current mark and accent are fixed for the life of a box; a change of state replaces
    // the box. The class has no Q_OBJECT, so its texts are translated in the context of
    // WorkspacePager, and code that needs this exact type must use dynamic_cast.
    WorkspacePageBox(int page, bool current, const QColor& accent, QWidget* parent)
        : QAbstractButton(parent), m_current(current), m_accent(accent)
    {
        setObjectName(QStringLiteral("WorkspacePageBox"));
        setText(QString::number(page));
        setProperty("current", current);
        setAccessibleName(current ? WorkspacePager::tr("Page %1, current page").arg(page)
                                  : WorkspacePager::tr("Page %1").arg(page));
        setFixedSize(kWorkspaceBox, kWorkspaceBox);
        if (!current)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres a 1 px border on whole pixels, which keeps it sharp under
        // antialiasing.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor ground = underMouse() ? theme::cool::grey50 : QColor(Qt::white);
        if (hasFocus()) {
            p.setPen(QPen(theme::scheme().primary, 2));
            p.setBrush(m_current ? QColor(Qt::white) : ground);
            // A 2 px pen on a rectangle inset by 1 covers the outer pixels 0 to 2. The accent fill
            // below starts at 3, which leaves the one white pixel between them; the white brush
            // above paints that gap.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
            if (m_current) {
                p.setPen(Qt::NoPen);
                p.setBrush(m_accent);
                p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 4, 4);
            }
        } else {
            // The current box has no border, because its fill already sets it off.
            p.setPen(m_current ? QPen(Qt::NoPen) : QPen(theme::cool::grey200));
            p.setBrush(m_current ? m_accent : ground);
            p.drawRoundedRect(box, 6, 6);
        }
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(m_current ? QColor(Qt::white) : theme::cool::grey900);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    QSize sizeHint() const override { return {kWorkspaceBox, kWorkspaceBox}; }

public:
    // Whether the box stands for page in this state.
    bool shows(int page, bool current, const QColor& accent) const
    {
        // The accent is compared for a box that is not current too, although it is not painted
        // there, so a new accent replaces all boxes and none keeps an old colour.
        return text() == QString::number(page) && m_current == current && m_accent == accent;
    }

private:
    bool m_current = false;
    QColor m_accent;
};

// Whether a workspace pager's row already holds these entries in this state: the ledgers
// redraw their pager at every step of a read, mostly with nothing to change.
bool rowShows(const QHBoxLayout* row, const QList<int>& pages, int current, const QColor& accent)
{
    // Equal counts also make the index i valid for both the row and the list in the loop below.
    if (row->count() != pages.size())
        return false;
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        if (pages[i] == kPageEllipsis) {
            if (!qobject_cast<QLabel*>(w))
                return false;
            continue;
        }
        // qobject_cast cannot tell this class from its base, since it declares no Q_OBJECT.
        const auto* box = dynamic_cast<const WorkspacePageBox*>(w);
        if (!box || !box->shows(pages[i], pages[i] == current, accent))
            return false;
    }
    return true;
}

QToolButton* workspaceStep(const QString& iconName, QWidget* parent)
{
    // Tooltip, accessible name and cursor are left out here: setStepTooltips and enableArrow
    // supply them.
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("WorkspaceStep"));
    b->setIcon(icon(iconName, theme::cool::grey800, 18));
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(kWorkspaceBox, kWorkspaceBox);
    return b;
}

} // namespace

WorkspacePager::WorkspacePager(QWidget* parent) : QWidget(parent), m_accent(theme::indigo)
{
    setObjectName(QStringLiteral("WorkspacePager"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("WorkspacePagerStatus"));
    // Plain text shows the owner's suffix literally, even when it contains something that looks
    // like markup.
    m_status->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_status, theme::text::muted.withSize(13, 0));
    row->addWidget(m_status);
    row->addStretch(1);
    m_first = workspaceStep(QStringLiteral("first_page"), this);
    m_previous = workspaceStep(QStringLiteral("chevron_left"), this);
    m_next = workspaceStep(QStringLiteral("chevron_right"), this);
    m_last = workspaceStep(QStringLiteral("last_page"), this);
    row->addWidget(m_first);
    row->addWidget(m_previous);
    m_boxes = new QHBoxLayout();
    m_boxes->setSpacing(6);
    row->addLayout(m_boxes);
    row->addWidget(m_next);
    row->addWidget(m_last);
    // Sets properties on all four step buttons, so it must follow their creation.
    setStepTooltips({tr("First Page"), tr("Previous Page"), tr("Next Page"), tr("Last Page")});

    // A disabled step never clicks, so each asks only while it may.
    connect(m_first, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_current + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_pages); });
    rebuild();
}

void WorkspacePager::setPages(int current, int pages)
{
    // Both numbers are stored as given, without clamping. Page 7 of 5 shows the boxes 1 and 5 with
    // neither marked, disables next and last, and lets previous ask for page 6.
    m_current = current;
    m_pages = pages;
    rebuild();
}

void WorkspacePager::setStatusSuffix(const QString& suffix)
{
    m_suffix = suffix;
    rebuild();
}

void WorkspacePager::setStepTooltips(const StepTooltips& tooltips)
{
    const QList<QPair<QToolButton*, QString>> steps{
        {m_first, tooltips.first}, {m_previous, tooltips.previous}, {m_next, tooltips.next}, {m_last, tooltips.last}};
    for (const auto& [button, tip] : steps) {
        button->setToolTip(tip);
        button->setAccessibleName(tip);
    }
}

void WorkspacePager::setAccent(const QColor& accent)
{
    // The row check in rebuild compares accents, so an unchanged colour leaves the boxes in place.
    m_accent = accent;
    rebuild();
}

void WorkspacePager::setNumbering(PageNumbering numbering)
{
    // Null restores the default rule, which keeps the pointer callable in rebuild.
    m_numbering = numbering ? numbering : &edgesAndTwoAroundPageNumbers;
    rebuild();
}

QString WorkspacePager::statusText() const
{
    return m_status->text();
}

QList<QAbstractButton*> WorkspacePager::pageBoxes() const
{
    return buttonsOf<QAbstractButton>(m_boxes);
}

QStringList WorkspacePager::shownEntries() const
{
    return entriesOf(m_boxes);
}

void WorkspacePager::rebuild()
{
    // The suffix is appended after both numbers are filled in, so a "%1" inside it is not taken
    // for a placeholder.
    m_status->setText(tr("Showing Page %1 of %2").arg(m_current).arg(m_pages) + m_suffix);
    const QList<int> pages = m_numbering(m_current, m_pages);
    // Keeping a matching row spares more than work: new boxes would take the keyboard focus away
    // from the box the user is on.
    if (!rowShows(m_boxes, pages, m_current, m_accent)) {
        refill(m_boxes, this, pages, [this](int page) {
            const bool current = page == m_current;
            auto* box = new WorkspacePageBox(page, current, m_accent, this);
            // The current box is left unconnected, so clicking it emits no request.
            if (!current)
                connect(box, &QAbstractButton::clicked, this, [this, page] { Q_EMIT pageRequested(page); });
            return box;
        });
    }
    enableArrow(m_first, m_current > 1);
    enableArrow(m_previous, m_current > 1);
    enableArrow(m_next, m_current < m_pages);
    enableArrow(m_last, m_current < m_pages);
}

PrevNextPager::PrevNextPager(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PrevNextPager"));
    auto* row = new QHBoxLayout(this);
    // Kept so that addFirstLast and addRowsPerPage can later insert their widgets between those
    // placed here.
    m_row = row;
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    m_previous = new QPushButton(icon(QStringLiteral("chevron_left"), theme::scheme().primary, 20), tr("Previous Page"), this);
    m_next = new QPushButton(icon(QStringLiteral("chevron_right"), theme::scheme().primary, 20), tr("Next Page"), this);
    for (QPushButton* b : {m_previous, m_next}) {
        b->setProperty("variant", "outlined");
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
    }
    m_next->setLayoutDirection(Qt::RightToLeft); // icon after the text
    m_label = new QLabel(this);
    m_label->hide();
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    connect(m_previous, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(m_current + 1); });
    setPages(1, 1);
}

void PrevNextPager::setInfoText(const QString& text)
{
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
}

void PrevNextPager::setPagesUnclamped(int current, int pages)
{
    // Only the lower ends are held: page 5 of 3 stays 5, with next disabled and previous asking
    // for page 4.
    m_pages = qMax(1, pages);
    m_current = qMax(1, current);
    m_previous->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < m_pages);
}

void PrevNextPager::setPages(int current, int pages)
{
    // A count of 0 is treated as one page, so the position then reads "1 / 1" and no step is
    // enabled.
    m_pages = qMax(1, pages);
    m_current = qBound(1, current, m_pages);
    m_previous->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < m_pages);
    // addFirstLast creates m_first, m_last and m_position together, so testing one of them covers
    // all three.
    if (m_first) {
        m_first->setEnabled(m_current > 1);
        m_last->setEnabled(m_current < m_pages);
        m_position->setText(QStringLiteral("%1 / %2").arg(m_current).arg(m_pages));
    }
}

void PrevNextPager::setLabels(const QString& previous, const QString& next)
{
    // Puts words on the buttons, so it belongs before useIconSteps, which clears the text and
    // takes its tooltips from the accessible names set here.
    m_previous->setText(previous);
    m_previous->setAccessibleName(previous);
    m_next->setText(next);
    m_next->setAccessibleName(next);
}

void PrevNextPager::addFirstLast(const QString& first, const QString& last)
{
    // A second call changes nothing, so the first labels stay.
    if (m_first)
        return;
    m_first = new QPushButton(icon(QStringLiteral("first_page"), theme::scheme().primary, 20), first, this);
    m_last = new QPushButton(icon(QStringLiteral("last_page"), theme::scheme().primary, 20), last, this);
    for (QPushButton* b : {m_first, m_last}) {
        b->setProperty("variant", "outlined");
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
    }
    m_last->setLayoutDirection(Qt::RightToLeft);
    m_position = new QLabel(this);
    m_position->setAlignment(Qt::AlignCenter);
    // Each index is looked up just before its insertion, because the insertion before it shifts
    // the later widgets. The buttons end up as first, previous, position, next, last.
    m_row->insertWidget(m_row->indexOf(m_previous), m_first);
    m_row->insertWidget(m_row->indexOf(m_next), m_position);
    m_row->addWidget(m_last);
    connect(m_first, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(1); });
    connect(m_last, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(m_pages); });
    // Gives the new buttons their enabled state and the position label its first text.
    setPages(m_current, m_pages);
}

void PrevNextPager::addRowsPerPage(const QString& caption, const QList<int>& choices, int current)
{
    if (m_rows)
        return;
    auto* label = new QLabel(caption, this);
    m_rows = new QComboBox(this);
    // The caption may end in a space that separates it from the box, as in "Rows per page: "; the
    // accessible name drops it.
    m_rows->setAccessibleName(caption.trimmed());
    for (int n : choices)
        m_rows->addItem(QString::number(n), n);
    // findData gives -1 for a value that is not offered, and qMax turns that into the first
    // choice: with 5, 10, 15 a current of 15 selects index 2, while 20 selects index 0.
    m_rows->setCurrentIndex(qMax(0, m_rows->findData(current)));
    // Inserting before the first button, or before previous when there is none, puts the choice
    // ahead of the steps whether addFirstLast runs earlier or later.
    const int at = m_row->indexOf(m_first ? static_cast<QWidget*>(m_first) : m_previous);
    m_row->insertWidget(at, label);
    m_row->insertWidget(at + 1, m_rows);
    // activated fires for a choice by the user and not for setCurrentIndex, so preselecting a
    // value emits nothing.
    connect(m_rows, &QComboBox::activated, this, [this](int index) {
        Q_EMIT rowsPerPageChanged(m_rows->itemData(index).toInt());
    });
}

int PrevNextPager::rowsPerPage() const
{
    // 0 means that no rows-per-page box has been added.
    return m_rows ? m_rows->currentData().toInt() : 0;
}

void PrevNextPager::useIconSteps()
{
    for (QPushButton* b : {m_first, m_previous, m_next, m_last}) {
        // First and last are null until addFirstLast has run, so that call has to come first if
        // they are to become icons too.
        if (!b)
            continue;
        // Taken from the accessible name and not from the text, so a repeated call still finds the
        // words after the text has been cleared.
        b->setToolTip(b->accessibleName());
        b->setText(QString());
        b->setProperty("variant", "text");
        b->setFixedSize(36, 36);
    }
    m_row->setSpacing(6);
    if (m_position)
        theme::setTextLook(m_position, {QColor(), 0, 700});
}

PageOfPager::PageOfPager(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageOfPager"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(4);
    m_first = arrowButton(QStringLiteral("first_page"), tr("First Page"), this);
    m_previous = arrowButton(QStringLiteral("chevron_left"), tr("Previous Page"), this);
    m_next = arrowButton(QStringLiteral("chevron_right"), tr("Next Page"), this);
    m_last = arrowButton(QStringLiteral("last_page"), tr("Last Page"), this);
    m_label = new QLabel(this);
    theme::setTextLook(m_label, {QColor(), 0, 700});
    // This stretch and the one at the end of the row centre the pager in its width.
    row->addStretch(1);
    row->addWidget(m_first);
    row->addWidget(m_previous);
    row->addSpacing(8);
    row->addWidget(m_label);
    row->addSpacing(8);
    row->addWidget(m_next);
    row->addWidget(m_last);
    row->addStretch(1);
    connect(m_first, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_current + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(m_pages); });
    setPages(1, 1);
}

void PageOfPager::setPages(int current, int pages)
{
    // The numbers must be stored before text() is called, since it builds the label from them.
    // Page 0 of 0 reads just so and disables all four arrows; page 3 of 2 leaves first and
    // previous enabled.
    m_current = current;
    m_pages = pages;
    m_label->setText(text());
    m_label->setAccessibleName(text());
    enableArrow(m_first, m_current >= 2);
    enableArrow(m_previous, m_current >= 2);
    enableArrow(m_next, m_current < m_pages);
    enableArrow(m_last, m_current < m_pages);
}

QString PageOfPager::text() const
{
    return tr("Page %1 of %2").arg(m_current).arg(m_pages);
}

} // namespace brackenloft
