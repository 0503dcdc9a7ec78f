#pragma once
// The printed timetable of one class's week: the title, "Class: " and the class name, then
// a ruled table whose heading row ("Time" and the five weekdays, on light grey) repeats on
// each page, one row per distinct start and end time, each day cell naming the subject of
// the first entry of that day, start and end ("-" for none). Always landscape.
#include "core/Json.h"
#include "core/documents/PdfDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace brackenloft::timetable {

// The document's rows: for each distinct "start_time|end_time" key (sorted as text), the
// slot's times and the five day cells.
QList<QStringList> documentRows(const Json& entries);
// The document on the setup's paper turned landscape, with the setup's margins.
QByteArray buildTimetableDocument(const PdfPageSetup& setup, const QString& title, const QString& className,
                                  const Json& entries);
// The file name that "Save" offers and the print job carries: the title with every blank
// as "_", then "_Timetable.pdf".
QString documentFileName(const QString& title);

} // namespace brackenloft::timetable
