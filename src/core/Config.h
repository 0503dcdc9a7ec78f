#pragma once
// The one configuration object: build settings compiled in from the CMake cache, plus the
// time-outs and stores that tests point elsewhere in-process (a fake backend, a private
// secure-store service, a temporary preferences file, shorter waits).
#include <QString>
#include <QList>

namespace brackenloft {

struct Config {
    QString apiBaseUrl;           // backend base URL, no trailing slash
    QString downloadUrl;          // download page of the desktop release
    QString defaultResetPassword; // what administrator password resets set
    QString buildNumber;          // installed build number as text

    QString secureStoreService;   // QtKeychain service name holding "authToken"
    QString preferencesPath;      // empty: the platform's native store; else an INI file
    QString documentsPath;        // empty: the platform's documents folder (exports go under it)

    int postAttemptTimeoutMs = 10000;      // ApiService.post, per attempt
    QList<int> postRetryWaitsMs{2000, 4000};
    int idleTimeoutMs = 30000;             // requests whose screen names no time-out
    int logoutTimeoutMs = 10000;
    int pendingWritesWaitMs = 10000;       // logout and window close: longest wait for unsent writes
    int gradeSaveDelayMs = 750;            // grade book: a cell saves this long after its last keystroke
    int attendanceSaveDelayMs = 600;       // daily register: a mark saves this long after its last change
    int updateCheckTimeoutMs = 30000;
    int assessmentSearchPauseMs = 500;     // teacher assessment dashboards: typing pause before a search
    int assignmentSearchPauseMs = 500;     // administrator assignments monitor: typing pause before a search
    int documentProbeTimeoutMs = 4000;     // teacher assignments: the HEAD probe before a document opens
    int parentTransactionsTimeoutMs = 15000; // all-transactions page: the whole read
    // The connectivity probe of the all-transactions page: -1 asks the platform
    // (QNetworkInformation; no backend or an unknown state counts as connected), 0 reports no
    // connection, 1 a connection.
    int connectivityOverride = -1;
    int answerSubmissionTimeoutMs = 60000; // assessment arena: the whole submission, reply included
    int formClassSearchPauseMs = 500;      // form-class students and subjects: typing pause before a search
    int lessonPlanCloseDelayMs = 800;      // new lesson plan form: pause after a save before it closes
    int recentTransactionsTimeoutMs = 15000; // dashboard transaction feed: each attempt
    int recentTransactionsRetryWaitMs = 2000; // dashboard transaction feed: wait before the next attempt
    int financeAnalyticsTimeoutMs = 15000; // dashboard finance analytics: the figures read
    int payrollAnalyticsTimeoutMs = 15000; // dashboard payroll analytics: the payroll rows read
    int classPerformanceTimeoutMs = 15000; // class performance page: the subject averages read

    static Config& instance();
    static Config defaults();
    // Parsed build number; 0 when the setting is not a whole number.
    int buildNumberValue() const;
};

inline Config& config() { return Config::instance(); }

} // namespace brackenloft
