#pragma once
// The read-only lesson views, one design each for the teacher's and the administrator's
// frame: a lesson plan in full with its seven formatted sections, and lesson notes (one
// note, or the notes of one plan) as one card per note. The portal pages derive from them
// and hand their frame (modules/teacher/pages/lessons, modules/admin/pages/lessons).
#include "core/Json.h"
#include "ui/frame/PageFrame.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>
#include <vector>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brackenloft {

class RichTextEditor;

// Lays the portal's frame over page around body, loading at first; "Logout" is the frame's.
using LessonFrameInstaller = PortalScaffold* (*)(QWidget* page, QWidget* body, const QString& title,
                                                 std::function<void()> onRetry);

// The sections of a lesson plan: reply key and heading, in their order.
struct LessonPlanSection {
    const char* key;
    const char* heading;
};
const std::vector<LessonPlanSection>& lessonPlanSections();

// One lesson plan, read-only: GET /api/lessonPlans/<planId>?school_id= with "Authorization"
// alone; HTTP 200 and a "data" object show the card, anything else the frame's error.
class LessonPlanView : public QWidget {
    Q_OBJECT
public:
    ~LessonPlanView() override;

    qint64 planId() const { return m_planId; }
    PortalScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    bool hasPlan() const;
    // The section editor under a reply key ("topic", ...).
    RichTextEditor* sectionEditor(const QString& key) const;
    QLabel* weekLabel() const { return m_week; }
    QLabel* subjectLabel() const { return m_subject; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* pdfButton() const { return m_pdf; }
    QWidget* card() const { return m_card; }

    QCoro::Task<void> loadLessonPlan();

protected:
    LessonPlanView(qint64 planId, LessonFrameInstaller installFrame, QWidget* parent);

private:
    void applyState();

    qint64 m_planId = 0;
    PortalScaffold* m_frame = nullptr;
    QWidget* m_card = nullptr;
    QLabel* m_week = nullptr;
    QLabel* m_subject = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_pdf = nullptr;
    QList<RichTextEditor*> m_editors;
    bool m_loading = true;
    bool m_hasPlan = false;
    QString m_error;
    quint64 m_serial = 0;
};

// Lesson notes, read-only, one card per note in reply order: GET <path>?school_id= with
// "Content-Type" then "Authorization"; success is HTTP 200 with "status" the number 200.
// A refusal shows the header alone; a failure the frame's error with "Retry".
class LessonNotesView : public QWidget {
    Q_OBJECT
public:
    ~LessonNotesView() override;

    PortalScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    QString title() const;
    // The cards shown, in order; each holds its topic label ("NoteTopic"), its badge and
    // its read-only editor.
    QList<QWidget*> cards() const { return m_cards; }
    RichTextEditor* cardEditor(int index) const;
    QString cardTopic(int index) const;
    QString cardBadge(int index) const;
    QToolButton* printButton() const { return m_print; }
    QToolButton* pdfButton() const { return m_pdf; }
    QAbstractButton* backButton() const { return m_back; }

    QCoro::Task<void> fetchNotes();

protected:
    LessonNotesView(QString path, LessonFrameInstaller installFrame, QWidget* parent);

private:
    void applyState();
    void drawCards(const Json& notes, const QString& lessonTopic);

    QString m_path;
    PortalScaffold* m_frame = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_title = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QList<QWidget*> m_cards;
    QToolButton* m_print = nullptr;
    QToolButton* m_pdf = nullptr;
    QAbstractButton* m_back = nullptr;
    bool m_loading = true;
    QString m_error;
    quint64 m_serial = 0;
};

} // namespace brackenloft
