#pragma once
// Markdown with TeX on screen: question texts, options, solutions and chat messages.
//
// The text is Markdown (md4c, CommonMark with tables and strike-through) in which TeX
// stands between single "$" signs ("$$ ... $$" as a display formula; formulas written side by
// side, "$x^2$$x_1$", stay two formulas, as TeX reads them). Raw HTML is never
// interpreted: it shows as the characters typed. Each formula is laid out by our own TeX
// subset (TexLayout) and sits in the line as one inline object; a formula that cannot be
// laid out shows as typed. The result is a SafeTextDocument, which fetches nothing itself.
//
// Safety rules, held here for every caller:
//   - links are anchors only: MathMarkdownView opens one on a click, on Enter once Tab has
//     reached it, or on a screen reader's press of it, and only when it is an http(s) address
//     (isWebUrl / openExternalUrl); nothing opens on hover or by itself;
//   - images load only from http(s) addresses, through NetworkImage::load (never with the
//     session's token); any other source shows the image's alt text;
//   - no other resource is ever read.
//
//   auto* view = new MathMarkdownView();
//   view->setStyle({.pixelSize = 13, .weight = 500});
//   view->setMarkdown(question.text);           // a widget: height follows the width
//
//   mathmarkdown::paint(&painter, cellRect, text, style); // table cells; layouts cached
#include "ui/text/RichTextDocument.h"
#include "ui/widgets/HeightsByWidth.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class QPainter;

namespace brackenloft {

struct MathMarkdownStyle {
    int pixelSize = 14;
    int weight = 400;           // CSS weight
    QColor color = QColor();    // invalid: the palette's text colour
    bool trim = true;           // blanks at both ends of the text are dropped
    bool italic = false;
    bool tex = true;            // false: "$" is an ordinary character (chat messages)
    bool openLinks = true;      // false: links are drawn but a click opens nothing

    bool operator==(const MathMarkdownStyle&) const = default;
};

namespace mathmarkdown {

// The Markdown with its formulas as one document. Images from http(s) addresses are
// registered as pending: the caller (MathMarkdownView) loads them; until then, and for any
// other source, the alt text stands in their place.
std::unique_ptr<richtext::SafeTextDocument> buildDocument(const QString& markdown, const MathMarkdownStyle& style);
// The document's text as a reader hears it: formulas in their TeX source.
QString plainText(const QString& markdown);
// Draws the text into rect (top-left aligned, wrapped to rect's width, clipped to rect);
// the laid-out document is kept per text, style and width.
void paint(QPainter* painter, const QRect& rect, const QString& markdown, const MathMarkdownStyle& style);
// The height the text takes at width.
int heightForWidth(const QString& markdown, const MathMarkdownStyle& style, int width);
// The http(s) image addresses of the text, in order (what a view would load).
QStringList imageUrls(const QString& markdown);
// Whether a link target may be opened: an http(s) address with a host.
bool isOpenableLink(const QString& href);

} // namespace mathmarkdown

class MathMarkdownView : public QWidget {
    Q_OBJECT
public:
    explicit MathMarkdownView(QWidget* parent = nullptr);
    ~MathMarkdownView() override;

    void setMarkdown(const QString& markdown);
    QString markdown() const { return m_markdown; }
    void setStyle(const MathMarkdownStyle& style);
    const MathMarkdownStyle& style() const { return m_style; }
    QTextDocument* document() const;

    // The link target under a point of the widget; empty when none.
    QString linkAt(const QPoint& pos) const;

    // The links of the text, in reading order, as the keyboard and a screen reader reach
    // them: Tab and Shift+Tab step from one to the next before leaving the view, Enter
    // follows the one reached. A view whose links open nothing (openLinks false) or that
    // shows none is no Tab stop.
    int linkCount() const { return int(m_links.size()); }
    QString linkHref(int index) const;
    QString linkText(int index) const;
    // Where the link stands in the widget (the lines it covers); empty when out of range.
    QRect linkRect(int index) const;
    // The link the keyboard has reached while the view has the focus; -1 when none.
    int focusedLink() const;
    // Follows the link at index as a click on it does.
    void followLink(int index);
    // Changes whenever the links are worked out again (another text, a picture put in place).
    quint64 linksVersion() const { return m_linksVersion; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A link was followed (a click, Enter or a reader's press); it has been handed to
    // openExternalUrl when it is http(s).
    void linkActivated(const QString& href, bool opened);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct LinkSpan {
        int start = 0; // document positions
        int end = 0;
        QString href;
    };

    void rebuild();
    void collectLinks();
    void open(const QString& href);
    void reachLink(int index);
    QCoro::Task<void> loadImages();

    QString m_markdown;
    MathMarkdownStyle m_style;
    std::unique_ptr<richtext::SafeTextDocument> m_doc;
    QString m_pressedLink;
    QList<LinkSpan> m_links;
    int m_reachedLink = -1;
    quint64 m_linksVersion = 0;
    quint64 m_generation = 0;
    mutable HeightsByWidth m_heights;
};

} // namespace brackenloft
