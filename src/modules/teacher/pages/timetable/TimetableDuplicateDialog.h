#pragma once
// The form teacher's copy of a class's whole timetable to another class of its section:
// the target choices come from "/api/staff/section-sibling-classes"; "Duplicate" posts the
// source and target to "/api/timetable/duplicate" with the stored session. A tap outside
// does not close it. On success it closes and emits duplicated with the snack bar's text;
// a failure stays in red in place of the choices until the next attempt.
#include "core/lookups/ClassLookup.h"
#include "ui/dialogs/ModalDialog.h"

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace brackenloft {

class TimetableDuplicateDialog : public ModalDialog {
    Q_OBJECT
public:
    TimetableDuplicateDialog(QWidget* anyWidgetInWindow, QString sourceClassId, const QString& className,
                             QString session);

    QLabel* introLabel() const { return m_intro; }
    QComboBox* targetBox() const { return m_target; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* noTargetsLabel() const { return m_noTargets; }
    QWidget* spinner() const { return m_spinner; }
    QWidget* shownState() const;
    QPushButton* duplicateButton() const { return m_duplicate; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isLoadingTargets() const { return m_loadingTargets; }
    bool isDuplicating() const { return m_duplicating; }

    QCoro::Task<void> fetchTargetClasses();
    QCoro::Task<void> executeDuplicate();

Q_SIGNALS:
    void duplicated(const QString& message);

private:
    void refreshControls();

    QString m_source;
    QString m_session;
    std::optional<QString> m_targetId;
    bool m_loadingTargets = true;
    bool m_duplicating = false;
    std::optional<QString> m_errorText;
    QList<ClassOption> m_choices;

    QLabel* m_intro = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_spinner = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_noTargets = nullptr;
    QComboBox* m_target = nullptr;
    QPushButton* m_duplicate = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace brackenloft
