/*
 * Keeps a log of the snack bars shown, fed by an event filter on the application object, which
 * sees the events of every object in the main thread. Each show event of a toast with text appends
 * its text and colour to one list, and the query methods only read that list, so they still answer
 * after a bar has gone.
 */
#include "support/ToastWatch.h"

#include "ui/dialogs/Toast.h"

#include <QCoreApplication>
#include <QEvent>

namespace testenv {

ToastWatch::ToastWatch()
{
    QCoreApplication::instance()->installEventFilter(this);
}

ToastWatch::~ToastWatch()
{
    // The application object may be gone before the watch is, and instance() is then null.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QStringList ToastWatch::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

bool ToastWatch::saw(const QString& text) const
{
    for (const Shown& s : m_shown)
        if (s.text == text)
            return true;
    return false;
}

QString ToastWatch::describe() const
{
    QStringList quoted;
    for (const Shown& s : m_shown)
        quoted << QLatin1Char('"') + s.text + QLatin1Char('"');
    return m_shown.isEmpty() ? QStringLiteral("no snack bar shown")
                             : QStringLiteral("snack bars shown: ") + quoted.join(QStringLiteral(", "));
}

QColor ToastWatch::colorOf(const QString& text) const
{
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it)
        if (it->text == text)
            return it->color;
    return {};
}

bool ToastWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* toast = qobject_cast<brackenloft::Toast*>(watched); toast && !toast->text().isEmpty())
            m_shown.append({toast->text(), toast->color()});
    // False passes the event on, so watching leaves the application's behaviour as it was.
    return false;
}

} // namespace testenv
