#pragma once
// What the form teacher's two class lists (students, subjects) share over the workspace list
// page: the teacher frame, the dark indigo header with "Refetch Data", three tiles, a search
// that reads 500 ms after the last keystroke, no reset, the rows-per-page pager (5 to 50,
// 15 at first), "Content-Type" before "Authorization", floating snack bars (teal 700, 2 s),
// and the class lookup that runs before each first load.
#include "core/Json.h"
#include "ui/workspace/WorkspaceListPage.h"

#include <optional>

class QToolButton;

namespace brackenloft {

class FormClassListPage : public WorkspaceListPage {
    Q_OBJECT
public:
    static inline const QString kFetching = QStringLiteral("Fetching Assigned Class...");

    QString className() const { return m_className; }
    std::optional<QString> classId() const { return m_classId; }
    QToolButton* refetchButton() const { return m_refetch; }
    WorkspaceMetricTile* tile(int i) const { return m_tiles.value(i); }

    // An integer read from the text of stats' key; 0 when absent or no whole number.
    static qint64 counter(const Json& stats, std::string_view key, qint64 fallback = 0);
    // The "Showing page ..." text of the pager.
    QString pagerText(qint64 total) const;

protected:
    struct Texts {
        QString frameTitle;
        QString headerIcon;
        QString headerSubtitle;
        QString searchHint;
        QString emptyText;
        QString refusedText;
        QString firstLoadFailed;
    };
    struct Tile {
        QColor color;
        QString iconName;
        QString label;
    };
    FormClassListPage(const Texts& texts, bool (*listSucceeded)(const ApiReply&), const QList<Tile>& tiles,
                      QWidget* parent = nullptr);

    // Stands the page in the teacher frame and starts the first load.
    void start();
    // The class lookup: the class's name (and id) on success, "No Class Assigned" on a
    // refusal; a failure is written to the debug console and changes nothing.
    QCoro::Task<void> runLookups() override;
    // The header title for the class name (the page's own form).
    virtual QString headerTitle() const = 0;
    void setClassName(const QString& name) { m_className = name; }
    // The form-class record of the last successful lookup (null before).
    const Json& formClass() const { return m_formClass; }
    void drawHeader();

private:
    QList<WorkspaceMetricTile*> m_tiles;
    QToolButton* m_refetch = nullptr;
    QString m_className = kFetching;
    std::optional<QString> m_classId;
    Json m_formClass;
};

} // namespace brackenloft
