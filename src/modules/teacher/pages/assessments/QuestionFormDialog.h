#pragma once
// The question form of the question bank: format, the math input assistant (macro bar and
// templates that insert TeX snippets at the caret of the field last focused), the prompt
// and options with live typeset previews and correct-answer ticks, and the solution. The
// save runs while the dialog stays open (its button busy, "Cancel Execution" disabled) and
// closes it only on success; a refusal keeps everything typed.
#include "core/Json.h"
#include "ui/dialogs/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace brackenloft {

class MathMarkdownView;
class StaffQuestionsPage;

class QuestionFormDialog : public FormDialog {
    Q_OBJECT
public:
    struct Snippet {
        QString label;
        QString icon;
        QString tex;
    };
    // The eight macro buttons and the eleven templates, in their order.
    static const QList<Snippet>& macroSnippets();
    static const QList<Snippet>& templateSnippets();

    QuestionFormDialog(StaffQuestionsPage* page, const std::optional<Json>& existingQuestion);

    // One option row.
    struct OptionRow {
        QWidget* row = nullptr;
        QCheckBox* tick = nullptr;
        QLineEdit* field = nullptr;
        QComboBox* math = nullptr;
        QWidget* previewBox = nullptr;
        MathMarkdownView* preview = nullptr;
        QWidget* renderLine = nullptr;
        MathMarkdownView* renderView = nullptr;
    };

    bool isEditing() const { return m_existing.has_value(); }
    QString format() const { return m_type; }
    QList<int> correctAnswer() const { return m_correct; }
    QComboBox* typeBox() const { return m_typeBox; }
    QPlainTextEdit* promptField() const { return m_prompt; }
    QWidget* promptPreviewBox() const { return m_promptPreviewBox; }
    MathMarkdownView* promptPreview() const { return m_promptPreview; }
    QLineEdit* solutionField() const { return m_solution; }
    QWidget* templateBox() const { return m_templateBox; }
    QList<QPushButton*> macroButtons() const { return m_macroButtons; }
    QList<QPushButton*> templateChips() const { return m_templateChips; }
    const QList<OptionRow>& optionRows() const { return m_rows; }
    // The field the macro buttons and template chips write into.
    QWidget* activeField() const { return m_active; }
    // The record a save would send now.
    Json record() const;

    // Replaces the field's selection (or inserts at its caret; at its end when it never had
    // one) with snippet and leaves a collapsed caret right after it. QLineEdit or
    // QPlainTextEdit.
    static void insertMathSnippet(QWidget* field, const QString& snippet);

    void handleTypeChange(const QString& type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOptionRows(const QStringList& texts);
    void applyTick(int index, bool ticked);
    void drawTicks();
    void drawPreviews();
    bool validate();
    QCoro::Task<bool> save();

    QPointer<StaffQuestionsPage> m_page;
    std::optional<Json> m_existing;
    QString m_type;
    QString m_subjectId;
    QList<int> m_correct;

    QComboBox* m_typeBox = nullptr;
    QPlainTextEdit* m_prompt = nullptr;
    QWidget* m_promptPreviewBox = nullptr;
    MathMarkdownView* m_promptPreview = nullptr;
    QWidget* m_templateBox = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QLineEdit* m_solution = nullptr;
    QList<QPushButton*> m_macroButtons;
    QList<QPushButton*> m_templateChips;
    QList<OptionRow> m_rows;
    QPointer<QWidget> m_active;
};

} // namespace brackenloft
