/*
 * Lets a teacher write or change one question with its options, correct answers and explanation,
 * inserting math snippets and seeing the typeset result while typing. Each option is a row of
 * widgets in m_rows, and m_correct holds the indexes of the correct rows, so the two must be kept
 * in step whenever rows are rebuilt. An event filter records the last focused field in m_active,
 * which is where the snippet buttons write. Text changes lead to drawPreviews() and tick changes
 * to drawTicks(). On save, validate() and record() produce the JSON that the questions page sends.
 */
#include "modules/teacher/pages/assessments/QuestionFormDialog.h"

#include "core/assessments/AssessmentRecord.h"
#include "modules/teacher/pages/assessments/StaffQuestionsPage.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/text/MathMarkdown.h"
#include "ui/widgets/WrapLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kTeal700 = theme::material::teal700;
// Name of a property set on a field once it has had focus or received a snippet.
// insertMathSnippet() reads it to choose between the caret and the end of the text.
const char kHadCaret[] = "brackenloftHadCaret";

// The label is shown after passing through tr(); the value is what m_type holds and record()
// sends, so it must not be translated.
struct FormatEntry {
    const char* label;
    const char* value;
};
constexpr FormatEntry kFormats[] = {{"Multiple Choice (MCQ)", "multiple-choice"},
                                    {"True / False Flag", "true-false"},
                                    {"Fill In The Blanks", "fill-in-the-blank"}};

// Called before any member is set, hence the flag as an argument.
FormDialog::Options dialogOptions(bool editing)
{
    FormDialog::Options options;
    options.title = editing ? QObject::tr("Edit Question Structure") : QObject::tr("Append New Question Structure");
    options.width = ModalDialog::cardWidthFor(600);
    options.saveText = editing ? QObject::tr("Update Question Structure") : QObject::tr("Save Structure Matrix");
    options.cancelText = QObject::tr("Cancel Execution");
    options.dismissOnBarrier = false;
    return options;
}

// A caption over a typeset preview, in a pale teal box.
QWidget* previewBox(const QString& caption, MathMarkdownView** view)
{
    auto* box = new QWidget();
    theme::setTint(box, theme::withAlpha(kTeal700, 0.06), 8, theme::withAlpha(kTeal700, 0.25));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    auto* label = new QLabel(caption);
    theme::setTextLook(label, theme::TextLook{kTeal700, 10, 700, 0.5});
    column->addWidget(label);
    *view = new MathMarkdownView();
    (*view)->setStyle({.pixelSize = 14});
    // The box owns the view through its layout, so the pointer handed back to the caller is valid
    // only as long as the box is.
    column->addWidget(*view);
    return box;
}

// Counts from A, so 0 gives A and 3 gives D; indexes 0 to 25 stay within the alphabet.
QString letter(int index)
{
    return QString(QChar(u'A' + index));
}

} // namespace

// Snippets for the bar above the prompt. The list is static, so the returned reference stays valid
// after the call.
const QList<QuestionFormDialog::Snippet>& QuestionFormDialog::macroSnippets()
{
    // Each backslash is doubled for C++, so the field receives a single one; the four in the
    // matrix become the two that end a TeX row. The dollar signs belong to the inserted text and
    // mark it as math.
    static const QList<Snippet> snippets{
        {QStringLiteral("Fraction"), QStringLiteral("horizontal_rule"), QStringLiteral("$\\frac{top}{bottom}$")},
        {QStringLiteral("Power (x²)"), QStringLiteral("superscript"), QStringLiteral("$x^2$")},
        {QStringLiteral("Subscript (x₁)"), QStringLiteral("subscript"), QStringLiteral("$x_1$")},
        {QStringLiteral("Square Root"), QStringLiteral("text_fields"), QStringLiteral("$\\sqrt{x}$")},
        {QStringLiteral("Greek (θ)"), QStringLiteral("change_history"), QStringLiteral("$\\theta$")},
        {QStringLiteral("Matrix"), QStringLiteral("grid_on"),
         QStringLiteral("$\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}$")},
        {QStringLiteral("Sum (∑)"), QStringLiteral("functions"), QStringLiteral("$\\sum_{i=1}^{n}$")},
        {QStringLiteral("Integral"), QStringLiteral("code"), QStringLiteral("$\\int_{a}^{b} x\\,dx$")},
    };
    return snippets;
}

// Feeds both the fill-in-the-blank chips and the "Math" box in each option row, so a new entry
// appears in both places. The icon is left empty because neither use shows one.
const QList<QuestionFormDialog::Snippet>& QuestionFormDialog::templateSnippets()
{
    static const QList<Snippet> snippets{
        {QStringLiteral("Fraction"), {}, QStringLiteral("$\\frac{a}{b}$")},
        {QStringLiteral("Power"), {}, QStringLiteral("$x^2$")},
        {QStringLiteral("Subscript"), {}, QStringLiteral("$x_1$")},
        {QStringLiteral("Square Root"), {}, QStringLiteral("$\\sqrt{x}$")},
        {QStringLiteral("Theta"), {}, QStringLiteral("$\\theta$")},
        {QStringLiteral("Pi"), {}, QStringLiteral("$\\pi$")},
        {QStringLiteral("Sigma"), {}, QStringLiteral("$\\sum_{i=1}^{n}$")},
        {QStringLiteral("Integral"), {}, QStringLiteral("$\\int_a^b x\\,dx$")},
        {QStringLiteral("Matrix"), {}, QStringLiteral("$\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}$")},
        {QStringLiteral("Limit"), {}, QStringLiteral("$\\lim_{x \\to 0}$")},
        {QStringLiteral("Infinity"), {}, QStringLiteral("$\\infty$")},
    };
    return snippets;
}

// The record is copied into m_existing, and whether that is set decides between editing and
// creating throughout the dialog.
QuestionFormDialog::QuestionFormDialog(StaffQuestionsPage* page, const std::optional<Json>& existingQuestion)
    : FormDialog(page, dialogOptions(existingQuestion.has_value())), m_page(page), m_existing(existingQuestion)
{
    setTitleIcon(QStringLiteral("add_circle"), kTeal700);
    const Json empty = Json::object();
    const Json& stored = m_existing ? *m_existing : empty;
    m_type = m_existing ? questions::type(stored) : QStringLiteral("multiple-choice");
    m_subjectId = json::optionalText(stored, "subject_id").value_or(QStringLiteral("2"));
    // A new question starts with option A as the correct one. This must be set before
    // buildOptionRows() runs, which ticks the rows from it.
    m_correct = m_existing ? questions::correctIndexes(stored) : QList<int>{0};

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);

    m_typeBox = new QComboBox();
    // A stored type that is not among kFormats gets an entry of its own at the top, labelled with
    // the raw value. The lookup below then finds it, and saving keeps the type unless the teacher
    // picks another.
    bool known = false;
    for (const FormatEntry& entry : kFormats)
        known = known || m_type == QLatin1String(entry.value);
    if (!known)
        m_typeBox->addItem(m_type, m_type);
    for (const FormatEntry& entry : kFormats)
        m_typeBox->addItem(tr(entry.label), QString::fromLatin1(entry.value));
    m_typeBox->setCurrentIndex(m_typeBox->findData(m_type));
    // Reacts to a user's pick and not to the index set just above. That matters because
    // handleTypeChange() replaces the option rows.
    connect(m_typeBox, &QComboBox::activated, this,
            [this](int index) { handleTypeChange(m_typeBox->itemData(index).toString()); });
    column->addWidget(labelledField(tr("Question Format Type"), m_typeBox));

    auto* assistant = new QLabel(tr("Visual Math Input Assistant (Click to insert mathematical layout)"));
    theme::setTextLook(assistant, theme::text::fieldLabel);
    column->addWidget(assistant);

    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("MathMacroBar"));
    theme::setTint(bar, theme::withAlpha(kTeal700, 0.08), 0, theme::withAlpha(kTeal700, 0.3));
    auto* wrap = new WrapLayout(bar, 6, 6);
    wrap->setContentsMargins(8, 8, 8, 8);
    for (const Snippet& snippet : macroSnippets()) {
        auto* button = new QPushButton(icon(snippet.icon, kTeal700, 16), snippet.label);
        button->setProperty("variant", "text");
        button->setAccessibleName(snippet.label);
        button->setFocusPolicy(Qt::NoFocus); // the field keeps its caret and stays active
        const QString tex = snippet.tex;
        // m_active turns null when its field is deleted, and a click then does nothing.
        connect(button, &QPushButton::clicked, this, [this, tex] {
            if (m_active)
                insertMathSnippet(m_active, tex);
        });
        wrap->addWidget(button);
        m_macroButtons.append(button);
    }
    auto* promptBlock = new QVBoxLayout();
    promptBlock->setSpacing(0);
    promptBlock->addWidget(bar);
    m_prompt = new QPlainTextEdit(m_existing ? json::string(stored, "text") : QString());
    m_prompt->setPlaceholderText(tr("Type question here. Click elements above to add symbols structural codes instantly."));
    m_prompt->setTabChangesFocus(true);
    // Room for three lines of text plus 20 pixels: a line spacing of 16 gives 16 * 3 + 20 = 68.
    m_prompt->setMaximumHeight(m_prompt->fontMetrics().lineSpacing() * 3 + 20);
    m_prompt->installEventFilter(this);
    promptBlock->addWidget(labelledField(tr("Question Prompt Text"), m_prompt));
    column->addLayout(promptBlock);
    // Connected only after the stored text is in place, since drawPreviews() needs widgets that
    // are created further down.
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] { drawPreviews(); });

    m_promptPreviewBox = previewBox(tr("LIVE STUDENT VIEW PREVIEW:"), &m_promptPreview);
    column->addWidget(m_promptPreviewBox);

    auto* heading = new QLabel(tr("Options Mapping & Solution Keys"));
    theme::setTextLook(heading, theme::text::cardHeading);
    column->addWidget(heading);
    auto* divider = new QWidget();
    divider->setFixedHeight(1);
    theme::setFill(divider, theme::cool::grey200);
    column->addWidget(divider);

    // Built for each question type; drawPreviews() shows it only for fill-in-the-blank.
    m_templateBox = new QWidget();
    theme::setTint(m_templateBox, theme::withAlpha(theme::material::blue, 0.06), 8);
    auto* templateColumn = new QVBoxLayout(m_templateBox);
    templateColumn->setContentsMargins(10, 8, 10, 8);
    auto* templateCaption = new QLabel(tr("Fill-In-The-Blank Math Templates"));
    theme::setTextLook(templateCaption, theme::text::fieldLabel);
    templateColumn->addWidget(templateCaption);
    auto* chips = new QWidget();
    auto* chipWrap = new WrapLayout(chips, 6, 6);
    for (const Snippet& snippet : templateSnippets()) {
        auto* chip = new QPushButton(snippet.label);
        chip->setProperty("variant", "outlined");
        chip->setAccessibleName(snippet.label);
        chip->setFocusPolicy(Qt::NoFocus);
        const QString tex = snippet.tex;
        connect(chip, &QPushButton::clicked, this, [this, tex] {
            if (m_active)
                insertMathSnippet(m_active, tex);
        });
        chipWrap->addWidget(chip);
        m_templateChips.append(chip);
    }
    templateColumn->addWidget(chips);
    column->addWidget(m_templateBox);

    // The rows have a layout of their own, so they can be rebuilt in place without disturbing the
    // widgets above and below.
    m_rowsColumn = new QVBoxLayout();
    m_rowsColumn->setSpacing(10);
    column->addLayout(m_rowsColumn);

    m_solution = new QLineEdit(m_existing ? json::string(stored, "solution") : QString());
    column->addWidget(labelledField(tr("Analytical Explanation / Solution Key (Optional)"), m_solution));
    column->addStretch(1);

    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(scroll, "transparent");
    scroll->setWidget(content);
    scroll->setMinimumHeight(460);
    setContent(scroll);

    theme::setTint(saveButton(), kTeal700, 8);
    theme::setTextLook(saveButton(), theme::TextLook{Qt::white});
    setSaveAction([this] { return save(); });

    // A stored question gets one row for each of its options, a new one four blank rows.
    buildOptionRows(m_existing ? questions::optionTexts(stored)
                               : QStringList{QString(), QString(), QString(), QString()});
    // Until another field gains focus, snippets go to the prompt.
    m_active = m_prompt;
    drawPreviews();
}

// Replaces all rows with one per text and ticks them from m_correct. The previews are left unset,
// so the caller has to follow with drawPreviews().
void QuestionFormDialog::buildOptionRows(const QStringList& texts)
{
    // Deleting the row widget also deletes the tick, field, previews and math box inside it. The
    // list is cleared right after, so none of those pointers is used again.
    for (const OptionRow& row : std::as_const(m_rows))
        delete row.row;
    m_rows.clear();
    for (int i = 0; i < texts.size(); ++i) {
        OptionRow row;
        row.row = new QWidget();
        auto* rowColumn = new QVBoxLayout(row.row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(4);
        auto* line = new QHBoxLayout();
        line->setSpacing(8);
        row.tick = new QCheckBox();
        row.tick->setAccessibleName(tr("Correct option ") + letter(i));
        line->addWidget(row.tick, 0, Qt::AlignTop);
        auto* fieldColumn = new QVBoxLayout();
        row.field = new QLineEdit(texts.at(i));
        row.field->installEventFilter(this);
        fieldColumn->addWidget(labelledField(tr("Option Variant Row ") + letter(i), row.field));
        row.previewBox = previewBox(tr("Option ") + letter(i) + tr(" Preview"), &row.preview);
        fieldColumn->addWidget(row.previewBox);
        line->addLayout(fieldColumn, 1);
        row.math = new QComboBox();
        row.math->setFixedWidth(150);
        row.math->setPlaceholderText(tr("Math"));
        row.math->setAccessibleName(tr("Math for option ") + letter(i));
        for (const Snippet& snippet : templateSnippets())
            row.math->addItem(snippet.label, snippet.tex);
        // The box works as a menu and not as a setting: with no current entry it shows its "Math"
        // placeholder.
        row.math->setCurrentIndex(-1);
        line->addWidget(row.math, 0, Qt::AlignTop);
        rowColumn->addLayout(line);

        row.renderLine = new QWidget();
        auto* render = new QHBoxLayout(row.renderLine);
        render->setContentsMargins(28, 0, 0, 0);
        auto* renderCaption = new QLabel(letter(i) + tr(" Render View: "));
        theme::setTextLook(renderCaption, theme::text::label);
        render->addWidget(renderCaption, 0, Qt::AlignTop);
        row.renderView = new MathMarkdownView();
        row.renderView->setStyle({.pixelSize = 13});
        render->addWidget(row.renderView, 1);
        rowColumn->addWidget(row.renderLine);
        m_rowsColumn->addWidget(row.row);

        // The handler below captures these two pointers by value because the row variable itself
        // ends with this pass of the loop.
        QLineEdit* field = row.field;
        QComboBox* math = row.math;
        // Uses clicked, which setChecked() does not emit, so drawTicks() cannot call back into
        // applyTick(). The captured index stays right because rows are always replaced together
        // and never removed singly.
        connect(row.tick, &QCheckBox::clicked, this, [this, i](bool ticked) { applyTick(i, ticked); });
        connect(row.field, &QLineEdit::textChanged, this, [this] { drawPreviews(); });
        connect(row.math, &QComboBox::activated, this, [field, math](int index) {
            insertMathSnippet(field, math->itemData(index).toString());
            // Puts the box back to its placeholder once the snippet is in the field.
            const QSignalBlocker block(math);
            math->setCurrentIndex(-1);
        });
        m_rows.append(row);
    }
    drawTicks();
}

// Switching the format discards the option texts and ticks but keeps the prompt and the
// explanation. Picking the current format again resets the rows in the same way.
void QuestionFormDialog::handleTypeChange(const QString& type)
{
    m_type = type;
    // An option field that was active is about to be deleted, so the prompt takes over as the
    // target for snippets.
    m_active = m_active == m_prompt ? m_active : QPointer<QWidget>(m_prompt);
    buildOptionRows(type == QLatin1String("true-false") ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                                                        : QStringList{QString(), QString(), QString(), QString()});
    // buildOptionRows() has just ticked the rows from the former answers, so the ticks are drawn
    // again after this reset. The new rows also still need drawPreviews() to hide their empty
    // previews.
    m_correct = {0};
    drawTicks();
    drawPreviews();
}

// Multiple choice keeps exactly one answer: with A correct, a click on C turns {0} into {2}, and a
// click on the ticked box leaves it ticked. The other types collect answers in the order of the
// clicks, so {0} becomes {0, 2} after C and {2} once A is unticked.
void QuestionFormDialog::applyTick(int index, bool ticked)
{
    if (m_type == QLatin1String("multiple-choice"))
        m_correct = {index};
    else if (ticked && !m_correct.contains(index))
        m_correct.append(index);
    else if (!ticked)
        m_correct.removeAll(index);
    drawTicks();
}

// Makes the boxes follow m_correct, which also undoes a tick that applyTick() did not accept.
void QuestionFormDialog::drawTicks()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const QSignalBlocker block(m_rows.at(i).tick);
        m_rows.at(i).tick->setChecked(m_correct.contains(i));
    }
}

// Refreshes the prompt preview and each option row on any text change. An empty text hides its
// preview, so no blank box is left on the form.
void QuestionFormDialog::drawPreviews()
{
    const QString prompt = m_prompt->toPlainText();
    m_promptPreviewBox->setVisible(!prompt.isEmpty());
    m_promptPreview->setMarkdown(prompt);
    m_templateBox->setVisible(m_type == QLatin1String("fill-in-the-blank"));
    for (const OptionRow& row : std::as_const(m_rows)) {
        const QString text = row.field->text();
        row.previewBox->setVisible(!text.isEmpty());
        row.renderLine->setVisible(!text.isEmpty());
        row.preview->setMarkdown(text);
        row.renderView->setMarkdown(text);
    }
}

// Notes which prompt or option field gained focus last. The event is passed on to the base class,
// so the field still handles its focus as usual.
bool QuestionFormDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* field = qobject_cast<QWidget*>(watched)) {
            field->setProperty(kHadCaret, true);
            m_active = field;
        }
    }
    return FormDialog::eventFilter(watched, event);
}

// Replaces the selection, or inserts at the caret when nothing is selected. With "2+3", the caret
// at 2 and the snippet "$x^2$", the text becomes "2+$x^2$3" and the caret moves to 2 + 5 = 7. Any
// other kind of widget is left untouched.
void QuestionFormDialog::insertMathSnippet(QWidget* field, const QString& snippet)
{
    // A field that never had focus has no caret position chosen by the user, so the snippet goes
    // to the end of its text.
    const bool hadCaret = field->property(kHadCaret).toBool();
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        const QString text = line->text();
        int start = int(text.size());
        int end = start;
        if (hadCaret) {
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? line->selectionEnd() : start;
        }
        line->setText(text.left(start) + snippet + text.mid(end));
        // Has to follow setText(), which moves the caret to the end of the whole text.
        line->setCursorPosition(start + int(snippet.size()));
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) {
        const QString text = edit->toPlainText();
        int start = int(text.size());
        int end = start;
        if (hadCaret) {
            const QTextCursor cursor = edit->textCursor();
            // Without a selection both positions equal the caret, so this covers plain insertion
            // as well.
            start = cursor.selectionStart();
            end = cursor.selectionEnd();
        }
        edit->setPlainText(text.left(start) + snippet + text.mid(end));
        // The cursor is fetched anew because replacing the whole text has reset the former
        // position.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start + int(snippet.size()));
        edit->setTextCursor(cursor);
    } else {
        return;
    }
    // Makes the next snippet land at the caret just placed, even if the field has still not had
    // focus.
    field->setProperty(kHadCaret, true);
}

bool QuestionFormDialog::validate()
{
    bool ok = true;
    // Trimmed first, so a prompt of spaces or line breaks alone counts as empty; the options are
    // treated alike.
    const bool promptBlank = m_prompt->toPlainText().trimmed().isEmpty();
    setFieldMessage(m_prompt, promptBlank ? tr("Prompt text cannot be empty") : QString());
    ok = !promptBlank;
    // The loop does not stop at the first blank row, so each row gets its message set or cleared
    // in one pass.
    for (const OptionRow& row : std::as_const(m_rows)) {
        const bool blank = row.field->text().trimmed().isEmpty();
        setFieldMessage(row.field, blank ? tr("Option field cannot be blank") : QString());
        ok = ok && !blank;
    }
    return ok;
}

// Builds the JSON for one question from the current entries without validating them. The type,
// subject and correct indexes come from members, the texts from the widgets.
Json QuestionFormDialog::record() const
{
    Json options = Json::array();
    for (const OptionRow& row : m_rows)
        options.push_back(json::toStd(row.field->text().trimmed()));
    Json correct = Json::array();
    for (int index : m_correct)
        correct.push_back(index);
    Json record = Json::object();
    if (m_existing) {
        // The stored value is copied as it is, so a numeric id stays a number; without one, null
        // is sent.
        const Json* id = json::find(*m_existing, "id");
        record["id"] = id ? *id : Json(nullptr);
    }
    record["type"] = json::toStd(m_type);
    record["text"] = json::toStd(m_prompt->toPlainText().trimmed());
    // Updates carry options and answers as JSON arrays, while a new question carries each as a
    // string holding the array's JSON text.
    if (m_existing) {
        record["options"] = options;
        record["correct_answer"] = correct;
    } else {
        record["options"] = json::dump(options).toStdString();
        record["correct_answer"] = json::dump(correct).toStdString();
    }
    record["solution"] = json::toStd(m_solution->text().trimmed());
    record["subject_id"] = json::toStd(m_subjectId);
    return record;
}

// Sends nothing and returns false if a field is blank or the page is gone. After either wait no
// member is read, so the dialog may disappear in the meantime.
QCoro::Task<bool> QuestionFormDialog::save()
{
    if (!validate() || !m_page)
        co_return false;
    Json payload = record();
    if (m_existing) {
        QString questionId = json::optionalText(*m_existing, "id").value_or(QString());
        QCoro::Task<bool> update = m_page->updateQuestionData(std::move(questionId), std::move(payload));
        const bool ok = co_await std::move(update);
        co_return ok;
    }
    // Creation goes through the bulk call, which takes an array, so the single question is wrapped
    // in one.
    Json records = Json::array();
    records.push_back(std::move(payload));
    QCoro::Task<bool> create = m_page->submitQuestionsBulk(std::move(records));
    const bool ok = co_await std::move(create);
    co_return ok;
}

} // namespace brackenloft
