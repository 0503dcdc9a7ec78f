/*
 * Builds the small widgets of assessment lists from a JSON row: chips, title, class and status
 * cells, plus the header card and the filling of drop-downs. The cell builders read the row once,
 * put fallback text where a field is absent, and return a new widget without a parent, which the
 * caller must place or delete. Class and status cells share the chip builder, and cellButton later
 * finds a button inside a finished cell.
 */
#include "modules/shared/assessments/AssessmentCells.h"

#include "core/assessments/AssessmentRecord.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/register/Registry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// The switch has no default, so a compiler can warn when a new state is not handled. Until it gets
// a case of its own, such a state takes the blue-grey of Dormant.
QColor badgeColor(assessments::DisplayState state)
{
    switch (state) {
    case assessments::DisplayState::ForceEnded: return theme::material::red;
    case assessments::DisplayState::Published: return theme::material::indigo;
    case assessments::DisplayState::Dormant: break;
    }
    return theme::material::blueGrey;
}

} // namespace

void fillChoices(QComboBox* box, const QList<QPair<QString, QString>>& entries, const std::optional<QString>& value)
{
    // Clearing the box and adding the first item both move the current index. Blocking signals
    // keeps handlers from seeing those passing values, but they do not hear of the final choice
    // either, so a caller that needs a reaction must trigger it.
    const QSignalBlocker block(box);
    box->clear();
    bool present = false;
    // An empty optional equals no string, so present stays false when there is no value; the test
    // below therefore checks value as well.
    for (const auto& entry : entries)
        present = present || entry.second == value;
    if (value && !present)
        box->addItem(*value, *value);
    for (const auto& entry : entries)
        box->addItem(entry.first, entry.second);
    // A box that was empty selects its first item by itself, so having no value needs an explicit
    // -1. With entries valued 1 and 2 and the value 3, the list becomes 3, 1, 2 and findData gives
    // index 0.
    box->setCurrentIndex(value ? box->findData(*value) : -1);
}

void fillChoices(QComboBox* box, const QStringList& entries, const std::optional<QString>& value)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString& entry : entries)
        pairs.append({entry, entry});
    fillChoices(box, pairs, value);
}

QLabel* assessmentChip(const QString& text, const QColor& ink, const QColor& fill)
{
    auto* label = new QLabel(text);
    // Row text is shown literally; the label's default format would interpret a title or class
    // containing tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(10, 3, 10, 3);
    theme::setTint(label, fill, 12);
    theme::setTextLook(label, theme::TextLook{ink, 12, 600});
    label->setAccessibleName(text);
    return label;
}

QWidget* assessmentTitleCell(const Json& row, const QString& termCaption, bool wrapTitle)
{
    auto* cell = new QWidget();
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    auto* title = new QLabel(json::optionalText(row, "title").value_or(QStringLiteral("Untitled Test")));
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("AssessmentTitle"));
    title->setWordWrap(wrapTitle);
    theme::setTextLook(title, theme::text::itemHeading);
    auto* term = new QLabel(termCaption + json::optionalText(row, "term").value_or(QStringLiteral("N/A")));
    term->setTextFormat(Qt::PlainText);
    term->setObjectName(QStringLiteral("AssessmentTerm"));
    theme::setTextLook(term, theme::text::hint);
    column->addWidget(title);
    column->addWidget(term);
    cell->setAccessibleName(title->text());
    return cell;
}

QWidget* assessmentClassCell(const Json& row)
{
    return leftCell(assessmentChip(json::optionalText(row, "class").value_or(QStringLiteral("Unassigned Class")),
                                   theme::cool::grey700, theme::cool::grey100));
}

QWidget* assessmentStatusCell(const Json& row)
{
    const assessments::DisplayState state = assessments::displayState(row);
    // One colour serves twice: at full strength for the words and at 12 percent opacity for the
    // fill.
    const QColor color = badgeColor(state);
    QLabel* badge = assessmentChip(assessments::displayStateText(state), color, theme::withAlpha(color, 0.12));
    badge->setObjectName(QStringLiteral("StatusBadge"));
    return leftCell(badge);
}

QWidget* assessmentHeaderCard(const QString& iconName, const QString& title, const QString& line, QPushButton* action)
{
    auto* card = new RegistryCard();
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    auto* badge = new QLabel();
    badge->setPixmap(iconPixmap(iconName, theme::material::indigo700, 32));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout();
    auto* heading = new QLabel(title);
    theme::setTextLook(heading, theme::text::cardHeading.withSize(20, 700));
    auto* words = new QLabel(line);
    words->setWordWrap(true);
    theme::setTextLook(words, theme::text::body);
    texts->addWidget(heading);
    texts->addWidget(words);
    row->addLayout(texts, 1);
    // The button must not be null. Its accessible name is copied from the text it has now, so a
    // later change of text needs a new accessible name too.
    action->setAccessibleName(action->text());
    action->setCursor(Qt::PointingHandCursor);
    row->addWidget(action);
    return card;
}

QAbstractButton* cellButton(QWidget* cell, const QString& tooltip)
{
    if (!cell)
        return nullptr;
    // Searches nested children as well and compares the tooltip exactly, so changing a button's
    // tooltip also changes how it is found. Among equal tooltips the first one found wins.
    for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

} // namespace brackenloft
