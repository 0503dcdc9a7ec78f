#pragma once
// The date picker of the forms: a month calendar in an in-window dialog with "Cancel" and
// "OK" that offers only the days from a first to a last day (both included). A double
// click on a day picks it at once. Dismissing the dialog picks nothing.
//
//   DatePickerOptions options{.initial = held.value_or(today), .first = QDate(2020, 1, 1),
//                             .last = QDate(2050, 1, 1)};
//   auto picking = pickDate(this, std::move(options)); // only locals in an awaited expression
//   const std::optional<QDate> day = co_await std::move(picking);
//   if (!isMounted(self) || !day) co_return;
#include "ui/dialogs/ModalDialog.h"

#include <QDate>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QCalendarWidget;

namespace brackenloft {

struct DatePickerOptions {
    QDate initial;   // the day the calendar opens on; held within first .. last
    QDate first;     // invalid: no lower bound
    QDate last;      // invalid: no upper bound
    QString title = QStringLiteral("Select date");
};

class DatePickerDialog : public ModalDialog {
    Q_OBJECT
public:
    DatePickerDialog(QWidget* anyWidgetInWindow, DatePickerOptions options);

    QCalendarWidget* calendar() const { return m_calendar; }
    QDate selectedDate() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // Emitted with the picked day just before the dialog closes with Accepted.
    void datePicked(const QDate& date);

private:
    void pick();
    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the picker and resumes with the picked day, or nullopt when it was dismissed.
QCoro::Task<std::optional<QDate>> pickDate(QWidget* anyWidgetInWindow, DatePickerOptions options);

// Tells a screen reader which day a button that opens the picker holds: its description is
// the day as the screen shows it, or "No date chosen" when shownDay is empty, beside its name
// (what the day is for, the field's caption). Called again each time the day changes.
void describeDateButton(QAbstractButton* button, const QString& shownDay);

// Range mode: a first and a last day, both within first .. last, the end never before the
// start. Two calendars side by side ("Start" and "End"); the end calendar offers no day
// before the chosen start and follows it when the start moves past the end.
struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

struct DateRangePickerOptions {
    std::optional<DateRange> initial; // preselected; none: today for both
    QDate first;
    QDate last;
    QString title = QStringLiteral("Select date range");
};

class DateRangePickerDialog : public ModalDialog {
    Q_OBJECT
public:
    DateRangePickerDialog(QWidget* anyWidgetInWindow, DateRangePickerOptions options);

    QCalendarWidget* startCalendar() const { return m_start; }
    QCalendarWidget* endCalendar() const { return m_end; }
    DateRange selectedRange() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void rangePicked(const brackenloft::DateRange& range);

private:
    void pick();
    QCalendarWidget* m_start = nullptr;
    QCalendarWidget* m_end = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the range picker and resumes with the picked range, or nullopt when it was dismissed.
QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget* anyWidgetInWindow, DateRangePickerOptions options);

} // namespace brackenloft
