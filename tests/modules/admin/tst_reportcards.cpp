/*
 * Drives the admin report card pages and their PDF export against a fake backend. The helpers
 * build JSON replies, the fixture registers them as defaults before a test changes what it needs,
 * and the tests then open pages through a navigator and read back widgets, snack bars, recorded
 * requests and written files. Control follows the user's path: choose a class, click a student
 * chip, see the card, preview it, export it. Because loading is asynchronous, a test has to wait
 * for a page's loading flags or lists before it reads results. The documents path in the shared
 * config points into a temporary folder, where the exports are looked up.
 */
#include "core/Config.h"
#include "modules/admin/pages/reports/exports/SingleReportCardExportService.h"
#include "modules/admin/pages/reports/StudentReportCardSelectorPage.h"
#include "modules/admin/pages/reports/StudentResultViewerPage.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/TestMain.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ColorPill.h"
#include "ui/widgets/NetworkImage.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace tst_reportcards {

using namespace brackenloft;

namespace {

const QString kSettings = QStringLiteral("/api/getSettings");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kCardRoute = QStringLiteral("/admin-view-single-reportcard");
const QString kEarlyRoute = QStringLiteral("/admin-view-earlyyears-reportcard");
// The 12 and 7 in this path are the class id and student id used by the replies below and by
// openCard(), so the three have to change together.
const QString kCard = QStringLiteral("/api/getStudentReportCard/12/7");

// Holds one good student, one entry that is not an object and one record without an id whose name
// is null. The selector is expected to drop the "x" and keep the other two, hence the "2 Records"
// heading. A null flag leaves "is_early_years" out of the reply altogether instead of sending it
// as null.
Json studentsReply(const Json& flag)
{
    Json reply{{"status", "success"},
               {"data", Json::array({{{"student_id", 7}, {"first_name", "Zor"}, {"last_name", "Vod"}}, "x", {{"last_name", nullptr}}})}};
    if (!flag.is_null())
        reply["is_early_years"] = flag;
    return reply;
}

// Null arguments leave their key out, so a test can tell a missing field from a bad one. Scores go
// in with the type they are given, which lets callers send 28, "12.5" or "x" to try the score
// parsing.
Json res(const char* subject, const Json& ca, const Json& exam)
{
    Json r = Json::object();
    if (subject)
        r["subject_name"] = subject;
    if (!ca.is_null())
        r["ca"] = ca;
    if (!exam.is_null())
        r["exam"] = exam;
    return r;
}

Json cardReply(const Json& results)
{
    return {{"student", {{"first_name", "Zor"}, {"last_name", "Vod"}, {"reg_num", "GRA/2024/017"}, {"class_name", "jss 1a"},
                         {"results", results}}}};
}

// With no snack bar up this gives an empty string, so a comparison fails with a readable message
// instead of dereferencing null.
QString toastText(QWidget* w)
{
    Toast* t = Toast::current(w);
    return t ? t->text() : QString();
}

// A cell without an item reads as an empty text, so the list has one entry per column and a
// missing cell shows up as a difference in the comparison.
QStringList rowTexts(QTableWidget* table, int row)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return out;
}

} // namespace

// Fixture for the selector, the viewer and the export service. The temporary folder lives as long
// as the test object and is shared by its tests, which is why resetCase() has to empty the export
// folder inside it.
class TestReportCards : public testenv::BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    // Sets up the replies of an ordinary school. Tests that need something else register the same
    // route again and count on the newer reply taking the place of the one set here.
    void resetCase() override
    {
        testenv::seedAdmin();
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // Files left by an earlier test would break the checks on exported(), which expect exactly
        // one file after an export and none after a cancel.
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
        // The picture cache outlives a page, so without this a logo fetched in one test could be
        // served to the next without a request.
        NetworkImage::clearCache();
        backend.on("GET", kSettings,
                   FakeReply::json({{"running_session", "2025-2026"}, {"running_term", "First Term"}, {"school_name", "Hill School"},
                                    {"school_address", "1 Hill Road"}, {"school_phone", "0801"}, {"school_logo", "/logo.png"}}));
        backend.on("GET", "/logo.png", FakeReply{.status = 200, .body = testenv::pngBytes(Qt::red), .headers = {{"Content-Type", "image/png"}}});
        // Three entries, of which two are usable: the bare 3 is dropped, while the class with a
        // null name and no id stays and is listed as "Unnamed Stream". The tests therefore wait
        // for a class list of size 2.
        backend.on("GET", kClasses, FakeReply::json({{"data", Json::array({{{"class_id", 12}, {"name", "JSS 1A"}}, 3, {{"name", nullptr}}})}}));
        backend.onPrefix("GET", "/api/getStudentsByClassId/", FakeReply::json(studentsReply(nullptr)));
        // The three results cover a number, a number sent as text, and a record with no subject
        // name and an unreadable "ca". Their totals are 75, 52.5 and 10, because "x" counts as 0.
        backend.on("GET", kCard,
                   FakeReply::json(cardReply(Json::array({res("Maths", 28, 47), res("English", "12.5", 40), res(nullptr, "x", 10)}))));
    }

    // Opens the viewer and waits until both the card and the settings have finished loading,
    // whether they succeeded or failed. Returns null if another page is current or the wait runs
    // out, so callers have to check the result before using it.
    StudentResultViewerPage* openCard(testenv::PageHarness& w)
    {
        w.nav->pushNamed(kCardRoute, Json{{"classId", "12"}, {"studentId", "7"}, {"session", "2025-2026"}, {"term", "First Term"}});
        auto* page = qobject_cast<StudentResultViewerPage*>(w.nav->currentPage());
        if (page && !QTest::qWaitFor([page] { return !page->isLoading() && !page->isSettingsLoading(); }, 30000))
            return nullptr;
        return page;
    }

    // Gives the bare file names sorted by name. A folder that does not exist yet gives an empty
    // list, so this also works before a first export.
    QStringList exported() const
    {
        return QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).entryList(QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    // The selector's drop-downs, the class's students as chips, and the card a chip opens
    // (the early-years card for an early-years class), each with its snack bar.
    void selectorOpensCards_data()
    {
        QTest::addColumn<Json>("flag");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("snack");
        // A default Json is null, so studentsReply() leaves the flag out: a class without the flag
        // counts as a standard one.
        QTest::newRow("standard") << Json() << kCardRoute << "Opening standard quantitative report card matrix...";
        QTest::newRow("early years") << Json(true) << kEarlyRoute << "Routing to specialized Early Years observation page workflow...";
    }
    void selectorOpensCards()
    {
        QFETCH(Json, flag);
        QFETCH(QString, route);
        QFETCH(QString, snack);
        backend.onPrefix("GET", "/api/getStudentsByClassId/", FakeReply::json(studentsReply(flag)));
        testenv::PageHarness w({kCardRoute, kEarlyRoute});
        auto* page = w.openLoaded<StudentReportCardSelectorPage>("/admin-terminal-report");
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([page] { return page->classList().size() == 2; }, 30000));
        QCOMPARE(page->frame()->state().pageTitle, QStringLiteral("Student Termly Assessment Matrix"));
        QCOMPARE(page->banner()->title(), QStringLiteral("Termly Assessment Report Engine"));
        QCOMPARE(page->sessionList(), (QStringList{"2022-2023", "2023-2024", "2024-2025", "2025-2026"}));
        // Nothing has been chosen yet at this point; the session and term shown are the running
        // ones from the settings reply.
        QCOMPARE(page->sessionChoice()->currentText(), QStringLiteral("2025-2026"));
        QCOMPARE(page->termChoice()->currentText(), QStringLiteral("First Term"));
        QCOMPARE(page->classChoice()->itemText(1), QStringLiteral("Unnamed Stream"));
        QCOMPARE(page->classChoice()->placeholderText(), QStringLiteral("Choose Class"));
        QCOMPARE(page->notice(), QStringLiteral("Please explicitly prioritize target class configurations above to see matching registers."));

        // Qt emits activated() when a user picks an entry, not when code changes the index, so the
        // test emits it by hand to stand in for the choice.
        emit page->classChoice()->activated(0);
        QVERIFY(QTest::qWaitFor([page] { return !page->isStudentListLoading() && !page->studentChips().isEmpty(); }, 30000));
        // value(0) yields a default request if none was recorded, so a missing request fails the
        // comparisons below instead of reading past the end of the list.
        const RecordedRequest list = backend.requestsTo("GET", "/api/getStudentsByClassId/12").value(0);
        QCOMPARE(list.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(list), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(page->studentHeading()->text(), QStringLiteral("Available Dynamic Student Registry Matrix Layout (2 Records)"));
        // isVisibleTo() asks whether the badge would show if the page were shown, so the answer
        // does not depend on the window being on screen. The flag is either null or true here, so
        // is_boolean() is also the expected visibility.
        QCOMPARE(page->earlyYearsBadge()->isVisibleTo(page), flag.is_boolean());
        QCOMPARE(page->studentChips().at(1)->text(), QStringLiteral("Unknown Student"));

        testenv::click(page->studentChips().at(0));
        QCOMPARE(Navigator::routeName(w.nav->currentPage()), route);
        // The arguments are compared as text, so key order matters too. The ids arrive as the
        // numbers 12 and 7 and leave as strings, which the viewer route insists on (see
        // viewerRouteNeedsTexts).
        QCOMPARE(w.nav->currentPage()->property("routeArguments").toString(),
                 QStringLiteral("{\"classId\":\"12\",\"studentId\":\"7\",\"session\":\"2025-2026\",\"term\":\"First Term\"}"));
        QCOMPARE(toastText(page), snack);
        QCOMPARE(Toast::current(page)->color(), toastSuccessColor());
        // Goes back to the selector, whose chips are still there, so the second one can be clicked
        // without loading the list again.
        w.nav->pop();
        // A student without an id opens a card with an empty "studentId".
        testenv::click(page->studentChips().at(1));
        QVERIFY(w.nav->currentPage()->property("routeArguments").toString().contains("\"studentId\":\"\""));
    }

    // A failed student list, and a list that comes back for a class no longer chosen.
    void selectorStudentFailures()
    {
        // The flag is the text "yes" rather than a boolean, and the page must not take it for
        // true.
        backend.onPrefix("GET", "/api/getStudentsByClassId/", FakeReply::json({{"data", Json::array()}, {"is_early_years", "yes"}}));
        testenv::PageHarness w({kCardRoute});
        auto* page = w.openLoaded<StudentReportCardSelectorPage>("/admin-terminal-report");
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([page] { return page->classList().size() == 2; }, 30000));
        emit page->classChoice()->activated(0);
        QVERIFY(QTest::qWaitFor([page] { return !page->isStudentListLoading(); }, 30000));
        QCOMPARE(toastText(page), QStringLiteral("Error executing asynchronous background registry synchronizations."));
        QCOMPARE(page->notice(), QStringLiteral("No student tracking entities matched this stream registry grouping criteria."));
        QVERIFY(!page->isEarlyYears());

        // The first class's list arrives after the second class was chosen: dropped.
        // It is held until the second class's list has been taken in.
        config().idleTimeoutMs = 30000;
        // Held back under the name "older" until release() is called, which lets the test fix the
        // order in which the two replies arrive. It carries two students and a true flag, so
        // taking it in by mistake would be visible in both checks at the end.
        backend.on("GET", "/api/getStudentsByClassId/12",
                   FakeReply::held(FakeReply::json(studentsReply(true)), QStringLiteral("older")));
        // The second class has no "class_id", so its request path ends in an empty id.
        backend.on("GET", "/api/getStudentsByClassId/", FakeReply::json({{"data", Json::array()}}));
        emit page->classChoice()->activated(0);
        emit page->classChoice()->activated(1);
        // The first of the two requests came from the earlier choice of this class. Waiting for
        // the second makes sure the held request has reached the backend before it is released.
        QVERIFY(QTest::qWaitFor([&] { return backend.requestsTo("GET", "/api/getStudentsByClassId/12").size() == 2; }, 30000));
        // The older request is still open here, so the loading flag has to follow the newest
        // request and not the number outstanding.
        QVERIFY(QTest::qWaitFor([page] { return !page->isStudentListLoading(); }, 30000));
        backend.release(QStringLiteral("older"));
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QVERIFY(page->students().isEmpty());
        QVERIFY(!page->isEarlyYears());
    }

    // Without a running term (and none chosen) a chip opens nothing and says why.
    void chipWithoutATerm()
    {
        // This reply has a running session but no "running_term", so the term box starts with
        // nothing selected (index -1) and shows its placeholder.
        backend.on("GET", kSettings, FakeReply::json({{"running_session", "2025-2026"}}));
        testenv::PageHarness w({kCardRoute});
        auto* page = w.openLoaded<StudentReportCardSelectorPage>("/admin-terminal-report");
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([page] { return page->classList().size() == 2; }, 30000));
        QCOMPARE(page->termChoice()->currentIndex(), -1);
        QCOMPARE(page->termChoice()->placeholderText(), QStringLiteral("Select Term"));
        emit page->classChoice()->activated(0);
        QVERIFY(QTest::qWaitFor([page] { return !page->studentChips().isEmpty(); }, 30000));
        testenv::click(page->studentChips().at(0));
        QCOMPARE(w.nav->currentPage(), page);
        QCOMPARE(toastText(page), QStringLiteral("Select an academic session and term first."));
        // setCurrentIndex() does not emit activated(), so both steps are needed: the first changes
        // what the box shows, the second tells the page. Index 2 is "Third Term".
        page->termChoice()->setCurrentIndex(2);
        emit page->termChoice()->activated(2);
        testenv::click(page->studentChips().at(0));
        QVERIFY(w.nav->currentPage()->property("routeArguments").toString().contains("\"term\":\"Third Term\""));
    }

    // The card as sent and shown: title, banner, counters, table, grades.
    void viewerShowsTheCard()
    {
        testenv::PageHarness w;
        StudentResultViewerPage* page = openCard(w);
        QVERIFY(page);
        const RecordedRequest read = backend.requestsTo("GET", kCard).value(0);
        // The space in the term has to go out as %20; the comparison is on the raw query, so a "+"
        // would fail.
        QCOMPARE(read.rawQuery, QByteArray("school_id=3&session=2025-2026&term=First%20Term"));
        // The lists are compared in order: the card request names Authorization first, the
        // settings request Content-Type first.
        QCOMPARE(testenv::apiHeaderNames(read), (QList<QByteArray>{"Authorization", "Content-Type"}));
        QCOMPARE(testenv::apiHeaderNames(backend.requestsTo("GET", kSettings).value(0)),
                 (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(page->frame()->state().pageTitle, QStringLiteral("Zor Vod Report Card"));
        QCOMPARE(page->banner()->title(), QStringLiteral("Zor Vod"));
        QCOMPARE(page->banner()->subtitle(), QStringLiteral("Admission No: GRA/2024/017\nSession: 2025-2026 • Term: First Term"));
        // 75 + 52.5 + 10 = 137.5 over three subjects, and 137.5 / 3 = 45.83, shown as 45.8. The
        // record with the unreadable score still counts as a subject and pulls the average down.
        QCOMPARE(page->counters().at(0)->value(), QStringLiteral("137.5"));
        QCOMPARE(page->counters().at(1)->value(), QStringLiteral("45.8"));
        QCOMPARE(page->counters().at(2)->value(), QStringLiteral("3"));
        QCOMPARE(rowTexts(page->table(), 0), (QStringList{"Maths", "28.0", "47.0", "75.0", "A"}));
        QCOMPARE(rowTexts(page->table(), 1), (QStringList{"English", "12.5", "40.0", "52.5", "C"}));
        // The result without a name is shown as "Subject", and its "x" as 0.0, leaving the exam's
        // 10 as the total.
        QCOMPARE(rowTexts(page->table(), 2), (QStringList{"Subject", "0.0", "10.0", "10.0", "F"}));
        QVERIFY(page->printButton()->isEnabled());
    }

    // One score reading everywhere: "ca_score" first; a record's grade only on the preview's chip.
    void previewAndExportAgree()
    {
        // The "ca" and "exam" of 1 are decoys: if they were read in place of "ca_score" and
        // "exam_score", the total would be 2.0 and not 80.0.
        Json preferred = res("Physics", 1, 1);
        preferred["ca_score"] = 30;
        preferred["exam_score"] = "50";
        preferred["grade"] = "B2";
        backend.on("GET", kCard, FakeReply::json(cardReply(Json::array({preferred}))));
        testenv::PageHarness w;
        StudentResultViewerPage* page = openCard(w);
        QVERIFY(page);
        // The grade A is worked out from the total of 80; the record's own "B2" must not reach the
        // table.
        QCOMPARE(rowTexts(page->table(), 0), (QStringList{"Physics", "30.0", "50.0", "80.0", "A"}));
        QCOMPARE(page->counters().at(0)->value(), QStringLiteral("80.0"));
        testenv::click(page->printButton());
        ModalDialog* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Report Card Preview"));
        QVERIFY(testenv::hasText(dialog, QStringLiteral("HILL SCHOOL")));
        QVERIFY(testenv::hasText(dialog, QStringLiteral("80.0%")));
        QVERIFY(testenv::hasText(dialog, QStringLiteral("1 Subjects")));
        QVERIFY(testenv::hasText(dialog, QStringLiteral("2025-2026 (First Term)")));
        ColorPill* chip = dialog->findChild<ColorPill*>();
        QVERIFY(chip);
        QCOMPARE(chip->text(), QStringLiteral("B2"));
        QCOMPARE(chip->textColor(), QColor(0xFF2563EB));
        testenv::click(dialog->button(QStringLiteral("Confirm Export")));
        QVERIFY(!page->printButton()->isEnabled()); // while the logo loads and the file is written
        QVERIFY(QTest::qWaitFor([page] { return !page->isExporting(); }, 30000));
        // The registration number and first name are put in lower case, the term keeps its
        // capitals, and slashes and spaces become underscores: "GRA/2024/017" gives "gra_2024_017"
        // and "First Term" gives "First_Term".
        const QString file = QStringLiteral("report_card_gra_2024_017_zor_First_Term.pdf");
        QCOMPARE(exported(), QStringList{file});
        QCOMPARE(toastText(page), QStringLiteral("Report card exported successfully.\nSaved to: ") + config().documentsPath
                                      + QStringLiteral("/brackenloft-exports/") + file);
        // The logo is an ordinary picture, so the session's credentials must not be sent along
        // with its request.
        QVERIFY(!backend.requestsTo("GET", "/logo.png").value(0).hasHeader("Authorization"));
        QFile f(config().documentsPath + QStringLiteral("/brackenloft-exports/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const testpdf::Pdf pdf = testpdf::read(f.readAll());
        QVERIFY(pdf.loaded);
        // The file shows the subject in capitals and the computed A, like the table and unlike the
        // preview's chip.
        QVERIFY(pdf.pages[0].text.contains(QRegularExpression(QStringLiteral("PHYSICS\\s+30.0\\s+50.0\\s+80.0\\s+A"))));
        QVERIFY(testpdf::hasPhrase(pdf.pages[0].text, QStringLiteral("80.00%")));
    }

    // A long name and class in the preview's fields are cut with "…" to the field's 220
    // pixels in the face they are drawn in (the name in heavy bold).
    void previewCutsLongFields()
    {
        Json reply = cardReply(Json::array({res("Maths", 28, 47)}));
        reply["student"]["first_name"] = "Oluwaseunfunmilayo Adebayo Chukwuemeka";
        reply["student"]["last_name"] = "Nwachukwu-Ibadan Okonkwo";
        reply["student"]["class_name"] = "Junior Secondary School One, Arm A (Science and Technology)";
        backend.on("GET", kCard, FakeReply::json(reply));
        testenv::PageHarness w;
        StudentResultViewerPage* page = openCard(w);
        QVERIFY(page);
        testenv::click(page->printButton());
        ModalDialog* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        int cut = 0;
        // A shortened label is recognised by a tool tip that differs from its text; labels with no
        // tool tip or an equal one were not cut and are skipped.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->toolTip().isEmpty() || label->toolTip() == label->text())
                continue;
            QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
            // Measured with the label's own font, since a bold name is wider than the same text in
            // a regular face.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= 220, qPrintable(label->text()));
            ++cut;
        }
        // Exactly the name and the class should be cut. The count also keeps the test from passing
        // when the loop finds no shortened label at all.
        QCOMPARE(cut, 2);
    }

    // The " a1 " row shows that surrounding spaces, lower case and a digit after the letter do not
    // change the colour. An empty grade gets the same red as F.
    void gradeColours_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("empty") << "" << QColor(0xFFDC2626);
        QTest::newRow("a") << " a1 " << QColor(0xFF16A34A);
        QTest::newRow("C") << "C" << QColor(0xFFD97706);
        QTest::newRow("D") << "D" << QColor(0xFFFF5722);
        QTest::newRow("E") << "E" << QColor(0xFFB45309);
        QTest::newRow("F") << "F" << QColor(0xFFDC2626);
    }
    void gradeColours()
    {
        QFETCH(QString, grade);
        QFETCH(QColor, colour);
        QCOMPARE(StudentResultViewerPage::gradeDecorationColor(grade), colour);
    }

    void viewerFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // The body is a valid card, so this row shows that the status code decides and the body of
        // a failed reply is not used.
        QTest::newRow("404") << FakeReply::json(cardReply(Json::array()), 404) << "Unable to load student report card.";
        QTest::newRow("no student") << FakeReply::json({{"status", "success"}}) << "The report card reply holds no student record.";
        QTest::newRow("results no list")
            << FakeReply::json({{"student", {{"results", "x"}}}}) << "The report card's results are not a list.";
    }
    // openCard() still returns the page here, because a failed read ends the loading as well. With
    // no student to name, the title is just the suffix with its leading space.
    void viewerFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        backend.on("GET", kCard, reply);
        testenv::PageHarness w;
        StudentResultViewerPage* page = openCard(w);
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), message);
        QVERIFY(page->frame()->isErrorOverlayVisible());
        QVERIFY(!page->printButton()->isEnabled());
        QCOMPARE(page->frame()->state().pageTitle, QStringLiteral(" Report Card"));
    }

    // Failed settings: the snack bar, and the preview's placeholders.
    void settingsFailure()
    {
        // The body of the failed reply names a school "x"; the preview below must show its
        // placeholder and not that name.
        backend.on("GET", kSettings, FakeReply::json({{"school_name", "x"}}, 500));
        backend.on("GET", kCard, FakeReply::json(cardReply(Json::array())));
        testenv::PageHarness w;
        StudentResultViewerPage* page = openCard(w);
        QVERIFY(page);
        QCOMPARE(toastText(page), QStringLiteral("Settings error: Unable to load settings"));
        QVERIFY(page->emptyText()->isVisibleTo(page));
        // With no results the average has to come out as 0.0, not as a division by zero.
        QCOMPARE(page->counters().at(1)->value(), QStringLiteral("0.0"));
        testenv::click(page->printButton());
        ModalDialog* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        for (const char* text : {"SCHOOL NAME", "SCHOOL ADDRESS DETAILED", "Contact line: N/A", "0.0%", "0 Subjects"})
            QVERIFY2(testenv::hasText(dialog, QString::fromUtf8(text)), text);
        testenv::click(dialog->button(QStringLiteral("Cancel")));
        // The dialog may take a moment to go away after the click, so its absence is polled for
        // instead of checked at once.
        QVERIFY(QTest::qWaitFor([page] { return !ModalDialog::topDialog(page); }, 2000));
        QVERIFY(exported().isEmpty());
    }

    // 23 results: 22 and 1 rows; headings, boxes and footers; no results: one page.
    void pdfPages()
    {
        SingleReportCardExportService::Card card;
        // The sums on the first page follow from 23 equal results: 23 x 28 = 644.0 and 23 x 47 =
        // 1081.0, with an average of 75.00%.
        for (int i = 0; i < 23; ++i)
            card.results.append(res("Maths", 28, 47));
        card.student = {{"first_name", "Zor"}, {"last_name", "Vod"}, {"reg_num", "GRA/2024/017"}};
        card.schoolName = "Hill School";
        card.schoolAddress = "1 Hill Road";
        card.schoolPhone = "0801";
        card.session = "2025-2026";
        card.term = "First Term";
        // A fixed time is passed in so that the "Extracted:" line can be compared exactly.
        const QDateTime now(QDate(2026, 3, 4), QTime(9, 5));
        const QByteArray bytesX = SingleReportCardExportService::render(card, std::nullopt, now);
        const testpdf::Pdf pdf = testpdf::read(bytesX);
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 2);
        // A4 in PDF points, rounded to whole numbers.
        QCOMPARE(pdf.pages[0].size.toSize(), QSize(595, 842));
        const QString first = pdf.pages[0].text;
        for (const char* text : {"HILL SCHOOL", "BRACKENLOFT MANAGEMENT SYSTEM", "Official Student Terminal Performance Extract",
                                 "Extracted: 2026-03-04 09:05", "STUDENT: ZOR VOD", "REG NUMBER: GRA/2024/017",
                                 "SESSION: 2025-2026", "TERM: FIRST TERM", "AGGREGATED CA SCORE", "644.0", "1081.0", "75.00%",
                                 "Subject Description", "Grade Letter", "Page 1 of 2"})
            QVERIFY2(testpdf::hasPhrase(first, QString::fromUtf8(text)), text);
        // A page takes at most 22 rows, so the 23rd result moves to the second page, whose closing
        // count still covers the 23 and not just its own row.
        QCOMPARE(first.count(QStringLiteral("MATHS")), 22);
        const QString second = pdf.pages[1].text;
        QVERIFY(testpdf::hasPhrase(second, QStringLiteral("REPORT CARD CONTINUATION (Page 2 of 2)")));
        QVERIFY(testpdf::hasPhrase(second, QStringLiteral("Student: Zor Vod (GRA/2024/017)")));
        QVERIFY(testpdf::hasPhrase(second, QStringLiteral("Total Subjects Graded: 23")));
        QVERIFY(testpdf::hasPhrase(second, QStringLiteral("End of Managed Terminal Performance Record.")));
        QCOMPARE(second.count(QStringLiteral("MATHS")), 1);

        // The rest of the card is kept, so the single page that follows comes from the empty
        // result list alone.
        card.results.clear();
        const testpdf::Pdf none = testpdf::read(SingleReportCardExportService::render(card, std::nullopt, now));
        QCOMPARE(none.pages.size(), 1);
        QVERIFY(testpdf::hasPhrase(none.pages[0].text, QStringLiteral("0.00%")));
        QVERIFY(testpdf::hasPhrase(none.pages[0].text, QStringLiteral("Total Subjects Graded: 0")));
    }

    // With no registration number and no first name their separators remain, which gives the three
    // underscores in a row. A logo that cannot be fetched is asked for once and does not stop the
    // export. logoUrl() keeps an empty text and a full address as they are and puts the API base
    // in front of a bare path.
    void fileNamesAndLogo()
    {
        SingleReportCardExportService::Card card;
        card.term = "Second Term";
        card.schoolLogo = "/missing.png";
        backend.on("GET", "/missing.png", FakeReply::empty(404));
        const QString path = testenv::await(SingleReportCardExportService::exportReportCardPdf(card));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("report_card___Second_Term.pdf"));
        QCOMPARE(backend.requestsTo("GET", "/missing.png").size(), 1);
        QCOMPARE(reportcard::logoUrl(QString()), QString());
        QCOMPARE(reportcard::logoUrl("https://cdn.example/x.png"), QStringLiteral("https://cdn.example/x.png"));
        QCOMPARE(reportcard::logoUrl("/x.png"), config().apiBaseUrl + QStringLiteral("/x.png"));
    }

    // The route refuses to open when an argument is not a text, here the number 7 as "studentId",
    // and when there are no arguments at all. In both cases pushNamed() returns a false value.
    void viewerRouteNeedsTexts()
    {
        testenv::PageHarness w;
        QVERIFY(!w.nav->pushNamed(kCardRoute, Json{{"classId", "12"}, {"studentId", 7}, {"session", "2025-2026"}, {"term", "First Term"}}));
        QVERIFY(!w.nav->pushNamed(kCardRoute));
    }
};

} // namespace tst_reportcards

BRACKENLOFT_TEST_MAIN(tst_reportcards, TestReportCards)
#include "tst_reportcards.moc"
