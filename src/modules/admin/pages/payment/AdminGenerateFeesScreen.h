#pragma once
// The administrator's fee generation ("/admin-generate-fees", "Generate Fees"): asks the
// backend to create one term's fee records for every parent, for one parent and all of that
// parent's children, or for chosen children of one parent. For a chosen parent it shows
// which children already have fees for the chosen term and session.
//
// Loads: the settings record (the running session and term), then the parents, under the
// loading overlay ("Retry" runs both again; "Refresh" the parents alone, keeping the chosen
// parent when the new list holds it). Choosing a parent loads that parent's children and
// their fee markers; a newer choice, a mode change or a search that forgets the parent
// empties them, and a load overtaken by a newer choice is dropped. A change of term or
// session with a parent chosen, and a generation answered "success", load them again.
#include "core/Json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brackenloft {

class AdminScaffold;
class RegistryHeaderCard;

class AdminGenerateFeesScreen : public QWidget {
    Q_OBJECT
public:
    explicit AdminGenerateFeesScreen(QWidget* parent = nullptr);
    ~AdminGenerateFeesScreen() override;

    static constexpr int kToastMs = 4000;

    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    QComboBox* sessionChoice() const { return m_sessionChoice; }
    QComboBox* termChoice() const { return m_termChoice; }
    QComboBox* modeChoice() const { return m_modeChoice; }
    QLineEdit* parentSearch() const { return m_search; }
    QComboBox* parentChoice() const { return m_parentChoice; }
    QPushButton* generateButton() const { return m_generate; }
    // The tick rows of the children, in order.
    QList<QCheckBox*> childRows() const { return m_childBoxes; }

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_generating || m_childrenLoading; }
    QString errorMessage() const { return m_error; }
    std::optional<QString> session() const { return m_session; }
    std::optional<QString> term() const { return m_term; }
    QString mode() const { return m_mode; }
    std::optional<Json> chosenParent() const { return m_parent; }
    const QList<Json>& filteredParents() const { return m_filtered; }
    const QList<Json>& children() const { return m_children; }
    QList<qint64> chosenStudentIds() const { return m_chosenIds; }
    QHash<qint64, bool> feeStatus() const { return m_status; }

    // Chooses the parent at index among the filtered parents (as the drop-down does).
    void chooseParent(int index);

private:
    QCoro::Task<void> initializeData();
    QCoro::Task<void> fetchSettings();
    QCoro::Task<void> fetchAllParents();
    QCoro::Task<void> loadParentChildren(Json parent);
    QCoro::Task<void> generateFees();
    void forgetParent();
    void applySearch(const QString& text);
    void applyFrame();
    void drawParents();
    void drawChildren();
    void drawButton();

    AdminScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    QComboBox* m_sessionChoice = nullptr;
    QComboBox* m_termChoice = nullptr;
    QComboBox* m_modeChoice = nullptr;
    QWidget* m_parentBox = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_parentChoice = nullptr;
    QWidget* m_childrenBox = nullptr;
    QVBoxLayout* m_childrenLayout = nullptr;
    QList<QCheckBox*> m_childBoxes;
    QPushButton* m_generate = nullptr;

    std::optional<QString> m_session;
    std::optional<QString> m_term;
    std::optional<Json> m_parent;
    bool m_generating = false;
    bool m_childrenLoading = false;
    bool m_loading = true;
    QString m_error;
    QString m_mode = QStringLiteral("all_parents");
    QList<Json> m_parents;
    QList<Json> m_filtered;
    QList<Json> m_children;
    QList<qint64> m_chosenIds;
    QHash<qint64, bool> m_status;
    QString m_searchText;
    QStringList m_sessions;
    // Serial of the newest children load; an older one's replies are dropped.
    quint64 m_childrenSerial = 0;
};

} // namespace brackenloft
