/*
 * Copies one assessment to a sibling class, from looking up the classes to reporting the result.
 * The constructor builds four stacked pages and starts the lookup; afterwards the handlers and
 * coroutines only change m_loading, m_message, m_classes, m_targetClassId and m_importing and then
 * call draw(), which derives the whole display from them. A successful copy closes the dialog and
 * then emits imported(), while a failure stays on show as a message.
 */
#include "modules/teacher/pages/assessments/DuplicateAssessmentDialog.h"

#include "core/Log.h"
#include "core/assessments/AssessmentRecord.h"
#include "core/assessments/AssessmentService.h"
#include "core/lookups/TeacherLookups.h"
#include "modules/teacher/pages/assessments/AssessmentTexts.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kDuplicateIndigo700 = theme::material::indigo700;
constexpr QColor kDarkRed = theme::argb(0xFFB71C1C);
constexpr QColor kPaleRed = theme::argb(0xFFFFEBEE);
constexpr QColor kDarkOrange = theme::argb(0xFFE65100);
constexpr QColor kPaleOrange = theme::argb(0xFFFFF3E0);

ModalDialog::Options dialogOptions(const AssessmentTexts& texts)
{
    ModalDialog::Options options;
    options.title = texts.duplicateTitle;
    options.dismissOnBarrier = false;
    options.width = 460;
    return options;
}

// The label has no parent yet; the caller hands it over by adding it to the stacked widget.
QLabel* boxedText(const QString& text, const QColor& ink, const QColor& fill)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setContentsMargins(12, 10, 12, 10);
    theme::setTint(label, fill, 8);
    theme::setTextLook(label, theme::TextLook{ink, 13});
    return label;
}

} // namespace

// The kind is kept as a reference for the later request, so it must outlive the dialog. The row is
// read only here: its id, class and title are taken out as text.
DuplicateAssessmentDialog::DuplicateAssessmentDialog(QWidget* page, const AssessmentKind& kind,
                                                     const AssessmentTexts& texts, const Json& row)
    : ModalDialog(page, dialogOptions(texts)), m_kind(kind)
{
    m_sourceId = assessments::rowId(row, kind);
    m_currentClassId = json::optionalText(row, "class_id").value_or(QString());
    const QString title = json::optionalText(row, "title").value_or(QStringLiteral("Assessment"));
    setTitleIcon(QStringLiteral("content_copy"), kDuplicateIndigo700);

    auto* content = new QWidget();
    content->setFixedWidth(420);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_line = new QLabel(tr("Replicating questions from '") + title + tr("' to another class in this section tier."));
    m_line->setWordWrap(true);
    theme::setTextLook(m_line, theme::text::secondary);
    column->addWidget(m_line);

    // The order in which pages are added fixes their indexes: 0 loading, 1 message, 2 no classes,
    // 3 choice. Both draw() and shownState() rely on these numbers.
    m_states = new QStackedWidget();
    auto* spinnerBox = new QWidget();
    auto* spinnerRow = new QVBoxLayout(spinnerBox);
    m_spinner = new Spinner(28, kDuplicateIndigo700);
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_states->addWidget(spinnerBox);
    m_messageLabel = boxedText(QString(), kDarkRed, kPaleRed);
    m_states->addWidget(m_messageLabel);
    m_noClasses = boxedText(tr("No other classes assigned to you fit this section context tier."), kDarkOrange, kPaleOrange);
    m_states->addWidget(m_noClasses);
    m_choice = new QWidget();
    auto* choice = new QVBoxLayout(m_choice);
    choice->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(tr("SELECT DESTINATION TARGET CLASSROOM"));
    theme::setTextLook(caption, theme::TextLook{theme::material::grey700, 11, 700, 0.5});
    m_classBox = new QComboBox();
    m_classBox->setPlaceholderText(tr("Choose target class mapping..."));
    m_classBox->setAccessibleName(caption->text());
    choice->addWidget(caption);
    choice->addWidget(m_classBox);
    m_states->addWidget(m_choice);
    column->addWidget(m_states);
    setContent(content);

    // The pick is stored in m_targetClassId before draw() runs, because draw() empties the box and
    // restores the selection from that member.
    connect(m_classBox, &QComboBox::activated, this, [this](int index) {
        m_targetClassId = m_classBox->itemData(index).toString();
        draw();
    });

    m_abort = addButton(tr("Abort Process"), Rejected, ButtonStyle::Text);
    theme::setTextLook(m_abort, theme::TextLook{theme::material::grey600});
    m_execute = addButton(tr("Execute Re-Mapping"), -1, ButtonStyle::Filled);
    m_execute->setIcon(icon(QStringLiteral("bolt"), Qt::white, 18));
    theme::setTint(m_execute, kDuplicateIndigo700, 8);
    theme::setTextLook(m_execute, theme::TextLook{Qt::white});
    // The click starts the copy instead of closing the dialog; done(Accepted) follows in
    // executeImportTransaction() once the backend has agreed.
    connect(m_execute, &QPushButton::clicked, this, [this] { executeImportTransaction(); });

    // m_loading starts out true, so this first draw shows the spinner before the lookup begins.
    draw();
    fetchTargetSectionClasses();
}

QString DuplicateAssessmentDialog::shownState() const
{
    switch (m_states->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("message");
    case 2: return QStringLiteral("empty");
    default: break;
    }
    return QStringLiteral("choice");
}

// The order of the tests sets the priority: loading hides everything else, and a message hides the
// class list. After a failed copy the class box is therefore covered, but m_targetClassId is kept,
// so the execute button stays enabled and a retry goes to the same class.
void DuplicateAssessmentDialog::draw()
{
    if (m_loading)
        m_states->setCurrentIndex(0);
    else if (m_message)
        m_states->setCurrentIndex(1);
    else if (m_classes.isEmpty())
        m_states->setCurrentIndex(2);
    else
        m_states->setCurrentIndex(3);
    m_messageLabel->setText(m_message.value_or(QString()));
    {
        // Signals are held back so that emptying and refilling the box cannot pass for a pick.
        const QSignalBlocker block(m_classBox);
        m_classBox->clear();
        for (const ClassOption& option : m_classes)
            m_classBox->addItem(option.name.value_or(QString()), option.id.value_or(QString()));
        // clear() has dropped the current entry, so it is looked up again by id. With no target,
        // or one that is not in the list, the index is -1 and the placeholder shows.
        m_classBox->setCurrentIndex(m_targetClassId ? m_classBox->findData(*m_targetClassId) : -1);
    }
    m_classBox->setEnabled(!m_importing);
    m_abort->setEnabled(!m_importing);
    setDismissible(false, !m_importing);
    setButtonBusyWithText(m_execute, m_importing);
    // Set after the busy state, so this rule has the last word: a target is chosen and no copy is
    // running.
    m_execute->setEnabled(m_targetClassId.has_value() && !m_importing);
}

QCoro::Task<void> DuplicateAssessmentDialog::fetchTargetSectionClasses()
{
    QPointer self(this);
    try {
        QCoro::Task<ApiReply> task = lookups::fetchSectionSiblingClasses(m_currentClassId, HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(task);
        // The wait may outlast the dialog. A destroyed or closed one is left alone, and the
        // pointer must be tested before isOpen() is called on it.
        if (!self || !self->isOpen())
            co_return;
        if (reply.succeeded())
            m_classes = lookups::classOptions(reply.body);
        else
            m_message = reply.message(tr("Failed fetching section mappings."));
    } catch (const std::exception& e) {
        // Logging uses no member, so it can come before the test that the dialog still exists.
        log::exception(QStringLiteral("section sibling classes"), QString::fromUtf8(e.what()));
        if (!self || !self->isOpen())
            co_return;
        m_message = tr("Network error while parsing classes.");
    }
    // Success, refusal and exception all meet here. Without this reset draw() would go on showing
    // the spinner and never reach the message or the classes.
    m_loading = false;
    draw();
}

QCoro::Task<void> DuplicateAssessmentDialog::executeImportTransaction()
{
    // Refuses a second start while a copy is running, which could otherwise send the same copy
    // twice.
    if (!m_targetClassId || m_importing)
        co_return;
    QPointer self(this);
    m_importing = true;
    draw();
    try {
        // Both ids are held as text but the service takes whole numbers. If either does not parse,
        // the throw below comes before any request is made.
        const std::optional<qint64> source = json::parseWholeNumber(m_sourceId);
        const std::optional<qint64> target = json::parseWholeNumber(*m_targetClassId);
        if (!source || !target)
            throw BadReply(QStringLiteral("an id is not a whole number"));
        QCoro::Task<ApiReply> task = AssessmentService::duplicate(m_kind, *source, *target);
        const ApiReply reply = co_await std::move(task);
        if (!self || !self->isOpen())
            co_return;
        // Tested before the success check, so a reply without a JSON body counts as a failure
        // whatever its status.
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("reply is not JSON"));
        if (reply.succeeded()) {
            // The text is taken first, then the dialog closes, then the signal goes out. Nothing
            // touches the dialog after the signal, since a receiver may delete it. m_importing
            // stays true on this path because the dialog is finished.
            const QString message = reply.message(tr("Assessment matrix successfully duplicated!"));
            done(Accepted);
            Q_EMIT imported(message);
            co_return;
        }
        m_message = reply.message(tr("Import transaction rejected."));
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("assessment import"), QString::fromUtf8(e.what()));
        if (!self || !self->isOpen())
            co_return;
        m_message = tr("Failed executing migration logic matrix.");
    }
    // Reached only after a refusal or an exception; it unlocks the controls so that the teacher
    // can retry or leave.
    m_importing = false;
    draw();
}

} // namespace brackenloft
