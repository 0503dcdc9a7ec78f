#pragma once
// The early-years template editor ("/teacher/reports/create-early-year-template"): a scope
// (class, session, term), new competency statements published in one request, and the
// ledger of saved statements, paged by the backend, with view, edit and delete per row and
// the copy of a scope's statements to a sibling class ("Clone Template Set").
#include "core/Json.h"
#include "core/net/Api.h"
#include "core/lookups/ClassLookup.h"
#include "core/lookups/TeacherLookups.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace brackenloft {

class FormDialog;
class ModalDialog;
class PrevNextPager;
class StaffScaffold;

class CreateEarlyYearsTemplatePage : public QWidget {
    Q_OBJECT
public:
    explicit CreateEarlyYearsTemplatePage(QWidget* parent = nullptr);
    ~CreateEarlyYearsTemplatePage() override;

    static constexpr int kPageSize = 10;

    // One unsaved statement row.
    struct MetricRow {
        QWidget* card = nullptr;
        QComboBox* area = nullptr;
        QComboBox* subject = nullptr;
        QLineEdit* topic = nullptr;
        QStringList gradingOptions;
    };

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy > 0; }
    QString errorMessage() const { return m_error; }
    int currentPage() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    const Json& ledger() const { return m_ledger; }
    const QList<MetricRow>& metricRows() const { return m_rows; }

    StaffScaffold* frame() const { return m_frame; }
    QComboBox* classChoice() const { return m_classBox; }
    QComboBox* sessionChoice() const { return m_sessionBox; }
    QComboBox* termChoice() const { return m_termBox; }
    QPushButton* cloneButton() const { return m_clone; }
    QPushButton* addRowButton() const { return m_addRow; }
    QPushButton* publishButton() const { return m_publish; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* subjectFilter() const { return m_filter; }
    QTableWidget* ledgerTable() const { return m_table; }
    QLabel* emptyText() const { return m_empty; }
    PrevNextPager* pager() const { return m_pager; }
    // The action buttons of ledger row (0-based): "View", "Edit", "Delete".
    QPushButton* rowAction(int row, const QString& action) const;

    void addNewMetricRow();
    void removeMetricRow(int index);

    // The dialogs (opened by the ledger's icons and "Clone Template Set").
    ModalDialog* viewTemplateDetailsModal(const Json& row);
    FormDialog* showEditTemplateRowModal(const Json& row);
    QCoro::Task<void> confirmPurgeRowRecordDialog(QString id);
    QCoro::Task<void> openCopyTemplateDialog();

private:
    // clampPage: after a delete or copy, a page past the new last page loads the last one.
    QCoro::Task<void> fetchTemplateRequiredContext(bool clampPage = false);
    QCoro::Task<void> submitEarlyYearsTemplateForm();
    QCoro::Task<bool> saveEditedRow(Json body);
    QCoro::Task<void> executeTemplateCloningTransaction(QString targetClassId);
    // One write to the backend: the page counts as busy (under the "Processing..." veil
    // unless a dialog shows its own wait), a snack bar tells the outcome, and the answer is
    // whether the backend accepted it; false too when the page went away meanwhile.
    struct WriteTexts {
        QString action; // names the write in the log
        QString saved;
        QString refused; // when the reply carries no message of its own
        QString failed;
        bool created = false; // a 201 reply counts as accepted too
        bool veil = true;
    };
    QCoro::Task<bool> sendWrite(QCoro::Task<ApiReply> request, WriteTexts texts);
    void reload(bool clampPage = false);
    // Whether a stored school id, staff id and token allow a request; else the frame shows
    // the expired-session message. False too when the page has gone meanwhile.
    QCoro::Task<bool> sessionOrExpire();
    bool validateForm();
    void fillSubjectBox(QComboBox* box) const;
    void drawClasses();
    void drawSubjects();
    void drawLedger();
    void applyFrame();
    void toast(const QString& message, bool error = false);

    StaffScaffold* m_frame = nullptr;
    QComboBox* m_classBox = nullptr;
    QComboBox* m_sessionBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QPushButton* m_clone = nullptr;
    QPushButton* m_addRow = nullptr;
    QPushButton* m_publish = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_filter = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_empty = nullptr;
    PrevNextPager* m_pager = nullptr;

    QList<ClassOption> m_classes;
    QList<SubjectOption> m_subjects;
    Json m_ledger = Json::array();
    QList<MetricRow> m_rows;
    std::optional<QString> m_classId;
    std::optional<QString> m_session;
    std::optional<QString> m_term;
    std::optional<QString> m_filterSubject;
    int m_page = 1;
    int m_totalPages = 1;
    bool m_loading = true;
    int m_busy = 0;
    bool m_publishing = false; // from the press until the publish's reply
    QString m_error;
    quint64 m_loadSerial = 0;
};

} // namespace brackenloft
