#pragma once
// The timetable print previews, pushed outside any frame: an app bar "Print Timetable" over
// the in-window preview of the class's week (timetable::buildTimetableDocument) on "A4" or
// "Letter" (the region's at first), with the orientation choice shown (the document stays
// landscape), "Print" and "Save". The teacher's and the administrator's differ only in the
// title their page hands in.
#include "core/Json.h"
#include "ui/documents/PdfPreview.h"

namespace brackenloft {

class TimetablePreviewPage : public PdfPreviewPage {
    Q_OBJECT
public:
    TimetablePreviewPage(const Json& entries, const QString& title, const QString& className,
                         std::optional<QLocale::Territory> region = std::nullopt, QWidget* parent = nullptr);
    QString documentTitle() const { return m_title; }

private:
    QString m_title;
};

// The teacher's preview ("Weekly Class Timetable").
class TimetablePdfPreview : public TimetablePreviewPage {
    Q_OBJECT
public:
    TimetablePdfPreview(const Json& entries, const QString& title, const QString& className,
                        std::optional<QLocale::Territory> region = std::nullopt, QWidget* parent = nullptr);
};

// The administrator's preview ("Weekly Class Timetable Matrix").
class AdminTimetablePdfPreview : public TimetablePreviewPage {
    Q_OBJECT
public:
    AdminTimetablePdfPreview(const Json& entries, const QString& title, const QString& className,
                             std::optional<QLocale::Territory> region = std::nullopt, QWidget* parent = nullptr);
};

} // namespace brackenloft
