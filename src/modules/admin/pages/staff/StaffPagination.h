#pragma once
// The page bar of the staff register and the administrator accounts: a register pager with
// the windowed numbers (none without pages), a current page beyond the last kept as the
// backend gave it, and previous and next without tooltips (their accessible names stay).
// The owner sets the total text ("Total Staff: <count>") and the pages.

namespace brackenloft {

class NumberedPager;

void setUpStaffPagination(NumberedPager* pager);

} // namespace brackenloft
