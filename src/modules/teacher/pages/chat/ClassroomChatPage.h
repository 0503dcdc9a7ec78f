#pragma once
// The teacher's classroom chat ("/teacher/chatroom"): pick a class, then its general room
// or one student's thread; the open channel's history is read when it opens and after each
// message sent, never on a timer. A reply for a class or channel no longer open is dropped.
#include "core/Json.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace brackenloft {

class StaffScaffold;

// One channel of the list: the general room or a student's thread.
struct ChatChannel {
    QString id; // "group" for the general room
    QString name;
    bool isGroup = false;
    QString subtitle;
    QString avatarInitials;
    QString classId; // the class whose roster gave the channel

    static ChatChannel generalRoom(const QString& className);
    static ChatChannel forStudent(const Json& student);
};

class ClassroomChatPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Classroom Workspace Studio");

    explicit ClassroomChatPage(QWidget* parent = nullptr);

    StaffScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_pageLoading; }
    bool isLoadingRoster() const { return m_loadingRoster; }
    // Roster reads not yet ended, those a newer choice has overtaken included.
    int rosterReadsRunning() const { return m_rosterReads; }
    bool isLoadingHistory() const { return m_loadingHistory; }
    QStringList sessions() const { return m_sessions; }
    std::optional<QString> selectedSession() const { return m_session; }
    std::optional<QString> selectedClassId() const { return m_classId; }
    const QList<ChatChannel>& channels() const { return m_channels; }
    std::optional<ChatChannel> selectedChannel() const { return m_channel; }
    const QList<Json>& messages() const { return m_messages; }

    QComboBox* sessionChoice() const { return m_sessionChoice; }
    QComboBox* classChoice() const { return m_classChoice; }
    QListWidget* channelList() const { return m_channelList; }
    QLineEdit* messageField() const { return m_field; }
    QPushButton* sendButton() const { return m_send; }
    QWidget* messageColumn() const { return m_messageHost; }

    QCoro::Task<void> initializeChatModule();
    void chooseClass(int index);
    void openChannel(int index);
    QCoro::Task<void> sendLiveChatMessage();

private:
    // After a failed roster read: the chooser names the class of the channels on show again.
    void showListedClass();
    // The name of the listed class of that id (empty when none).
    QString classNameOf(const QString& classId) const;
    QWidget* buildConfigurationSelectorDeck();
    QWidget* buildEmptyStatePrompt();
    QWidget* buildChatSidebarChannelList();
    QWidget* buildChatConversationStage();
    QCoro::Task<void> fetchSettings();
    QCoro::Task<void> fetchClasses();
    QCoro::Task<void> fetchStudentsByClass(QString classId, QString className);
    QCoro::Task<void> fetchChatHistoryFromServer(bool quiet);
    void drawClasses();
    void drawChannels();
    void drawConversation();
    void drawMessages();
    void applyState();
    void showToast(const QString& message, bool error = false);

    StaffScaffold* m_frame = nullptr;
    QComboBox* m_sessionChoice = nullptr;
    QComboBox* m_classChoice = nullptr;
    QProgressBar* m_classProgress = nullptr;
    QStackedWidget* m_stage = nullptr;
    QStackedWidget* m_channelStack = nullptr;
    QListWidget* m_channelList = nullptr;
    QWidget* m_conversation = nullptr;
    QLabel* m_avatar = nullptr;
    QLabel* m_channelName = nullptr;
    QLabel* m_channelKind = nullptr;
    QStackedWidget* m_messageStack = nullptr;
    QScrollArea* m_messageScroll = nullptr;
    QWidget* m_messageHost = nullptr;
    QVBoxLayout* m_messageColumn = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_send = nullptr;

    bool m_pageLoading = true;
    bool m_loadingClasses = false;
    bool m_loadingRoster = false;
    bool m_loadingHistory = false;
    QString m_error;
    QStringList m_sessions;
    std::optional<QString> m_session;
    QList<Json> m_classes;
    std::optional<QString> m_classId;
    std::optional<QString> m_className;
    QList<ChatChannel> m_channels;
    std::optional<ChatChannel> m_channel;
    QList<Json> m_messages;
    quint64 m_rosterSerial = 0;
    int m_rosterReads = 0;
    quint64 m_historySerial = 0;
    quint64 m_loudHistorySerial = 0;
};

} // namespace brackenloft
