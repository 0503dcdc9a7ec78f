/*
 * Lays out a page as one column, an app bar of fixed height with the body filling the space below.
 * The bar is a row of back button, title over subtitle, and a slot for action widgets. The
 * constructor builds it with white text and icon on a coloured fill; setLightBar() recolours those
 * same widgets, and setBody() swaps what lies beneath.
 */
#include "ui/frame/StandalonePage.h"

#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

QToolButton* makeBackButton(QWidget* bar, const QColor& color)
{
    auto* back = new QToolButton(bar);
    back->setIcon(icon(QStringLiteral("arrow_back"), color, 24));
    back->setAutoRaise(true);
    back->setToolTip(StandalonePage::tr("Back"));
    back->setAccessibleName(StandalonePage::tr("Back"));
    back->setCursor(Qt::PointingHandCursor);
    // The navigator is looked up at the click and not here, because the bar may not yet stand in a
    // page when the button is made. Without a navigator the click does nothing.
    QObject::connect(back, &QToolButton::clicked, back, [back] {
        if (Navigator* nav = Navigator::of(back))
            nav->pop();
    });
    return back;
}

StandalonePage::StandalonePage(const QString& title, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(title);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_bar = new QWidget();
    m_bar->setObjectName(QStringLiteral("StandaloneAppBar"));
    m_bar->setFixedHeight(kBarHeight);
    // Needs m_bar, so it cannot move above the bar's creation.
    setBarColor(theme::seed);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    m_back = makeBackButton(m_bar, Qt::white);
    row->addWidget(m_back);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    m_title = new QLabel(title);
    theme::setTextLook(m_title, theme::text::onDark.withSize(17, 700));
    m_subtitle = new QLabel();
    // A hidden label takes no room, so the stretches above and below centre the title alone until
    // a subtitle is set.
    m_subtitle->hide();
    theme::setTextLook(m_subtitle, theme::text::onDarkSoft.withSize(12, 400));
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_actions = new QHBoxLayout();
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
    m_column->addWidget(m_bar);
}

void StandalonePage::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void StandalonePage::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    // An empty subtitle gives its line back to the title.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void StandalonePage::setBarColor(const QColor& color)
{
    // A palette fill, not a style sheet: a style sheet set on the bar again would polish its
    // labels anew and bring back the text colours they had before.
    theme::setFill(m_bar, color);
}

void StandalonePage::setLightBar()
{
    m_foreground = theme::text::title.color;
    setBarColor(Qt::white);
    // The arrow's colour is part of the icon, so a new one is made; the white one would vanish on
    // the white bar.
    m_back->setIcon(icon(QStringLiteral("arrow_back"), m_foreground, 24));
    theme::setTextLook(m_title, theme::text::title.withSize(17, 700));
    theme::setTextLook(m_subtitle, theme::text::secondary.withSize(12, 400));
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle->setAlignment(Qt::AlignCenter);
}

void StandalonePage::addAction(QWidget* action)
{
    m_actions->addWidget(action);
}

// The new body must be a different widget from the current one, which is scheduled for deletion
// here. Its stretch of 1 gives it the height the bar leaves.
void StandalonePage::setBody(QWidget* body)
{
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    m_column->addWidget(body, 1);
}

} // namespace brackenloft
