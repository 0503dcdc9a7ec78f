/*
 * Shows the children of one parent from a reply already read, removes a child after a question,
 * and opens a second dialog that adds more. The child array is the state behind the list: the
 * cards are drawn from it in order, and a successful removal filters the array and draws again.
 * Requests run as coroutines, and a dialog may be gone by the time one resumes, so each coroutine
 * holds a QPointer and tests it before touching widgets again. The add dialog receives just the
 * parent id and its context widget, so it leaves the array here as it is.
 */
#include "modules/admin/pages/parents/ParentChildrenModal.h"

#include "core/Log.h"
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/parents/ParentRecord.h"
#include "modules/admin/pages/parents/ParentService.h"
#include "modules/admin/pages/parents/StudentPicker.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FeeRows.h"
#include "ui/dialogs/Toast.h"
#include "ui/widgets/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Shared by both dialogs: the card width of the list dialog, and the base from which the add
// dialog's picker takes its 450 pixels.
constexpr int kChildrenModalWidth = 500;

QString orNotAvailable(const Json& child, const char* key)
{
    return json::optionalText(child, key).value_or(QStringLiteral("N/A"));
}

} // namespace

// The reply has priority: "12" in the reply and "7" in the row give "12", and an empty id from the
// reply gives "7".
QString ParentChildrenModal::parentIdOf(const Json& reply, const QString& rowParentId)
{
    const QString fromReply = parentrecord::id(json::object(reply, "parent"));
    return fromReply.isEmpty() ? rowParentId : fromReply;
}

QString ParentChildrenModal::childName(const Json& child)
{
    QStringList parts;
    for (const char* key : {"first_name", "middle_name", "last_name"}) {
        // Trimming comes before the test, so a middle name of blanks adds no second separator:
        // "Ada", " ", "Obi" gives "Ada Obi". With no usable part the result is empty.
        const QString part = parentrecord::text(child, key).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

ParentChildrenModal* ParentChildrenModal::show(QWidget* context, const Json& reply, const QString& rowParentId)
{
    auto* dialog = new ParentChildrenModal(context, reply, rowParentId);
    dialog->open();
    return dialog;
}

ParentChildrenModal::ParentChildrenModal(QWidget* context, const Json& reply, const QString& rowParentId)
    : ModalDialog(context, {.title = QStringLiteral("Children - ") + parentrecord::name(reply), .width = kChildrenModalWidth}),
      m_parentId(parentIdOf(reply, rowParentId)), m_children(json::array(reply, "children"))
{
    m_stack = new QStackedWidget();
    m_list = new QWidget();
    m_cards = new QVBoxLayout(m_list);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(8);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("ChildrenList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(scroll, "transparent");
    scroll->setWidget(m_list);
    // The order of the two addWidget calls matters: the list becomes page 0 and the spinner page
    // 1, the indexes setRemoving switches between.
    m_stack->addWidget(scroll);
    auto* waiting = new QWidget();
    waiting->setAccessibleName(QStringLiteral("Removing"));
    auto* row = new QHBoxLayout(waiting);
    row->addStretch(1);
    row->addWidget(new Spinner(28, theme::indigo, waiting));
    row->addStretch(1);
    m_stack->addWidget(waiting);
    setContent(m_stack);

    m_close = addButton(QStringLiteral("Close"), Rejected, ButtonStyle::Text);
    m_add = addButton(QStringLiteral("Add Children"), -1, ButtonStyle::Filled);
    m_add->setIcon(icon(QStringLiteral("add"), Qt::white, 18));
    // An empty parent id is passed on as it is; submit then skips the request and reports the
    // failure.
    connect(m_add, &QPushButton::clicked, this, [this] { AddChildrenModal::show(this, m_parentId); });
    // Comes last because it fills m_cards and parents the cards to m_list, both made above.
    drawChildren();
}

QStringList ParentChildrenModal::childNames() const
{
    QStringList out;
    for (const Json& child : m_children)
        out << childName(child);
    return out;
}

QPushButton* ParentChildrenModal::removeButton(int index) const
{
    // Layout positions match child positions because drawChildren adds the cards first and the
    // stretch last. With two children the layout counts three items: 0 and 1 are cards, 2 is the
    // stretch, which has no widget and gives null. With no children, index 0 is the "No children
    // found" label, which holds no such button, so that is null too.
    QLayoutItem* item = index >= 0 && index < m_cards->count() ? m_cards->itemAt(index) : nullptr;
    QWidget* card = item ? item->widget() : nullptr;
    return card ? card->findChild<QPushButton*>(QStringLiteral("RemoveStudent")) : nullptr;
}

void ParentChildrenModal::setRemoving(bool removing)
{
    // The flag does more than report the state: deleteChild reads it to drop a second confirmed
    // removal while one is running. Each call with true needs a later call with false, or the list
    // stays hidden and "Close" disabled.
    m_removing = removing;
    m_stack->setCurrentIndex(removing ? 1 : 0);
    m_close->setEnabled(!removing);
    setDismissible(!removing, !removing);
}

void ParentChildrenModal::drawChildren()
{
    // takeAt hands over the layout item but leaves its widget a child of m_list, so both must be
    // released. deleteLater puts the widget's end off until control is back in the event loop, so
    // no card dies under a signal still being handled. The old stretch goes here as well, so
    // redrawing does not pile up stretches.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (m_children.empty()) {
        QLabel* none = feerows::plainLabel(QStringLiteral("No children found"), m_list);
        none->setObjectName(QStringLiteral("NoChildren"));
        none->setAlignment(Qt::AlignCenter);
        theme::setTextLook(none, theme::text::empty);
        m_cards->addWidget(none);
    }
    for (const Json& child : m_children) {
        auto* card = new QWidget(m_list);
        card->setObjectName(QStringLiteral("ChildCard"));
        theme::setLook(card, "card");
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(12, 10, 8, 10);
        line->setSpacing(12);
        auto* avatar = new QLabel(card);
        avatar->setPixmap(iconPixmap(QStringLiteral("person"), theme::indigo, 28));
        line->addWidget(avatar, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        QLabel* name = feerows::plainLabel(childName(child), card);
        name->setObjectName(QStringLiteral("ChildName"));
        theme::setTextLook(name, theme::text::itemHeading);
        QLabel* cls = feerows::plainLabel(QStringLiteral("Class: ") + orNotAvailable(child, "grade_name"), card);
        cls->setObjectName(QStringLiteral("ChildClass"));
        QLabel* sex = feerows::plainLabel(QStringLiteral("Sex: ") + orNotAvailable(child, "sex"), card);
        sex->setObjectName(QStringLiteral("ChildSex"));
        theme::setTextLook(cls, theme::text::muted);
        theme::setTextLook(sex, theme::text::muted);
        texts->addWidget(name);
        texts->addWidget(cls);
        texts->addWidget(sex);
        line->addLayout(texts, 1);
        auto* remove = new QPushButton(card);
        remove->setObjectName(QStringLiteral("RemoveStudent"));
        remove->setFlat(true);
        remove->setIcon(icon(QStringLiteral("person_remove"), theme::material::red, 22));
        remove->setIconSize(QSize(22, 22));
        remove->setToolTip(QStringLiteral("Remove Student"));
        remove->setAccessibleName(QStringLiteral("Remove Student"));
        remove->setCursor(Qt::PointingHandCursor);
        // The handler keeps its own copy of the child, so it does not depend on m_children, which
        // a removal replaces. The returned task is dropped; the coroutine runs on without it.
        connect(remove, &QPushButton::clicked, this, [this, child] { deleteChild(child); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        m_cards->addWidget(card);
    }
    // Takes the spare height below the last card, so a short list stays at the top.
    m_cards->addStretch(1);
}

// Asks, sends the request, then updates the list. The child comes by value so that the coroutine
// frame owns it across both waits; a reference into the button's handler would dangle once that
// card is deleted.
QCoro::Task<void> ParentChildrenModal::deleteChild(Json child)
{
    QPointer<ParentChildrenModal> self(this);
    const QString name = childName(child);
    const QString studentId = parentrecord::text(child, "student_id");
    try {
        ConfirmDialog::Options options{.title = QStringLiteral("Remove Student"),
                                       .message = QStringLiteral("Are you sure you want to remove %1 from this parent?").arg(name),
                                       .confirmText = QStringLiteral("Remove")};
        QCoro::Task<bool> asked = confirmDelete(this, std::move(options));
        const bool yes = co_await std::move(asked);
        // self is tested before m_removing because the member cannot be read once the dialog is
        // destroyed. The flag matters since another removal may have started while the question
        // was open.
        if (!yes || !self || m_removing)
            co_return;
        setRemoving(true);
        // Stays empty only when the request throws. That separates "Error: ..." with the
        // exception's text from a reply that came back without success.
        std::optional<ApiReply> reply;
        QString failure;
        if (m_parentId.isEmpty()) {
            reply = ApiReply{}; // no parent to name: nothing is sent, the removal fails
        } else {
            try {
                QCoro::Task<ApiReply> request = ParentService::deleteStudentFromParent(studentId, m_parentId);
                reply = co_await std::move(request);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                log::exception(QStringLiteral("deleteStudentFromParent"), failure);
            }
        }
        if (!self)
            co_return;
        if (!reply) {
            showToast(this, QStringLiteral("Error: ") + failure, true, kToastMs);
        } else if (reply->succeeded()) {
            Json kept = Json::array();
            // Filters by id, not by position, so every entry with the removed id goes: ids 4, 7, 4
            // without 4 leave 7.
            for (const Json& c : m_children)
                if (parentrecord::text(c, "student_id") != studentId)
                    kept.push_back(c);
            m_children = std::move(kept);
            drawChildren();
            showToast(this, QStringLiteral("Student removed successfully"), false, kToastMs);
        } else {
            showToast(this, QStringLiteral("Failed to remove student"), true, kToastMs);
        }
        // All three outcomes meet here, so the list and "Close" come back after a failure as well.
        setRemoving(false);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Remove Student"), QString::fromUtf8(e.what()));
        // Covers an exception thrown outside the request itself, for example while redrawing;
        // without this the dialog would stay on the spinner.
        if (self)
            setRemoving(false);
    }
}

// ---- AddChildrenModal --------------------------------------------------------------------

namespace {

// Loads the dialog's own class list behind the picker's spinner.
QCoro::Task<void> loadClasses(QPointer<StudentPicker> picker)
{
    // Needs no null test: the coroutine starts running inside the call, while the picker has just
    // been built.
    picker->setClassesLoading(true);
    QList<ClassOption> classes;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchAdminClasses(HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        classes = ClassOption::listFrom(ParentService::objectsOf(reply.body));
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchClasses"), QString::fromUtf8(e.what()));
    }
    if (!picker)
        co_return;
    // Also reached after a failed lookup, with an empty list, so that the spinner ends either way.
    picker->setClasses(classes);
    picker->setClassesLoading(false);
}

// Posts the chosen children; tells the outcome.
QCoro::Task<bool> submit(QPointer<QWidget> dialog, QString parentId, Json children)
{
    // Remains false for an empty parent id, a thrown request or a refused one, which is why a
    // single failure message serves them all.
    bool ok = false;
    if (!parentId.isEmpty()) {
        try {
            QCoro::Task<ApiReply> request = ParentService::addChildren(parentId, std::move(children));
            const ApiReply reply = co_await std::move(request);
            ok = ParentService::addChildrenSucceeded(reply);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("addChildren"), QString::fromUtf8(e.what()));
        }
    }
    // With the dialog gone there is nothing to show a message on or to close, so the result is
    // false whatever the reply said.
    if (!dialog)
        co_return false;
    showToast(dialog, ok ? QStringLiteral("Children added successfully") : QStringLiteral("Failed to add children"), !ok,
              ParentChildrenModal::kToastMs);
    co_return ok;
}

} // namespace

FormDialog* AddChildrenModal::show(QWidget* context, const QString& parentId)
{
    auto* picker = new StudentPicker(StudentPicker::ChosenLook::Wrapping);
    picker->setFixedWidth(kChildrenModalWidth - 50);
    auto* dialog = new FormDialog(context, {.title = QStringLiteral("Add Children to Parent")}, picker);
    QPointer<QWidget> alive(dialog);
    QPointer<StudentPicker> list(picker);
    // Runs after show has returned, so it captures the guarded pointers and the id by value. It is
    // a plain function returning submit's task, not a coroutine, so what must outlast the wait
    // lives in submit's own parameters.
    dialog->setSaveAction([alive, list, parentId]() -> QCoro::Task<bool> {
        // Read at the moment of saving, so it reflects the latest choice.
        const Json children = list ? list->children() : Json::array();
        return submit(alive, parentId, children);
    });
    dialog->open();
    // Started after open, so the dialog is already up with its spinner while the classes load.
    loadClasses(list);
    return dialog;
}

} // namespace brackenloft
