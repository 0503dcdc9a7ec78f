/*
 * Passes the timeouts of one precise QTimer, a child of the source, on as tick(); starting it
 * while it runs begins a new interval.
 */
#include "ui/widgets/TickSource.h"

#include <QTimer>

namespace brackenloft {

TimerTickSource::TimerTickSource(QObject* parent) : TickSource(parent), m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TickSource::tick);
}

void TimerTickSource::start(int periodMs)
{
    m_timer->start(periodMs);
}

void TimerTickSource::stop()
{
    m_timer->stop();
}

bool TimerTickSource::isActive() const
{
    return m_timer->isActive();
}

} // namespace brackenloft
