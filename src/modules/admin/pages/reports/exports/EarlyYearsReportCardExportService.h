#pragma once
// The early-years report card as an A4 PDF in the export folder: a header block on page 1
// (logo, school, pupil, session and term), the ratings grouped by subject, at most 14 table
// rows a page (a subject banner counts as a row; a page ends early when its next row does not
// fit), a continuation line on later pages, "Page p of n" footers and the summary footer on
// the last page. The file is named from the registration number, the pupil and the term; a
// taken name gets "_1", "_2", ...
#include "core/Json.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class EarlyYearsReportCardExportService {
public:
    static constexpr int kRowsPerPage = 14;

    struct Card {
        QList<Json> items; // EarlyYearsReportItem records, in the viewer's group order
        QString schoolAddress;
        QString schoolLogo; // a URL, or a path on the backend; may be empty
        QString schoolName;
        QString schoolPhone;
        QString session;
        Json studentInfo;
        QString term;
    };

    // Writes the card and gives the file's path. Throws DocumentError (or another exception)
    // when the document cannot be built or written; a missing logo only drops the logo.
    static QCoro::Task<QString> exportEarlyYearsPdf(Card card);

    // The document's bytes, drawn with logo (none: the grey square) at now.
    static QByteArray render(const Card& card, const std::optional<QImage>& logo, const QDateTime& now);
    // "name", else "first_name" and "last_name" joined and trimmed.
    static QString pupilName(const Json& studentInfo);
    // "reg_num" in text form, "N/A" when missing.
    static QString registrationNumber(const Json& studentInfo);
    // early_years_<reg>_<name>_<term>, before the file name's own cleaning.
    static QString baseName(const Json& studentInfo, const QString& term);
    // The rating word's text colour and badge fill.
    static QColor milestonePdfColor(const QString& word);
    static QColor milestonePastelBg(const QString& word);
    // The logo's address: a text not starting with "http" follows the backend base URL.
    static QString logoAddress(const QString& logo);
};

} // namespace brackenloft
