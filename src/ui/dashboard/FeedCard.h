#pragma once
// A dashboard card that lists rows under its head and shows exactly one body at a time: a
// centred spinner while it loads, the owner's message view (an error line), a grey empty
// line, or the rows. The owner keeps the state and asks for the body that matches it.
#include <QFrame>
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace brackenloft::dashboard {

class FeedCard : public QFrame {
    Q_OBJECT
public:
    enum class Body { Loading, Message, Empty, List };

    // A large white card titled title (also its accessible name); rows stand rowGap apart.
    FeedCard(const QString& title, const QString& emptyText, const QColor& spinnerColor, int rowGap,
             QWidget* parent = nullptr);

    // The head row: the title, then a stretch; widgets added here stand at its right end.
    QHBoxLayout* head() const { return m_head; }
    // The view shown for Body::Message (placed once, below the spinner).
    void setMessageView(QWidget* view);
    QLabel* emptyLabel() const { return m_empty; }

    // Shows body; for Body::List the rows replace the ones shown (the old ones are deleted).
    void showBody(Body body, const QList<QWidget*>& rows = {});
    Body body() const { return m_body; }
    // The body shown, by name: "loading", "message", "empty" or "list".
    QString bodyState() const;
    // The rows shown, in order.
    QList<QWidget*> rows() const;
    // A parent for new rows.
    QWidget* rowParent() const { return m_listView; }

private:
    Body m_body = Body::Loading;
    QVBoxLayout* m_column = nullptr;
    QHBoxLayout* m_head = nullptr;
    QWidget* m_spinnerView = nullptr;
    QWidget* m_messageView = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_listView = nullptr;
    QVBoxLayout* m_list = nullptr;
};

} // namespace brackenloft::dashboard
