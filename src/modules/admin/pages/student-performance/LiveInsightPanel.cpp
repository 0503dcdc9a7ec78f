/*
 * Shows an insight as a tinted panel with an icon, a heading and a list of sentences that fade
 * while the page is updating. The constructor lays out the empty parts and setInsight fills them,
 * rebuilding the sentence rows only when their text or colour has changed. The fade is one opacity
 * held by the panel: an animation moves it, and the sentence and dot widgets ask for it each time
 * they paint.
 */
#include "modules/admin/pages/student-performance/LiveInsightPanel.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/text/RichTextDocument.h"
#include "ui/widgets/HeightsByWidth.h"
#include "ui/widgets/Spinner.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVariantAnimation>
#include <QTextBlock>
#include <QTextCursor>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace brackenloft {

namespace {

constexpr QColor kEmphasis = theme::material::indigo;
constexpr QColor kPlain = theme::argb(0xFF334155);
constexpr QColor kUpdating = theme::argb(0xFF3949AB); // indigo 600

// One sentence, drawn from its document at the width it is given and as high as its text,
// at the panel's opacity for its sentences.
class SentenceView : public QWidget {
public:
    // Lays the runs out once, bold ones in the emphasis colour. The document is a child of the
    // widget and goes with it.
    SentenceView(const studentperformance::Sentence& sentence, const LiveInsightPanel* panel)
        : m_doc(new richtext::SafeTextDocument(this)), m_panel(panel)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_doc->setDocumentMargin(0);
        QTextCursor cursor(m_doc);
        QTextBlockFormat block;
        // The height is a percentage of the natural line height, so lines stand one and a half
        // times as far apart.
        block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(block);
        QFont font = this->font();
        font.setPixelSize(14);
        for (const studentperformance::TextRun& run : sentence) {
            QTextCharFormat format;
            format.setFont(font);
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setForeground(run.bold ? kEmphasis : kPlain);
            cursor.insertText(run.text, format); // plain text in a format, never markup
        }
        setAccessibleName(studentperformance::plainText(sentence));
    }

    QTextDocument* document() const { return m_doc; }
    bool hasHeightForWidth() const override { return true; }
    // Although const, a query for a new width lays the shared document out at that width and
    // leaves it so, which is why paintEvent sets its own width again.
    int heightForWidth(int width) const override
    {
        // The sentence never changes: its heights are worked out once per width.
        width = qMax(1, width);
        if (const std::optional<int> known = m_heights.find(width))
            return *known;
        richtext::setTextWidth(m_doc, width);
        // Rounded up so that the last line is not cut: 41.3 becomes 42.
        const int height = int(std::ceil(m_doc->size().height()));
        m_heights.remember(width, height);
        return height;
    }
    QSize sizeHint() const override { return {400, heightForWidth(width() > 0 ? width() : 400)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The minimum height follows the wrapped text, so the layout cannot squeeze the sentence
        // below it when a narrower width needs more lines.
        const int h = heightForWidth(width());
        if (minimumHeight() != h)
            setMinimumHeight(h);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_panel->sentencesOpacity());
        // A height query for another width may have come since the last paint and left the
        // document wrapped for that one.
        richtext::setTextWidth(m_doc, qMax(1, width()));
        m_doc->drawContents(&painter);
    }

private:
    QTextDocument* m_doc;
    mutable HeightsByWidth m_heights;
    const LiveInsightPanel* m_panel;
};

// The dot before a sentence: a disc in the accent colour, faded with its sentence.
class SentenceDot : public QWidget {
public:
    SentenceDot(const QColor& color, const LiveInsightPanel* panel) : m_color(color), m_panel(panel)
    {
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_panel->sentencesOpacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
    const LiveInsightPanel* m_panel;
};

} // namespace

LiveInsightPanel::LiveInsightPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LiveInsightPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    m_icon = new QLabel();
    top->addWidget(m_icon);
    m_heading = new QLabel();
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_heading->setWordWrap(true);
    top->addWidget(m_heading, 1);
    m_spinner = new Spinner(12, kUpdating);
    top->addWidget(m_spinner);
    m_updatingLabel = new QLabel(QStringLiteral("Updating dashboard..."));
    theme::setTextLook(m_updatingLabel, theme::TextLook{kUpdating, 12, 400}.italicised());
    top->addWidget(m_updatingLabel);
    m_badge = new QLabel(QStringLiteral("Active View"));
    top->addWidget(m_badge);
    column->addLayout(top);

    m_divider = new QWidget();
    m_divider->setFixedHeight(1);
    column->addWidget(m_divider);

    // A box of its own lets a fade repaint the sentences without the heading row.
    m_sentenceBox = new QWidget();
    m_sentences = new QVBoxLayout(m_sentenceBox);
    m_sentences->setContentsMargins(0, 0, 0, 0);
    m_sentences->setSpacing(8);
    column->addWidget(m_sentenceBox);
}

// Can be called repeatedly with the same insight. m_updating and m_firstSet still describe the
// previous call until the end, because the decisions on redrawing and fading compare against them.
void LiveInsightPanel::setInsight(const studentperformance::Insight& insight, bool updating)
{
    const QColor accent = insight.accent;
    theme::setTint(this, theme::withAlpha(accent, 0.04), 12, theme::withAlpha(accent, 0.12));
    if (m_iconName != insight.iconName || m_firstSet)
        m_icon->setPixmap(iconPixmap(insight.iconName, accent, 22));
    m_iconName = insight.iconName;
    m_heading->setText(insight.heading.toUpper());
    theme::setTextLook(m_heading, theme::TextLook{accent, 13, 700, 0.5});
    m_spinner->setVisible(updating);
    m_updatingLabel->setVisible(updating);
    m_badge->setVisible(!updating);
    theme::setTint(m_badge, theme::withAlpha(accent, 0.12), 6);
    theme::setTextLook(m_badge, theme::TextLook{accent, 11, 700});
    theme::setFill(m_divider, theme::withAlpha(accent, 0.12));

    // The sentences, each behind a dot in the accent colour; the same sentences in the same
    // colour stay as they are.
    if (m_firstSet || insight.sentences != m_shownSentences || accent != m_shownAccent)
        drawSentences(insight.sentences, accent);

    // The sentences fade to 40 % while the page is updating, over 200 ms. Each sentence and
    // its dot is drawn at that opacity (they do not overlap, so this is how the whole box
    // would look faded); a fade of the box as one picture would draw it into an image first
    // at every repaint.
    const double target = updating ? 0.4 : 1.0;
    // On the first call or while hidden there is no fade to watch, so the opacity jumps to its
    // target. A running animation is stopped first, or its next step would overwrite that value.
    if (m_firstSet || !isVisible()) {
        if (m_glide)
            m_glide->stop();
        fadeSentences(target);
    } else if (updating != m_updating) {
        if (m_glide)
            m_glide->stop();
        auto* glide = new QVariantAnimation(this);
        glide->setDuration(200);
        // Starts from the present opacity, so a reversal does not jump: if updating ends 100 ms
        // into the fade from 1.0 to 0.4, the way back starts at 0.7 and again takes 200 ms.
        glide->setStartValue(m_sentenceOpacity);
        glide->setEndValue(target);
        connect(glide, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { fadeSentences(value.toDouble()); });
        m_glide = glide;
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_updating = updating;
    m_firstSet = false;
}

// Replaces all rows and remembers what they show, for the comparison in setInsight.
void LiveInsightPanel::drawSentences(const QList<studentperformance::Sentence>& sentences, const QColor& accent)
{
    m_shownSentences = sentences;
    m_shownAccent = accent;
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    // Deleting a row also deletes its dot, its sentence view and the view's document.
    while (QLayoutItem* item = m_sentences->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointers referred to documents that have just been deleted with their views.
    m_documents.clear();
    for (const studentperformance::Sentence& sentence : sentences) {
        auto* row = new QWidget();
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // The dot sits on the middle of the first line.
        auto* dotColumn = new QVBoxLayout();
        // With the dot 6 high, a margin of 8 puts its centre 11 pixels below the top of the row.
        dotColumn->setContentsMargins(0, 8, 0, 0);
        auto* dot = new SentenceDot(accent, this);
        dotColumn->addWidget(dot);
        dotColumn->addStretch(1);
        line->addLayout(dotColumn);
        auto* view = new SentenceView(sentence, this);
        line->addWidget(view, 1);
        m_documents << view->document();
        m_sentences->addWidget(row);
    }
}

// Stores the value before asking for the repaint, since the sentences and dots read it while
// painting. An unchanged value causes no repaint.
void LiveInsightPanel::fadeSentences(double opacity)
{
    if (m_sentenceOpacity == opacity)
        return;
    m_sentenceOpacity = opacity;
    m_sentenceBox->update(); // the sentences and their dots, drawn at it
}

QString LiveInsightPanel::headingText() const
{
    return m_heading->text();
}

// The documents belong to the sentence views, so the pointers hold only until the sentences are
// next rebuilt.
QList<QTextDocument*> LiveInsightPanel::sentenceDocuments() const
{
    return m_documents;
}

QStringList LiveInsightPanel::sentenceTexts() const
{
    QStringList out;
    for (QTextDocument* doc : m_documents)
        out << doc->toPlainText();
    return out;
}

QColor LiveInsightPanel::emphasisColor()
{
    return kEmphasis;
}

QColor LiveInsightPanel::plainColor()
{
    return kPlain;
}

} // namespace brackenloft
