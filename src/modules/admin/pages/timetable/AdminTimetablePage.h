#pragma once
// The administrator's read-only timetable ("/admin-timetable"): any class of the school for
// one term and session, with the print preview; no entry can be added, edited or copied.
#include "modules/shared/timetable/TimetablePage.h"

namespace brackenloft {

class AdminTimetablePage : public TimetablePage {
    Q_OBJECT
public:
    explicit AdminTimetablePage(QWidget* parent = nullptr);

protected:
    QCoro::Task<void> loadLookups() override;
    QWidget* makePreview(const Json& entries, const QString& className) override;
    QStringList emptyTexts() const override;
};

} // namespace brackenloft
