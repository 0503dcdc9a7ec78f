/*
 * Drives the PDF preview with coroutine builders that finish at once, wait for a signal, throw or
 * return nothing, and checks the state, pages and buttons that result. A preview starts building
 * when constructed and again on each change of paper or orientation, so tests wait for it to leave
 * the Building state before reading the outcome. Saving and printing go through hooks that stand
 * in for the system dialogs. These hooks and the documents path are shared by the whole program,
 * so they are reset after every test.
 */
#include "core/Config.h"
#include "core/documents/DocumentFile.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/dialogs/Toast.h"
#include "ui/documents/PdfPreview.h"
#include "ui/platform/FilePicker.h"
#include "ui/platform/PdfPrinting.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorosignal.h>

namespace tst_pdfpreview {

using namespace brackenloft;

namespace {

// A one-page document naming its paper, on the setup given.
QByteArray onePager(const PdfPageSetup& setup)
{
    PdfDocument doc(setup);
    doc.placeText(setup.paper == QPageSize::Letter ? QStringLiteral("Letter paper") : QStringLiteral("A4 paper"), {});
    return doc.finish();
}

// A builder recording every setup it was handed.
struct RecordingBuilder {
    // The order matters: entry 0 is the build started by the constructor, and later entries follow
    // the format changes.
    QList<PdfPageSetup> calls;
    PdfDocumentBuilder builder()
    {
        // The builder keeps a pointer to this recorder, so the recorder must outlive the preview;
        // tests declare it first. The setup is taken by value so that it lives in the coroutine
        // itself.
        return [this](PdfPageSetup setup) -> QCoro::Task<QByteArray> {
            calls.append(setup);
            co_return onePager(setup);
        };
    }
};

// Runs the event loop until the build ends or 10 seconds pass. A failed build counts as settled
// too, so callers still check which state was reached.
bool settled(PdfPreview& preview)
{
    return QTest::qWaitFor([&] { return preview.state() != PdfPreview::State::Building; }, 10000);
}

} // namespace

// A build that waits for the test to open it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

class TestPdfPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }
    // Runs after each test or data row, even one that stopped at a failed check. The hooks capture
    // a test's local variables by reference and must not stay installed once those are gone.
    void cleanup()
    {
        setFileSaverHook({});
        setPdfPrintHook({});
        config().documentsPath.clear();
    }

    // The caller's paper, else the region's; the builder gets the format's margins.
    void startFormat_data()
    {
        // The marker is negative because 0 is itself a valid page size.
        QTest::addColumn<int>("start"); // -1: none given
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("paper");
        QTest::newRow("paper given, region Letter") << int(QPageSize::A4) << int(QLocale::UnitedStates) << int(QPageSize::A4);
        QTest::newRow("paper given, region A4") << int(QPageSize::Letter) << int(QLocale::Nigeria) << int(QPageSize::Letter);
        QTest::newRow("United States") << -1 << int(QLocale::UnitedStates) << int(QPageSize::Letter);
        QTest::newRow("Canada") << -1 << int(QLocale::Canada) << int(QPageSize::Letter);
        QTest::newRow("Mexico") << -1 << int(QLocale::Mexico) << int(QPageSize::Letter);
        // Without a known territory the expected paper is Letter, not A4.
        QTest::newRow("no region") << -1 << int(QLocale::AnyTerritory) << int(QPageSize::Letter);
        QTest::newRow("Nigeria") << -1 << int(QLocale::Nigeria) << int(QPageSize::A4);
        QTest::newRow("United Kingdom") << -1 << int(QLocale::UnitedKingdom) << int(QPageSize::A4);
        QTest::newRow("Germany") << -1 << int(QLocale::Germany) << int(QPageSize::A4);
    }
    void startFormat()
    {
        QFETCH(int, start);
        QFETCH(int, region);
        QFETCH(int, paper);
        RecordingBuilder recorder;
        PdfPreviewOptions options;
        if (start >= 0)
            options.startPaper = QPageSize::PageSizeId(start);
        options.region = QLocale::Territory(region);
        PdfPreview preview(recorder.builder(), options);
        QVERIFY(settled(preview));
        QCOMPARE(preview.state(), PdfPreview::State::Ready);
        // Exactly one build: filling the format box with the starting paper must not start a
        // second.
        QCOMPARE(recorder.calls.size(), 1);
        QCOMPARE(int(recorder.calls[0].paper), paper);
        QCOMPARE(recorder.calls[0].orientation, QPageLayout::Portrait);
        // In points, at 72 to the inch: Letter gets one inch, A4 gets 2 cm, which is 2 * 72 / 2.54
        // = 56.69.
        const double margin = paper == QPageSize::Letter ? 72 : 2 * 72 / 2.54;
        QVERIFY(qAbs(recorder.calls[0].margins.left() - margin) < 0.01 && qAbs(recorder.calls[0].margins.bottom() - margin) < 0.01);
        QCOMPARE(preview.formatBox()->currentText(), paper == QPageSize::Letter ? QStringLiteral("Letter") : QStringLiteral("A4"));
        // The box exists only when the options offer an orientation.
        QCOMPARE(preview.orientationBox(), nullptr);
        QCOMPARE(preview.document()->pageCount(), 1);
        QVERIFY(preview.printButton()->isEnabled() && preview.saveButton()->isEnabled());
    }

    // Each format change builds again, and the pages shown are the new build's.
    void formatChangesBuildAgain()
    {
        RecordingBuilder recorder;
        PdfPreviewOptions options;
        options.startPaper = QPageSize::A4;
        options.offerOrientation = true;
        PdfPreview preview(recorder.builder(), options);
        QVERIFY(settled(preview));
        // Page sizes are in points, rounded to whole numbers: A4 is 595 x 842, Letter 612 x 792.
        QCOMPARE(preview.document()->pagePointSize(0).toSize(), QSize(595, 842));
        preview.formatBox()->setCurrentIndex(1);
        // This wait relies on the change entering Building straight away; otherwise it would
        // return on the earlier Ready state.
        QVERIFY(settled(preview));
        QCOMPARE(recorder.calls.size(), 2);
        QCOMPARE(recorder.calls[1].paper, QPageSize::Letter);
        QCOMPARE(preview.document()->pagePointSize(0).toSize(), QSize(612, 792));
        QCOMPARE(preview.orientationBox()->itemText(1), QStringLiteral("Landscape"));
        preview.orientationBox()->setCurrentIndex(1);
        QVERIFY(settled(preview));
        QCOMPARE(recorder.calls.size(), 3);
        // Changing the orientation keeps the paper chosen before, and the page comes out with its
        // sides swapped.
        QCOMPARE(recorder.calls[2].paper, QPageSize::Letter);
        QCOMPARE(recorder.calls[2].orientation, QPageLayout::Landscape);
        QCOMPARE(preview.document()->pagePointSize(0).toSize(), QSize(792, 612));
        QVERIFY(!preview.bytes().isEmpty());
    }

    // A build overtaken by a newer one is dropped even when it ends last.
    void anOvertakenBuildIsDropped()
    {
        Gate gate;
        int started = 0;
        PdfDocumentBuilder builder = [&](PdfPageSetup setup) -> QCoro::Task<QByteArray> {
            // Only the first build, the A4 one from the constructor, stops at the gate. Later ones
            // run to the end without suspending.
            const bool first = started++ == 0;
            if (first) {
                auto opened = qCoro(&gate, &Gate::opened);
                co_await std::move(opened);
            }
            // After the wait, setup still holds the A4 setup this build was started with, so a
            // late result would be recognisable by its page size.
            co_return onePager(setup);
        };
        PdfPreviewOptions options;
        options.startPaper = QPageSize::A4;
        PdfPreview preview(builder, options);
        QCOMPARE(preview.state(), PdfPreview::State::Building);
        preview.formatBox()->setCurrentIndex(1); // Letter, ready at once
        // No event loop turn is needed: a builder that never suspends finishes within the change
        // of format.
        QCOMPARE(preview.state(), PdfPreview::State::Ready);
        Q_EMIT gate.opened(); // the A4 build ends now
        QCoreApplication::processEvents();
        QCOMPARE(preview.state(), PdfPreview::State::Ready);
        // Two builds were started, but the overtaken one is not counted.
        QCOMPARE(preview.buildCount(), 1);
        QCOMPARE(preview.document()->pagePointSize(0).toSize(), QSize(612, 792));
    }

    // A failed build shows its message in place of the pages, with nothing to print or
    // save; the next format that builds shows pages again.
    void aFailedBuildShowsItsMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("document error") << 0 << "Cannot load the embedded font :/fonts/NotoSansMath-Regular.ttf";
        QTest::newRow("other exception") << 1 << "bad allocation of pages";
        QTest::newRow("empty document") << 2 << "The document is empty.";
    }
    void aFailedBuildShowsItsMessage()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        PdfDocumentBuilder builder = [&](PdfPageSetup setup) -> QCoro::Task<QByteArray> {
            // Only A4 fails, so switching to Letter later is enough to recover with the same
            // builder.
            if (setup.paper == QPageSize::A4) {
                // An exception thrown in the coroutine is kept in its task and surfaces where the
                // task is awaited, not where the builder is called.
                if (kind == 0)
                    throw DocumentError(message);
                if (kind == 1)
                    throw std::runtime_error(message.toStdString());
                // Nothing is thrown here; the preview itself must treat empty bytes as a failure
                // and supply the message.
                co_return QByteArray();
            }
            co_return onePager(setup);
        };
        PdfPreviewOptions options;
        options.startPaper = QPageSize::A4;
        QWidget window;
        // Owned by the window, which deletes it. The window has to be shown because isVisible is
        // false for any child of a hidden parent.
        auto* preview = new PdfPreview(builder, options, &window);
        window.resize(800, 600);
        window.show();
        QVERIFY(settled(*preview));
        QCOMPARE(preview->state(), PdfPreview::State::Failed);
        QCOMPARE(preview->failure(), message);
        QCOMPARE(preview->failureLabel()->text(), message);
        QVERIFY(preview->failureLabel()->isVisible());
        QVERIFY(!preview->view()->isVisible());
        QVERIFY(!preview->printButton()->isEnabled());
        QVERIFY(!preview->saveButton()->isEnabled());
        preview->formatBox()->setCurrentIndex(1);
        QVERIFY(settled(*preview));
        QCOMPARE(preview->state(), PdfPreview::State::Ready);
        QVERIFY(preview->view()->isVisible());
        QVERIFY(!preview->failureLabel()->isVisible());
    }

    // "Save" offers the caller's name in the export folder and writes the bytes there;
    // a cancelled dialog writes nothing; "Print" hands over the document shown.
    void saveAndPrint()
    {
        QTemporaryDir documents;
        // Points the export folder into a temporary directory, so the test does not write among
        // the user's documents.
        config().documentsPath = documents.path();
        RecordingBuilder recorder;
        PdfPreviewOptions options;
        options.fileName = QStringLiteral("First_Term_Maths_Question_Paper.pdf");
        options.startPaper = QPageSize::A4;
        QWidget window;
        auto* preview = new PdfPreview(recorder.builder(), options, &window);
        window.show();
        QVERIFY(settled(*preview));

        QList<FileSaveRequest> asked;
        QString answer;
        // The answer is captured by reference, so each click below gets the path set just before
        // it. While it is empty, the dialog counts as cancelled.
        setFileSaverHook([&](const FileSaveRequest& request) {
            asked.append(request);
            return answer;
        });
        QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        // The local variable named documents does not hide the namespace here, because lookup of a
        // name before :: ignores variables.
        QCOMPARE(asked[0].folder, documents::exportFolder());
        QCOMPARE(asked[0].fileName, options.fileName);
        QCOMPARE(QDir(asked[0].folder).entryList(QDir::Files), QStringList());

        answer = documents.path() + QStringLiteral("/chosen.pdf");
        QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
        QFile saved(answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file must match the preview's bytes exactly, and it lands at the path the dialog
        // answered, not the one suggested.
        QCOMPARE(saved.readAll(), preview->bytes());
        QCOMPARE(Toast::current(preview)->text(), QStringLiteral("Saved to ") + answer);

        // The parent folder does not exist, so the file cannot be opened for writing. The folder
        // is not created, and the toast takes the error colour.
        answer = documents.path() + QStringLiteral("/missing folder/chosen.pdf");
        QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
        QVERIFY(!QFile::exists(answer));
        QCOMPARE(Toast::current(preview)->color(), ToastOptions::error().color);

        int printed = 0;
        setPdfPrintHook([&](QPdfDocument& doc, const QString& job) {
            ++printed;
            // Answers true only for the one-page document under the file name without its .pdf
            // ending.
            return doc.pageCount() == 1 && job == QStringLiteral("First_Term_Maths_Question_Paper");
        });
        QTest::mouseClick(preview->printButton(), Qt::LeftButton);
        QCOMPARE(printed, 1);
    }
};

} // namespace tst_pdfpreview

BRACKENLOFT_TEST_MAIN(tst_pdfpreview, TestPdfPreview)
#include "tst_pdfpreview.moc"
