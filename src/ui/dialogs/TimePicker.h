#pragma once
// The time picker of the forms: an hour (0 to 23) and a minute (0 to 59) in an in-window
// dialog with "Cancel" and "OK", on the 24-hour clock. Dismissing the dialog picks nothing.
//
//   auto picking = pickTime(this, held.value_or(QTime::currentTime()));
//   const std::optional<QTime> time = co_await std::move(picking);
#include "ui/dialogs/ModalDialog.h"

#include <QTime>
#include <optional>
#include <qcoro/qcorotask.h>

class QSpinBox;

namespace brackenloft {

class TimePickerDialog : public ModalDialog {
    Q_OBJECT
public:
    TimePickerDialog(QWidget* anyWidgetInWindow, const QTime& initial);

    QSpinBox* hourBox() const { return m_hour; }
    QSpinBox* minuteBox() const { return m_minute; }
    QTime selectedTime() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // Emitted with the picked time just before the dialog closes with Accepted.
    void timePicked(const QTime& time);

private:
    QSpinBox* m_hour = nullptr;
    QSpinBox* m_minute = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the picker and resumes with the picked time, or nullopt when it was dismissed.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* anyWidgetInWindow, QTime initial);

} // namespace brackenloft
