/*
 * Lets the user pick a class, then students of it, and holds the picks as child records.
 * chooseClass empties both lists and starts fetchStudents, which fills m_students when the reply
 * arrives. A click on a chip goes through toggle, one on a tag's close button through
 * removeChosen; both change m_chosen first and redraw afterwards. drawStudents and drawChosen
 * rebuild their widgets from m_students, m_chosen and the search text, so a change to that data
 * has to be followed by the matching redraw.
 */
#include "modules/admin/pages/parents/StudentPicker.h"

#include "core/Log.h"
#include "modules/admin/pages/parents/ParentRecord.h"
#include "modules/admin/pages/parents/ParentService.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/WrapLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Student chips: outlined pills, indigo while chosen; chosen-children tags: indigo pills.
const theme::PageLooks kLooks([] {
    // The selectors match by object name, so the names set in drawStudents and drawChosen have to
    // stay the same as here.
    return QStringLiteral(
        "QPushButton#StudentChip { background: white; color: #37474F; border: 1px solid #B0BEC5; border-radius: 15px; padding: 4px 12px; }"
        "QPushButton#StudentChip:checked { background: #E8EAF6; color: #283593; border-color: #3F51B5; font-weight: 600; }"
        "QWidget#ChosenTag { background: #E8EAF6; border-radius: 14px; }"
        "QLabel#ChosenTagText { color: #283593; }"
        "QPushButton#ChosenTagClose { background: transparent; border: none; padding: 0; }");
});

QString textOf(const Json& record, const char* key)
{
    return parentrecord::text(record, key);
}

// The name a chip reads and is searched by.
QString chipName(const Json& student)
{
    return textOf(student, "first_name") + QLatin1Char(' ') + textOf(student, "last_name");
}

Json valueOrNull(const Json& record, const char* key)
{
    const Json* v = json::find(record, key);
    return v ? *v : Json(nullptr);
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // deleteLater matters here: the redraw runs inside the click of a chip or close button,
        // and deleting that button at once would destroy the handler, with the student or id it
        // captured, while toggle or removeChosen still uses it.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

StudentPicker::StudentPicker(ChosenLook chosenLook, QWidget* parent) : QWidget(parent), m_look(chosenLook)
{
    setObjectName(QStringLiteral("StudentPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Page 0 is the field and page 1 the spinner; setClassesLoading and isClassesLoading count on
    // this order.
    m_classStack = new QStackedWidget(this);
    m_classBox = new QComboBox();
    m_classBox->setPlaceholderText(QStringLiteral("Class"));
    m_classBox->setMinimumHeight(40);
    m_classBox->setCurrentIndex(-1);
    m_classStack->addWidget(labelledField(QStringLiteral("Class"), m_classBox));
    auto* classSpinner = new QWidget();
    auto* spinRow = new QHBoxLayout(classSpinner);
    spinRow->addStretch(1);
    spinRow->addWidget(new Spinner(24, theme::indigo, classSpinner));
    spinRow->addStretch(1);
    classSpinner->setAccessibleName(QStringLiteral("Loading classes"));
    m_classStack->addWidget(classSpinner);
    m_classStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(m_classStack);
    // activated fires for a user's pick, not for changes made by code, so clearing and refilling
    // the box in setClasses starts no lookup.
    connect(m_classBox, &QComboBox::activated, this, &StudentPicker::chooseClass);

    m_search = new QLineEdit();
    m_search->setMinimumHeight(40);
    column->addWidget(labelledField(QStringLiteral("Search Student"), m_search));
    connect(m_search, &QLineEdit::textChanged, this, &StudentPicker::drawStudents);

    m_studentStack = new QStackedWidget(this);
    m_chips = new QWidget();
    m_chips->setObjectName(QStringLiteral("StudentChips"));
    new WrapLayout(m_chips, 8, 8);
    m_studentStack->addWidget(m_chips);
    auto* spinning = new QWidget();
    auto* spinLine = new QHBoxLayout(spinning);
    spinLine->addStretch(1);
    m_studentSpinner = new Spinner(24, theme::indigo, spinning);
    spinLine->addWidget(m_studentSpinner);
    spinLine->addStretch(1);
    spinning->setAccessibleName(QStringLiteral("Loading students"));
    m_studentStack->addWidget(spinning);
    m_studentStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(m_studentStack);

    m_chosenItems = new QWidget();
    m_chosenItems->setObjectName(QStringLiteral("ChosenChildren"));
    // m_chosenItems holds the tags in both looks, while m_chosenArea is what gets shown or hidden:
    // the same widget when wrapping, the scroll area around it in the row look.
    if (m_look == ChosenLook::Wrapping) {
        new WrapLayout(m_chosenItems, 8, 8);
        m_chosenArea = m_chosenItems;
    } else {
        auto* row = new QHBoxLayout(m_chosenItems);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* scroll = new QScrollArea();
        scroll->setObjectName(QStringLiteral("ChosenChildrenRow"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setFixedHeight(48);
        theme::setLook(scroll, "transparent");
        scroll->setWidget(m_chosenItems);
        m_chosenArea = scroll;
    }
    m_chosenArea->hide();
    column->addWidget(m_chosenArea);
    drawStudents();
}

void StudentPicker::setClasses(const QList<ClassOption>& classes)
{
    m_classBox->clear();
    for (const ClassOption& c : classes)
        if (c.id) // a class without an id cannot be chosen
            m_classBox->addItem(c.nameOr(QStringLiteral("Unknown")), *c.id);
    // Adding to an empty box can select the first entry; -1 takes that back, or a class would look
    // chosen with no students fetched.
    m_classBox->setCurrentIndex(-1);
}

void StudentPicker::setClassesLoading(bool loading)
{
    m_classStack->setCurrentIndex(loading ? 1 : 0);
}

bool StudentPicker::isClassesLoading() const
{
    return m_classStack->currentIndex() == 1;
}

Json StudentPicker::childOf(const Json& student, const QString& classId)
{
    Json child = Json::object();
    // The id is stored as text and the names as they came: {"student_id": 7, "first_name": "Ann",
    // "last_name": "Lee"} in class "3" becomes "7", "Ann", null, "Lee", "3".
    child["student_id"] = json::toStd(textOf(student, "student_id"));
    child["first_name"] = valueOrNull(student, "first_name");
    child["middle_name"] = valueOrNull(student, "middle_name");
    child["last_name"] = valueOrNull(student, "last_name");
    child["class_id"] = json::toStd(classId);
    return child;
}

void StudentPicker::chooseClass(int index)
{
    m_classId = m_classBox->itemData(index).toString();
    m_students = Json::array();
    // Children carry the class id of the moment they are chosen, so picks from the former class
    // are dropped. Picking the same class again also fires activated and clears them. The chips
    // need no redraw here, as fetchStudents does it before it first waits.
    m_chosen = Json::array();
    drawChosen();
    fetchStudents(m_classId);
}

QCoro::Task<void> StudentPicker::fetchStudents(QString classId)
{
    // The picker may be destroyed while the request runs, so after the wait self is tested before
    // any member is read.
    QPointer<StudentPicker> self(this);
    // Class A takes serial 1, then class B takes 2: when A's reply comes in, 1 is no longer
    // m_serial and it is dropped, in whichever order the replies arrive.
    const quint64 serial = ++m_serial;
    m_loadingSerial = serial;
    drawStudents();
    Json students = Json::array();
    // On failure the error is logged and students stays an empty list, so the code below still
    // ends the spinner and shows no chips.
    try {
        QCoro::Task<ApiReply> request = ParentService::fetchStudentsOfClass(classId);
        const ApiReply reply = co_await std::move(request);
        students = ParentService::objectsOf(reply.body);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchStudents"), QString::fromUtf8(e.what()));
    }
    // A reply for an earlier choice is dropped; the newest lookup keeps the spinner.
    if (!self || serial != m_serial || classId != m_classId)
        co_return;
    m_students = std::move(students);
    m_loadingSerial = 0;
    drawStudents();
}

bool StudentPicker::isChosen(const QString& studentId) const
{
    for (const Json& child : m_chosen)
        if (textOf(child, "student_id") == studentId)
            return true;
    return false;
}

void StudentPicker::toggle(const Json& student)
{
    const QString id = textOf(student, "student_id");
    // An id already chosen is taken out instead, so toggle puts no student into m_chosen twice.
    if (isChosen(id)) {
        removeChosen(id);
        return;
    }
    m_chosen.push_back(childOf(student, m_classId));
    drawStudents();
    drawChosen();
}

void StudentPicker::removeChosen(const QString& studentId)
{
    Json kept = Json::array();
    for (const Json& child : m_chosen)
        if (textOf(child, "student_id") != studentId)
            kept.push_back(child);
    m_chosen = std::move(kept);
    drawStudents();
    drawChosen();
}

QList<QPushButton*> StudentPicker::studentChips() const
{
    QList<QPushButton*> out;
    QLayout* layout = m_chips->layout();
    // Walks the layout, not the child widgets: chips of the last drawing may still be children
    // until deleteLater takes effect.
    for (int i = 0; i < layout->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(layout->itemAt(i)->widget()))
            out << b;
    return out;
}

QStringList StudentPicker::chosenTexts() const
{
    QStringList out;
    for (const Json& child : m_chosen)
        out << parentrecord::fullName(child);
    return out;
}

QPushButton* StudentPicker::chosenCloseButton(int index) const
{
    QLayout* layout = m_chosenItems->layout();
    // The row look ends in a stretch, which is an item without a widget, so the index just past
    // the last tag yields null there too.
    QWidget* tag = index >= 0 && index < layout->count() ? layout->itemAt(index)->widget() : nullptr;
    return tag ? tag->findChild<QPushButton*>(QStringLiteral("ChosenTagClose")) : nullptr;
}

void StudentPicker::drawStudents()
{
    m_studentStack->setCurrentIndex(isLoadingStudents() ? 1 : 0);
    QLayout* layout = m_chips->layout();
    clearLayout(layout);
    // Matches any part of the name, ignoring case: "ann l" finds "Ann Lee", and an empty search
    // finds everyone. A chosen student who is filtered out stays in m_chosen.
    const QString needle = m_search->text().toLower();
    for (const Json& student : m_students) {
        const QString name = chipName(student);
        if (!name.toLower().contains(needle))
            continue;
        auto* chip = new QPushButton(name, m_chips);
        chip->setObjectName(QStringLiteral("StudentChip"));
        chip->setCheckable(true);
        // The mark comes from m_chosen, and setChecked does not emit clicked, so drawing a chosen
        // chip does not toggle it.
        chip->setChecked(isChosen(textOf(student, "student_id")));
        chip->setAccessibleName(name);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, student] { toggle(student); });
        layout->addWidget(chip);
    }
}

void StudentPicker::drawChosen()
{
    QLayout* layout = m_chosenItems->layout();
    clearLayout(layout);
    for (const Json& child : m_chosen) {
        const QString name = parentrecord::fullName(child);
        const QString id = textOf(child, "student_id");
        auto* tag = new QWidget(m_chosenItems);
        tag->setObjectName(QStringLiteral("ChosenTag"));
        tag->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(tag);
        row->setContentsMargins(12, 4, 6, 4);
        row->setSpacing(4);
        auto* text = new QLabel(name, tag);
        text->setObjectName(QStringLiteral("ChosenTagText"));
        // Names are shown literally, even if they contain markup.
        text->setTextFormat(Qt::PlainText);
        auto* close = new QPushButton(tag);
        close->setObjectName(QStringLiteral("ChosenTagClose"));
        close->setIcon(icon(QStringLiteral("close"), theme::indigo, 16));
        close->setIconSize(QSize(16, 16));
        close->setToolTip(QStringLiteral("Remove %1").arg(name));
        close->setAccessibleName(QStringLiteral("Remove %1").arg(name));
        close->setCursor(Qt::PointingHandCursor);
        connect(close, &QPushButton::clicked, this, [this, id] { removeChosen(id); });
        row->addWidget(text);
        row->addWidget(close);
        layout->addWidget(tag);
    }
    // clearLayout took the stretch out with the tags, so it is added again; the cast is valid
    // because the constructor gives this look a QHBoxLayout.
    if (m_look == ChosenLook::ScrollingRow)
        static_cast<QHBoxLayout*>(layout)->addStretch(1);
    m_chosenArea->setVisible(!m_chosen.empty());
}

} // namespace brackenloft
