#pragma once
// The four advisory cards of the administrator dashboard (student sentiment, task
// automation, teacher satisfaction, school achievements), built from the "data" object of
// the advisory reply, and the rules that colour them. Every builder accepts any JSON value
// for the data (none, or values of unexpected kinds, give the card's defaults).
#include "core/Json.h"

#include <QColor>
#include <QFrame>
#include <QString>

namespace brackenloft {

namespace advisory {

inline constexpr QRgb kIndigo = 0xFF4F46E5;

// Bar colour of a sentiment percentage: 80 or more green, 60 or more blue, 40 or more
// amber, else red.
QColor sentimentColor(double percentage);
// The percentage rounded to a whole number (halves away from zero) followed by "%".
QString sentimentPercentText(double percentage);

// Colours of one automation tag badge: the first rule whose words the tag (trimmed,
// lower-cased) contains; rule 6 when none does.
struct BadgeColors {
    int rule = 6;
    QColor text;
    QColor border;
    QColor fill;
};
BadgeColors miniBadgeColors(const QString& tag);

// A satisfaction fraction shown as a whole percentage: value x 100, truncated.
int satisfactionPercent(double value);

} // namespace advisory

// A thin rounded progress bar filled to a fraction (clamped to 0..1 when drawn).
class FractionBar : public QWidget {
    Q_OBJECT
public:
    FractionBar(double fraction, const QColor& color, int height, QWidget* parent = nullptr);
    double fraction() const { return m_fraction; }      // as given
    double drawnFraction() const;                       // clamped to 0..1
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_fraction;
    QColor m_color;
};

// The cards. Each takes the whole advisory data (an object, or null for none).
QFrame* buildAISentimentCard(const Json& advisoryData, QWidget* parent = nullptr);
QFrame* buildAIAutomationCard(const Json& advisoryData, QWidget* parent = nullptr);
QFrame* buildTeacherSatisfaction(const Json& advisoryData, QWidget* parent = nullptr);
QFrame* buildSchoolAchievements(const Json& advisoryData, QWidget* parent = nullptr);
// One tag badge of the automation card (its rule in the dynamic property "rule").
QWidget* miniAIBadge(const QString& tag, QWidget* parent = nullptr);

} // namespace brackenloft
