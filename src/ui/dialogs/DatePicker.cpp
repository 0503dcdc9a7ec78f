/*
 * Lets the user pick one day or a range of days in a calendar dialog and hands the result to an
 * awaiting caller. The constructors bring the initial days within the bounds before the calendars
 * show them. OK or an activated day leads to pick(), which emits the choice and then closes with
 * Accepted. The coroutines store the emitted value and return it once exec() resumes, or nullopt
 * for any other result.
 */
#include "ui/dialogs/DatePicker.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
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
    // An invalid initial day becomes today, then is moved to the nearest bound: with first at 1
    // January 2020, 3 May 2019 opens on 1 January 2020. Selection and shown month thus agree.
    QDate initial = options.initial.isValid() ? options.initial : QDate::currentDate();
    if (options.first.isValid() && initial < options.first)
        initial = options.first;
    if (options.last.isValid() && initial > options.last)
        initial = options.last;
    m_calendar->setSelectedDate(initial);
    m_calendar->setCurrentPage(initial.year(), initial.month());
    setContent(m_calendar);

    m_cancel = addButton(QStringLiteral("Cancel"), Rejected, ButtonStyle::Text);
    // OK is given -1 instead of Accepted because pick() has to emit the day first and then closes
    // the dialog itself.
    m_ok = addButton(QStringLiteral("OK"), -1, ButtonStyle::Text);
    connect(m_ok, &QPushButton::clicked, this, &DatePickerDialog::pick);
    // Qt emits activated on a double click and also on Enter, so the keyboard picks a day as well.
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePickerDialog::pick);
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

void DatePickerDialog::pick()
{
    // Ignores a further click or activation once the dialog has closed, so a day is emitted at
    // most once per opening.
    if (!isOpen())
        return;
    Q_EMIT datePicked(selectedDate());
    done(Accepted);
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* anyWidgetInWindow, DatePickerOptions options)
{
    auto* dialog = new DatePickerDialog(anyWidgetInWindow, std::move(options));
    // Shared with the connection's lambda, so the storage stays valid for as long as either the
    // coroutine or the dialog's connection exists.
    auto picked = std::make_shared<std::optional<QDate>>();
    QObject::connect(dialog, &DatePickerDialog::datePicked, dialog, [picked](const QDate& d) { *picked = d; });
    const int result = co_await dialog->exec();
    if (result != ModalDialog::Accepted)
        co_return std::nullopt;
    co_return *picked;
}

void describeDateButton(QAbstractButton* button, const QString& shownDay)
{
    button->setAccessibleDescription(shownDay.isEmpty() ? QStringLiteral("No date chosen") : shownDay);
}

namespace {

// Limits a day to the bounds, ignoring invalid ones; an invalid day counts as today. The upper
// bound is applied last and so wins if the two conflict.
QDate within(QDate day, const QDate& first, const QDate& last)
{
    if (!day.isValid())
        day = QDate::currentDate();
    if (first.isValid() && day < first)
        day = first;
    if (last.isValid() && day > last)
        day = last;
    return day;
}

// Needs a valid day within the bounds, as within() returns, because the shown month is taken from
// it.
QCalendarWidget* rangeCalendar(const QString& name, const QDate& first, const QDate& last, const QDate& day)
{
    auto* calendar = new QCalendarWidget();
    calendar->setAccessibleName(name);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumSize(280, 240);
    if (first.isValid())
        calendar->setMinimumDate(first);
    if (last.isValid())
        calendar->setMaximumDate(last);
    calendar->setSelectedDate(day);
    calendar->setCurrentPage(day.year(), day.month());
    return calendar;
}

} // namespace

DateRangePickerDialog::DateRangePickerDialog(QWidget* anyWidgetInWindow, DateRangePickerOptions options)
    : ModalDialog(anyWidgetInWindow, {.title = options.title, .width = 620, .titleColor = QColor()})
{
    // The start comes first because it is the lower bound for the end: an initial range from 10
    // May to 2 May opens as 10 May to 10 May.
    const QDate start = within(options.initial ? options.initial->start : QDate(), options.first, options.last);
    const QDate end = within(options.initial ? options.initial->end : QDate(), start, options.last);
    m_start = rangeCalendar(QStringLiteral("Start"), options.first, options.last, start);
    m_end = rangeCalendar(QStringLiteral("End"), start, options.last, end);
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (QCalendarWidget* calendar : {m_start, m_end}) {
        auto* column = new QVBoxLayout();
        auto* caption = new QLabel(calendar->accessibleName());
        column->addWidget(caption);
        column->addWidget(calendar);
        row->addLayout(column);
    }
    setContent(content);
    // The end never comes before the start.
    connect(m_start, &QCalendarWidget::selectionChanged, this, [this] { m_end->setMinimumDate(m_start->selectedDate()); });

    m_cancel = addButton(QStringLiteral("Cancel"), Rejected, ButtonStyle::Text);
    m_ok = addButton(QStringLiteral("OK"), -1, ButtonStyle::Text);
    connect(m_ok, &QPushButton::clicked, this, &DateRangePickerDialog::pick);
    // Only the end calendar picks on activation; on the start calendar a double click just
    // selects, as the end may still have to be chosen.
    connect(m_end, &QCalendarWidget::activated, this, &DateRangePickerDialog::pick);
}

DateRange DateRangePickerDialog::selectedRange() const
{
    // Keeps the order even if the end calendar lags behind: start 12 May with end 9 May gives 12
    // May for both.
    return {m_start->selectedDate(), std::max(m_start->selectedDate(), m_end->selectedDate())};
}

void DateRangePickerDialog::pick()
{
    if (!isOpen())
        return;
    // Emitted before done(), so that pickDateRange() has the range stored when its exec() resumes.
    Q_EMIT rangePicked(selectedRange());
    done(Accepted);
}

QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget* anyWidgetInWindow, DateRangePickerOptions options)
{
    auto* dialog = new DateRangePickerDialog(anyWidgetInWindow, std::move(options));
    auto picked = std::make_shared<std::optional<DateRange>>();
    QObject::connect(dialog, &DateRangePickerDialog::rangePicked, dialog,
                     [picked](const DateRange& range) { *picked = range; });
    const int result = co_await dialog->exec();
    if (result != ModalDialog::Accepted)
        co_return std::nullopt;
    co_return *picked;
}

} // namespace brackenloft
