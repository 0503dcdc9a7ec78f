#pragma once
// The administrator's academic session and term page ("/admin-sessions"): shows the running
// session, term and term resumption date of the school's settings record and writes the
// three back, with the record's id, in one request ("Save Changes").
#include <QDate>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace brackenloft {

class AdminScaffold;
class RegistryHeaderCard;
class StatCard;

class AdminSessionScreen : public QWidget {
    Q_OBJECT
public:
    // The date picker offers these days, both included.
    static QDate firstPickableDay() { return QDate(2020, 1, 1); }
    static QDate lastPickableDay() { return QDate(2050, 1, 1); }
    static constexpr int kToastMs = 4000;

    explicit AdminSessionScreen(QWidget* parent = nullptr);
    ~AdminSessionScreen() override;

    // Twenty sessions around the year: entry i (0 to 19) is (year - 5 + i)-(year - 4 + i).
    static QStringList generateSessions(int currentYear);
    // The same for the current year of the local clock.
    static QStringList generateSessions();
    static QStringList termOptions();

    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    StatCard* sessionCard() const { return m_sessionCard; }
    StatCard* termCard() const { return m_termCard; }
    StatCard* dateCard() const { return m_dateCard; }
    QComboBox* sessionChoice() const { return m_sessionChoice; }
    QComboBox* termChoice() const { return m_termChoice; }
    QPushButton* dateField() const { return m_dateField; }
    QPushButton* saveButton() const { return m_save; }

    qint64 settingsId() const { return m_settingsId; }
    std::optional<QString> runningSession() const { return m_session; }
    std::optional<QString> runningTerm() const { return m_term; }
    std::optional<QDate> resumptionDate() const { return m_date; }
    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_error; }

private:
    void buildPage();
    void fetchSettings();
    QCoro::Task<void> load(bool silent);
    QCoro::Task<void> updateSession();
    QCoro::Task<void> pickResumptionDate();
    void applyState();

    AdminScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    StatCard* m_sessionCard = nullptr;
    StatCard* m_termCard = nullptr;
    StatCard* m_dateCard = nullptr;
    QComboBox* m_sessionChoice = nullptr;
    QComboBox* m_termChoice = nullptr;
    QPushButton* m_dateField = nullptr;
    QPushButton* m_save = nullptr;

    bool m_loading = true;
    QString m_error;
    qint64 m_settingsId = 0;
    std::optional<QString> m_session;
    std::optional<QString> m_term;
    std::optional<QDate> m_date;
    bool m_picking = false;
    // A save is under way: "Save Changes" stays enabled but a further click sends nothing.
    bool m_saving = false;
    bool m_recordRead = false; // the settings record has been read once
    // Serial of the newest read; an older reply is dropped.
    quint64 m_readSerial = 0;
};

} // namespace brackenloft
