/*
 * Builds a titled card whose possible bodies all sit in one column and take turns by visibility.
 * The constructor creates every view and ends with showBody, so a new card starts as loading. From
 * then on showBody is the one place that records the current body, switches the views and refills
 * the list, while bodyState and rows read back what it left.
 */
#include "ui/dashboard/FeedCard.h"

#include "ui/Theme.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/widgets/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brackenloft::dashboard {

FeedCard::FeedCard(const QString& title, const QString& emptyText, const QColor& spinnerColor, int rowGap,
                   QWidget* parent)
    : QFrame(parent)
{
    setAccessibleName(title);
    theme::setLook(this, "card-large");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(16);

    m_head = new QHBoxLayout;
    m_head->addWidget(plainLabel(title, theme::text::cardHeading, this));
    m_head->addStretch();
    m_column->addLayout(m_head);

    m_spinnerView = new QWidget(this);
    auto* spin = new QHBoxLayout(m_spinnerView);
    spin->setContentsMargins(0, 8, 0, 8);
    spin->addWidget(new Spinner(24, spinnerColor, m_spinnerView), 0, Qt::AlignCenter);
    m_column->addWidget(m_spinnerView);

    m_empty = plainLabel(emptyText, theme::text::empty, this);
    m_column->addWidget(m_empty);

    m_listView = new QWidget(this);
    m_list = new QVBoxLayout(m_listView);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(rowGap);
    m_column->addWidget(m_listView);

    showBody(Body::Loading);
}

void FeedCard::setMessageView(QWidget* view)
{
    m_messageView = view;
    // The view lands directly under the spinner and takes its visibility from the current body, so
    // it can be set before or after the first showBody call.
    m_column->insertWidget(m_column->indexOf(m_spinnerView) + 1, view);
    view->setVisible(m_body == Body::Message);
}

void FeedCard::showBody(Body body, const QList<QWidget*>& rows)
{
    m_body = body;
    m_spinnerView->setVisible(body == Body::Loading);
    if (m_messageView)
        m_messageView->setVisible(body == Body::Message);
    m_empty->setVisible(body == Body::Empty);
    // The old rows go on a switch to any body, so rows() is empty outside List. Pass newly made
    // rows each time: a widget already in the list is marked for deletion here even if it is added
    // again below.
    removeWidgets(m_list);
    if (body == Body::List)
        for (QWidget* row : rows)
            m_list->addWidget(row);
    m_listView->setVisible(body == Body::List);
}

QString FeedCard::bodyState() const
{
    switch (m_body) {
    case Body::Loading: return QStringLiteral("loading");
    case Body::Message: return QStringLiteral("message");
    case Body::Empty: return QStringLiteral("empty");
    case Body::List: return QStringLiteral("list");
    }
    return {};
}

QList<QWidget*> FeedCard::rows() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget* w = m_list->itemAt(i)->widget())
            out << w;
    return out;
}

} // namespace brackenloft::dashboard
