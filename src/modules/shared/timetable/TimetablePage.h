#pragma once
// The base of the two weekly timetable pages (the teacher's and the administrator's): one
// class's week for one term and session as a grid, time slots down, Monday to Friday across.
// The body scrolls: a dark header card (calendar icon, title, subtitle, the page's
// actions), a filter card with the class, session and term drop-downs, and the grid (a
// spinner while a read runs, an empty state without entries).
//
// Start-up (opening and the frame's "Retry"): loading on; the settings (the session list and,
// where none is chosen yet, the running session and term), the page's lookups (the class
// list; the first class or the teacher's form class chosen again); then, with a class, the
// page's own step before a read and the timetable read. A raising step before the read sets
// the page's start-up error. A class choice clears the error and shows the spinner, runs the
// step before a read, then reads. A session or term choice reads.
//
// The timetable read (only with a class, term and session): a success gives the entries and
// the class name and clears the error; any other reply empties both under the frame's error
// overlay (timetable::readTimetable); a failed request names "Network error: ". Only the
// reply to the newest read is applied: a read started, or a class chosen, since a request
// went out drops its reply (the class shown is always the class chosen).
//
// A page derives from it, hands the look to the constructor, adds its header actions
// (addPrintButton, addRefreshButton, addHeaderAction in the order they stand), calls
// install() with its frame around body(), then startInitialize().
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"
#include "modules/shared/timetable/Timetable.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace brackenloft {

class PortalScaffold;
class RegistryHeaderCard;
class RegistryPageBody;

struct TimetablePageLook {
    QString frameTitle;
    QString displayName = QStringLiteral("Admin");
    QString displayRole = QStringLiteral("Basic Admin");
    QString headerTitle;
    QString headerSubtitle;
    QString classLabel;          // the class drop-down's label
    QString classFallback;       // a class without a name; empty: the empty text
    QString timeHeading;         // the grid's first heading
    int columnWidth = 160;
    int gridHeight = 500;
    bool dragToScroll = false;   // the grid also follows a drag of the mouse
    int spinnerHeight = 0;       // 0: as the spinner needs
    bool dashInEmptyCell = false;
    QString teacherFallback;     // a cell's teacher when the entry names none
    int paletteSize = 100;
    QString startupFailed;       // the frame's text when start-up raises
    QString printTooltip;
    QString printTitle;          // the document's title
    bool printNeedsEntries = false;
    QString refreshTooltip;
};

class TimetablePage : public QWidget {
    Q_OBJECT
public:
    ~TimetablePage() override;

    const TimetablePageLook& look() const { return m_look; }
    PortalScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    bool isTableLoading() const { return m_tableLoading; }
    QString errorMessage() const { return m_error; }
    const Json& entries() const { return m_entries; }
    std::optional<QString> className() const { return m_className; }
    std::optional<QString> selectedClass() const { return m_selectedClass; }
    std::optional<QString> selectedSession() const { return m_selectedSession; }
    std::optional<QString> selectedTerm() const { return m_selectedTerm; }
    const QList<ClassOption>& classOptions() const { return m_classes; }
    QStringList sessionOptions() const { return m_sessions; }

    RegistryHeaderCard* headerCard() const { return m_header; }
    QComboBox* classBox() const { return m_classBox; }
    QComboBox* sessionBox() const { return m_sessionBox; }
    QComboBox* termBox() const { return m_termBox; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* refreshButton() const { return m_refresh; }
    QTableWidget* grid() const { return m_grid; }
    QWidget* gridSpinner() const { return m_spinner; }
    QWidget* emptyView() const { return m_empty; }
    // The grid, the spinner or the empty view, whichever is on show.
    QWidget* shownGridView() const;

    // Start-up; also the frame's "Retry".
    QCoro::Task<void> initialize();
    // The timetable read; also the header's refresh action.
    QCoro::Task<void> fetchTimetable();
    // The filters as the user chooses them.
    QCoro::Task<void> chooseClass(QString classId);
    void chooseSession(const QString& session);
    void chooseTerm(const QString& term);
    // Pushes the print preview of the entries shown.
    QWidget* openPrintPreview();

protected:
    TimetablePage(TimetablePageLook look, QWidget* parent = nullptr);

    // The class list (and the page's other lookups): stores them with setClasses; raises
    // to fail start-up.
    virtual QCoro::Task<void> loadLookups() = 0;
    // Runs before each read that follows start-up or a class choice (the teacher's subjects).
    virtual QCoro::Task<void> beforeTimetable();
    // The preview page of the entries (pushed outside any frame).
    virtual QWidget* makePreview(const Json& entries, const QString& className) = 0;
    // Whether a cell carries the edit pencil, and what it opens.
    virtual bool canEdit() const { return false; }
    virtual void editEntry(const Json& entry) { Q_UNUSED(entry) }
    // The empty state's texts under the event-busy icon (the second may be empty).
    virtual QStringList emptyTexts() const = 0;
    // The page's own parts of the screen, redrawn after each change of the state.
    virtual void drawPageState() {}

    QWidget* body() const;
    void install(PortalScaffold* frame);
    void startInitialize();
    QToolButton* addPrintButton();
    QToolButton* addRefreshButton();
    void addHeaderAction(QWidget* action);

    // The class list and the class chosen (none when empty); the drop-down follows.
    void setClasses(const QList<ClassOption>& classes, const std::optional<QString>& selected);
    // Redraws everything from the state.
    void applyState();

private:
    void fillClassBox();
    void fillChoice(QComboBox* box, const QStringList& values, const std::optional<QString>& selected);
    void drawGrid();
    QWidget* buildCell(const Json* entry);

    TimetablePageLook m_look;
    PortalScaffold* m_frame = nullptr;
    RegistryPageBody* m_body = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    QComboBox* m_classBox = nullptr;
    QComboBox* m_sessionBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_refresh = nullptr;
    QStackedWidget* m_gridStack = nullptr;
    QTableWidget* m_grid = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    QLabel* m_emptyHint = nullptr;

    bool m_loading = true;
    bool m_tableLoading = false;
    QString m_error;
    QList<ClassOption> m_classes;
    std::optional<QString> m_selectedClass;
    QStringList m_sessions;
    QStringList m_terms;
    std::optional<QString> m_selectedSession;
    std::optional<QString> m_selectedTerm;
    Json m_entries = Json::array();
    std::optional<QString> m_className;
    timetable::SubjectColors m_colors;
    quint64 m_readSerial = 0; // of the newest read or class choice; older replies are dropped
};

} // namespace brackenloft
