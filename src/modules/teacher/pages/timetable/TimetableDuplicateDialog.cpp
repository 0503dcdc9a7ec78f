/*
 * Asks for a target class and has the backend copy the source class's timetable to it. The
 * constructor builds the widgets and starts fetchTargetClasses, whose reply fills the target box;
 * a pick stores m_targetId, and executeDuplicate posts it. Both coroutines report by changing the
 * flags, the error text or the choices and then calling refreshControls, which derives the visible
 * panel and the enabled buttons from them. Since the dialog can be destroyed during a request,
 * each coroutine checks a QPointer after its co_await before it touches a member.
 */
#include "modules/teacher/pages/timetable/TimetableDuplicateDialog.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/TeacherLookups.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

TimetableDuplicateDialog::TimetableDuplicateDialog(QWidget* anyWidgetInWindow, QString sourceClassId,
                                                   const QString& className, QString session)
    : ModalDialog(anyWidgetInWindow, {.title = QStringLiteral("Duplicate Timetable"),
                                      .dismissOnBarrier = false,
                                      .dismissOnEscape = false,
                                      .width = 420 + 48})
    , m_source(std::move(sourceClassId))
    , m_session(std::move(session))
{
    setObjectName(QStringLiteral("TimetableDuplicateDialog"));
    setTitleIcon(QStringLiteral("content_copy"), theme::material::indigo);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_intro = new QLabel(QStringLiteral("Copy timetable from '") + className + QStringLiteral("' to another class."));
    m_intro->setObjectName(QStringLiteral("DuplicateIntro"));
    m_intro->setTextFormat(Qt::PlainText);
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);

    m_states = new QStackedWidget();
    m_spinner = new QWidget();
    auto* spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addWidget(new Spinner(28, theme::material::indigo), 0, Qt::AlignCenter);
    m_states->addWidget(m_spinner);
    m_error = new QLabel();
    m_error->setObjectName(QStringLiteral("DuplicateError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    theme::setTextLook(m_error, theme::text::body.withColor(theme::material::red800));
    m_states->addWidget(m_error);
    m_noTargets = new QLabel(QStringLiteral("No available target classes."));
    m_noTargets->setObjectName(QStringLiteral("NoTargetClasses"));
    m_states->addWidget(m_noTargets);
    m_target = new QComboBox();
    m_target->setObjectName(QStringLiteral("DuplicateTarget"));
    m_target->setAccessibleName(QStringLiteral("Select target class"));
    m_target->setPlaceholderText(QStringLiteral("Select target class"));
    m_states->addWidget(m_target);
    column->addWidget(m_states);
    setContent(content);
    // QComboBox emits activated for a user's pick, not for index changes made in code, so filling
    // the box leaves m_targetId unset and "Duplicate" disabled until someone chooses.
    connect(m_target, &QComboBox::activated, this, [this](int index) {
        m_targetId = m_target->itemData(index).toString();
        refreshControls();
    });

    m_cancel = addButton(QStringLiteral("Cancel"), Rejected);
    m_duplicate = addButton(QStringLiteral("Duplicate"), -1, ButtonStyle::Filled);
    m_duplicate->setIcon(icon(QStringLiteral("check"), Qt::white, 18));
    connect(m_duplicate, &QPushButton::clicked, this, [this] { executeDuplicate(); });
    refreshControls();
    // Has to come last: a QCoro::Task starts running at the call, and the rest of it uses the box,
    // the panels and the buttons created above.
    fetchTargetClasses();
}

QWidget* TimetableDuplicateDialog::shownState() const
{
    return m_states->currentWidget();
}

// The order of the tests decides what shows: loading, then an error, then an empty list, then the
// box. After a failed load m_choices is empty as well, but the error is tested first, so the
// reason appears rather than "No available target classes."
void TimetableDuplicateDialog::refreshControls()
{
    if (m_loadingTargets)
        m_states->setCurrentWidget(m_spinner);
    else if (m_errorText) {
        m_error->setText(*m_errorText);
        m_states->setCurrentWidget(m_error);
    } else if (m_choices.isEmpty())
        m_states->setCurrentWidget(m_noTargets);
    else
        m_states->setCurrentWidget(m_target);
    m_target->setEnabled(!m_duplicating);
    m_cancel->setEnabled(!m_duplicating);
    // A failed copy leaves m_targetId set, so the button comes back enabled beneath the error text
    // and repeats the request for the same class.
    m_duplicate->setEnabled(m_targetId.has_value() && !m_duplicating);
    m_duplicate->setText(m_duplicating ? QStringLiteral("Duplicating...") : QStringLiteral("Duplicate"));
    m_duplicate->setAccessibleName(QStringLiteral("Duplicate"));
}

QCoro::Task<void> TimetableDuplicateDialog::fetchTargetClasses()
{
    QPointer<TimetableDuplicateDialog> self(this);
    try {
        QCoro::Task<ApiReply> request = lookups::fetchSectionSiblingClasses(m_source, HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        if (!self)
            co_return;
        if (reply.succeeded()) {
            m_choices = lookups::classOptions(reply.body);
            const QSignalBlocker blocker(m_target);
            m_target->clear();
            for (const ClassOption& option : m_choices)
                m_target->addItem(option.nameOr(QString()), option.id.value_or(QString()));
            // No row is current after the fill, so the placeholder shows and the box agrees with
            // the unset m_targetId.
            m_target->setCurrentIndex(-1);
        } else {
            m_errorText = reply.message(QStringLiteral("Failed to load classes."));
        }
    } catch (const std::exception& e) {
        // Logging uses no member, so it can precede the check that the dialog still exists.
        log::line(QStringLiteral("Target classes: ") + QString::fromUtf8(e.what()));
        if (!self)
            co_return;
        m_errorText = QStringLiteral("Network error while loading classes.");
    }
    // Reached after a filled list, a refused reply and an exception alike, so the spinner ends in
    // each of these cases.
    m_loadingTargets = false;
    refreshControls();
}

QCoro::Task<void> TimetableDuplicateDialog::executeDuplicate()
{
    // Covers a call without a pick and a second call while the first one waits; m_duplicating is
    // set before the first suspension, so two quick clicks send one request.
    if (!m_targetId || m_duplicating)
        co_return;
    QPointer<TimetableDuplicateDialog> self(this);
    m_duplicating = true;
    m_errorText.reset();
    refreshControls();
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("staff_id"), Session::staffId())
        .add(QStringLiteral("session"), m_session);
    Json body = Json::object();
    body["source_class_id"] = json::toStd(m_source);
    body["target_class_id"] = json::toStd(*m_targetId);
    log::line(QStringLiteral("DUPLICATE URL: ") + Http::api(QStringLiteral("/api/timetable/duplicate")) +
              QLatin1Char('?') + QString::fromUtf8(query.encoded()));
    log::line(QStringLiteral("Payload: ") + QString::fromUtf8(json::dump(body)));
    QString failure;
    try {
        QCoro::Task<ApiReply> sending = api::sendJson(QByteArrayLiteral("POST"), QStringLiteral("/api/timetable/duplicate"),
                                                      body, HeaderStyle::AuthFirst, query, ReplyRule::DecodeFirst);
        const ApiReply reply = co_await std::move(sending);
        if (!self)
            co_return;
        log::line(QStringLiteral("STATUS CODE: ") + QString::number(reply.status));
        if (reply.succeeded()) {
            const QString message = reply.message(QStringLiteral("Timetable duplicated!"));
            // A directly connected slot runs before the dialog closes. This path returns without
            // clearing m_duplicating, so the button stays disabled during the close.
            Q_EMIT duplicated(message);
            done(Accepted);
            co_return;
        } else {
            failure = reply.message(QStringLiteral("Duplication failed (server error)."));
            log::line(QStringLiteral("BACKEND ERROR: ") + failure);
        }
    } catch (const BadReply& e) {
        // Handlers are tried in order; this one stands before std::exception so that BadReply gets
        // its own message.
        log::line(QStringLiteral("JSON PARSE ERROR: ") + e.text());
        if (!self)
            co_return;
        failure = QStringLiteral("Invalid JSON response from server.");
    } catch (const std::exception& e) {
        log::line(QStringLiteral("DUPLICATE EXCEPTION: ") + QString::fromUtf8(e.what()));
        if (!self)
            co_return;
        failure = QStringLiteral("Exception occurred: ") + QString::fromUtf8(e.what());
    }
    // A refused reply or an exception arrives here with failure set; success has already returned.
    m_duplicating = false;
    m_errorText = failure;
    refreshControls();
}

} // namespace brackenloft
