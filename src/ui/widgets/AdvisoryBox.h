#pragma once
// A light box with an icon at the left and, beside it, a small bold heading over a text
// that scrolls within the box when it is longer than the box. The text is plain.
#include <QWidget>

class QLabel;

namespace brackenloft {

class AdvisoryBox : public QWidget {
    Q_OBJECT
public:
    AdvisoryBox(const QString& iconName, const QString& heading, const QColor& accent, const QColor& fill,
                QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text = nullptr;
};

} // namespace brackenloft
