/*
 * Builds print preview pages for a class timetable. The shared page hands its base a title, the
 * preview options and a coroutine that renders the PDF bytes for a given page setup; the two
 * subclasses only forward their arguments to it.
 */
#include "modules/shared/timetable/TimetablePreview.h"

#include "modules/shared/timetable/TimetableDocument.h"

namespace brackenloft {

namespace {

PdfPreviewOptions timetablePreviewOptions(const QString& title, std::optional<QLocale::Territory> region)
{
    PdfPreviewOptions options;
    options.fileName = timetable::documentFileName(title);
    options.offerOrientation = true;
    options.orientation = QPageLayout::Landscape;
    options.region = region;
    return options;
}

} // namespace

// The builder captures the entries, title and class name by value, because it can run after the
// references passed to this constructor have ended. The base is built before m_title, so the title
// goes to it from the parameter, not from the member.
TimetablePreviewPage::TimetablePreviewPage(const Json& entries, const QString& title, const QString& className,
                                           std::optional<QLocale::Territory> region, QWidget* parent)
    : PdfPreviewPage(
          QStringLiteral("Print Timetable"),
          [entries, title, className](PdfPageSetup setup) -> QCoro::Task<QByteArray> {
              co_return timetable::buildTimetableDocument(setup, title, className, entries);
          },
          timetablePreviewOptions(title, region), parent)
    , m_title(title)
{
    setObjectName(QStringLiteral("TimetablePreviewPage"));
}

TimetablePdfPreview::TimetablePdfPreview(const Json& entries, const QString& title, const QString& className,
                                         std::optional<QLocale::Territory> region, QWidget* parent)
    : TimetablePreviewPage(entries, title, className, region, parent)
{
}

AdminTimetablePdfPreview::AdminTimetablePdfPreview(const Json& entries, const QString& title, const QString& className,
                                                   std::optional<QLocale::Territory> region, QWidget* parent)
    : TimetablePreviewPage(entries, title, className, region, parent)
{
}

} // namespace brackenloft
