/*
 * Loads one student's results for a class, session and term, shows them on screen, and turns the
 * same fields into a printable card or an exported PDF. The constructor builds the widgets, draws
 * them empty, then starts two independent loads: the school settings and the report card. Each
 * load suspends at its co_await, so it checks that the page still stands before it touches a
 * member again. draw() repaints the screen from m_student, m_results and m_exporting and so must
 * follow a change to them, while the school fields are read when a preview or an export is made.
 */
#include "modules/admin/pages/reports/StudentResultViewerPage.h"

#include "core/format/Money.h"
#include "core/records/CaGrading.h"
#include "core/records/SchoolSettings.h"
#include "core/Session.h"
#include "modules/admin/pages/reports/AdminReportFrame.h"
#include "modules/admin/pages/reports/exports/SingleReportCardExportService.h"
#include "modules/shared/reports/ReportSelectorPage.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/Registry.h"
#include "ui/register/RegistryTableView.h"
#include "ui/Theme.h"
#include "ui/widgets/ColorPill.h"
#include "ui/widgets/NetworkImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kIndigo = theme::argb(0xFF3F51B5);
constexpr QColor kDark = theme::argb(0xFF1E293B);
// A look is a colour, a size and a weight. The first three stand on the white card; kPanelCaption,
// kPanelValue and kHeadCell are pale because they are drawn over kDark, so a lighter kDark would
// make them hard to read.
constexpr theme::TextLook kSchoolName{theme::argb(0xFF0F172A), 18, 800};
constexpr theme::TextLook kFieldLabel{theme::argb(0xFF64748B), 10, 700};
constexpr theme::TextLook kFieldValue{theme::argb(0xFF0F172A), 13, 500};
constexpr theme::TextLook kPanelCaption{theme::argb(0xFFCBD5E1), 10, 700};
constexpr theme::TextLook kPanelValue{theme::argb(0xFFFFFFFF), 20, 800};
constexpr theme::TextLook kHeadCell{theme::argb(0xFFFFFFFF), 12, 700};

// Gives marks one format on the counters, in the on-screen table and on the printable card, so
// that the same figure reads the same in each place.
QString resultOneDecimal(double value)
{
    return formatNumber(value, 1, false);
}

// The class and student ids are parts of the path, each passed through segment(), while school,
// session and term travel in the query. The status is not judged here; fetchReportCardData() does
// that.
QCoro::Task<ApiReply> fetchCard(QString classId, QString studentId, QString session, QString term)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("session"), session)
        .add(QStringLiteral("term"), term);
    return api::get(QStringLiteral("/api/getStudentReportCard/") + segment(classId) + QLatin1Char('/') + segment(studentId),
                    std::move(query), HeaderStyle::AuthFirst);
}

// Plain text is forced because a QLabel otherwise guesses whether its text is markup: a subject or
// school name holding "<b>" would lose those characters and turn bold.
QLabel* plain(const QString& text, const theme::TextLook& look)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    theme::setTextLook(label, look);
    return label;
}

// A labelled field of the printable card: the label in capitals over the value, cut with
// an ellipsis when long.
QWidget* dossierField(const QString& label, const QString& value, bool isBold)
{
    auto* field = new QWidget();
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(plain(label.toUpper(), kFieldLabel));
    // Cut in the face it is drawn in: the bold name is wider than the field's own font.
    auto* shown = plain(QString(), isBold ? kFieldValue.withSize(13, 800) : kFieldValue);
    // The limit is 220 pixels, whatever width the layout gives the field; the tooltip keeps the
    // whole value. The label starts empty because its look has to be set before the text can be
    // measured.
    shown->setText(shown->fontMetrics().elidedText(value, Qt::ElideRight, 220));
    shown->setToolTip(value);
    column->addWidget(shown);
    return field;
}

QWidget* summaryStatItem(const QString& caption, const QString& value)
{
    auto* item = new QWidget();
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plain(caption, kPanelCaption));
    column->addWidget(plain(value, kPanelValue));
    return item;
}

} // namespace

// Only the first letter counts, after trimming and raising to capitals: " b2 " becomes "B2" and is
// blue, and "A1" is green like "A". Whatever starts with none of A to E, such as "F9" or an empty
// grade, falls through to the red at the end.
QColor StudentResultViewerPage::gradeDecorationColor(const QString& grade)
{
    const QString g = grade.trimmed().toUpper();
    if (g.startsWith(QLatin1Char('A')))
        return theme::argb(0xFF16A34A);
    if (g.startsWith(QLatin1Char('B')))
        return theme::argb(0xFF2563EB);
    if (g.startsWith(QLatin1Char('C')))
        return theme::argb(0xFFD97706);
    if (g.startsWith(QLatin1Char('D')))
        return theme::argb(0xFFFF5722);
    if (g.startsWith(QLatin1Char('E')))
        return theme::argb(0xFFB45309);
    return theme::argb(0xFFDC2626);
}

StudentResultViewerPage::StudentResultViewerPage(QString classId, QString studentId, QString session, QString term,
                                                 QWidget* parent)
    : QWidget(parent), m_classId(std::move(classId)), m_studentId(std::move(studentId)), m_session(std::move(session)),
      m_term(std::move(term))
{
    auto* body = new RegistryPageBody();
    // The frame first, so that what fills the body is made where it stands (a body filled
    // apart is styled again, all of it, as the frame takes it in).
    m_frame = installAdminReportFrame(this, body, QStringLiteral(" Report Card"), [this] { fetchReportCardData(); });
    body->setObjectName(QStringLiteral("ReportCardBody"));
    m_banner = new RegistryHeaderCard(QStringLiteral("school"), QString());
    m_banner->setBackground(kIndigo);
    connect(m_banner, &RegistryHeaderCard::refreshRequested, this, [this] { fetchReportCardData(); });
    body->addSection(m_banner);

    auto* counters = new StatCardRow();
    // draw() fills these by position: 0 is the sum, 1 the average, 2 the number of results. A card
    // added or moved here needs the same change there.
    m_counters << counters->addCard(QStringLiteral("Total Score"), QStringLiteral("functions"), theme::argb(0xFF2563EB))
               << counters->addCard(QStringLiteral("Average Score"), QStringLiteral("insights"), theme::argb(0xFF16A34A))
               << counters->addCard(QStringLiteral("Subjects"), QStringLiteral("menu_book"), theme::argb(0xFFD97706));
    body->addSection(counters);

    auto* toolbar = new QWidget();
    auto* toolRow = new QHBoxLayout(toolbar);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->addStretch(1);
    m_print = new QPushButton(icon(QStringLiteral("print"), Qt::white, 18), QStringLiteral("Print / Export"));
    m_print->setAccessibleName(m_print->text());
    connect(m_print, &QPushButton::clicked, this, [this] { showExportPreviewModal(); });
    toolRow->addWidget(m_print);
    body->addSection(toolbar);

    auto* tableCard = new QWidget();
    theme::setLook(tableCard, "card");
    auto* tableColumn = new QVBoxLayout(tableCard);
    tableColumn->setContentsMargins(12, 12, 12, 12);
    m_tableStack = new QStackedWidget();
    m_table = new RegistryTableView();
    // The five columns answer one by one to the list of cells that draw() builds for each result,
    // so the two must change together.
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Subject"), QStringLiteral("CA"), QStringLiteral("Exam"),
                                        QStringLiteral("Total"), QStringLiteral("Grade")});
    m_table->setAccessibleName(QStringLiteral("Subject results"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setMinimumHeight(320);
    // The order of adding sets the page numbers draw() switches between: the table is page 0 and
    // the empty text page 1.
    m_tableStack->addWidget(m_table);
    m_empty = new QLabel(QStringLiteral("No results available."));
    m_empty->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_empty, theme::text::empty);
    m_tableStack->addWidget(m_empty);
    tableColumn->addWidget(m_tableStack);
    body->addSection(tableCard, 1);

    // This must stay below the making of the widgets. draw() uses the frame, banner, counters,
    // print button, table and stack, and fetchReportCardData() calls it again before its first
    // wait, still inside this constructor.
    draw();
    fetchSettings();
    fetchReportCardData();
}

StudentResultViewerPage::~StudentResultViewerPage() = default;

// Reads the school's name, address, phone and logo for the printable card. It runs once, from the
// constructor, and does not redraw when done, because nothing in draw() shows these fields; the
// preview and the export pick them up when they are made.
QCoro::Task<void> StudentResultViewerPage::fetchSettings()
{
    QPointer<StudentResultViewerPage> self(this);
    try {
        QCoro::Task<SchoolSettingsRead> request = SchoolSettingsService::fetch(HeaderStyle::JsonFirst);
        const SchoolSettingsRead read = co_await std::move(request);
        // The page may have been closed during the wait. Nothing of this object may be touched
        // before the check, here and in the catch block, which can also be reached after a wait.
        if (!Navigator::isMounted(self))
            co_return;
        if (read.status != 200)
            throw BadReply(QStringLiteral("Unable to load settings"));
        if (!read.ok())
            throw BadReply(QStringLiteral("FormatException: the settings reply is not a JSON object"));
        // All four are read into locals before a member is set, so that a failure on, say, the
        // phone does not leave a new name beside an old address. An absent text becomes an empty
        // string.
        const QString name = settingsTextOrFail(*read.settings, "school_name").value_or(QString());
        const QString address = settingsTextOrFail(*read.settings, "school_address").value_or(QString());
        const QString phone = settingsTextOrFail(*read.settings, "school_phone").value_or(QString());
        const QString logo = settingsTextOrFail(*read.settings, "school_logo").value_or(QString());
        m_schoolName = name;
        m_schoolAddress = address;
        m_schoolPhone = phone;
        m_schoolLogo = logo;
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        // A failed read costs a toast and not the page: the results still show, and the card falls
        // back on its placeholder texts.
        showToast(this, QStringLiteral("Settings error: ") + QString::fromUtf8(e.what()), ToastOptions());
    }
    // Reached after success and after failure alike, so the flag does not stay up when the
    // settings can't be read.
    m_settingsLoading = false;
}

// Loads the card, at the start and on each refresh. It raises the loading flag and clears the old
// error, repaints, waits for the reply, then repaints with the outcome. A failed load sets m_error
// and leaves m_student and m_results from the last good load as they were.
QCoro::Task<void> StudentResultViewerPage::fetchReportCardData()
{
    QPointer<StudentResultViewerPage> self(this);
    m_loading = true;
    m_error.clear();
    applyFrame();
    draw();
    try {
        QCoro::Task<ApiReply> request = fetchCard(m_classId, m_studentId, m_session, m_term);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.status != 200) {
            m_error = QStringLiteral("Unable to load student report card.");
        } else {
            // The student record is required and must be an object. Its results may be absent or
            // null, which counts as an empty list and shows the empty text; a value of another
            // kind, such as a string, is refused.
            const Json* student = json::find(reply.body, "student");
            if (!student || !student->is_object())
                throw BadReply(QStringLiteral("The report card reply holds no student record."));
            const Json* results = json::find(*student, "results");
            if (results && !results->is_null() && !results->is_array())
                throw BadReply(QStringLiteral("The report card's results are not a list."));
            QList<Json> list;
            if (results && results->is_array())
                for (const Json& result : *results)
                    list.append(result);
            // Set together and only after the checks above, so that the student and the results on
            // the page come from the same reply.
            m_student = *student;
            m_results = list;
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        m_error = QString::fromUtf8(e.what());
    }
    m_loading = false;
    applyFrame();
    draw();
}

// Hands the loading flag and the error to the frame as a pair. The frame holds its own state, so
// this has to be called after either field changes.
void StudentResultViewerPage::applyFrame()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

// Rebuilds what the page shows from the fields, whichever of them changed. It also works before
// the first reply: an empty object stands in for the student, so the names come out empty and the
// admission number reads "N/A".
void StudentResultViewerPage::draw()
{
    const Json student = m_student.value_or(Json::object());
    const QString first = json::optionalText(student, "first_name").value_or(QString());
    const QString last = json::optionalText(student, "last_name").value_or(QString());
    // Before a name is known the title reads " Report Card".
    const QString name = (first + QLatin1Char(' ') + last).trimmed().isEmpty() ? QString() : first + QLatin1Char(' ') + last;
    m_frame->setPageTitle(name + QStringLiteral(" Report Card"));
    m_banner->setTitle(first + QLatin1Char(' ') + last);
    m_banner->setSubtitle(QStringLiteral("Admission No: ") + json::optionalText(student, "reg_num").value_or(QStringLiteral("N/A"))
                          + QLatin1Char('\n') + QStringLiteral("Session: ") + m_session + QStringLiteral(" • Term: ") + m_term);
    // The sum is made from the unrounded totals and formatted once at the end: totals of 72.5 and
    // 60 give 132.5 on the first counter. The average is worked out by reportcard::average() from
    // the same list.
    double sum = 0;
    for (const Json& result : m_results)
        sum += reportcard::total(result);
    m_counters[0]->setValue(resultOneDecimal(sum));
    m_counters[1]->setValue(resultOneDecimal(reportcard::average(m_results)));
    m_counters[2]->setValue(qint64(m_results.size()));
    // There is nothing to print until a student has been loaded, and a second export is kept from
    // starting while one is being written.
    m_print->setEnabled(m_student.has_value() && !m_exporting);

    m_tableStack->setCurrentIndex(m_results.isEmpty() ? 1 : 0);
    // The rows must exist before items are put into them. A shorter list drops the surplus rows,
    // and setItem() replaces and deletes the item that stood in the cell, so repeated draws don't
    // pile up items.
    m_table->setRowCount(int(m_results.size()));
    for (int r = 0; r < m_results.size(); ++r) {
        const Json& result = m_results.at(r);
        const double total = reportcard::total(result);
        const QStringList cells{json::optionalText(result, "subject_name").value_or(QStringLiteral("Subject")),
                                resultOneDecimal(reportcard::caScore(result)), resultOneDecimal(reportcard::examScore(result)),
                                resultOneDecimal(total), cardLetterGrade(total)};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

// Builds a new widget tree from the current fields on each call and keeps no pointer to it. It is
// returned without a parent, so the caller must give it an owner; the preview hands it to its
// scroll area.
QWidget* StudentResultViewerPage::buildPrintableReportCard() const
{
    const Json student = m_student.value_or(Json::object());
    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("PrintableReportCard"));
    theme::setTint(card, Qt::white, 8, theme::argb(0xFFE2E8F0));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    // School row.
    auto* schoolRow = new QHBoxLayout();
    auto* logo = new NetworkImage();
    logo->setFixedSize(90, 90);
    logo->setFallbackIcon(QStringLiteral("school"));
    logo->setUrl(reportcard::logoUrl(m_schoolLogo));
    schoolRow->addWidget(logo);
    auto* schoolColumn = new QVBoxLayout();
    // The placeholders stand in when the setting is empty, which is also the case while the
    // settings are still loading or after their load failed.
    schoolColumn->addWidget(plain(m_schoolName.isEmpty() ? QStringLiteral("SCHOOL NAME") : m_schoolName.toUpper(), kSchoolName));
    schoolColumn->addWidget(plain(m_schoolAddress.isEmpty() ? QStringLiteral("SCHOOL ADDRESS DETAILED") : m_schoolAddress,
                                  theme::text::secondary));
    schoolColumn->addWidget(plain(QStringLiteral("Contact line: ") + (m_schoolPhone.isEmpty() ? QStringLiteral("N/A") : m_schoolPhone),
                                  theme::text::secondary));
    schoolRow->addLayout(schoolColumn, 1);
    auto* badge = plain(QStringLiteral("OFFICIAL TRANSCRIPT"), kHeadCell);
    theme::setTint(badge, kDark, 6);
    badge->setContentsMargins(10, 6, 10, 6);
    schoolRow->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(schoolRow);
    auto* rule = new QWidget();
    rule->setFixedHeight(1);
    theme::setFill(rule, theme::argb(0xFFE2E8F0));
    column->addWidget(rule);

    // Student row.
    auto* studentRow = new QHBoxLayout();
    auto* left = new QHBoxLayout();
    auto* photo = new NetworkImage();
    photo->setFixedSize(75, 75);
    photo->setCircular(true);
    photo->setFallbackIcon(QStringLiteral("person"));
    photo->setUrl(json::optionalText(student, "profile_photo").value_or(QString()));
    left->addWidget(photo, 0, Qt::AlignTop);
    auto* fields = new QGridLayout();
    const QString name = (json::optionalText(student, "first_name").value_or(QString()) + QLatin1Char(' ')
                          + json::optionalText(student, "last_name").value_or(QString()))
                             .toUpper();
    // The first number present wins: "admission_no", then "reg_num", then "N/A".
    const QString admission = json::optionalText(student, "admission_no")
                                  .value_or(json::optionalText(student, "reg_num").value_or(QStringLiteral("N/A")));
    fields->addWidget(dossierField(QStringLiteral("Student Full Name"), name, true), 0, 0);
    fields->addWidget(dossierField(QStringLiteral("Admission Number"), admission, false), 0, 1);
    fields->addWidget(dossierField(QStringLiteral("Current Stream Class"),
                                   json::optionalText(student, "class_name").value_or(QString()).toUpper(), false),
                      1, 0);
    fields->addWidget(dossierField(QStringLiteral("Academic Period Context"), m_session + QStringLiteral(" (") + m_term + QLatin1Char(')'),
                                   false),
                      1, 1);
    left->addLayout(fields, 1);
    studentRow->addLayout(left, 3);
    auto* panel = new QWidget();
    theme::setTint(panel, kDark, 10);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(16, 12, 16, 12);
    panelRow->addWidget(summaryStatItem(QStringLiteral("CUMULATIVE AVERAGE"), resultOneDecimal(reportcard::average(m_results)) + QLatin1Char('%')));
    panelRow->addWidget(summaryStatItem(QStringLiteral("TOTAL UNLOCKS"), QStringLiteral("%1 Subjects").arg(m_results.size())));
    studentRow->addWidget(panel, 2);
    column->addLayout(studentRow);

    // The table.
    auto* table = new QWidget();
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Shares of the width, one for each heading: the subject column gets 35 parts of 83, about 42
    // percent, and each of the other four 12 parts. The list must stay as long as the headings,
    // since it is read with the same index.
    const QList<int> stretch{35, 12, 12, 12, 12};
    const QStringList heads{QStringLiteral("Subject Module Name"), QStringLiteral("CA (30)"), QStringLiteral("Exam (70)"),
                            QStringLiteral("Total (100)"), QStringLiteral("Grade")};
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = plain(heads.at(c), kHeadCell);
        head->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        head->setContentsMargins(10, 10, 10, 10);
        theme::setTint(head, kDark, 0);
        grid->addWidget(head, 0, c);
        grid->setColumnStretch(c, stretch.at(c));
    }
    for (int r = 0; r < m_results.size(); ++r) {
        const Json& result = m_results.at(r);
        const double total = reportcard::total(result);
        // Four texts for columns 0 to 3; the fifth column is filled below with a coloured chip.
        // Row 0 holds the headings, so result 0 goes to grid row 1.
        const QStringList texts{json::optionalText(result, "subject_name").value_or(QStringLiteral("Unspecified Core Course")),
                                resultOneDecimal(reportcard::caScore(result)), resultOneDecimal(reportcard::examScore(result)),
                                resultOneDecimal(total)};
        for (int c = 0; c < texts.size(); ++c) {
            auto* cell = plain(texts.at(c), theme::text::body);
            cell->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            cell->setContentsMargins(10, 8, 10, 8);
            grid->addWidget(cell, r + 1, c);
        }
        // The grade sent with the result is preferred, and one is worked out from the total only
        // when it is absent. The chip's colour is taken from the same text it shows, so the two
        // can't disagree.
        const QString grade = json::optionalText(result, "grade").value_or(cardLetterGrade(total));
        auto* chip = new ColorPill(grade);
        chip->setPressable(false);
        chip->setBold(true);
        const QColor colour = gradeDecorationColor(grade);
        chip->setColors(colour, brackenloft::withAlpha(colour, 0.12), QColor());
        grid->addWidget(chip, r + 1, 4, Qt::AlignCenter);
    }
    column->addWidget(table);
    column->addStretch(1);
    return card;
}

// Opens the preview and returns it, or returns null when no student is loaded or an export is
// under way, so a caller must check the result.
ModalDialog* StudentResultViewerPage::showExportPreviewModal()
{
    if (!m_student || m_exporting)
        return nullptr;
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Report Card Preview"), .dismissOnBarrier = true,
                                          .dismissOnEscape = true, .width = 900, .titleColor = {}});
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* close = new QPushButton(icon(QStringLiteral("close"), theme::material::grey800, 20), QString());
    close->setProperty("variant", QStringLiteral("text"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->done(ModalDialog::Rejected); });
    column->addWidget(close, 0, Qt::AlignRight);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(560);
    // The card is built once, from the fields as they stand now. The scroll area takes ownership,
    // so it goes when the dialog's content goes.
    scroll->setWidget(buildPrintableReportCard());
    column->addWidget(scroll);
    dialog->setContent(content);
    dialog->setCardWidth(900);
    dialog->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected);
    QPushButton* confirm = dialog->addButton(QStringLiteral("Confirm Export"), -1, ModalDialog::ButtonStyle::Filled);
    confirm->setIcon(icon(QStringLiteral("print"), Qt::white, 18));
    // The preview is closed first, then the export starts from the page's fields and not from the
    // previewed widgets. The page is the connection's context, so the handler can't run after the
    // page is gone.
    connect(confirm, &QPushButton::clicked, this, [this, dialog] {
        dialog->done(ModalDialog::Accepted);
        exportCard();
    });
    dialog->open();
    return dialog;
}

// Writes the card as a PDF and reports the path or the failure in a toast. The guard repeats the
// preview's, because this can be called directly and the state may have changed while the preview
// was open.
QCoro::Task<void> StudentResultViewerPage::exportCard()
{
    if (!m_student || m_exporting)
        co_return;
    QPointer<StudentResultViewerPage> self(this);
    // Raised before the first wait, so a second call made while the file is being written returns
    // at the guard above; the draw() that follows disables the button.
    m_exporting = true;
    draw();
    // Gathered before the wait, so the export is given the fields as they stood when it began, and
    // not the result of a refresh that ends in the meantime.
    SingleReportCardExportService::Card card;
    card.results = m_results;
    card.student = *m_student;
    card.schoolName = m_schoolName;
    card.schoolAddress = m_schoolAddress;
    card.schoolPhone = m_schoolPhone;
    card.schoolLogo = m_schoolLogo;
    card.session = m_session;
    card.term = m_term;
    try {
        QCoro::Task<QString> writing = SingleReportCardExportService::exportReportCardPdf(std::move(card));
        const QString path = co_await std::move(writing);
        if (!Navigator::isMounted(self))
            co_return;
        showToast(this, QStringLiteral("Report card exported successfully.\nSaved to: ") + path, ToastOptions::success(4000));
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        showToast(this, QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()), ToastOptions::error(4000));
    }
    // Both outcomes come through here, so the button works again after a failed export. The early
    // returns skip it because the page is then gone.
    m_exporting = false;
    draw();
}

} // namespace brackenloft
