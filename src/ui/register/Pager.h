#pragma once
// Pagers of the paged lists. NumberedPager is the register pager: a total text at the left
// and, at the right, first / previous / page numbers / next / last. windowedPageNumbers
// gives the numbers it shows. PrevNextPager is the plain "Previous Page" / "Next Page" pair.
//
//   auto* pager = new NumberedPager();
//   pager->setTotalText(tr("Total Classes: %1").arg(total));
//   pager->setPages(currentPage, totalPages);
//   connect(pager, &NumberedPager::pageRequested, this, [this](int page) { goToPage(page); });
#include <QColor>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace brackenloft {

// The entry of windowedPageNumbers that stands for "...".
inline constexpr int kPageEllipsis = 0;

// The page numbers a pager shows for page current of pages: every page when there are at
// most 7; otherwise 1, "..." when current > 3, the pages from clamp(current - 1, 2, pages - 3)
// to clamp(current + 1, 3, pages - 1), "..." when current < pages - 2, and pages. "..." is
// kPageEllipsis. Fewer than one page counts as one; current is held within 1 .. pages.
QList<int> windowedPageNumbers(int current, int pages);
// windowedPageNumbers, but no number at all when there are no pages (the parent register).
QList<int> windowedPageNumbersOrNone(int current, int pages);
// Every page's node from 1 to pages, keeping only the numbered ones and the ellipses: a
// number for the first and the last page and for those within one of current; otherwise
// "..." (kPageEllipsis) for page 2 and page pages - 1; any other page has no node (10 pages
// on page 5: 1, ..., 4, 5, 6, ..., 10; on page 1: 1, 2, ..., 10). Used by the fee collection
// pager, which shows the current page and its neighbours only.
QList<int> edgeAndNeighbourPageNumbers(int current, int pages);

// The first page, the last page and every page within two of current, in order, with nothing
// marking the numbers left out (10 pages on page 5: 1, 3, 4, 5, 6, 7, 10; on page 1: 1, 2,
// 3, 10). No number when there are no pages. Used by the workspace pager.
QList<int> edgesAndTwoAroundPageNumbers(int current, int pages);

// The ledger pager's nodes: for every page from 1 to pages, a number for the first and the
// last page and for those within two of current; otherwise "..." (kPageEllipsis) for page 2
// and page pages - 1, never two in a row (10 pages on page 5: 1, ..., 3, 4, 5, 6, 7, ...,
// 10; on page 1: 1, 2, 3, ..., 10; on page 10: 1, ..., 8, 9, 10).
QList<int> ledgerPageNodes(int current, int pages);

// The entries of the all-transactions pager (current from 1): every page up to three pages;
// from four, 1, 2, 3, "...", pages while current <= 3; 1, "...", pages - 2, pages - 1, pages
// while current >= pages - 1; else 1, "...", current - 1, current, current + 1, "...", pages.
// No entry when there are no pages.
QList<int> shortListPagerEntries(int current, int pages);

// The rule a NumberedPager draws its numbers by.
using PageNumbering = QList<int> (*)(int current, int pages);

class NumberedPager : public QWidget {
    Q_OBJECT
public:
    explicit NumberedPager(QWidget* parent = nullptr);

    // Current page (from 1) and number of pages (0 allowed); redraws the numbers and the
    // arrows. With no pages every arrow is disabled.
    void setPages(int current, int pages);
    // The numbering rule; windowedPageNumbers unless set.
    void setNumbering(PageNumbering numbering);
    // Whether a current page beyond the last stays as given (no number highlighted, first
    // and previous enabled, previous asking for current - 1) instead of being held to the
    // last page (the default).
    void setKeepsPageBeyondLast(bool keep);
    int currentPage() const { return m_current; }
    int pageCount() const { return m_pages; }
    // The semi-bold text at the left ("Total Classes: 12"); empty hides it.
    void setTotalText(const QString& text);
    QString totalText() const;

    QToolButton* firstButton() const { return m_first; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }
    // The number buttons in order (the ellipses are labels, not buttons).
    QList<QPushButton*> numberButtons() const;
    // The shown entries as text: "1", "...", "4", ... (for tests and accessibility).
    QStringList shownEntries() const;

Q_SIGNALS:
    // Every control asks for its page, the current page's number too.
    void pageRequested(int page);

private:
    void rebuild();

    int m_current = 1;
    int m_pages = 1;
    PageNumbering m_numbering = &windowedPageNumbers;
    bool m_keepBeyondLast = false;
    QLabel* m_total = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QHBoxLayout* m_numbers = nullptr;
};

// The pager of the workspace list pages: at the left the status "Showing Page <current> of
// <pages>" followed by the page's suffix (small, grey); at the right first, previous, the
// page boxes, next and last. The step buttons are small square icon buttons whose tooltips
// the page gives (also their accessible names); first and previous are enabled above page 1,
// next and last below the last page. The page boxes follow a numbering rule
// (edgesAndTwoAroundPageNumbers unless set); the current page's box is filled with the
// page's accent colour and asks for nothing when clicked.
//
//   auto* pager = new WorkspacePager();
//   pager->setStatusSuffix(tr(" data sets"));
//   pager->setStepTooltips({tr("First"), tr("Prev"), tr("Next"), tr("Last")});
//   pager->setAccent(theme::argb(0xFF37474F));
//   pager->setPages(current, pages);
class WorkspacePager : public QWidget {
    Q_OBJECT
public:
    struct StepTooltips {
        QString first;
        QString previous;
        QString next;
        QString last;
    };

    explicit WorkspacePager(QWidget* parent = nullptr);

    void setPages(int current, int pages);
    int currentPage() const { return m_current; }
    int pageCount() const { return m_pages; }
    void setStatusSuffix(const QString& suffix);
    void setStepTooltips(const StepTooltips& tooltips);
    void setAccent(const QColor& accent);
    QColor accent() const { return m_accent; }
    void setNumbering(PageNumbering numbering);

    QString statusText() const;
    QToolButton* firstButton() const { return m_first; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }
    // The page boxes in order, and their numbers as text.
    QList<QAbstractButton*> pageBoxes() const;
    QStringList shownEntries() const;

Q_SIGNALS:
    void pageRequested(int page);

private:
    void rebuild();

    int m_current = 1;
    int m_pages = 1;
    QString m_suffix;
    QColor m_accent;
    PageNumbering m_numbering = &edgesAndTwoAroundPageNumbers;
    QLabel* m_status = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QHBoxLayout* m_boxes = nullptr;
};

// A text at the left ("Showing page 2 of 5 ...") and the outlined "Previous Page" and
// "Next Page" buttons at the right; previous is enabled above page 1, next below the last.
// Optional parts, each added once by the page that wants it: other button labels, "First
// Page" / "Last Page" buttons around the pair with the position text "<p> / <n>" between
// them, a rows-per-page choice before the buttons, and icon-only step buttons.
//
//   pager->setLabels(tr("Previous Students"), tr("Next Students"));
//   pager->addFirstLast(tr("First Page"), tr("Last Page"));
//   pager->addRowsPerPage(tr("Rows per page: "), {5, 10, 15, 25, 50}, 15);
class PrevNextPager : public QWidget {
    Q_OBJECT
public:
    explicit PrevNextPager(QWidget* parent = nullptr);
    void setPages(int current, int pages);
    // The same, keeping a current page past the last one (a list that shrank under it):
    // previous stays enabled above page 1, so the pages before stay reachable.
    void setPagesUnclamped(int current, int pages);
    int currentPage() const { return m_current; }
    int pageCount() const { return m_pages; }
    void setInfoText(const QString& text);
    // Other words for the two buttons ("Previous" / "Next"); their accessible names follow.
    void setLabels(const QString& previous, const QString& next);
    void addFirstLast(const QString& first, const QString& last);
    void addRowsPerPage(const QString& caption, const QList<int>& choices, int current);
    int rowsPerPage() const;
    // Draws the step buttons as small icon buttons (their words become their tooltips and
    // stay their accessible names) and the position text in bold.
    void useIconSteps();
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* firstButton() const { return m_first; }
    QPushButton* lastButton() const { return m_last; }
    QLabel* positionLabel() const { return m_position; }
    QComboBox* rowsPerPageBox() const { return m_rows; }
    QLabel* infoLabel() const { return m_label; }

Q_SIGNALS:
    void pageRequested(int page);
    // A rows-per-page choice; the page goes to page 1 itself.
    void rowsPerPageChanged(int rows);

private:
    int m_current = 1;
    int m_pages = 1;
    QHBoxLayout* m_row = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_last = nullptr;
    QLabel* m_position = nullptr;
    QComboBox* m_rows = nullptr;
    QLabel* m_label = nullptr;
};

// The compact pager: first, previous, the bold text "Page <page> of <pages>", next and last.
// First and previous are enabled from page 2; next and last while the page is below the
// page count. The numbers are shown as the backend reported them (never clamped).
class PageOfPager : public QWidget {
    Q_OBJECT
public:
    explicit PageOfPager(QWidget* parent = nullptr);
    void setPages(int current, int pages);
    int currentPage() const { return m_current; }
    int pageCount() const { return m_pages; }
    QString text() const;
    QToolButton* firstButton() const { return m_first; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }

Q_SIGNALS:
    void pageRequested(int page);

private:
    int m_current = 1;
    int m_pages = 1;
    QLabel* m_label = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
};

} // namespace brackenloft
