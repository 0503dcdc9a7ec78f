#include "modules/admin/pages/payment/LumpSumShares.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace brackenloft {

namespace {

// Whole kobo of a naira amount, rounded to the nearest; amounts beyond any school's fees are
// held at a bound that keeps the products below exact.
qint64 toKobo(double naira)
{
    if (!std::isfinite(naira) || naira <= 0)
        return 0;
    constexpr double limit = 1e15;
    return qint64(std::llround(std::min(naira, limit) * 100.0));
}

} // namespace

LumpSumShares LumpSumShares::spread(const QList<double>& balances, double amount)
{
    LumpSumShares out;
    QList<qint64> owed;
    qint64 totalKobo = 0;
    for (double b : balances) {
        owed << toKobo(b);
        totalKobo += owed.last();
    }
    // The amount paid, floored to the kobo so that the shares never add up to more.
    qint64 payKobo = 0;
    if (std::isfinite(amount) && amount > 0)
        payKobo = std::min(totalKobo, qint64(std::floor(std::min(amount, 1e15) * 100.0 + 1e-6)));
    QList<qint64> shares(owed.size(), 0);
    QList<qint64> remainders(owed.size(), 0);
    qint64 given = 0;
    if (totalKobo > 0 && payKobo > 0) {
        for (qsizetype i = 0; i < owed.size(); ++i) {
            const __int128 product = __int128(payKobo) * owed[i];
            shares[i] = qint64(product / totalKobo);
            remainders[i] = qint64(product % totalKobo);
            given += shares[i];
        }
        // The kobo left over: one each to the largest remainders, the earlier record first.
        QList<qsizetype> order(owed.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return remainders[a] > remainders[b]; });
        for (qsizetype k = 0; given < payKobo && k < order.size(); ++k) {
            ++shares[order[k]];
            ++given;
        }
    }
    out.total = double(totalKobo) / 100.0;
    out.paid = double(payKobo) / 100.0;
    for (qint64 s : shares)
        out.shares << double(s) / 100.0;
    return out;
}

} // namespace brackenloft
