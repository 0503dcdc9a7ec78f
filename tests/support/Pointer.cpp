/*
 * Plays a drag as press, move and release on the widget under the starting point, or on root when
 * no child is there.
 */
#include "support/Pointer.h"

#include <QTest>
#include <QWidget>

namespace testenv {

void drag(QWidget* root, QPoint from, QPoint by)
{
    QWidget* target = root->childAt(from);
    if (!target)
        target = root;
    const QPoint at = target->mapFrom(root, from);
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseMove(target, at + by);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at + by);
}

} // namespace testenv
