#pragma once
// One figure card of the portal dashboards (administrator, teacher, student): a tinted icon
// box, a small label over a large bold value and an optional hint line under the value.
//
// A card is in one of three states:
//   - Loading:   a plain white card with a small grey spinner in its middle;
//   - Figure:    the value text (already formatted by the caller, e.g. with core/Money.h);
//   - NoFigure:  a dash in place of the value and a quiet error hint, for a figure whose
//                request failed. A failed figure is never shown as a made-up zero.
//
//   auto* card = new MetricCard("wallet", "Total Revenue", theme::argb(0xFF10B981));
//   card->setIconSide(MetricCard::IconSide::Left);   // administrator cards: icon at the left
//   card->setLabelUppercase(true);                   // label drawn in capitals
//   card->setLoading(true);
//   ... card->setValue("₦1,500");   or   card->setNoFigure();
//
// The value shrinks to fit when the card is too narrow for it. The card's accessible name
// is "label: value" (or "label: unavailable" without a figure).
#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QStackedLayout;

namespace brackenloft {

class Spinner;

class MetricCard : public QFrame {
    Q_OBJECT
public:
    enum class State { Loading, Figure, NoFigure };
    enum class IconSide { Left, Right };

    // The value text of a card without a figure.
    static QString noFigureText();      // "—"
    // The hint a card without a figure shows when the caller gives none.
    static QString defaultNoFigureHint(); // "Could not load"

    MetricCard(const QString& iconName, const QString& label, const QColor& color,
               QWidget* parent = nullptr);

    // Figure state with this value text; keeps the hint set by setHint.
    void setValue(const QString& valueText);
    // NoFigure state: a dash and the quiet hint (defaultNoFigureHint() when empty).
    void setNoFigure(const QString& hint = QString());
    // Loading state while true; false returns to the state before (Figure with an empty
    // value when nothing was set yet).
    void setLoading(bool loading);
    // A quiet line under the value in the Figure state; empty hides it.
    void setHint(const QString& hint);

    // Another colour for the icon (and the figure, when it is drawn in colour).
    void setColor(const QColor& color);
    // Draws the figure in the card's colour rather than the theme's figure colour.
    void setFigureInColor(bool inColor);
    bool figureInColor() const { return m_figureInColor; }

    void setIconSide(IconSide side);
    void setLabelUppercase(bool uppercase);
    void setLabel(const QString& label);

    State state() const { return m_state; }
    bool hasFigure() const { return m_state == State::Figure; }
    bool isLoading() const { return m_state == State::Loading; }
    QString label() const { return m_labelText; }        // as given
    QString displayedLabel() const;                      // as drawn (capitals when asked)
    QString valueText() const;                           // the drawn value: figure or dash; empty while loading
    QString hintText() const;                            // the drawn hint; empty when none
    QString iconName() const { return m_iconName; }
    QColor color() const { return m_color; }
    IconSide iconSide() const { return m_iconSide; }

private:
    void applyState();
    void relayoutIcon();
    void applyColor();

    QString m_iconName;
    QString m_labelText;
    QColor m_color;
    QString m_value;
    QString m_hint;
    QString m_noFigureHint;
    State m_state = State::Figure;
    State m_stateBeforeLoading = State::Figure;
    IconSide m_iconSide = IconSide::Right;
    bool m_uppercase = false;
    bool m_figureInColor = false;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_loadingPage = nullptr;
    Spinner* m_spinner = nullptr;
    QLabel* m_iconBox = nullptr;
    QWidget* m_textColumn = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_valueLabel = nullptr;
    QLabel* m_hintLabel = nullptr;
};

} // namespace brackenloft
