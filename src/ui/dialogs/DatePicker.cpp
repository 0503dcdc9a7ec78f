#include "ui/dialogs/DatePicker.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace brackenloft {

DatePickerDialog::DatePickerDialog(QWidget* anyWidgetInWindow, DatePickerOptions options)
    : ModalDialog(anyWidgetInWindow, {.title = options.title, .width = 360, .titleColor = QColor()})
{
    m_calendar = new QCalendarWidget();
    m_calendar->setAccessibleName(options.title);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumSize(300, 250);
    if (options.first.isValid())
        m_calendar->setMinimumDate(options.first);
    if (options.last.isValid())
        m_calendar->setMaximumDate(options.last);
    QDate initial = options.initial.isValid() ? options.initial : QDate::currentDate();
    if (options.first.isValid() && initial < options.first)
        initial = options.first;
    if (options.last.isValid() && initial > options.last)
        initial = options.last;
    m_calendar->setSelectedDate(initial);
    m_calendar->setCurrentPage(initial.year(), initial.month());
    setContent(m_calendar);

    m_cancel = addButton(QStringLiteral("Cancel"), Rejected, ButtonStyle::Text);
    m_ok = addButton(QStringLiteral("OK"), -1, ButtonStyle::Text);
    connect(m_ok, &QPushButton::clicked, this, &DatePickerDialog::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePickerDialog::pick);
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

void DatePickerDialog::pick()
{
    if (!isOpen())
        return;
    Q_EMIT datePicked(selectedDate());
    done(Accepted);
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* anyWidgetInWindow, DatePickerOptions options)
{
    auto* dialog = new DatePickerDialog(anyWidgetInWindow, std::move(options));
    auto picked = std::make_shared<std::optional<QDate>>();
    QObject::connect(dialog, &DatePickerDialog::datePicked, dialog, [picked](const QDate& d) { *picked = d; });
    const int result = co_await dialog->exec();
    if (result != ModalDialog::Accepted)
        co_return std::nullopt;
    co_return *picked;
}

} // namespace brackenloft
