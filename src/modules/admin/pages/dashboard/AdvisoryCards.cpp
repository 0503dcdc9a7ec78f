/*
 * Turns the advisory JSON into four card widgets and holds the rules for their colours and
 * percentages. Each builder reads its own part of the data, asks makeCard for a framed card with a
 * title row, and then adds rows to the column it gets back. The figures pass through the functions
 * in the advisory namespace, and FractionBar draws the bars of the sentiment and satisfaction
 * cards. Nothing is remembered between calls, so new data needs newly built cards.
 */
#include "modules/admin/pages/dashboard/AdvisoryCards.h"

#include "ui/dashboard/DashboardTiles.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/widgets/WrapLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace brackenloft {

namespace advisory {

QColor sentimentColor(double percentage)
{
    // The limits are tested from the highest down, so the first one reached decides. The value is
    // compared unrounded: 79.6 is still blue, although its text reads "80%". NaN fails each
    // comparison and ends at red.
    if (percentage >= 80)
        return theme::argb(0xFF10B981);
    if (percentage >= 60)
        return theme::argb(0xFF3B82F6);
    if (percentage >= 40)
        return theme::argb(0xFFF59E0B);
    return theme::argb(0xFFEF4444);
}

QString sentimentPercentText(double percentage)
{
    // NaN and infinity cannot be converted to an integer, so they are shown as "0%".
    if (!std::isfinite(percentage))
        percentage = 0;
    // std::round rounds halves away from zero.
    const double rounded = std::round(percentage);
    // Beyond 2^53 the whole number is written from the double itself: no integer holds it.
    if (std::abs(rounded) >= 9007199254740992.0)
        return QString::number(rounded, 'f', 0) + QLatin1Char('%');
    // For example 72.5 gives "73%" and -72.5 gives "-73%". Going through an integer also turns a
    // negative zero, as from -0.4, into a plain "0%".
    return QString::number(qint64(rounded)) + QLatin1Char('%');
}

BadgeColors miniBadgeColors(const QString& tag)
{
    struct Rule {
        QStringList words;
        QRgb text, border, fill;
    };
    // The order of the rules is part of the result: "Attendance report" holds words of rules 2 and
    // 3 and takes the colours of rule 2. Moving a row also changes the rule number its badges
    // carry.
    static const QList<Rule> rules = {
        {{"grading", "exam", "result"}, 0xFF4338CA, 0xFFE0E7FF, 0xFFEEF2FF},
        {{"attendance", "sync", "live"}, 0xFF047857, 0xFFD1FAE5, 0xFFECFDF5},
        {{"report", "admin", "data"}, 0xFF0369A1, 0xFFBAE6FD, 0xFFE0F2FE},
        {{"parent", "sms", "alert"}, 0xFF7E22CE, 0xFFF3E8FF, 0xFFFAF5FF},
        {{"scheduling", "schedule", "finance"}, 0xFFB45309, 0xFFFDE68A, 0xFFFEF3C7},
    };
    const QString t = tag.trimmed().toLower();
    for (int i = 0; i < rules.size(); ++i) {
        for (const QString& word : rules[i].words) {
            // Words match anywhere inside the tag, so "Examination" meets "exam" and gets rule 1.
            if (t.contains(word))
                return {i + 1, QColor::fromRgba(rules[i].text), QColor::fromRgba(rules[i].border), QColor::fromRgba(rules[i].fill)};
        }
    }
    return {6, theme::argb(0xFF475569), theme::argb(0xFFEEEEEE), theme::argb(0xFFFAFAFA)};
}

int satisfactionPercent(double value)
{
    if (!std::isfinite(value))
        return 0;
    // A value far out of its range stays at the nearest integer the card can show.
    const double percent = std::trunc(value * 100.0);
    // The limits are checked before the cast, because converting a double outside the range of int
    // is undefined behaviour. Within the range 0.876 becomes 87.6 and then 87.
    if (percent >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (percent <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(percent);
}

} // namespace advisory

namespace {

using dashboard::plainLabel;

const QColor kIndigo = QColor::fromRgba(advisory::kIndigo);

constexpr theme::TextLook kEmptyLook = theme::text::muted.withSize(13, 0);
constexpr theme::TextLook kCaptionLook = theme::text::muted.withSize(12, 600);
constexpr theme::TextLook kFigureLook{theme::cool::grey900, 30, 800};
constexpr theme::TextLook kSatisfactionLabelLook = theme::text::label.withSize(13, 0);
constexpr theme::TextLook kSatisfactionFigureLook{theme::argb(0xFF4F46E5), 13, 700};
constexpr theme::TextLook kAchievementLook = theme::text::itemHeading.withSize(13, 700);

// The trophy behind each achievement: a faint indigo disc.
const theme::PageLooks kLooks([] {
    // The radius is half of the 36 pixel label that buildSchoolAchievements makes, which turns the
    // square into a circle. The selector finds the label by its object name, so both places must
    // change together.
    return QStringLiteral("QLabel#AchievementTrophy { background: rgba(79,70,229,0.08); border-radius: 18px; }");
});

QLabel* iconLabel(const QString& name, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(iconPixmap(name, color, size));
    label->setFixedSize(size, size);
    return label;
}

QHBoxLayout* titleRow(const QString& icon, const QString& title, QWidget* card)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, kIndigo, 22, card));
    row->addWidget(plainLabel(title, theme::text::cardHeading, card));
    // The stretch takes up the free width, so whatever is added to the row afterwards, such as the
    // badge, lands at the right edge.
    row->addStretch();
    return row;
}

// A white card with a light grey border, headed by its title row (an indigo icon, the bold
// title, and the badge at the far right when given); returns the column to fill.
QFrame* makeCard(QVBoxLayout*& column, const QString& icon, const QString& title, QWidget* parent,
                 QWidget* badge = nullptr)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("AdvisoryCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    theme::setLook(card, "card-large");
    card->setAccessibleName(title);
    column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    QHBoxLayout* head = titleRow(icon, title, card);
    if (badge)
        head->addWidget(badge);
    // Adding the row to the card's column also makes the card the parent of a badge that was
    // created without one, so the card deletes it.
    column->addLayout(head);
    return card;
}

// The grey line a list card shows when its list is empty.
QLabel* emptyNote(const QString& text, QWidget* card)
{
    return plainLabel(text, kEmptyLook, card);
}

const Json& section(const Json& data, std::string_view key) { return json::object(data, key); }


} // namespace

// A fraction that is not finite is stored as 0, because clamping cannot repair NaN. Other values
// are kept as given and clamped only for drawing and for the accessible name.
FractionBar::FractionBar(double fraction, const QColor& color, int height, QWidget* parent)
    : QWidget(parent)
    , m_fraction(std::isfinite(fraction) ? fraction : 0.0)
    , m_color(color)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounds to one decimal place: 0.8764 becomes 876 and then "87.6%".
    setAccessibleName(QStringLiteral("%1%").arg(qRound(drawnFraction() * 1000) / 10.0));
}

double FractionBar::drawnFraction() const
{
    return qBound(0.0, m_fraction, 1.0);
}

void FractionBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Half the height as the corner radius gives the track fully round ends.
    const qreal radius = r.height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(r, radius, radius);
    p.fillPath(track, theme::cool::grey100);
    // The coloured part lies over the grey track and starts at the same left edge: at 0.25 a bar
    // 200 pixels wide is filled for 50. At 0 only the track is drawn.
    const double f = drawnFraction();
    if (f > 0) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(r.x(), r.y(), r.width() * f, r.height()), radius, radius);
        p.fillPath(fill, m_color);
    }
}

QWidget* miniAIBadge(const QString& tag, QWidget* parent)
{
    const advisory::BadgeColors c = advisory::miniBadgeColors(tag);
    auto* badge = new QLabel(tag, parent);
    // Tags come from the reply, so any markup in them is shown as typed.
    badge->setTextFormat(Qt::PlainText);
    badge->setProperty("rule", c.rule);
    // name() writes a colour as #rrggbb without its alpha, which loses nothing here because the
    // colours of all six rules are opaque.
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                                        " padding: 3px 8px; font-size: 11px; font-weight: 600; }")
                             .arg(c.text.name(), c.fill.name(), c.border.name()));
    return badge;
}

QFrame* buildAISentimentCard(const Json& advisoryData, QWidget* parent)
{
    const Json& sentiment = section(advisoryData, "sentiment");
    // Without a percentage the card shows "0%" over an empty bar, and the insight line keeps its
    // loading text.
    const double percentage = json::number(sentiment, "percentage", 0.0);
    const QString insight = json::string(sentiment, "insight", QStringLiteral("Loading insight..."));

    auto* live = new QLabel(QStringLiteral("LIVE"));
    live->setTextFormat(Qt::PlainText);
    theme::setLook(live, "badge");
    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(column, QStringLiteral("psychology"), QStringLiteral("AI Student Sentiment"), parent, live);
    column->addWidget(plainLabel(QStringLiteral("Positive Academic Outlook"), kCaptionLook, card));
    column->addWidget(plainLabel(advisory::sentimentPercentText(percentage), kFigureLook, card));
    // The bar takes a fraction, hence the division by 100. Text, colour and bar share the same raw
    // value, so 120 reads "120%" in green over a full bar.
    column->addWidget(new FractionBar(percentage / 100.0, advisory::sentimentColor(percentage), 8, card));
    auto* insightLabel = plainLabel(insight, theme::text::muted.italicised(), card);
    insightLabel->setWordWrap(true);
    column->addWidget(insightLabel);
    column->addStretch();
    return card;
}

QFrame* buildAIAutomationCard(const Json& advisoryData, QWidget* parent)
{
    const Json& automation = section(advisoryData, "automation");
    const Json* hours = json::find(automation, "hours_saved");
    // The hours may be a number or text, so their text form is shown unrounded. Absent and null
    // both read "0 hrs".
    const QString hoursText = (hours && !hours->is_null()) ? json::textForm(*hours) : QStringLiteral("0");
    const QString insight = json::string(automation, "insight", QStringLiteral("Loading automation data..."));

    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(column, QStringLiteral("auto fix high"), QStringLiteral("Task Automation"), parent);
    column->addWidget(plainLabel(QStringLiteral("Admin Hours Saved"), kCaptionLook, card));
    column->addWidget(plainLabel(hoursText + QStringLiteral(" hrs"), kFigureLook, card));

    const Json& tags = json::array(automation, "tags");
    // The tag box is added only when there are tags, since an empty one would still take the
    // column's spacing.
    if (!tags.empty()) {
        auto* tagBox = new QWidget(card);
        auto* wrap = new WrapLayout(tagBox, 6, 6);
        for (const Json& tag : tags)
            wrap->addWidget(miniAIBadge(json::textForm(tag), tagBox));
        column->addWidget(tagBox);
    }
    auto* insightLabel = plainLabel(insight, theme::text::muted, card);
    insightLabel->setWordWrap(true);
    column->addWidget(insightLabel);
    column->addStretch();
    return card;
}

QFrame* buildTeacherSatisfaction(const Json& advisoryData, QWidget* parent)
{
    const Json& entries = json::array(advisoryData, "teacher_satisfaction");

    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(column, QStringLiteral("groups"), QStringLiteral("Teacher Satisfaction"), parent);
    if (entries.empty())
        column->addWidget(emptyNote(QStringLiteral("No feedback yet"), card));
    for (const Json& entry : entries) {
        const QString label = json::string(entry, "label");
        // The value is a fraction, not a percentage: 0.5 reads "50%" over a half-filled bar. The
        // text is not clamped, so 1.25 reads "125%" while the bar stops at full.
        const double value = json::number(entry, "value", 0.0);
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(label, kSatisfactionLabelLook, card), 1);
        row->addWidget(plainLabel(QString::number(advisory::satisfactionPercent(value)) + QLatin1Char('%'),
                                 kSatisfactionFigureLook, card));
        column->addLayout(row);
        column->addWidget(new FractionBar(value, kIndigo, 6, card));
    }
    return card;
}

QFrame* buildSchoolAchievements(const Json& advisoryData, QWidget* parent)
{
    const Json& entries = json::array(advisoryData, "achievements");

    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(column, QStringLiteral("emoji events"), QStringLiteral("School Achievements"), parent);
    if (entries.empty())
        column->addWidget(emptyNote(QStringLiteral("No achievements yet"), card));
    for (const Json& entry : entries) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* trophy = new QLabel(card);
        trophy->setFixedSize(36, 36);
        trophy->setAlignment(Qt::AlignCenter);
        trophy->setPixmap(iconPixmap(QStringLiteral("emoji events"), kIndigo, 18));
        trophy->setObjectName(QStringLiteral("AchievementTrophy"));
        // Top alignment keeps the trophy beside the title when the description wraps over several
        // lines.
        row->addWidget(trophy, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = plainLabel(json::string(entry, "title"), kAchievementLook, card);
        title->setWordWrap(true);
        auto* desc = plainLabel(json::string(entry, "desc"), theme::text::muted, card);
        desc->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(desc);
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    return card;
}

} // namespace brackenloft
