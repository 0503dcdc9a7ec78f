#pragma once
// How one lump sum is spread over a parent's fee records, in whole kobo: only balances above
// 0 count and get a share (others get 0); the sum paid is the amount entered, capped at the
// total owed; each record's share is its balance's part of that sum, floored to the kobo,
// and the kobo left over go one each to the largest remainders (ties: the earlier record).
// The shares then add up to the sum paid exactly, and none exceeds its balance.
//
//   const LumpSumShares s = LumpSumShares::spread({20000, 30000}, 10000);
//   s.shares == {4000, 6000}; s.paid == 10000; s.total == 50000
#include <QList>

namespace brackenloft {

struct LumpSumShares {
    double total = 0;     // the sum of the balances above 0
    double paid = 0;      // what is spread: the amount, capped at total; 0 for no amount
    QList<double> shares; // one per balance, in naira with at most two decimals

    static LumpSumShares spread(const QList<double>& balances, double amount);
};

} // namespace brackenloft
