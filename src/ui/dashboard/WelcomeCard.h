#pragma once
// The greeting card at the top of the three portal dashboards (administrator, teacher,
// student), one design for all: a full-width dark violet card (0xFF1E1033) with a faint violet
// glow in its top right corner; a small letter-spaced overline ("OVERVIEW"), then
// "Welcome back, " in light type followed by the name in bold (28 px, white); a badge at the
// right of that row; a status text of bounded width; a row of action buttons 16 px apart.
//
// The badge has two looks: an icon-only circular badge (administrator: a verified-user
// shield) or a pill with a shield icon and a text drawn in capitals (teacher role, student
// class). An empty pill text gives an empty pill.
//
// A button either pushes its route by name onto the page's navigator (above the dashboard)
// or, when `onClick` is set, runs that instead (the route is then only informative). The
// primary button is filled violet with dark icon and label; the secondary is a faint white
// fill with a violet icon and white label.
//
//   WelcomeCard::Options o;
//   o.overline = "OVERVIEW"; o.name = name; o.subtitle = "...";
//   o.badge = WelcomeCard::Badge::iconOnly("verified user");       // or Badge::pill(role)
//   o.actions = {{"Manage Students", "person search", true, "/admin-students"},
//                {"Revenue Reports", "analytics", false, "/admin-payment-history"}};
//   auto* card = new WelcomeCard(o);   ... later card->setOptions(updated);
//
// WelcomeChip is the small rounded chip the dashboards put above the card
// ("Session: 2024-2025" with a calendar icon, "Term: First Term" with a school icon);
// welcomeChipRow() lays such chips right-aligned in a row.
#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QHBoxLayout;
class QPushButton;

namespace brackenloft {

class WelcomeCard : public QFrame {
    Q_OBJECT
public:
    // The dark violet ground and the violet accent: theme::violetGround and theme::violetAccent.

    struct Action {
        QString label;
        QString icon;
        bool primary = false;
        QString route;                  // pushed by name when onClick is empty
        std::function<void()> onClick;  // replaces the push when set
    };

    struct Badge {
        enum class Kind { None, Icon, Pill };
        Kind kind = Kind::None;
        QString icon = QStringLiteral("verified user");
        QString text; // pill only; drawn in capitals
        static Badge none() { return {}; }
        static Badge iconOnly(const QString& iconName = QStringLiteral("verified user"))
        {
            Badge b;
            b.kind = Kind::Icon;
            b.icon = iconName;
            return b;
        }
        static Badge pill(const QString& text, const QString& iconName = QStringLiteral("shield"))
        {
            Badge b;
            b.kind = Kind::Pill;
            b.icon = iconName;
            b.text = text;
            return b;
        }
    };

    struct Options {
        QString overline = QStringLiteral("OVERVIEW");
        QString greeting = QStringLiteral("Welcome back, ");
        QString name;               // shown as given (not trimmed)
        QString subtitle;           // the status text
        int subtitleMaxWidth = 600;
        Badge badge;
        QList<Action> actions;
    };

    explicit WelcomeCard(const Options& options, QWidget* parent = nullptr);

    // Rebuilds the card's texts, badge and buttons from new options.
    void setOptions(const Options& options);
    const Options& options() const { return m_options; }

    // What the card shows, for tests and accessibility.
    QString overlineText() const;
    // The greeting line is one label ("Welcome back, " then the name in bold); these give
    // its two parts as drawn.
    QString greetingText() const;  // "Welcome back, "
    QString nameText() const;      // the name exactly as drawn in bold
    QString subtitleText() const;
    QString badgeText() const;     // the pill text as drawn (capitals); empty otherwise
    QList<QPushButton*> buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void runAction(int index);

    Options m_options;
    QLabel* m_overline = nullptr;
    QLabel* m_greetingLine = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_badgeHost = nullptr;
    QLabel* m_badgeIcon = nullptr;
    QLabel* m_badgeText = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QList<QPushButton*> m_buttons;
};

// A small rounded chip: a coloured icon and a text.
class WelcomeChip : public QFrame {
    Q_OBJECT
public:
    WelcomeChip(const QString& iconName, const QColor& iconColor, const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_text = nullptr;
};

// A row holding the chips right-aligned, 8 px apart.
QWidget* welcomeChipRow(const QList<WelcomeChip*>& chips, QWidget* parent = nullptr);

} // namespace brackenloft
