/*
 * Adapts a register pager in place; page counts, current page and total text are left for its
 * owner to set.
 */
#include "modules/admin/pages/staff/StaffPagination.h"

#include "ui/register/Pager.h"

#include <QToolButton>

namespace brackenloft {

void setUpStaffPagination(NumberedPager* pager)
{
    pager->setNumbering(&windowedPageNumbersOrNone);
    pager->setKeepsPageBeyondLast(true);
    pager->previousButton()->setToolTip(QString());
    pager->nextButton()->setToolTip(QString());
}

} // namespace brackenloft
