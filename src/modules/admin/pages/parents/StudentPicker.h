#pragma once
// Picks students of one class as a parent's children, for the add-parent and add-children
// dialogs: the "Class" drop-down, the "Search Student" field, one selectable chip per shown
// student of the chosen class, and the chosen children, each with a close icon.
//
// Choosing a class (the same one again too) empties the students and the chosen children
// and asks the students-of-a-class lookup for it; a spinner stands in place of the chips
// until the newest lookup ends. A reply for an earlier choice is dropped. A failed lookup
// shows no chips and no message.
//
// A student is shown when the lower-cased "first_name", a blank and "last_name" contain the
// lower-cased field text (untrimmed). Its chip reads the first and last name and is checked
// while the student is chosen; clicking it chooses the student (appended in choosing order)
// or takes every chosen child with its "student_id" back. A chosen child is
// {"student_id" (text form), "first_name", "middle_name", "last_name" (as the lookup gave
// them, null when absent), "class_id" (the chosen class, text form)}.
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brackenloft {

class Spinner;

class StudentPicker : public QWidget {
    Q_OBJECT
public:
    enum class ChosenLook {
        ScrollingRow, // one row of tags that scrolls sideways
        Wrapping,     // chips wrapping over lines
    };

    explicit StudentPicker(ChosenLook chosenLook, QWidget* parent = nullptr);

    // The classes the drop-down offers (those with an id; "Unknown" without a name).
    void setClasses(const QList<ClassOption>& classes);
    // A spinner in place of the drop-down while the classes load.
    void setClassesLoading(bool loading);
    bool isClassesLoading() const;

    // The chosen children in choosing order.
    Json children() const { return m_chosen; }
    bool isLoadingStudents() const { return m_loadingSerial != 0; }

    QComboBox* classBox() const { return m_classBox; }
    QLineEdit* searchField() const { return m_search; }
    // The chips of the shown students, in the lookup's order.
    QList<QPushButton*> studentChips() const;
    // The texts of the chosen children's tags, in choosing order.
    QStringList chosenTexts() const;
    // The close button of the tag at index.
    QPushButton* chosenCloseButton(int index) const;

    // A chosen child built from a student of the lookup and the class id.
    static Json childOf(const Json& student, const QString& classId);

private:
    void chooseClass(int index);
    QCoro::Task<void> fetchStudents(QString classId);
    void toggle(const Json& student);
    void removeChosen(const QString& studentId);
    bool isChosen(const QString& studentId) const;
    void drawStudents();
    void drawChosen();

    ChosenLook m_look;
    QString m_classId;
    Json m_students = Json::array();
    Json m_chosen = Json::array();
    quint64 m_serial = 0;
    quint64 m_loadingSerial = 0;

    QStackedWidget* m_classStack = nullptr;
    QComboBox* m_classBox = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_studentStack = nullptr;
    QWidget* m_chips = nullptr;
    Spinner* m_studentSpinner = nullptr;
    QWidget* m_chosenArea = nullptr;
    QWidget* m_chosenItems = nullptr;
};

} // namespace brackenloft
