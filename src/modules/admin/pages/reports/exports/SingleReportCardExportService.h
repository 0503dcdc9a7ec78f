#pragma once
// One student's terminal report card as an A4 portrait PDF in the export folder: the school
// block with its logo, the student's line and three total boxes on page 1, a continuation line
// on later pages, the results at most 22 rows a page (fewer where long rows fill the page),
// "Page p of n" footers and the summary footer. Named
// report_card_<reg>_<first name>_<term>.pdf (cleaned), "_1", ... when taken.
#include "core/Json.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class SingleReportCardExportService {
public:
    static constexpr int kRowsPerPage = 22;

    struct Card {
        QList<Json> results;
        Json student = Json::object();
        QString schoolName;
        QString schoolAddress;
        QString schoolPhone;
        QString schoolLogo; // as stored: a URL, a path on the backend, or empty
        QString session;
        QString term;
    };

    static QCoro::Task<QString> exportReportCardPdf(Card card);
    static QByteArray render(const Card& card, const std::optional<QImage>& logo, const QDateTime& now);
    static QString baseName(const Json& student, const QString& term);
};

// The card's score reading, the same on screen and on paper: "ca_score", else "ca";
// "exam_score", else "exam"; read through the text form, 0 when missing or unreadable.
namespace reportcard {
double caScore(const Json& result);
double examScore(const Json& result);
double total(const Json& result);
// The sum of the totals divided by the number of results; 0 without results.
double average(const QList<Json>& results);
// `fullSchoolLogoUrl`: empty stays empty; "http..." as it is; anything else after the
// backend base URL, without a separator.
QString logoUrl(const QString& logo);
} // namespace reportcard

} // namespace brackenloft
