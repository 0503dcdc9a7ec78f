#pragma once
// A page that stands alone, outside any portal frame, pushed onto the navigator without a
// route name: an app bar (back arrow that pops the page, title over a subtitle, actions at
// the right) above the page's body.
//
//   auto* page = new StandalonePage(tr("Question Bank Workbench"));
//   page->setSubtitle(tr("Exam Matrix: %1 (#%2)").arg(title, id));
//   page->addAction(refreshButton);
//   page->setBody(body);
//   Navigator::of(this)->push(page);
#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brackenloft {

// The back arrow of a page's bar, in color: pops the page it stands on off its navigator.
// Named "Back" for assistive technology, reached with Tab and pressed with Space.
QToolButton* makeBackButton(QWidget* bar, const QColor& color);

class StandalonePage : public QWidget {
    Q_OBJECT
public:
    explicit StandalonePage(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // The bar's colour (the theme's navy unless told); its texts and icons stay white.
    void setBarColor(const QColor& color);
    // The light bar: white, the title bold in dark ink and centred, a dark back arrow; the
    // bar's foreground colour for actions the page adds is barForeground().
    void setLightBar();
    QColor barForeground() const { return m_foreground; }
    // A control at the bar's right end, after those added before.
    void addAction(QWidget* action);
    // The page's body under the bar; replaces an earlier one.
    void setBody(QWidget* body);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QToolButton* backButton() const { return m_back; }
    QWidget* appBar() const { return m_bar; }
    QWidget* body() const { return m_body; }

    static constexpr int kBarHeight = 64;

private:
    QWidget* m_bar = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QColor m_foreground = Qt::white;
};

} // namespace brackenloft
