#pragma once
// A layout that flows fixed-width items into wrapping rows: the dashboards' card grids, the
// tag badges of the administrator's automation card and the fee pages' filter row.
//
//   auto* wrap = new WrapLayout(grid, 16, 16);
//   wrap->setItemWidth([](int available) { return (available - 80) / 6; }); // six to a row
//   wrap->addWidget(card);
#include <QLayout>
#include <QList>
#include <functional>

namespace brackenloft {

// Lays its items left to right and wraps them onto further rows, hSpacing apart within a
// row and vSpacing between rows. Every item is itemWidth(available width) wide when that
// function is set; else maxItemWidth wide when that is given (less when the row is
// narrower); else its preferred width. With setAlignment(Qt::AlignHCenter) each row is
// centred in the width.
class WrapLayout : public QLayout {
public:
    WrapLayout(QWidget* parent, int hSpacing, int vSpacing);
    ~WrapLayout() override;

    void setItemWidth(std::function<int(int available)> itemWidth) { m_itemWidth = std::move(itemWidth); invalidate(); }
    void setMaxItemWidth(int width) { m_maxItemWidth = width; invalidate(); }

    void addItem(QLayoutItem* item) override;
    // Puts widget at index among the items (at the end when index is out of range).
    void insertWidget(int index, QWidget* widget);
    // The place of widget among the items; -1 when it is not one.
    int indexOf(const QWidget* widget) const;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The width each item gets in a layout this wide (for tests).
    int widthOf(const QLayoutItem* item, int available) const;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_h;
    int m_v;
    int m_maxItemWidth = 0;
    std::function<int(int)> m_itemWidth;
};

} // namespace brackenloft
