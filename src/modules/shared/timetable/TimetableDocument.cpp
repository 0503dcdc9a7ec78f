/*
 * Turns one class's week of entries into a landscape PDF. buildTimetableDocument places the title
 * and the class line, then flows the rows worked out by documentRows into a ruled table.
 * documentRows first collects the distinct slots, then searches the whole list again for each slot
 * and weekday. Nothing is kept between calls.
 */
#include "modules/shared/timetable/TimetableDocument.h"

#include "modules/shared/timetable/Timetable.h"

#include <QSet>
#include <algorithm>

namespace brackenloft::timetable {

QList<QStringList> documentRows(const Json& entries)
{
    QList<QStringList> rows;
    if (!entries.is_array())
        return rows;
    QStringList keys;
    QSet<QString> seen;
    for (const Json& entry : entries) {
        // The end time is part of the key, so 08:00 to 08:40 and 08:00 to 09:00 print as two rows,
        // while the page's grid, keyed by start time alone, shows one.
        const QString key = field(entry, "start_time") + QLatin1Char('|') + field(entry, "end_time");
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    // Text order equals clock order only while hours have two digits: "9:00" would sort after
    // "10:00".
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        const qsizetype bar = key.indexOf(QLatin1Char('|'));
        const QString start = key.left(bar);
        const QString end = key.mid(bar + 1);
        QStringList row{start + QStringLiteral(" - ") + end};
        for (const QString& day : weekdays()) {
            QString subject = QStringLiteral("-");
            // The first entry of the slot decides the cell. One with an empty name ends the search
            // too and leaves "-", even if a later entry has a name.
            for (const Json& entry : entries) {
                if (field(entry, "day") == day && field(entry, "start_time") == start && field(entry, "end_time") == end) {
                    const QString name = field(entry, "subject_name");
                    if (!name.isEmpty())
                        subject = name;
                    break;
                }
            }
            row << subject;
        }
        rows << row;
    }
    return rows;
}

QByteArray buildTimetableDocument(const PdfPageSetup& setup, const QString& title, const QString& className,
                                  const Json& entries)
{
    PdfPageSetup page = setup;
    page.orientation = QPageLayout::Landscape;
    const QList<QStringList> rows = documentRows(entries);
    PdfDocument doc(page, title);
    doc.placeText(title, {.size = 18, .bold = true}, Qt::AlignHCenter);
    doc.setCursor(doc.cursor() + 4);
    doc.placeText(QStringLiteral("Class: ") + className, {.size = 12}, Qt::AlignHCenter);
    doc.setCursor(doc.cursor() + 20);
    PdfTable table;
    // Six headings, the time and five days, to match the six cells of each row from documentRows.
    table.headings = QStringList{QStringLiteral("Time")} + weekdays();
    table.headingStyle = {.size = 10, .bold = true};
    table.bodyStyle = {.size = 10};
    table.headingBackground = QColor(224, 224, 224);
    table.headingAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    table.bodyAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    table.ruleWidth = 0.5;
    doc.flowTable(table, rows);
    return doc.finish();
}

QString documentFileName(const QString& title)
{
    QString name = title;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + QStringLiteral("_Timetable.pdf");
}

} // namespace brackenloft::timetable
