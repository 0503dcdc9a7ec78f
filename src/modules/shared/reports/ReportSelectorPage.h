#pragma once
// The report selectors of both portals: a banner with "Refresh", a card of drop-downs
// (academic session, optionally the term, and the class), the session list built from the
// running session of the school's settings, and the class list of the portal's lookup.
// What a class choice does is the page's own (open a viewer, or list the class's students).
//
// The first load (also the frame's "Retry") reads the settings, then the classes. "Refresh"
// reads the settings only: the session (and term) return to the running ones.
#include "core/lookups/ClassLookup.h"
#include "core/net/Api.h"
#include "ui/frame/PageFrame.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QStackedWidget;
class QVBoxLayout;

namespace brackenloft {

class RegistryHeaderCard;
class RegistryPageBody;

class ReportSelectorPage : public QWidget {
    Q_OBJECT
public:
    // Lays the portal's frame over the page around body, loading at first.
    using FrameInstaller = PortalScaffold* (*)(QWidget* page, QWidget* body, const QString& title,
                                               std::function<void()> onRetry);
    enum class SessionRule { FromRunning, UpToRunning };
    enum class ClassSource { Admin, Staff };

    struct Setup {
        QString title;       // the frame's, and the banner's unless bannerTitle is given
        QString bannerTitle;
        QString bannerLine; // under the banner's title
        SessionRule rule = SessionRule::FromRunning;
        bool withTerm = false;
        QString classLabel;            // "Select Class"
        QString sessionHint;           // shown while no entry is chosen
        QString termHint;
        QString classHint;
        QString unnamedClass;          // the label of a class without "name"
        ClassSource classes = ClassSource::Admin;
        FrameInstaller installFrame = nullptr;
    };

    ~ReportSelectorPage() override;

    bool isLoading() const { return m_loading; }
    bool isClassListLoading() const { return m_classesLoading; }
    QString errorMessage() const { return m_error; }
    std::optional<QString> chosenSession() const { return m_session; }
    std::optional<QString> chosenTerm() const { return m_term; }
    std::optional<QString> chosenClassId() const { return m_classId; }
    const QStringList& sessionList() const { return m_sessions; }
    const QList<ClassOption>& classList() const { return m_classList; }

    PortalScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* banner() const { return m_banner; }
    QComboBox* sessionChoice() const { return m_sessionBox; }
    QComboBox* termChoice() const { return m_termBox; }
    QComboBox* classChoice() const { return m_classBox; }

    // The class's record of the list, or an empty one.
    ClassOption classById(const QString& id) const;

    // The red snack bar of a choice made before the period is known; true when it showed.
    bool refuseWithoutPeriod();

protected:
    ReportSelectorPage(Setup setup, QWidget* parent);
    // Call last in the subclass's constructor: lays the frame and starts the first load.
    void start();
    RegistryPageBody* body() const { return m_body; }
    // A class was chosen (its id, never empty-handed).
    virtual void classChosen(const QString& classId) = 0;
    void toast(const QString& message, bool error, int durationMs = 4000);

private:
    QCoro::Task<void> initializeReportCardModule();
    QCoro::Task<void> fetchSettings();
    QCoro::Task<void> fetchClasses();
    void generateDynamicSessions(const std::optional<QString>& running);
    void applyFrame();
    void drawChoices();

    Setup m_setup;
    PortalScaffold* m_frame = nullptr;
    RegistryPageBody* m_body = nullptr;
    RegistryHeaderCard* m_banner = nullptr;
    QComboBox* m_sessionBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QComboBox* m_classBox = nullptr;
    QStackedWidget* m_classStack = nullptr;

    bool m_loading = true;
    bool m_classesLoading = false;
    QString m_error;
    std::optional<QString> m_session;
    std::optional<QString> m_term;
    std::optional<QString> m_classId;
    QStringList m_sessions;
    QList<ClassOption> m_classList;
};

class SchoolSettings;
// A text of the settings record: none when missing or null; a value of another kind raises
// BadReply (the report pages count it a failed read).
std::optional<QString> settingsTextOrFail(const SchoolSettings& settings, const char* key);

// The argument map a selector hands a viewer: "classId", then "className" when given, then
// "session" and "term" when given.
Json viewerArguments(const QString& classId, const std::optional<QString>& className, const QString& session,
                     const std::optional<QString>& term);

} // namespace brackenloft
