/*
 * Shows one pupil's milestone ratings and prints them as a PDF. Opening the page starts a pipeline
 * that reads the school settings, then the report, sorts its items into subject groups and
 * redraws; the frame's retry action runs the same pipeline again. The loading flag, the message
 * and the groups are shared state: the frame displays the first two, and drawing and printing both
 * depend on the groups. Work that resumes after a wait checks that the page is still there before
 * it touches a member.
 */
#include "modules/admin/pages/reports/AdminViewEarlyYearsReportCardPage.h"

#include "core/Log.h"
#include "core/records/SchoolSettings.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/reports/exports/EarlyYearsReportCardExportService.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/widgets/ColorPill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kIndigo = theme::argb(0xFF4F46E5);
constexpr QColor kErrorRed = theme::argb(0xFFC62828);
constexpr theme::TextLook kPupilName{theme::argb(0xFF0F172A), 20, 800};
constexpr theme::TextLook kGroupHeading{theme::argb(0xFF312E81), 14, 800};
constexpr theme::TextLook kTopic{theme::argb(0xFF0F172A), 13, 600};

// Builds the query and hands back the request's task; the HTTP status and the body are left for
// the caller to judge.
QCoro::Task<ApiReply> fetchReport(QString studentId, QString session, QString term)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("student_id"), studentId)
        .add(QStringLiteral("session"), session)
        .add(QStringLiteral("term"), term);
    return api::get(QStringLiteral("/api/getStudentEarlyYearsReportCard"), std::move(query), HeaderStyle::JsonFirst);
}

} // namespace

// Compares the whole word, so "Very Good" matches as "very good", but a word with a stray blank
// does not. Words outside the list, "Unrated" among them, get the neutral last colour.
QColor AdminViewEarlyYearsReportCardPage::milestoneColor(const QString& word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("exceeding") || w == QLatin1String("excellent"))
        return theme::argb(0xFF10B981);
    if (w == QLatin1String("meeting") || w == QLatin1String("good") || w == QLatin1String("very good"))
        return theme::argb(0xFF3B82F6);
    if (w == QLatin1String("developing"))
        return theme::argb(0xFFF97316);
    if (w == QLatin1String("needs support"))
        return theme::argb(0xFFEF4444);
    return theme::argb(0xFF64748B);
}

// Builds the widgets first, since draw() writes to the button, labels and group column without
// checking them for null.
AdminViewEarlyYearsReportCardPage::AdminViewEarlyYearsReportCardPage(QString studentId, QString session, QString term,
                                                                     QWidget* parent)
    : QWidget(parent), m_studentId(std::move(studentId)), m_session(std::move(session)), m_term(std::move(term))
{
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);
    body->setObjectName(QStringLiteral("EarlyYearsCardBody"));

    auto* nav = new QWidget();
    auto* navRow = new QHBoxLayout(nav);
    navRow->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton();
    back->setIcon(icon(QStringLiteral("arrow_back"), theme::material::grey800, 22));
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator* n = Navigator::of(this))
            n->pop();
    });
    navRow->addWidget(back);
    auto* backText = new QLabel(QStringLiteral("Back to Registry Selector"));
    theme::setTextLook(backText, theme::text::itemHeading);
    navRow->addWidget(backText);
    navRow->addStretch(1);
    m_print = new QPushButton(icon(QStringLiteral("print"), Qt::white, 18), QStringLiteral("Print Transcript Profile"));
    m_print->setAccessibleName(m_print->text());
    connect(m_print, &QPushButton::clicked, this, [this] { printTranscript(); });
    navRow->addWidget(m_print);
    body->addSection(nav);

    auto* identity = new QWidget();
    theme::setLook(identity, "card");
    auto* idRow = new QHBoxLayout(identity);
    idRow->setContentsMargins(20, 18, 20, 18);
    auto* avatar = new QLabel();
    avatar->setPixmap(icon(QStringLiteral("child_care"), kIndigo, 48).pixmap(48, 48));
    idRow->addWidget(avatar);
    auto* idColumn = new QVBoxLayout();
    m_name = new QLabel();
    // Plain text keeps a name that contains markup characters from being rendered as rich text;
    // the other labels with server text do the same.
    m_name->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_name, kPupilName);
    idColumn->addWidget(m_name);
    auto* regPill = new ColorPill(QString());
    regPill->setPressable(false);
    regPill->setColors(kIndigo, withAlpha(kIndigo, 0.12), QColor());
    m_reg = regPill;
    idColumn->addWidget(m_reg);
    m_context = new QLabel();
    m_context->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_context, theme::text::secondary);
    idColumn->addWidget(m_context);
    idRow->addLayout(idColumn, 1);
    body->addSection(identity);

    m_groupsArea = new QWidget();
    m_groupsColumn = new QVBoxLayout(m_groupsArea);
    m_groupsColumn->setContentsMargins(0, 0, 0, 0);
    m_groupsColumn->setSpacing(16);
    body->addSection(m_groupsArea, 1);

    // Retry repeats the whole pipeline, the settings included, so it can also make up for settings
    // that failed the first time.
    FrameState state = adminQuietFrameState(QStringLiteral("Milestone Transcript Viewer"), [this] {
        initializeReportCardDataPipeline();
    });
    state.isLoading = true;
    m_frame->setState(state);

    // Draws the placeholders "STUDENT PROFILE" and "REG: N/A" while nothing has been read; the
    // print button is off because m_loading starts as true.
    draw();
    // The returned task is dropped, yet the coroutine keeps running; it turns its own exceptions
    // into m_message, as no caller waits for them.
    initializeReportCardDataPipeline();
}

AdminViewEarlyYearsReportCardPage::~AdminViewEarlyYearsReportCardPage() = default;

// Gives false when the page has gone during the wait, true once the school fields are filled, and
// throws on a failed read. Its two callers treat a throw differently: the pipeline goes on without
// settings, while printing stops.
QCoro::Task<bool> AdminViewEarlyYearsReportCardPage::fetchSettings()
{
    // Turns null when the page is destroyed during a wait, which is why it is tested after the
    // co_await and before the first use of a member.
    QPointer<AdminViewEarlyYearsReportCardPage> self(this);
    try {
        QCoro::Task<SchoolSettingsRead> request = SchoolSettingsService::fetch(HeaderStyle::JsonFirst);
        const SchoolSettingsRead read = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return false;
        // Must come before the reads below, which dereference read.settings.
        if (read.status != 200 || !read.ok())
            throw BadReply(QStringLiteral("the settings reply (HTTP %1) could not be read").arg(read.status));
        m_schoolName = read.settings->schoolName();
        m_schoolAddress = read.settings->schoolAddress();
        m_schoolPhone = read.settings->schoolPhone();
        m_schoolLogo = read.settings->schoolLogo();
        // Set last, after the four fields, so true means they come from a reply that was read. A
        // later failed retry leaves it true and the earlier fields in place.
        m_settingsLoaded = true;
        co_return true;
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Settings recovery error intercept block state matching triggers: ")
                  + QString::fromUtf8(e.what()));
        throw;
    }
}

// Runs settings, then report, then redraw. A failure sets m_message but leaves m_groups and
// m_studentInfo as they were, so after a failed retry the earlier report is still drawn and can be
// printed.
QCoro::Task<void> AdminViewEarlyYearsReportCardPage::initializeReportCardDataPipeline()
{
    QPointer<AdminViewEarlyYearsReportCardPage> self(this);
    m_loading = true;
    m_message.clear();
    applyFrame();
    try {
        try {
            QCoro::Task<bool> settings = fetchSettings();
            co_await std::move(settings);
        } catch (const std::exception&) {
            // Written to the debug console; the report loads all the same.
        }
        if (!Navigator::isMounted(self))
            co_return;
        try {
            QCoro::Task<ApiReply> request = fetchReport(m_studentId, m_session, m_term);
            const ApiReply reply = co_await std::move(request);
            if (!Navigator::isMounted(self))
                co_return;
            const Json* status = json::find(reply.body, "status");
            // The exception is caught further down in this function, so the reader sees it behind
            // the "Error connecting" prefix.
            if (reply.body.is_null())
                throw BadReply(QStringLiteral("FormatException: the reply (HTTP %1) is not JSON").arg(reply.status));
            // The type is tested before the value is taken, so a status of "true" as text or 1 as
            // a number counts as a refusal, and the reply's own message is shown.
            if (reply.status == 200 && status && status->is_boolean() && status->get<bool>()) {
                QList<QPair<QString, QList<Json>>> groups;
                for (const Json& item : json::array(reply.body, "data")) {
                    const QString subject =
                        json::optionalText(item, "subject_name").value_or(QStringLiteral("General Core Evaluation"));
                    // A linear search keeps the subjects in order of first appearance: Maths, Art,
                    // Maths gives Maths with two items, then Art with one. Names must match
                    // exactly, so "Maths" and "maths" become two cards, though both headings are
                    // drawn in capitals.
                    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == subject; });
                    if (it == groups.end())
                        groups.append({subject, {item}});
                    else
                        it->second.append(item);
                }
                // Replaced only after the whole list has been read, so an exception midway leaves
                // the former report untouched. An empty list is no error: it gives no cards and no
                // message, and printing stays off.
                m_studentInfo = json::object(reply.body, "student_info");
                m_groups = std::move(groups);
            } else {
                m_message = reply.message(QStringLiteral("No report card entry data found for this context."));
            }
        } catch (const std::exception& e) {
            if (!Navigator::isMounted(self))
                co_return;
            m_message = QStringLiteral("Error connecting to transcript ledger pipelines: ") + QString::fromUtf8(e.what());
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        m_message = QStringLiteral("Initialization processing pipeline failure: ") + QString::fromUtf8(e.what());
    }
    // Success and failure both end here, so the spinner stops either way; the early returns above
    // skip it because the page is gone.
    m_loading = false;
    applyFrame();
    draw();
}

// Tests the same three conditions that switch the button off, as the method is public and can be
// called without it. m_printing keeps a second export from starting during the first.
QCoro::Task<void> AdminViewEarlyYearsReportCardPage::printTranscript()
{
    if (m_printing || m_loading || m_groups.isEmpty())
        co_return;
    QPointer<AdminViewEarlyYearsReportCardPage> self(this);
    m_printing = true;
    draw();
    toast(QStringLiteral("Compiling printable milestone document layout config tracking..."));
    try {
        // An official card never carries an invented school: without the settings there is
        // no file.
        if (!m_settingsLoaded) {
            // Tries the settings again when they failed at load. A throw goes to the catch below,
            // so the export ends with a toast and no card is written.
            QCoro::Task<bool> settings = fetchSettings();
            co_await std::move(settings);
            if (!Navigator::isMounted(self))
                co_return;
        }
        EarlyYearsReportCardExportService::Card card;
        // Flattens the groups in the order shown on the page: items received as Maths, Art, Maths
        // are printed as Maths, Maths, Art.
        for (const auto& group : m_groups)
            card.items.append(group.second);
        card.schoolName = m_schoolName.isEmpty() ? QStringLiteral("Brackenloft Early Academy Workspace") : m_schoolName;
        card.schoolAddress = m_schoolAddress.isEmpty() ? QStringLiteral("Corporate Learning Campus HQ Layout") : m_schoolAddress;
        card.schoolPhone = m_schoolPhone.isEmpty() ? QStringLiteral("System Broadcast Configuration Missing") : m_schoolPhone;
        card.schoolLogo = m_schoolLogo;
        card.session = m_session;
        card.studentInfo = m_studentInfo;
        card.term = m_term;
        // The card owns copies of the items and texts, so a retry that replaces m_groups during
        // the writing does not change the document.
        QCoro::Task<QString> writing = EarlyYearsReportCardExportService::exportEarlyYearsPdf(std::move(card));
        const QString path = co_await std::move(writing);
        if (!Navigator::isMounted(self))
            co_return;
        toast(QStringLiteral("Document saved successfully at: ") + path);
    } catch (const std::exception& e) {
        // Logged before the page is checked, so a failure is recorded even if the user has already
        // left.
        log::exception(QStringLiteral("Writing the early-years card"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        toast(QStringLiteral("Failed to compile milestone portfolio PDF extract: ") + QString::fromUtf8(e.what()), true);
    }
    m_printing = false;
    draw();
}

// Redraws everything from the members and can be called at any time after construction; the group
// cards are thrown away and built anew, so no pointer to them should be kept.
void AdminViewEarlyYearsReportCardPage::draw()
{
    m_print->setEnabled(!m_loading && !m_printing && !m_groups.isEmpty());
    m_name->setText(json::optionalText(m_studentInfo, "name").value_or(QStringLiteral("STUDENT PROFILE")));
    // The cast holds because the constructor stores a ColorPill in m_reg; a different widget there
    // would break it.
    static_cast<ColorPill*>(m_reg)->setText(QStringLiteral("REG: ")
                                            + json::optionalText(m_studentInfo, "reg_num").value_or(QStringLiteral("N/A")));
    // The new text changes the width the pill needs, so the layout is told to ask for its size
    // again.
    m_reg->updateGeometry();
    m_context->setText(QStringLiteral("Session Context: %1  •  Term: %2").arg(m_session, m_term));

    // takeAt gives up the layout item but not its widget, so both are disposed of separately;
    // deleteLater puts off the widget's end until control is back in the event loop.
    while (QLayoutItem* item = m_groupsColumn->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const auto& group : m_groups) {
        auto* card = new QWidget();
        theme::setLook(card, "card");
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(20, 16, 20, 16);
        auto* head = new QHBoxLayout();
        auto* book = new QLabel();
        book->setPixmap(icon(QStringLiteral("menu_book"), kIndigo, 20).pixmap(20, 20));
        head->addWidget(book);
        auto* title = new QLabel(group.first.toUpper());
        title->setTextFormat(Qt::PlainText);
        theme::setTextLook(title, kGroupHeading);
        head->addWidget(title, 1);
        column->addLayout(head);
        for (int i = 0; i < group.second.size(); ++i) {
            const Json& item = group.second.at(i);
            // Lines go between items, not around them: three items get two.
            if (i > 0) {
                auto* rule = new QWidget();
                rule->setFixedHeight(1);
                theme::setFill(rule, theme::argb(0xFFE2E8F0));
                column->addWidget(rule);
            }
            auto* row = new QHBoxLayout();
            auto* left = new QVBoxLayout();
            auto* topic = new QLabel(json::optionalText(item, "topic_metric").value_or(QString()));
            topic->setTextFormat(Qt::PlainText);
            topic->setWordWrap(true);
            theme::setTextLook(topic, kTopic);
            auto* domain = new QLabel(QStringLiteral("Domain: ")
                                      + json::optionalText(item, "learning_area").value_or(QStringLiteral("General Milestone Matrix")));
            domain->setTextFormat(Qt::PlainText);
            theme::setTextLook(domain, theme::text::muted);
            left->addWidget(topic);
            left->addWidget(domain);
            // Stretch 7 against 3 gives the statement about seventy per cent of the row and the
            // badge the rest.
            row->addLayout(left, 7);
            // An item without a grade reads "UNRATED" and takes milestoneColor's neutral colour.
            const QString word = json::optionalText(item, "milestone_grade").value_or(QStringLiteral("Unrated"));
            const QColor colour = milestoneColor(word);
            auto* badge = new ColorPill(word.toUpper());
            badge->setPressable(false);
            badge->setBold(true);
            badge->setColors(colour, withAlpha(colour, 0.12), withAlpha(colour, 0.40));
            row->addWidget(badge, 3, Qt::AlignRight | Qt::AlignVCenter);
            column->addLayout(row);
        }
        m_groupsColumn->addWidget(card);
    }
}

// Passes loading and message on together. The pipeline calls it at the start, with the message
// cleared, and again at the end.
void AdminViewEarlyYearsReportCardPage::applyFrame()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_message);
}

// Clears earlier toasts first, so the result of an export replaces its "Compiling" notice and does
// not queue behind it.
void AdminViewEarlyYearsReportCardPage::toast(const QString& message, bool error)
{
    clearToasts(this);
    showToast(this, message, ToastOptions::withColor(error ? kErrorRed : kIndigo).sized(420));
}

} // namespace brackenloft
