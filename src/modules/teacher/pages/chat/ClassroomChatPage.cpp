/*
 * Runs the classroom chat: the chosen class's roster becomes a list of channels headed by a
 * general room, and the open channel shows its messages and takes new ones. Start-up reads the
 * settings and then the classes; choosing a class loads its roster, opens the general room and
 * loads its history. The state sits in members: applyState turns the flags into visible pages and
 * the draw methods rebuild content, so a change of state needs the matching call after it. Roster
 * and history reads carry serial numbers, by which a late reply is recognised and dropped.
 */
#include "modules/teacher/pages/chat/ClassroomChatPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/SessionLists.h"
#include "core/lookups/StudentLookup.h"
#include "core/lookups/TeacherLookups.h"
#include "core/records/RecordFields.h"
#include "core/records/SchoolSettings.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/text/MathMarkdown.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QColor kIndigo = theme::material::indigo;
const QColor kDeepIndigo = theme::argb(0xFF1A237E);
constexpr theme::TextLook kOnDeck {theme::argb(0xFFFFFFFF), 12, 600};
constexpr theme::TextLook kNotice {theme::argb(0xFF1A237E), 12, 600};
// The leading byte is the alpha: 0xCC is 204 of 255, so the time on an own bubble is white at 80
// percent.
constexpr theme::TextLook kTimeOnMine {theme::argb(0xCCFFFFFF), 10};
constexpr theme::TextLook kTimeOnOthers {theme::argb(0xFF757575), 10};
constexpr theme::TextLook kSenderName {theme::argb(0xFF3F51B5), 12, 700};

// Treats a missing value like an empty text, which suits drawing and comparing. Where the two must
// be told apart, as for a registration number with an "N/A" fallback, json::optionalText is used
// directly.
QString text(const Json& row, std::string_view key)
{
    return json::optionalText(row, key).value_or(QString());
}

// A click shows the given toast and does nothing else. The page serves both as the toast's host
// and as the connection's context, so the handler ends with the page. The button comes back
// without a parent and gets one from the layout it is added to.
QToolButton* toastButton(QWidget* page, const QString& iconName, const QString& tooltip, const QString& toast)
{
    auto* b = new QToolButton();
    b->setIcon(icon(iconName, kIndigo, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(
        b, &QToolButton::clicked, page, [page, toast] { showToast(page, toast, ToastOptions::success()); });
    return b;
}

// The side is twice the radius, so avatar(20) is a label of 40 by 40. Its letters and background
// are left to paintAvatar.
QLabel* avatar(int radius)
{
    auto* label = new QLabel();
    label->setFixedSize(2 * radius, 2 * radius);
    label->setAlignment(Qt::AlignCenter);
    theme::setTextLook(label, {theme::argb(0xFFFFFFFF), 13, 700});
    return label;
}

// Takes half the label's width as the corner radius, which makes a circle only because avatar()
// fixed the label to a square: 40 wide gives 20.
void paintAvatar(QLabel* label, const ChatChannel& channel)
{
    label->setText(channel.avatarInitials);
    theme::setTint(label, channel.isGroup ? kIndigo : theme::material::blueGrey, label->width() / 2);
}

} // namespace

// The values are given by position and must follow the order of the struct's fields. The id is the
// word "group" for every class, so it does not identify a room by itself: the classId, which
// fetchStudentsByClass sets afterwards, belongs to the identity.
ChatChannel ChatChannel::generalRoom(const QString& className)
{
    return {QStringLiteral("group"), className + QStringLiteral(" General Room"), true,
        QStringLiteral("All students & teachers"), QStringLiteral("GR")};
}

// Turns one roster row into a private channel. "id" is preferred over "student_id"; with neither,
// the id is empty. As with the general room, classId is left for fetchStudentsByClass to fill in.
ChatChannel ChatChannel::forStudent(const Json& student)
{
    ChatChannel c;
    c.id = json::optionalText(student, "id").value_or(json::optionalText(student, "student_id").value_or(QString()));
    const QString first = text(student, "first_name");
    const QString last = text(student, "last_name");
    // Trimming removes the joining space when one of the two names is missing, and leaves an empty
    // text when both are, which the next line replaces with "Unknown Student".
    const QString name = (first + QLatin1Char(' ') + last).trimmed();
    c.name = name.isEmpty() ? QStringLiteral("Unknown Student") : name;
    c.subtitle
        = QStringLiteral("Student • Reg: ") + json::optionalText(student, "reg_num").value_or(QStringLiteral("N/A"));
    // Two names give a letter each, so "ann" and "lee" become "AL"; a single name gives its first
    // letter, and no name gives "ST".
    if (!first.isEmpty() && !last.isEmpty())
        c.avatarInitials = (first.left(1) + last.left(1)).toUpper();
    else if (!name.isEmpty())
        c.avatarInitials = name.left(1).toUpper();
    else
        c.avatarInitials = QStringLiteral("ST");
    return c;
}

// Builds all the widgets and the frame first, because applyState and the start-up read use them
// without null checks. The frame also receives initializeChatModule as a callback, so that method
// has to be able to run more than once.
ClassroomChatPage::ClassroomChatPage(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    // A failed read is told in a snack bar; the frame's error overlay is the start-up's.
    setProperty("loadFailuresInSnackBars", true);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(buildConfigurationSelectorDeck());
    m_stage = new QStackedWidget();
    // The prompt is added first and the chat second, which makes them pages 0 and 1; applyState
    // selects them by these numbers.
    m_stage->addWidget(buildEmptyStatePrompt());
    auto* chat = new QWidget();
    auto* row = new QHBoxLayout(chat);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // With stretch factors 3 and 7 the channel list gets about 30 percent of the width and the
    // conversation about 70.
    row->addWidget(buildChatSidebarChannelList(), 3);
    row->addWidget(buildChatConversationStage(), 7);
    m_stage->addWidget(chat);
    column->addWidget(m_stage, 1);

    m_frame = StaffScaffold::installOn(
        this, body, kTitle, [this] { initializeChatModule(); }, false);
    applyState();
    initializeChatModule();
}

// Creates both choosers empty; fetchSettings and drawClasses fill them later. Their handlers hang
// on activated, which Qt emits when the user picks an entry and not when code sets the index, so
// filling them starts no roster read.
QWidget* ClassroomChatPage::buildConfigurationSelectorDeck()
{
    auto* deck = new QWidget();
    theme::setTint(deck, kDeepIndigo, 14);
    auto* row = new QHBoxLayout(deck);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(20);
    const auto labelled = [](const QString& iconName, const QString& caption, QWidget* control) {
        auto* w = new QWidget();
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        auto* head = new QHBoxLayout();
        auto* glyph = new QLabel();
        glyph->setPixmap(iconPixmap(iconName, Qt::white, 16));
        auto* label = new QLabel(caption);
        theme::setTextLook(label, kOnDeck);
        head->addWidget(glyph);
        head->addWidget(label, 1);
        v->addLayout(head);
        v->addWidget(control);
        control->setAccessibleName(caption);
        return w;
    };
    m_sessionChoice = new QComboBox();
    connect(m_sessionChoice, &QComboBox::activated, this,
        [this](int index) { m_session = m_sessionChoice->itemText(index); });
    row->addWidget(labelled(QStringLiteral("calendar today"), QStringLiteral("Academic Session"), m_sessionChoice), 1);
    auto* split = new QWidget();
    split->setFixedWidth(1);
    theme::setFill(split, theme::argb(0x55FFFFFF));
    row->addWidget(split);
    // The chooser and the progress bar are two pages of one stack and replace each other while
    // classes load. applyState reaches this stack as the parent of m_classChoice, so the chooser
    // must stay directly inside it.
    auto* classBox = new QStackedWidget();
    m_classChoice = new QComboBox();
    m_classChoice->setAccessibleName(QStringLiteral("Select Workspace Classroom"));
    m_classProgress = new QProgressBar();
    m_classProgress->setAccessibleName(QStringLiteral("Loading classes"));
    // A range from 0 to 0 makes a QProgressBar show that it is busy instead of a percentage, as
    // the length of the read is not known.
    m_classProgress->setRange(0, 0);
    m_classProgress->setTextVisible(false);
    m_classProgress->setFixedHeight(4);
    classBox->addWidget(m_classChoice);
    classBox->addWidget(m_classProgress);
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) { chooseClass(index); });
    row->addWidget(labelled(QStringLiteral("school"), QStringLiteral("Select Workspace Classroom"), classBox), 1);
    return deck;
}

// What the stage shows as long as m_classId is unset. The stretches above and below keep the text
// in the middle of the card, and the sentence is split over two labels so that its break stays in
// place.
QWidget* ClassroomChatPage::buildEmptyStatePrompt()
{
    auto* card = new RegistryCard();
    auto* v = new QVBoxLayout(card);
    v->addStretch(1);
    auto* glyph = new QLabel();
    glyph->setPixmap(iconPixmap(QStringLiteral("forum"), theme::material::blueGrey, 72));
    glyph->setAlignment(Qt::AlignCenter);
    v->addWidget(glyph);
    auto* title = new QLabel(QStringLiteral("No Active Chat Session"));
    title->setAlignment(Qt::AlignCenter);
    theme::setTextLook(title, theme::text::sectionHeading);
    v->addWidget(title);
    for (const QString& line : {QStringLiteral("Select an academic session and classroom from the deck above"),
             QStringLiteral("to activate the secure communications node.")}) {
        auto* l = new QLabel(line);
        l->setAlignment(Qt::AlignCenter);
        theme::setTextLook(l, theme::text::secondary);
        v->addWidget(l);
    }
    v->addStretch(1);
    return card;
}

// Builds the roster side: the search field, and below it a stack that holds the channel list and
// its loading view. The list stays empty until a roster has been read and drawChannels fills it.
QWidget* ClassroomChatPage::buildChatSidebarChannelList()
{
    auto* card = new RegistryCard();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(12, 12, 12, 12);
    auto* search = new SearchField(QStringLiteral("Search workspace roster..."));
    search->setAccessibleName(QStringLiteral("Search workspace roster..."));
    search->setPauseMs(0); // takes text; the list stays as it is
    v->addWidget(search);
    m_channelStack = new QStackedWidget();
    auto* loading = new QWidget();
    auto* lv = new QVBoxLayout(loading);
    lv->addStretch(1);
    lv->addWidget(new Spinner(28), 0, Qt::AlignHCenter);
    auto* syncing = new QLabel(QStringLiteral("Synchronizing roster..."));
    syncing->setAlignment(Qt::AlignCenter);
    theme::setTextLook(syncing, theme::text::secondary);
    lv->addWidget(syncing);
    lv->addStretch(1);
    m_channelList = new QListWidget();
    m_channelList->setAccessibleName(QStringLiteral("Channels"));
    m_channelList->setIconSize(QSize(44, 44));
    m_channelList->setSpacing(2);
    // The item's row serves as the index into m_channels. That works because drawChannels adds one
    // item per channel in the same order, so sorting or filtering the widget alone would open the
    // wrong thread.
    connect(m_channelList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { openChannel(m_channelList->row(item)); });
    // From the keyboard (Enter on a channel); where a click also activates, the click has
    // opened it already.
    connect(m_channelList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = m_channelList->row(item);
        // Does nothing for the channel that is already open, so a click followed by an activation
        // reads the history once. The class is compared too, because the general rooms of two
        // classes share the id "group".
        if (row >= 0 && row < m_channels.size()
            && (!m_channel || m_channels[row].id != m_channel->id || m_channels[row].classId != m_channel->classId))
            openChannel(row);
    });
    // The list becomes page 0 and the loading view page 1, the numbers applyState switches
    // between.
    m_channelStack->addWidget(m_channelList);
    m_channelStack->addWidget(loading);
    v->addWidget(m_channelStack, 1);
    return card;
}

// Builds the right side: a header, the messages over a spinner page, and the input row. The whole
// card is kept as m_conversation, so that applyState can hide it while no channel is open.
QWidget* ClassroomChatPage::buildChatConversationStage()
{
    auto* card = new RegistryCard();
    m_conversation = card;
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 12, 16, 12);
    auto* header = new QHBoxLayout();
    m_avatar = avatar(20);
    header->addWidget(m_avatar);
    auto* names = new QVBoxLayout();
    m_channelName = new QLabel();
    // The name comes from student records, so it is shown literally and not searched for markup.
    m_channelName->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_channelName, theme::text::cardHeading);
    m_channelKind = new QLabel();
    theme::setTextLook(m_channelKind, theme::text::muted);
    names->addWidget(m_channelName);
    names->addWidget(m_channelKind);
    header->addLayout(names, 1);
    header->addWidget(toastButton(this, QStringLiteral("dashboard"), QStringLiteral("Interactive Class Board Launcher"),
        QStringLiteral("Initializing Interactive Canvas Engine...")));
    header->addWidget(toastButton(this, QStringLiteral("folder open"), QStringLiteral("Share Learning Material Ledger"),
        QStringLiteral("Opening Document Vault Directory...")));
    header->addWidget(toastButton(this, QStringLiteral("phone"), QStringLiteral("Initiate Voice Stream Channel"),
        QStringLiteral("Connecting voice servers...")));
    header->addWidget(toastButton(this, QStringLiteral("videocam"), QStringLiteral("Launch Telepresence Video Class"),
        QStringLiteral("Spawning high-fidelity streaming node...")));
    v->addLayout(header);

    m_messageStack = new QStackedWidget();
    m_messageScroll = new QScrollArea();
    m_messageScroll->setWidgetResizable(true);
    m_messageScroll->setFrameShape(QFrame::NoFrame);
    m_messageHost = new QWidget();
    m_messageColumn = new QVBoxLayout(m_messageHost);
    m_messageColumn->setContentsMargins(4, 8, 4, 8);
    m_messageColumn->setSpacing(10);
    // This stretch stays the last item for good: drawMessages inserts above it and does not remove
    // it. It takes up the free height, so a short conversation starts at the top.
    m_messageColumn->addStretch(1);
    m_messageScroll->setWidget(m_messageHost);
    // The messages are page 0 and the spinner, added next, is page 1; applyState relies on that
    // order.
    m_messageStack->addWidget(m_messageScroll);
    auto* spinner = new QWidget();
    auto* sv = new QVBoxLayout(spinner);
    sv->addWidget(new Spinner(28), 0, Qt::AlignCenter);
    m_messageStack->addWidget(spinner);
    v->addWidget(m_messageStack, 1);

    auto* input = new QHBoxLayout();
    input->addWidget(toastButton(this, QStringLiteral("mic"), QStringLiteral("Record Audio Note"),
        QStringLiteral("Microphone sequence primed.")));
    m_field = new QLineEdit();
    m_field->setPlaceholderText(QStringLiteral("Type secure transmission message..."));
    m_field->setAccessibleName(m_field->placeholderText());
    // Enter and the send button start the same coroutine, so its checks for an empty text and a
    // missing channel cover both ways.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { sendLiveChatMessage(); });
    input->addWidget(m_field, 1);
    m_send = new QPushButton(icon(QStringLiteral("send"), Qt::white, 20), QString());
    m_send->setFixedSize(44, 44);
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    theme::setTint(m_send, kIndigo, 22);
    connect(m_send, &QPushButton::clicked, this, [this] { sendLiveChatMessage(); });
    input->addWidget(m_send);
    v->addLayout(input);
    return card;
}

// Shows nothing once the page is no longer mounted. The call inside needs the namespace: the bare
// name would find this method, which hides the free function and takes other arguments.
void ClassroomChatPage::showToast(const QString& message, bool error)
{
    if (Navigator::isMounted(this))
        brackenloft::showToast(this, message, error ? ToastOptions::error() : ToastOptions::success());
}

// Brings the visible pages in line with the flags and can be repeated without harm, so callers set
// their members first and call it afterwards. It does not redraw the classes, channels or
// messages; those have draw methods of their own.
void ClassroomChatPage::applyState()
{
    m_frame->setLoading(m_pageLoading);
    m_frame->setErrorMessage(m_error);
    // The outer cast is right only while the chooser sits directly in the stack made by
    // buildConfigurationSelectorDeck. The inner one gives the two alternatives a common pointer
    // type, without which the expression would not compile.
    static_cast<QStackedWidget*>(m_classChoice->parentWidget())
        ->setCurrentWidget(m_loadingClasses ? static_cast<QWidget*>(m_classProgress) : m_classChoice);
    // A chosen class brings up the chat at once, even while its roster is being read; the channel
    // list then shows its own loading view.
    m_stage->setCurrentIndex(m_classId ? 1 : 0);
    m_channelStack->setCurrentIndex(m_loadingRoster ? 1 : 0);
    m_messageStack->setCurrentIndex(m_loadingHistory ? 1 : 0);
    m_conversation->setVisible(m_channel.has_value());
}

// Rebuilds the chooser from m_classes and stores the class id as item data, which chooseClass
// reads back. The selection is found again by id and not by position, so it survives a reordered
// list. With no class chosen, or one that is no longer listed, the index is -1 and nothing is
// selected.
void ClassroomChatPage::drawClasses()
{
    const QSignalBlocker quiet(m_classChoice);
    m_classChoice->clear();
    for (const Json& c : m_classes)
        m_classChoice->addItem(text(c, "name"), text(c, "class_id"));
    m_classChoice->setCurrentIndex(m_classId ? m_classChoice->findData(*m_classId) : -1);
}

// Rebuilds the whole list, because the bold font and tinted background of the open channel are
// part of the items. It therefore has to run again when another channel is opened, not just after
// a new roster.
void ClassroomChatPage::drawChannels()
{
    const QSignalBlocker quiet(m_channelList);
    m_channelList->clear();
    for (const ChatChannel& c : m_channels) {
        auto* item = new QListWidgetItem(c.name + QLatin1Char('\n') + c.subtitle);
        // Gives assistive tools the name alone; otherwise they would be offered the item's text
        // with the subtitle on its second line.
        item->setData(Qt::AccessibleTextRole, c.name);
        QPixmap face(44, 44);
        face.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished with the pixmap
            // before the icon is made from it.
            QPainter p(&face);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(c.isGroup ? kIndigo : theme::material::blueGrey);
            p.setPen(Qt::NoPen);
            p.drawEllipse(face.rect());
            p.setPen(Qt::white);
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(14);
            p.setFont(f);
            p.drawText(face.rect(), Qt::AlignCenter, c.avatarInitials);
        }
        item->setIcon(QIcon(face));
        // The id is enough here, since the list holds the channels of a single class at a time.
        const bool open = m_channel && m_channel->id == c.id;
        QFont f = item->font();
        f.setWeight(open ? QFont::Bold : QFont::DemiBold);
        item->setFont(f);
        if (open)
            item->setBackground(theme::withAlpha(kIndigo, 0.08));
        m_channelList->addItem(item);
    }
}

// Fills the header from the open channel. Without one it leaves the old texts standing, which are
// not seen because applyState hides the card.
void ClassroomChatPage::drawConversation()
{
    if (!m_channel)
        return;
    paintAvatar(m_avatar, *m_channel);
    m_channelName->setText(m_channel->name);
    m_channelKind->setText(m_channel->isGroup ? QStringLiteral("Broadcast Room Secure Network")
                                              : QStringLiteral("Private Academic Thread"));
}

// Discards all lines and builds them again from m_messages, so adding or removing a message takes
// a change to that list and one call to this method.
void ClassroomChatPage::drawMessages()
{
    // Stops at one remaining item, the stretch at the end. takeAt hands over the layout item but
    // not its widget, so the item is deleted right here and the widget once control is back in the
    // event loop.
    while (m_messageColumn->count() > 1) {
        QLayoutItem* item = m_messageColumn->takeAt(0);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // A bubble takes up to 40 percent of the window but its limit is not below 160: a window 1000
    // wide allows 400, while one 300 wide would give 120 and gets 160. The value is worked out
    // while drawing, so a resize counts from the next redraw.
    const int maxWidth = qMax(160, int(window()->width() * 0.4));
    for (const Json& m : m_messages) {
        const QString sender = text(m, "sender");
        QWidget* line = nullptr;
        // A system notice is a centred line across the column, without a bubble, a sender or a
        // time.
        if (sender == QStringLiteral("System")) {
            auto* notice = new QLabel(text(m, "text"));
            notice->setTextFormat(Qt::PlainText);
            notice->setWordWrap(true);
            notice->setAlignment(Qt::AlignCenter);
            theme::setTextLook(notice, kNotice);
            theme::setTint(notice, theme::withAlpha(kIndigo, 0.08), 8);
            line = notice;
        } else {
            const bool mine = json::boolean(m, "isMe");
            auto* bubble = new QWidget();
            bubble->setMaximumWidth(maxWidth);
            bubble->setObjectName(mine ? QStringLiteral("OwnBubble") : QStringLiteral("OtherBubble"));
            theme::setTint(bubble, mine ? kIndigo : QColor(Qt::white), 12, mine ? QColor() : theme::argb(0xFFE0E0E0));
            // The lower corner on the bubble's own side is square.
            bubble->setStyleSheet(bubble->styleSheet()
                + (mine ? QStringLiteral(" *[tinted=\"true\"] { border-bottom-right-radius: 0px; }")
                        : QStringLiteral(" *[tinted=\"true\"] { border-bottom-left-radius: 0px; }")));
            auto* bv = new QVBoxLayout(bubble);
            bv->setContentsMargins(12, 8, 12, 6);
            bv->setSpacing(4);
            // The sender is named only in a group room and only for others: a private thread has
            // one other side, and own messages are known by their colour and place.
            if (m_channel && m_channel->isGroup && !mine) {
                auto* name = new QLabel(sender);
                name->setTextFormat(Qt::PlainText);
                theme::setTextLook(name, kSenderName);
                bv->addWidget(name);
            }
            auto* view = new MathMarkdownView();
            MathMarkdownStyle style;
            style.pixelSize = 14;
            style.color = mine ? QColor(Qt::white) : theme::argb(0xFF212121);
            style.tex = false;
            style.openLinks = false;
            view->setStyle(style);
            // The message body is the one part that is rendered as Markdown; sender, time and
            // system notices are plain text.
            view->setMarkdown(text(m, "text"));
            bv->addWidget(view);
            auto* time = new QLabel(text(m, "time"));
            time->setTextFormat(Qt::PlainText);
            theme::setTextLook(time, mine ? kTimeOnMine : kTimeOnOthers);
            bv->addWidget(time, 0, Qt::AlignRight);
            auto* row = new QWidget();
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            // The stretch takes the free width. In front of the bubble it pushes an own message to
            // the right, and behind it, further down, it keeps another's message on the left.
            if (mine)
                h->addStretch(1);
            h->addWidget(bubble);
            if (!mine)
                h->addStretch(1);
            line = row;
        }
        // count() - 1 is the position of the closing stretch, so the line lands right above it:
        // with two lines and the stretch the count is 3, and the third line goes in at index 2.
        m_messageColumn->insertWidget(m_messageColumn->count() - 1, line);
    }
    // Once the new rows are laid out, glide to the end over 200 ms, easing out.
    QPointer<QScrollArea> scroll(m_messageScroll);
    QTimer::singleShot(0, m_messageScroll, [scroll] {
        // The area may be gone or hidden by now, and then there is nothing to glide. After a
        // history read with a spinner it is on show again, because the spinner ends in the same
        // run that drew the messages, before this callback gets its turn.
        if (!scroll || !scroll->isVisible())
            return;
        QScrollBar* bar = scroll->verticalScrollBar();
        // The scroll bar owns the animation, and it deletes itself when it stops, so no pointer
        // has to be kept. The end value is read here because before the layout has run the maximum
        // still describes the earlier content.
        auto* glide = new QPropertyAnimation(bar, "value", bar);
        glide->setDuration(200);
        glide->setEasingCurve(QEasingCurve::OutCubic);
        glide->setStartValue(bar->value());
        glide->setEndValue(bar->maximum());
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Reads the settings, then the classes, one after the other. Both methods catch the failures of
// their own requests, so the catch here is for what gets past them, and only that sets the error
// of the frame. The old error is cleared at the start, so a repeated run does not show it again.
QCoro::Task<void> ClassroomChatPage::initializeChatModule()
{
    QPointer<ClassroomChatPage> self(this);
    m_pageLoading = true;
    m_error.clear();
    applyState();
    try {
        QCoro::Task<void> settings = fetchSettings();
        co_await std::move(settings);
        // The page can disappear during either wait; without this test the next read would start
        // on a destroyed object.
        if (!Navigator::isMounted(self))
            co_return;
        QCoro::Task<void> classes = fetchClasses();
        co_await std::move(classes);
    } catch (const std::exception& e) {
        log::exception(kTitle, QString::fromUtf8(e.what()));
        if (Navigator::isMounted(self))
            m_error = QStringLiteral("Failed to synchronize configurations for this tracking environment.");
    }
    if (!Navigator::isMounted(self))
        co_return;
    // Reached after a failure too, so the loading state ends in both cases and the error, if there
    // is one, becomes visible.
    m_pageLoading = false;
    applyState();
}

// Reads the school settings and fills the session chooser from them. A failure ends in a toast and
// is not passed on, so the start-up goes on to the classes regardless.
QCoro::Task<void> ClassroomChatPage::fetchSettings()
{
    QPointer<ClassroomChatPage> self(this);
    std::optional<SchoolSettingsRead> read;
    bool readable = false;
    try {
        QCoro::Task<SchoolSettingsRead> request = SchoolSettingsService::fetch(HeaderStyle::AuthFirst);
        read = co_await std::move(request);
        // The running session is text or absent: a value of another kind cannot be read.
        if (read->ok())
            records::strictText(read->settings->record(), settingskeys::runningSession);
        // Set only after the strict check has passed. A running session of the wrong kind throws
        // before this line, and the reply is then treated like one that could not be read.
        readable = read->ok();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Reading the school settings"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    if (readable) {
        m_session = read->settings->runningSession();
        m_sessions = sessions::sessionsFromRunning(m_session);
        // When the school states no running session, the first one in the list is taken as the
        // choice.
        if (!m_session && !m_sessions.isEmpty())
            m_session = m_sessions.first();
        // A running session the list lacks shows as an extra first entry.
        showChoice(m_sessionChoice, m_sessions, *m_session);
    } else {
        showToast(QStringLiteral("Error processing system configuration data runtime parameters."), true);
    }
}

// Reads the teacher's classes into a local list and puts it in place at the end. After an
// exception m_classes is replaced as well, with whatever was gathered up to then, so a failed
// request leaves the chooser empty. Entries that are not objects are passed over.
QCoro::Task<void> ClassroomChatPage::fetchClasses()
{
    QPointer<ClassroomChatPage> self(this);
    m_loadingClasses = true;
    applyState();
    QList<Json> classes;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffClasses(HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        for (const Json& c : json::array(reply.body, "data"))
            if (c.is_object())
                classes.append(c);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Reading the teacher's classes"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    m_classes = classes;
    m_loadingClasses = false;
    drawClasses();
    applyState();
}

// Switches to the class at once and starts its roster read without waiting. Until the reply comes,
// m_channels and m_channel still belong to the class before; a message sent in that time follows
// the channel's own classId, and a failed read lets showListedClass turn the choice back.
void ClassroomChatPage::chooseClass(int index)
{
    const QString id = m_classChoice->itemData(index).toString();
    m_classId = id;
    m_className = classNameOf(id);
    applyState();
    fetchStudentsByClass(id, *m_className);
}

void ClassroomChatPage::openChannel(int index)
{
    // Covers the -1 that QListWidget::row gives for an item that is not in the list.
    if (index < 0 || index >= m_channels.size())
        return;
    // Set before the drawing calls, because drawChannels compares against it for the highlight and
    // drawConversation takes its texts from it. The messages of the channel before stay in place
    // behind the spinner until the new history replaces them.
    m_channel = m_channels[index];
    drawChannels();
    drawConversation();
    applyState();
    fetchChatHistoryFromServer(false);
}

// Loads a class's roster, turns it into channels and opens the general room. The history of that
// room is awaited inside, so the roster's loading view goes away only after the first messages
// have been dealt with.
QCoro::Task<void> ClassroomChatPage::fetchStudentsByClass(QString classId, QString className)
{
    QPointer<ClassroomChatPage> self(this);
    // Choosing a class again (the same one too) starts another read: only the newest owns
    // the list, the spinner and the way back.
    const quint64 serial = ++m_rosterSerial;
    ++m_rosterReads;
    // Lowers the count on each way out, early returns and exceptions included. The coroutine can
    // outlast the page, so the guard tests the pointer before it touches the member.
    const auto ended = qScopeGuard([this, self] {
        if (self)
            --m_rosterReads;
    });
    m_loadingRoster = true;
    applyState();
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStudentsOfClass(classId, HeaderStyle::AuthFirst, ReplyRule::DecodeFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // Say class A was chosen as read 1 and class B as read 2: A's late reply finds 1 against 2
        // and leaves the list, the toasts and the spinner alone. B's read takes care of them.
        if (serial != m_rosterSerial)
            co_return; // a class was chosen meanwhile: its roster owns the list
        if (json::string(reply.body, "status") == QStringLiteral("success")) {
            const Json* data = json::find(reply.body, "data");
            // Missing or null data means a class without students, which still gets its general
            // room. Data of another kind is thrown as unreadable and handled by the catch below.
            if (data && !data->is_null() && !data->is_array())
                throw BadReply(QStringLiteral("\"data\" is not a list"));
            // The general room comes first in the list, so the list is not empty and first() below
            // is valid for a class without students too.
            QList<ChatChannel> built {ChatChannel::generalRoom(className)};
            if (data && data->is_array())
                for (const Json& s : *data)
                    built.append(ChatChannel::forStudent(s));
            // Each channel keeps the class it was read for. Histories and messages take the class
            // from here and not from m_classId, which already points to the next class while its
            // roster is on the way.
            for (ChatChannel& c : built)
                c.classId = classId;
            // The list and the open channel change together, with no wait in between, so the open
            // channel belongs to the roster on show.
            m_channels = built;
            m_channel = built.first();
            drawChannels();
            drawConversation();
            applyState();
            QCoro::Task<void> history = fetchChatHistoryFromServer(false);
            co_await std::move(history);
            if (!Navigator::isMounted(self))
                co_return;
        } else {
            showToast(reply.message(QStringLiteral("Failed to fetch student roster.")), true);
            showListedClass();
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Reading the class roster"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        // An outdated read fails silently: its class is no longer the chosen one, and a toast
        // about it would seem to concern the new choice.
        if (serial == m_rosterSerial) {
            showToast(QStringLiteral("Error establishing connection to real-time student registry."), true);
            showListedClass();
        }
    }
    // Tested again because another class may have been chosen while the history was loading; the
    // spinner then belongs to that newer read.
    if (serial == m_rosterSerial) {
        m_loadingRoster = false;
        applyState();
    }
}

// Undoes the choice of a class whose roster could not be read. If no roster has been loaded yet
// there is no class to go back to, and the failed choice stays selected.
void ClassroomChatPage::showListedClass()
{
    // The channels on show are still those of the class before: the chooser goes back to
    // it, so that the class shown and the class a message goes to agree.
    if (m_channels.isEmpty() || m_classId == m_channels.first().classId)
        return;
    const QString listed = m_channels.first().classId;
    m_classId = listed;
    m_className = classNameOf(listed);
    drawClasses();
}

QString ClassroomChatPage::classNameOf(const QString& classId) const
{
    // The last class of the list with that id; none: empty.
    QString name;
    for (const Json& c : m_classes)
        if (text(c, "class_id") == classId)
            name = text(c, "name");
    return name;
}

// Reads the messages of the open channel. The quiet form follows a sent message: it shows no
// spinner, so the conversation stays in view while it is refreshed. Both forms take a new
// m_historySerial, which makes the replies of earlier reads outdated.
QCoro::Task<void> ClassroomChatPage::fetchChatHistoryFromServer(bool quiet)
{
    if (!m_classId || !m_channel)
        co_return;
    QPointer<ClassroomChatPage> self(this);
    const quint64 serial = ++m_historySerial;
    // A copy, because another channel may be opened during the wait and the request has to
    // describe one channel throughout.
    const ChatChannel channel = *m_channel;
    const QString classId = channel.classId; // the class whose roster holds the channel
    if (!quiet) {
        // Kept apart from m_historySerial for the case of a quiet read overtaking a loud one. Say
        // read 5 shows the spinner and quiet read 6 follows: the reply to 5 is outdated for the
        // messages, yet the serial here is still 5, so it ends the spinner it started. With a
        // single serial the spinner would stay.
        m_loudHistorySerial = serial;
        m_loadingHistory = true;
        applyState();
    }
    // The spinner belongs to the newest history read that shows one.
    const auto endSpinner = [this, quiet, serial] {
        if (!quiet && serial == m_loudHistorySerial) {
            m_loadingHistory = false;
            applyState();
        }
    };
    try {
        Query query = lookups::teacherQuery();
        // A group room is asked for with is_group "1" and a target of "0"; a private thread with
        // "0" and the student's id.
        query.add(QStringLiteral("class_id"), classId)
            .add(QStringLiteral("is_group"), channel.isGroup ? QStringLiteral("1") : QStringLiteral("0"))
            .add(QStringLiteral("target_student_id"), channel.isGroup ? QStringLiteral("0") : channel.id);
        QCoro::Task<ApiReply> request
            = api::get(QStringLiteral("/api/get-chat-history"), query, HeaderStyle::AuthFirst, ReplyRule::DecodeFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (serial != m_historySerial) {
            endSpinner(); // another channel's history owns the area
            co_return;
        }
        if (json::string(reply.body, "status") == QStringLiteral("success")) {
            // Gathered apart from m_messages, so an entry that is not an object throws before
            // anything is replaced and the conversation on screen stays whole.
            QList<Json> messages;
            for (const Json& m : json::array(reply.body, "data")) {
                if (!m.is_object())
                    throw BadReply(QStringLiteral("a message is not an object"));
                messages.append(m);
            }
            m_messages = messages;
            drawMessages();
        } else {
            showToast(reply.message(QStringLiteral("Could not load conversational logs.")), true);
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Reading the chat history"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        // Only the newest read reports its failure; an older one concerns messages that are no
        // longer awaited.
        if (serial == m_historySerial)
            showToast(QStringLiteral("Network failure retrieving transaction logs from system."), true);
    }
    // Shared by success, refusal and failure, so the spinner does not outlast the read in any of
    // them.
    endSpinner();
}

// Shows the message right away under a temporary id and posts it afterwards. On success a quiet
// history read replaces the list, and the temporary entry with it, by what the server has stored.
// On failure the entry is taken out again and the reason is shown.
QCoro::Task<void> ClassroomChatPage::sendLiveChatMessage()
{
    const QString message = m_field->text().trimmed();
    if (message.isEmpty() || !m_classId || !m_channel)
        co_return;
    QPointer<ClassroomChatPage> self(this);
    // Emptied before the wait, so the next message can be typed while this one is on its way.
    m_field->clear();
    // Made from the time in milliseconds; it serves to find this entry again if the post fails,
    // and is not sent to the server.
    const QString tempId = QStringLiteral("temp_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    m_messages.append(Json {{"id", json::toStd(tempId)}, {"text", json::toStd(message)}, {"isMe", true},
        {"sender", "Me"}, {"time", json::toStd(QTime::currentTime().toString(QStringLiteral("HH:mm")))}});
    drawMessages();
    // Copied before the wait, because the teacher may open another thread while the post is
    // running; the copy is what the thread is compared with afterwards.
    const ChatChannel channel = *m_channel;
    Json body {{"school_id", Session::schoolId()}, {"sender_id", Session::staffId()},
        {"class_id", json::toStd(channel.classId)}, {"is_group", channel.isGroup ? 1 : 0},
        {"receiver_id", json::toStd(channel.isGroup ? QStringLiteral("0") : channel.id)},
        {"message", json::toStd(message)}};
    QString failure;
    try {
        QCoro::Task<ApiReply> request = api::sendJson(QByteArrayLiteral("POST"),
            QStringLiteral("/api/send-chat-message"), std::move(body), HeaderStyle::AuthFirst, Query(), ReplyRule::DecodeFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (json::string(reply.body, "status") == QStringLiteral("success")) {
            // Reads the channel that is open at this moment, which can be another one than the
            // message went to. The list on screen therefore keeps matching the open thread.
            QCoro::Task<void> history = fetchChatHistoryFromServer(true);
            co_await std::move(history);
            co_return;
        }
        failure = reply.message(QStringLiteral("Message broadcast rejection from node framework."));
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Sending a chat message"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        failure = QStringLiteral("Transmission failure. Check active endpoint infrastructure routing.");
    }
    // Removal goes by id and not by position, because a history read may have replaced the list
    // during the wait. In that case nothing matches and the list stays as it is.
    m_messages.removeIf([&](const Json& m) { return text(m, "id") == tempId; });
    drawMessages();
    // The text comes back for another try, unless something new was typed meanwhile or
    // another thread is open now (Send would post it to someone else).
    const bool sameThread = m_channel && m_channel->id == channel.id && m_channel->classId == channel.classId
                            && m_channel->isGroup == channel.isGroup;
    if (sameThread && m_field->text().isEmpty())
        m_field->setText(message);
    showToast(failure, true);
}

} // namespace brackenloft
