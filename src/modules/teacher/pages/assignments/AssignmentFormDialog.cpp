/*
 * Builds a form for one assignment, either empty or filled from a stored record, and sends it as
 * one multipart POST. The constructor fills the choices and hands send() to the base dialog as its
 * save action. Picking a file only remembers its name, size and path. On save, send() first runs
 * validate(), then requires a file for a new assignment, and only then talks to the backend.
 * Whether m_id holds a value decides between create and update throughout, including the endpoint,
 * the texts and whether a file is needed. Both the file picker and the request can outlast the
 * dialog, so each is followed by a check that it still exists.
 */
#include "modules/teacher/pages/assignments/AssignmentFormDialog.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/SessionLists.h"
#include "core/net/Api.h"
#include "core/records/AssignmentRecord.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/platform/FilePicker.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// These two values are the item data of the format box and go out as "file_type"; the visible
// labels are separate and can change without altering the request.
const QString kPdf = QStringLiteral("PDF");
const QString kWord = QStringLiteral("Word");

// Chooses value in combo, putting it first as an extra entry (label) when it is none of them.
void chooseOrAddFirst(QComboBox* combo, const QString& value, const QString& label)
{
    // Matching is on the item data, not the visible text. With entries whose data is "3" and "5",
    // a value of "9" gives -1, so it is inserted at index 0 and selected, and a stored value that
    // is no longer offered survives an edit.
    int index = combo->findData(value);
    if (index < 0) {
        combo->insertItem(0, label, value);
        index = 0;
    }
    combo->setCurrentIndex(index);
}

void styleFileLabel(QLabel* label, bool picked)
{
    label->setStyleSheet(picked ? QStringLiteral("color: %1; font-weight: bold;").arg(theme::material::green700.name())
                                : QStringLiteral("color: %1; font-weight: normal;").arg(theme::material::grey600.name()));
}

} // namespace

// With no record the fields start from defaults, and with one they start from its values. Neither
// the barrier nor Escape dismisses the dialog, so typed text is not lost by a stray click or key.
AssignmentFormDialog::AssignmentFormDialog(QWidget* anyWidgetInWindow, const QList<ClassOption>& classes,
                                           std::optional<Json> record)
    : FormDialog(anyWidgetInWindow,
                 {.title = record ? QStringLiteral("Modify Distributed Task") : QStringLiteral("Deploy New Curriculum Task"),
                  .width = 500,
                  .saveText = record ? QStringLiteral("Save Changes") : QStringLiteral("Publish Now"),
                  .cancelText = record ? QStringLiteral("Discard Changes") : QStringLiteral("Cancel Deployment"),
                  .dismissOnBarrier = false,
                  .dismissOnEscape = false})
{
    const bool update = record.has_value();
    // An empty object stands in when there is no record, so the lookups below take their fallbacks
    // and one code path serves both create and update.
    const Json rec = record.value_or(Json::object());
    // m_id is set for every update, even to an empty string when the record has no id, because
    // isUpdate() tests only that it holds a value.
    if (update)
        m_id = assignments::recordId(rec).value_or(QString());
    setTitleIcon(update ? QStringLiteral("edit") : QStringLiteral("note_add"),
                 update ? theme::material::blue : theme::material::orange800);

    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);

    m_class = new QComboBox();
    for (const ClassOption& option : classes)
        m_class->addItem(option.nameOr(QString()), option.id.value_or(QString()));
    // A combo box selects its first entry as soon as one is added, so the index is put back to -1
    // whenever no class is known. validate() then refuses the form until the user chooses one.
    if (update) {
        if (auto stored = json::optionalText(rec, "class_id"))
            chooseOrAddFirst(m_class, *stored, assignments::classLabel(rec));
        else
            m_class->setCurrentIndex(-1);
    } else {
        m_class->setPlaceholderText(QStringLiteral("Select target class profile"));
        m_class->setCurrentIndex(-1);
    }
    column->addWidget(labelledField(QStringLiteral("Target Evaluation Group"), m_class));

    m_term = new QComboBox();
    for (const QString& term : sessions::termOptions())
        m_term->addItem(term, term);
    // "First Term" applies to a new assignment and also to a stored one without a term; the helper
    // adds it if the list lacks it, so the box always has a selection.
    const QString term = json::optionalText(rec, "term").value_or(QStringLiteral("First Term"));
    chooseOrAddFirst(m_term, term, term);
    const QString session = json::optionalText(rec, "session").value_or(QStringLiteral("2024-2025"));
    m_session = new QComboBox();
    for (const QString& s : sessions::assignmentSessions(session))
        m_session->addItem(s, s);
    chooseOrAddFirst(m_session, session, session);
    auto* pair = new QHBoxLayout();
    pair->setSpacing(12);
    pair->addWidget(labelledField(QStringLiteral("Target Term"), m_term), 1);
    pair->addWidget(labelledField(QStringLiteral("Academic Session"), m_session), 1);
    column->addLayout(pair);

    m_format = new QComboBox();
    m_format->addItem(QStringLiteral("PDF"), kPdf);
    m_format->addItem(QStringLiteral("Word Document (DOC/DOCX)"), kWord);
    // Either sign is enough: a type of "PDF" with a path ending in "essay.docx" still counts as
    // Word, since ".docx" contains ".doc". Indexes 0 and 1 below follow the order in which the two
    // formats were added.
    const bool word = json::string(rec, "file_type").contains(QLatin1String("word"), Qt::CaseInsensitive)
                      || json::string(rec, "file_path").contains(QLatin1String(".doc"));
    m_format->setCurrentIndex(word ? 1 : 0);
    column->addWidget(labelledField(QStringLiteral("Resource Document Format"), m_format));

    m_description = new QPlainTextEdit(json::string(rec, "description"));
    m_description->setPlaceholderText(update ? QStringLiteral("Detail dynamic references metadata parameters updates...")
                                             : QStringLiteral("Detail structural prompts, questions context, references metrics notes..."));
    // Room for four lines of text plus 16 pixels: a line spacing of 15 gives 76.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 4 + 16);
    column->addWidget(labelledField(QStringLiteral("Assignment Scope Instructions"), m_description));

    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("AssignmentFileBox"));
    // The selector names the box by its object name, so the border is not inherited by the button
    // and label inside it.
    box->setStyleSheet(QStringLiteral("#AssignmentFileBox { border: 1px solid %1; border-radius: 8px; }")
                           .arg(theme::material::grey300.name()));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(10, 8, 10, 8);
    const QString pickText = update ? QStringLiteral("Replace File") : QStringLiteral("Pick Document");
    m_pick = new QPushButton(icon(QStringLiteral("upload_file"), theme::material::grey800, 18), pickText);
    m_pick->setAccessibleName(pickText);
    boxRow->addWidget(m_pick);
    QString labelText = QStringLiteral("No file attached (PDF, DOC, DOCX up to 2MB)");
    if (update)
        labelText = json::string(rec, "file_path").isEmpty() ? QStringLiteral("No file attached (Optional replacement file)")
                                                             : QStringLiteral("Keeps existing file attachment unless replaced");
    m_fileLabel = new QLabel(labelText);
    m_fileLabel->setObjectName(QStringLiteral("AssignmentFileLabel"));
    m_fileLabel->setWordWrap(update);
    styleFileLabel(m_fileLabel, false);
    boxRow->addWidget(m_fileLabel, 1);
    column->addWidget(box);
    connect(m_pick, &QPushButton::clicked, this, &AssignmentFormDialog::pickResourceFile);

    setContent(scrollingForm(form, 500, QStringLiteral("AssignmentForm")));
    // The lambda is not a coroutine itself; it just returns the task of send(), so nothing in that
    // task depends on the lambda's own capture staying alive.
    setSaveAction([this]() -> QCoro::Task<bool> { return send(); });
}

bool AssignmentFormDialog::isDocumentName(const QString& fileName)
{
    // Only the part after the last dot counts, in lower case: "Essay.v2.PDF" gives "pdf" and
    // passes, while a name without a dot gives an empty suffix and fails.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("pdf") || suffix == QLatin1String("doc") || suffix == QLatin1String("docx");
}

QString AssignmentFormDialog::fileLabelText(const QString& name, qint64 size)
{
    // A size of 1536 gives "1.5 KB". Both values go into one arg() call, so a file name that
    // itself contains "%2" is not filled in by the size.
    return QStringLiteral("%1 (%2 KB)").arg(name, QString::number(double(size) / 1024.0, 'f', 1));
}

void AssignmentFormDialog::pickResourceFile()
{
    if (isSaving() || !isOpen())
        return; // the form is locked while its save runs
    // The file dialog runs its own event loop, and belongs to the window: this dialog may
    // close (a logout) before it returns.
    QPointer<AssignmentFormDialog> self(this);
    const QString path = pickFileToOpen(window(), {.caption = m_pick->text(),
                                                   .filter = QStringLiteral("Documents (*.pdf *.doc *.docx *.PDF *.DOC *.DOCX)")});
    // The checks from the start are repeated because the dialog may have been destroyed, closed or
    // put into saving while the picker was open. The pointer must be tested first, since the other
    // two calls use this object.
    if (!self || !isOpen() || isSaving())
        return;
    if (path.isEmpty())
        return; // cancelled
    const QFileInfo info(path);
    const QString where = isUpdate() ? QStringLiteral("Error picking file during patch update: ")
                                     : QStringLiteral("Error picking assignment document: ");
    // The picker's filter only narrows what is listed, so the name is tested again here. A
    // rejected or cancelled pick returns before m_file is touched, leaving an earlier choice and
    // its label in place.
    if (!isDocumentName(info.fileName())) {
        log::line(where + QStringLiteral("not a PDF or Word document: ") + info.fileName());
        return;
    }
    if (!info.isFile() || !info.isReadable()) {
        log::line(where + QStringLiteral("cannot read ") + info.fileName());
        return;
    }
    // The size serves the label; send() passes on just the name and path, so the file has to stay
    // where it is until the save.
    m_file = PickedFile{info.fileName(), info.size(), info.absoluteFilePath()};
    m_fileLabel->setText(fileLabelText(m_file->name, m_file->size));
    styleFileLabel(m_fileLabel, true);
}

bool AssignmentFormDialog::validate()
{
    // Both fields are checked before returning, so a form with two gaps shows both messages at
    // once. Instructions made only of spaces count as empty.
    const bool classOk = m_class->currentIndex() >= 0;
    setFieldMessage(m_class, classOk ? QString() : QStringLiteral("Field configuration required"));
    const bool textOk = !m_description->toPlainText().trimmed().isEmpty();
    setFieldMessage(m_description, textOk ? QString()
                                          : (isUpdate() ? QStringLiteral("Instructions framework contents payload required")
                                                        : QStringLiteral("Instructions content payload required")));
    return classOk && textOk;
}

QCoro::Task<bool> AssignmentFormDialog::send()
{
    QPointer<AssignmentFormDialog> self(this);
    if (!validate())
        co_return false;
    // A new assignment needs a file, whereas an update may go without one. This runs after
    // validate(), so the toast appears only once the fields are in order.
    if (!isUpdate() && !m_file) {
        showToast(this, QStringLiteral("⚠️ Please attach a resource document framework option before pushing."),
                  ToastOptions{.durationMs = 4000});
        co_return false;
    }
    const bool update = isUpdate();
    const QString failedText = update ? QStringLiteral("Failed updating data schema records.")
                                      : QStringLiteral("Failed compiling task deployment values.");
    const QString networkText = update ? QStringLiteral("Network execution context loss processing data update.")
                                       : QStringLiteral("Network pipeline abort error mapping multipart data packets.");
    MultipartForm form;
    form.addField(QStringLiteral("class_id"), m_class->currentData().toString())
        .addField(QStringLiteral("staff_id"), QString::number(Session::staffId()))
        .addField(QStringLiteral("description"), m_description->toPlainText().trimmed())
        .addField(QStringLiteral("term"), m_term->currentData().toString())
        .addField(QStringLiteral("session"), m_session->currentData().toString())
        .addField(QStringLiteral("file_type"), m_format->currentData().toString());
    // Without a new pick the "document" part is left out entirely, which is how an update goes out
    // with no replacement file.
    if (m_file)
        form.addFileFromDisk(QStringLiteral("document"), m_file->name, m_file->path);
    // m_id is dereferenced only on the update branch, where isUpdate() has already shown that it
    // holds a value.
    const QString path = update ? QStringLiteral("/api/updateAssignment/") + segment(*m_id)
                                : QStringLiteral("/api/saveAssignment");

    Q_EMIT sending(true);
    // Stays empty if anything in the try block throws a standard exception, and the code after it
    // then reports that as a network failure.
    std::optional<ApiReply> reply;
    try {
        QCoro::Task<HttpHeaders> headerTask = api::headers(HeaderStyle::AuthOnly);
        HttpHeaders headers = co_await std::move(headerTask);
        HttpRequest request = HttpRequest::multipart("POST", Http::api(path), form, headers);
        request.query.add(QStringLiteral("school_id"), Session::schoolId());
        QCoro::Task<ApiReply> sent = api::send(std::move(request), QStringLiteral("Assignment form"));
        reply = co_await std::move(sent);
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Assignment form: ") + QString::fromUtf8(e.what()));
    }
    // The dialog may have been destroyed during the wait, so this test must come before any signal
    // or member is used.
    if (!self)
        co_return false;
    Q_EMIT sending(false);
    // No reply and a reply with a null body are treated alike, both giving the network text; a
    // refusal by the backend is handled separately below. Returning false keeps the dialog open
    // with its values.
    if (!reply || reply->body.is_null()) {
        Q_EMIT failed(networkText);
        co_return false;
    }
    if (!reply->succeeded()) {
        Q_EMIT failed(reply->message(failedText));
        co_return false;
    }
    Q_EMIT stored(update ? QStringLiteral("Assignment structural components configured and updated correctly.")
                         : QStringLiteral("Assignment deployed onto classroom stream effectively!"));
    co_return true;
}

} // namespace brackenloft
