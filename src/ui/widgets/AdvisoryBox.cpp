/*
 * Lays out an icon beside a heading and a scrolling text, tints them from one accent colour, and
 * afterwards changes only the text label, which setText() writes and text() reads back.
 */
#include "ui/widgets/AdvisoryBox.h"

#include "ui/Icons.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

AdvisoryBox::AdvisoryBox(const QString& iconName, const QString& heading, const QColor& accent, const QColor& fill,
                         QWidget* parent)
    : QWidget(parent)
{
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    theme::setTint(this, fill, 12, theme::withAlpha(accent, 0.25));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* glyph = new QLabel();
    glyph->setPixmap(icon(iconName, accent, 28).pixmap(28, 28));
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    auto* title = new QLabel(heading);
    theme::setTextLook(title, theme::TextLook{accent, 11, 800});
    column->addWidget(title);
    auto* scroll = new QScrollArea();
    // The label follows the viewport's width, so its text wraps there and grows downwards; with
    // the horizontal bar off, a wider label would be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(scroll, "transparent");
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text = new QLabel();
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    theme::setTextLook(m_text, theme::text::body.withSize(12, 500));
    scroll->setWidget(m_text);
    column->addWidget(scroll, 1);
    row->addLayout(column, 1);
}

void AdvisoryBox::setText(const QString& text)
{
    m_text->setText(text);
    // Kept equal to the shown text, so assistive tools never read an earlier message.
    m_text->setAccessibleName(text);
}

QString AdvisoryBox::text() const
{
    return m_text->text();
}

} // namespace brackenloft
