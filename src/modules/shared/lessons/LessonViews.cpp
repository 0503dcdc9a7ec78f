/*
 * Shows a lesson plan and a lesson's notes as two read-only pages built on the same pattern. Each
 * constructor builds the widgets, passes them to the frame installer with a reload callback, and
 * starts the first load. A load raises the view's serial, shows the loading state, awaits the
 * reply, and goes on only if the view is still mounted and no newer load has begun. Results and
 * errors then reach the frame through applyState, so whatever changes m_loading or m_error must
 * call it afterwards.
 */
#include "modules/shared/lessons/LessonViews.h"

#include "core/Json.h"
#include "core/Session.h"
#include "core/net/Api.h"
#include "core/text/RichText.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/text/RichTextEditor.h"
#include "ui/widgets/ColorPill.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr theme::TextLook kViewTitle{theme::material::grey900, 22, 700};
constexpr theme::TextLook kSectionTitle{theme::material::grey900, 18, 700};
constexpr theme::TextLook kLine{theme::material::grey700, 14, 500};

QToolButton* headerIconButton(const QString& iconName, const QString& tooltip, const QColor& color)
{
    auto* b = new QToolButton();
    b->setIcon(icon(iconName, color, 22));
    b->setToolTip(tooltip);
    // The button has no text, so the tooltip doubles as its name for screen readers.
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* bookIcon()
{
    auto* l = new QLabel();
    l->setPixmap(iconPixmap(QStringLiteral("menu_book"), theme::material::indigo, 32));
    l->setAccessibleName(QStringLiteral("Lesson"));
    return l;
}

// A read-only editor that grows with its text (the box has no scroll bar of its own).
void fitToText(RichTextEditor* editor)
{
    QTextEdit* edit = editor->textEdit();
    // The viewport can be very narrow before the first layout; the floor of 200 stops the text
    // from wrapping into a needlessly tall column.
    const int width = qMax(200, edit->viewport()->width());
    // Must come before the size is read, because the document's height depends on where its lines
    // wrap.
    editor->document()->setTextWidth(width);
    const int h = int(editor->document()->size().height()) + 2 * edit->frameWidth() + 8;
    // A document 100 high with a frame of 1 gives 100 + 2 + 8 = 110; one of 20 gives 30 and is
    // raised to the minimum of 40.
    edit->setFixedHeight(qMax(40, h));
}

QWidget* sectionBox(RichTextEditor* editor)
{
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("LessonSectionBox"));
    // The selector names this box, so the border is not inherited by the editor's own frames
    // inside it.
    box->setStyleSheet(QStringLiteral("#LessonSectionBox{border:1px solid %1;border-radius:6px;background:white;}")
                           .arg(theme::material::grey300.name()));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(editor);
    return box;
}

// The published badge of a note card: green "Published" or grey "Draft".
ColorPill* noteBadge(bool published)
{
    auto* pill = new ColorPill(published ? QStringLiteral("Published") : QStringLiteral("Draft"));
    // The pill only shows a state here, so it does not react to clicks.
    pill->setPressable(false);
    if (published)
        pill->setColors(theme::argb(0xFF1B5E20), theme::argb(0xFFC8E6C9), theme::argb(0xFFC8E6C9));
    else
        pill->setColors(theme::material::grey800, theme::material::grey200, theme::material::grey200);
    return pill;
}

} // namespace

const std::vector<LessonPlanSection>& lessonPlanSections()
{
    // The order is the order on the page. Each key serves twice, as the field name in the reply
    // and as the object name of the section's editor, so changing one here changes what is read.
    static const std::vector<LessonPlanSection> sections = {
        {"topic", "Topic"},
        {"objectives", "Lesson Objectives"},
        {"materials", "Teaching Materials"},
        {"introduction", "Introduction"},
        {"development", "Lesson Development"},
        {"conclusion", "Conclusion"},
        {"assessment", "Assessment"},
    };
    return sections;
}

// ---- plan view ---------------------------------------------------------------------------

LessonPlanView::LessonPlanView(qint64 planId, LessonFrameInstaller installFrame, QWidget* parent)
    : QWidget(parent)
    , m_planId(planId)
{
    auto* scroll = new QScrollArea();
    // Lets the holder follow the window's width, which the centring below needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget();
    auto* outer = new QHBoxLayout(holder);
    outer->setContentsMargins(24, 24, 24, 24);
    m_card = new RegistryCard();
    m_card->setMaximumWidth(900);
    outer->addStretch(1);
    // With stretches of 1, 100 and 1 the card takes nearly the whole width until it reaches its
    // maximum of 900; after that the two sides share the rest and keep it centred.
    outer->addWidget(m_card, 100);
    outer->addStretch(1);
    scroll->setWidget(holder);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(bookIcon(), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(QStringLiteral("Teaching Plan Overview"));
    theme::setTextLook(title, kViewTitle);
    // Week and subject are placeholders until loadLessonPlan fills them.
    m_week = new QLabel(QStringLiteral("Week "));
    m_week->setObjectName(QStringLiteral("PlanWeek"));
    m_subject = new QLabel();
    m_subject->setObjectName(QStringLiteral("PlanSubject"));
    theme::setTextLook(m_week, kLine);
    theme::setTextLook(m_subject, kLine);
    titles->addWidget(title);
    titles->addWidget(m_week);
    titles->addWidget(m_subject);
    header->addLayout(titles, 1);
    // Printing and exporting a plan are not offered yet: the buttons stand without effect.
    m_print = headerIconButton(QStringLiteral("print"), QStringLiteral("Print"), theme::material::grey700);
    m_pdf = headerIconButton(QStringLiteral("picture_as_pdf"), QStringLiteral("Export PDF"), theme::material::grey700);
    header->addWidget(m_print, 0, Qt::AlignTop);
    header->addWidget(m_pdf, 0, Qt::AlignTop);
    column->addLayout(header);

    for (const LessonPlanSection& section : lessonPlanSections()) {
        column->addSpacing(20);
        auto* heading = new QLabel(QString::fromLatin1(section.heading));
        theme::setTextLook(heading, kSectionTitle);
        column->addWidget(heading);
        column->addSpacing(8);
        RichTextEditor::Options options;
        options.readOnly = true;
        options.accessibleName = QString::fromLatin1(section.heading);
        const bool topic = QLatin1String(section.key) == QLatin1String("topic");
        // The topic keeps a fixed height of 50. The other sections are sized by fitToText, once
        // here while empty and again when their text arrives.
        options.editorHeight = topic ? 50 : 0;
        auto* editor = new RichTextEditor(options);
        // sectionEditor and loadLessonPlan find the editor by this name.
        editor->setObjectName(QString::fromLatin1(section.key));
        if (!topic) {
            // The editor is made as tall as its text, so scrolling is left to the page around it.
            editor->textEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            fitToText(editor);
        }
        m_editors.append(editor);
        column->addWidget(sectionBox(editor));
    }
    column->addStretch(1);

    // The frame must exist before applyState, which uses it, and the card and editors before the
    // load that fills them.
    m_frame = installFrame(this, scroll, QStringLiteral("View Lesson Plan"), [this] { loadLessonPlan(); });
    applyState();
    // The task is not awaited: the load runs on after the constructor returns and reports through
    // applyState.
    loadLessonPlan();
}

LessonPlanView::~LessonPlanView() = default;

bool LessonPlanView::hasPlan() const
{
    return m_hasPlan;
}

RichTextEditor* LessonPlanView::sectionEditor(const QString& key) const
{
    for (RichTextEditor* e : m_editors)
        if (e->objectName() == key)
            return e;
    // A key that belongs to no section gives null.
    return nullptr;
}

void LessonPlanView::applyState()
{
    // The card stays hidden until a plan has loaded. A load never takes m_hasPlan back, so after a
    // failed reload the earlier plan is still there beside the error.
    m_card->setVisible(m_hasPlan);
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

QCoro::Task<void> LessonPlanView::loadLessonPlan()
{
    // The view can be destroyed while the request is under way; this pointer then turns null,
    // where the bare this would dangle.
    QPointer<LessonPlanView> self(this);
    // Marks this load as the newest. If a second load starts while the first waits, m_serial goes
    // from 1 to 2 and the first one's 1 no longer matches.
    const quint64 serial = ++m_serial;
    m_loading = true;
    m_error.clear();
    applyState();
    // Kept local so that no widget changes before the reply has been checked in full.
    QString error;
    Json data;
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        QCoro::Task<ApiReply> request =
            api::get(QStringLiteral("/api/lessonPlans/") + QString::number(m_planId), query, HeaderStyle::AuthOnly);
        ApiReply reply = co_await std::move(request);
        // The mounted test comes first, because m_serial may be read only while the view exists.
        // An outdated load leaves without touching the state, which by then belongs to the newer
        // one.
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        // A status other than 200 and a reply without a "data" object end in the same error.
        const Json* found = reply.status == 200 ? json::find(reply.body, "data") : nullptr;
        if (!found || !found->is_object())
            throw BadReply(QStringLiteral("Exception: Failed to load lesson plan"));
        data = *found;
    } catch (const std::exception& e) {
        // The request itself can throw after the wait, so the catch needs the same test before it
        // touches the view.
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        m_error = error;
        // The loading state is ended on this path too, or the frame would go on showing it over
        // the error.
        m_loading = false;
        applyState();
        co_return;
    }
    // Each section loads on its own: one that cannot be decoded keeps its box as it was.
    for (RichTextEditor* editor : m_editors) {
        // The object name is the section's key, so this finds the field that belongs to the
        // editor.
        const Json* value = json::find(data, editor->objectName().toStdString());
        if (!value || !value->is_string())
            continue;
        const std::optional<Json> ops = richtext::decodeOperations(json::toQString(value->get<std::string>()));
        if (!ops)
            continue;
        editor->setOperations(*ops);
        // New text means a new height; the topic keeps its 50.
        if (editor->objectName() != QLatin1String("topic"))
            fitToText(editor);
    }
    const Json* week = json::find(data, "week");
    // The week may arrive as a number or as text, and textForm takes both. Without one the label
    // reads just "Week ".
    m_week->setText(QStringLiteral("Week ") + (week && !week->is_null() ? json::textForm(*week) : QString()));
    const Json* subject = json::find(data, "subject_name");
    m_subject->setText(subject && !subject->is_null() ? json::textForm(*subject) : QString());
    m_hasPlan = true;
    m_loading = false;
    m_error.clear();
    applyState();
}

// ---- notes view --------------------------------------------------------------------------

LessonNotesView::LessonNotesView(QString path, LessonFrameInstaller installFrame, QWidget* parent)
    : QWidget(parent)
    , m_path(std::move(path))
{
    m_scroll = new QScrollArea();
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new RegistryCard();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(12);
    row->addWidget(bookIcon());
    auto* titles = new QVBoxLayout();
    m_title = new QLabel(QStringLiteral("Lesson Notes"));
    m_title->setObjectName(QStringLiteral("NotesTitle"));
    // Topics are shown as plain text, so characters that look like markup appear as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    theme::setTextLook(m_title, kViewTitle);
    auto* line = new QLabel(QStringLiteral("Read-only lesson notes view (print-ready)"));
    theme::setTextLook(line, theme::text::secondary);
    titles->addWidget(m_title);
    titles->addWidget(line);
    row->addLayout(titles, 1);
    m_print = headerIconButton(QStringLiteral("print"), QStringLiteral("Print"), theme::material::grey700);
    m_pdf = headerIconButton(QStringLiteral("picture_as_pdf"), QStringLiteral("Export PDF"), theme::material::grey700);
    auto* back = new QPushButton(icon(QStringLiteral("arrow_back"), theme::material::grey800, 18), QStringLiteral("Back"));
    back->setCursor(Qt::PointingHandCursor);
    m_back = back;
    row->addWidget(m_print);
    row->addWidget(m_pdf);
    row->addWidget(back);
    column->addWidget(header);
    // The cards have a layout of their own, so drawCards can replace them without disturbing the
    // header above or the stretch below.
    m_cardColumn = new QVBoxLayout();
    m_cardColumn->setSpacing(16);
    column->addLayout(m_cardColumn);
    // Takes the spare height, so a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    m_scroll->setWidget(holder);

    connect(m_print, &QToolButton::clicked, this,
            [this] { showToast(this, QStringLiteral("Print feature coming soon"), ToastOptions{}); });
    connect(m_pdf, &QToolButton::clicked, this,
            [this] { showToast(this, QStringLiteral("PDF export coming soon"), ToastOptions{}); });
    connect(back, &QPushButton::clicked, this, [this] {
        // Without a navigator around the view the button does nothing.
        if (Navigator* nav = Navigator::of(this))
            nav->pop();
    });

    // Comes after the widgets and before applyState, which needs the frame; the load starts last.
    m_frame = installFrame(this, m_scroll, QStringLiteral("Lesson Notes"), [this] { fetchNotes(); });
    applyState();
    fetchNotes();
}

LessonNotesView::~LessonNotesView() = default;

QString LessonNotesView::title() const
{
    return m_title->text();
}

RichTextEditor* LessonNotesView::cardEditor(int index) const
{
    // An index outside the list gives null, and the accessors then answer with null or an empty
    // text.
    QWidget* card = m_cards.value(index);
    return card ? card->findChild<RichTextEditor*>() : nullptr;
}

QString LessonNotesView::cardTopic(int index) const
{
    QWidget* card = m_cards.value(index);
    // Looked up by name, because a card holds other labels too, such as its icon.
    auto* label = card ? card->findChild<QLabel*>(QStringLiteral("NoteTopic")) : nullptr;
    return label ? label->text() : QString();
}

QString LessonNotesView::cardBadge(int index) const
{
    QWidget* card = m_cards.value(index);
    auto* pill = card ? card->findChild<ColorPill*>() : nullptr;
    return pill ? pill->text() : QString();
}

void LessonNotesView::applyState()
{
    // While loading the body is empty; the frame shows its loading layer.
    m_scroll->widget()->setVisible(!m_loading);
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

void LessonNotesView::drawCards(const Json& notes, const QString& lessonTopic)
{
    // Deleting a card also takes it out of the layout. The list must be cleared right after, or
    // the card accessors would reach deleted widgets.
    qDeleteAll(m_cards);
    m_cards.clear();
    // The topic may be stored as rich text, so it is reduced to plain text for the heading; an
    // empty one falls back to the fixed title.
    m_title->setText(lessonTopic.isEmpty() ? QStringLiteral("Lesson Notes") : richtext::parseDeltaToPlainText(lessonTopic));
    for (const Json& note : notes) {
        // Each card keeps its own editor, so two notes sharing an id show their own texts.
        auto* card = new RegistryCard();
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(20, 16, 20, 20);
        auto* titleRow = new QHBoxLayout();
        auto* noteIcon = new QLabel();
        noteIcon->setPixmap(iconPixmap(QStringLiteral("description"), theme::material::indigo, 22));
        titleRow->addWidget(noteIcon);
        // A note's own topic, missing or null, gives way to the lesson's.
        const QString topic = json::optionalText(note, "lesson_topic").value_or(lessonTopic);
        auto* topicLabel = new QLabel(richtext::parseDeltaToPlainText(topic));
        topicLabel->setObjectName(QStringLiteral("NoteTopic"));
        topicLabel->setTextFormat(Qt::PlainText);
        topicLabel->setWordWrap(true);
        theme::setTextLook(topicLabel, theme::text::cardHeading);
        titleRow->addWidget(topicLabel, 1);
        const Json* status = json::find(note, "status");
        // Compared in text form, so the number 1 and the text "1" both count as published; a
        // missing status or another value shows "Draft".
        titleRow->addWidget(noteBadge(status && json::textForm(*status) == QLatin1String("1")));
        column->addLayout(titleRow);
        auto* rule = new QFrame();
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:%1;").arg(theme::material::grey300.name()));
        column->addWidget(rule);
        RichTextEditor::Options options;
        options.readOnly = true;
        // Note editors have a fixed height and are not passed through fitToText, unlike most plan
        // sections.
        options.editorHeight = 800;
        options.accessibleName = QStringLiteral("Lesson note");
        auto* editor = new RichTextEditor(options);
        const Json* content = json::find(note, "lesson_note_content");
        std::optional<QString> text;
        // Content that is missing or not a string leaves text unset, and safeDecodeDelta is given
        // that instead of a value.
        if (content && content->is_string())
            text = json::toQString(content->get<std::string>());
        editor->setOperations(richtext::safeDecodeDelta(text));
        column->addWidget(sectionBox(editor));
        // The layout makes the card a child of the page, so it goes with the view if drawCards
        // does not delete it first.
        m_cardColumn->addWidget(card);
        m_cards.append(card);
    }
}

QCoro::Task<void> LessonNotesView::fetchNotes()
{
    QPointer<LessonNotesView> self(this);
    // Works as in loadLessonPlan: a reply is used only while its serial is still the newest.
    const quint64 serial = ++m_serial;
    m_loading = true;
    m_error.clear();
    applyState();
    try {
        Query query;
        // With no school id stored, the query carries the word "null".
        query.add(QStringLiteral("school_id"), Session::schoolIdText().value_or(QStringLiteral("null")));
        QCoro::Task<ApiReply> request = api::get(m_path, query, HeaderStyle::JsonFirst, ReplyRule::DecodeFirst);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        const Json* status = json::find(reply.body, "status");
        Json notes = Json::array();
        QString lessonTopic;
        // Both the HTTP status and the whole number in the body's own "status" must be 200 for the
        // notes to be read. Otherwise the list and the topic stay empty, and drawCards clears the
        // page to its default title.
        if (reply.status == 200 && status && status->is_number_integer() && status->get<qint64>() == 200) {
            if (const Json* list = json::find(reply.body, "notes"); list && !list->is_null()) {
                if (!list->is_array())
                    throw BadReply(QStringLiteral("\"notes\" is not a list"));
                notes = *list;
            }
            if (const Json* topic = json::find(reply.body, "lesson_topic"); topic && !topic->is_null())
                lessonTopic = json::textForm(*topic);
            // All ids are checked before anything is drawn, so one bad note leaves the earlier
            // cards in place and shows only the error.
            for (const Json& note : notes) {
                const Json* id = json::find(note, "id");
                if (!id || !json::wholeNumber(*id))
                    throw BadReply(QStringLiteral("FormatException: a note's id is not a whole number"));
            }
        }
        drawCards(notes, lessonTopic);
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        m_error = QString::fromUtf8(e.what());
    }
    // Success and failure both pass here, so the loading state ends either way and the body
    // becomes visible again.
    m_loading = false;
    applyState();
}

} // namespace brackenloft
