#include "ui/register/SearchField.h"

#include "ui/Icons.h"
#include "ui/Theme.h"

#include <QAction>
#include <QTimer>

namespace brackenloft {

SearchField::SearchField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("SearchField"));
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder.isEmpty() ? tr("Search") : placeholder);
    setClearButtonEnabled(false);
    QAction* searchIcon = addAction(icon(QStringLiteral("search"), theme::scheme().onSurfaceVariant, 20),
                                    QLineEdit::LeadingPosition);
    searchIcon->setText(tr("Search"));
    searchIcon->setToolTip(tr("Search"));
    // The leading icon is drawn by a small button of the line edit: give it the same name.
    for (QWidget* w : searchIcon->associatedWidgets())
        if (w != this)
            w->setAccessibleName(tr("Search"));

    m_timer->setSingleShot(true);
    m_timer->setInterval(m_pauseMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Q_EMIT searchRequested(text()); });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_pauseMs > 0)
            m_timer->start(m_pauseMs); // restarts: only the last keystroke's wait runs out
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (!m_onSubmit)
            return;
        m_timer->stop();
        Q_EMIT searchRequested(text());
    });
}

QAction* enableClearIcon(QLineEdit* field)
{
    field->setClearButtonEnabled(true);
    auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"));
    if (!clear)
        return nullptr;
    // The toolkit empties the field only after the action has fired: empty it first, so
    // that slots connected after this call find it empty.
    QObject::connect(clear, &QAction::triggered, field, &QLineEdit::clear);
    clear->setText(SearchField::tr("Clear"));
    clear->setToolTip(SearchField::tr("Clear"));
    for (QObject* o : clear->associatedObjects())
        if (auto* button = qobject_cast<QWidget*>(o); button && button != field)
            button->setAccessibleName(SearchField::tr("Clear"));
    return clear;
}

void SearchField::setPauseMs(int ms)
{
    m_pauseMs = qMax(0, ms);
    if (m_pauseMs == 0)
        m_timer->stop();
}

bool SearchField::isPending() const
{
    return m_timer->isActive();
}

void SearchField::cancelPending()
{
    m_timer->stop();
}

} // namespace brackenloft
