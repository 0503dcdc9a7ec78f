/*
 * Puts two spin boxes into a ModalDialog and offers the choice as a coroutine. OK emits timePicked
 * and then closes the dialog; pickTime() stores the emitted time and returns it once exec()
 * reports Accepted.
 */
#include "ui/dialogs/TimePicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

namespace brackenloft {

TimePickerDialog::TimePickerDialog(QWidget* anyWidgetInWindow, const QTime& initial)
    : ModalDialog(anyWidgetInWindow, {.title = QStringLiteral("Select time")})
{
    setObjectName(QStringLiteral("TimePickerDialog"));
    // An invalid initial time starts the picker at 00:00.
    const QTime start = initial.isValid() ? initial : QTime(0, 0);
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_hour = new QSpinBox();
    m_hour->setObjectName(QStringLiteral("HourChoice"));
    m_hour->setAccessibleName(QStringLiteral("Hour"));
    m_hour->setRange(0, 23);
    // Wrapping lets a step up from 23 go to 0, and a step down from 0 to 23.
    m_hour->setWrapping(true);
    m_hour->setValue(start.hour());
    m_minute = new QSpinBox();
    m_minute->setObjectName(QStringLiteral("MinuteChoice"));
    m_minute->setAccessibleName(QStringLiteral("Minute"));
    m_minute->setRange(0, 59);
    m_minute->setWrapping(true);
    m_minute->setValue(start.minute());
    for (QSpinBox* box : {m_hour, m_minute}) {
        box->setAlignment(Qt::AlignCenter);
        box->setMinimumWidth(72);
        QFont f = box->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        box->setFont(f);
    }
    auto* colon = new QLabel(QStringLiteral(":"));
    row->addStretch(1);
    row->addWidget(m_hour);
    row->addWidget(colon);
    row->addWidget(m_minute);
    row->addStretch(1);
    setContent(content);
    m_cancel = addButton(QStringLiteral("Cancel"), Rejected);
    // With -1 the base class does not connect the button to done(). Slots run in the order they
    // were connected, so a result of Accepted here would close the dialog before timePicked is
    // emitted.
    m_ok = addButton(QStringLiteral("OK"), -1, ButtonStyle::Filled);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        Q_EMIT timePicked(selectedTime());
        done(Accepted);
    });
}

QTime TimePickerDialog::selectedTime() const
{
    return QTime(m_hour->value(), m_minute->value());
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* anyWidgetInWindow, QTime initial)
{
    auto* dialog = new TimePickerDialog(anyWidgetInWindow, initial);
    // The slot and the coroutine share this value, so it outlives the dialog, which may already be
    // deleted when the coroutine resumes. It is filled before done() runs, so an accepted OK finds
    // it set.
    auto picked = std::make_shared<std::optional<QTime>>();
    QObject::connect(dialog, &TimePickerDialog::timePicked, dialog, [picked](const QTime& t) { *picked = t; });
    const int result = co_await dialog->exec();
    if (result != ModalDialog::Accepted)
        co_return std::nullopt;
    co_return *picked;
}

} // namespace brackenloft
