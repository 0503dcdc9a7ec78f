/*
 * Builds a PDF through the caller's coroutine, shows its pages and lets the user print or save it.
 * A change in a format box leads through rebuild() to build(), which reads the setup, waits for
 * the bytes, loads them into the document and ends in Ready or Failed. setState() keeps the
 * visible page, the buttons and the signal in step. After its wait only the newest build may touch
 * the widget, and m_generation tells which one that is. print() uses the loaded document and
 * save() the kept bytes, both in the Ready state alone.
 */
#include "ui/documents/PdfPreview.h"

#include "core/Log.h"
#include "core/documents/DocumentFile.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"
#include "ui/platform/FilePicker.h"
#include "ui/platform/PdfPrinting.h"
#include "ui/widgets/Spinner.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Margins are in points, 72 to the inch: 2 / 2.54 * 72 gives about 56.7.
constexpr double kA4Margin = 2 * 72.0 / 2.54; // 2 cm
constexpr double kLetterMargin = 72.0;         // 1 inch

// These are indices into m_stack, so they must match the order in which the constructor adds its
// three pages.
enum StackPage { BuildingPage = 0, PagesPage = 1, FailurePage = 2 };

} // namespace

QPageSize::PageSizeId PdfPreview::regionPaper(QLocale::Territory region)
{
    switch (region) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::AnyTerritory: return QPageSize::Letter;
    default: return QPageSize::A4;
    }
}

PdfPageSetup PdfPreview::setupFor(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    // Any paper other than Letter gets the A4 setup.
    return paper == QPageSize::Letter ? PdfPageSetup::letter(orientation, kLetterMargin)
                                      : PdfPageSetup::a4(orientation, kA4Margin);
}

PdfPreview::PdfPreview(PdfDocumentBuilder builder, const PdfPreviewOptions& options, QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder)), m_options(options)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget();
    theme::setLook(bar, "card");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto* formatLabel = new QLabel(tr("Page format"));
    theme::setTextLook(formatLabel, theme::text::label);
    row->addWidget(formatLabel);
    m_format = new QComboBox();
    m_format->setAccessibleName(tr("Page format"));
    m_format->addItem(QStringLiteral("A4"), int(QPageSize::A4));
    m_format->addItem(QStringLiteral("Letter"), int(QPageSize::Letter));
    const QLocale::Territory region = options.region.value_or(QLocale::system().territory());
    // The caller's paper wins over the region, and the region is used only when no paper was
    // given.
    const QPageSize::PageSizeId start = options.startPaper.value_or(regionPaper(region));
    // The box holds just two formats, so any start paper other than Letter selects A4.
    m_format->setCurrentIndex(start == QPageSize::Letter ? 1 : 0);
    formatLabel->setBuddy(m_format);
    row->addWidget(m_format);
    // Without the offer m_orientation stays null, and currentSetup() falls back on the orientation
    // in the options.
    if (options.offerOrientation) {
        m_orientation = new QComboBox();
        m_orientation->setAccessibleName(tr("Orientation"));
        m_orientation->addItem(tr("Portrait"), int(QPageLayout::Portrait));
        m_orientation->addItem(tr("Landscape"), int(QPageLayout::Landscape));
        m_orientation->setCurrentIndex(options.orientation == QPageLayout::Landscape ? 1 : 0);
        row->addWidget(m_orientation);
    }
    row->addStretch(1);
    m_print = new QPushButton(icon(QStringLiteral("print"), Qt::white, 18), tr("Print"));
    m_print->setAccessibleName(tr("Print"));
    m_save = new QPushButton(icon(QStringLiteral("save"), theme::seed, 18), tr("Save"));
    m_save->setAccessibleName(tr("Save"));
    m_save->setProperty("variant", QStringLiteral("outlined"));
    row->addWidget(m_print);
    row->addWidget(m_save);
    column->addWidget(bar);

    m_stack = new QStackedWidget();
    auto* building = new QWidget();
    auto* buildingColumn = new QVBoxLayout(building);
    buildingColumn->addStretch(1);
    buildingColumn->addWidget(new Spinner(36), 0, Qt::AlignHCenter);
    buildingColumn->addStretch(1);
    m_stack->addWidget(building);

    m_document = new QPdfDocument(this);
    m_view = new QPdfView();
    m_view->setAccessibleName(tr("Document pages"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_stack->addWidget(m_view);

    auto* failed = new QWidget();
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setContentsMargins(24, 24, 24, 24);
    failedColumn->addStretch(1);
    auto* failedIcon = new QLabel();
    failedIcon->setPixmap(icon(QStringLiteral("error_outline"), theme::danger, 48).pixmap(48, 48));
    failedIcon->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(failedIcon);
    m_failureLabel = new QLabel();
    m_failureLabel->setTextFormat(Qt::PlainText);
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_failureLabel, theme::text::body.withColor(theme::danger));
    failedColumn->addWidget(m_failureLabel);
    failedColumn->addStretch(1);
    m_stack->addWidget(failed);
    column->addWidget(m_stack, 1);

    // Connected after the starting indices are set, so that choosing them above does not start
    // builds of its own.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
    if (m_orientation)
        connect(m_orientation, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Must come last: build() runs at once up to its first wait and already uses the boxes, the
    // stack and the buttons.
    rebuild();
}

PdfPreview::~PdfPreview()
{
    // The document reads from the buffer until it is closed.
    m_document->close();
}

PdfPageSetup PdfPreview::currentSetup() const
{
    // The item data carries the enum value, so the shown text can be translated without changing
    // the setup.
    const auto paper = QPageSize::PageSizeId(m_format->currentData().toInt());
    const auto orientation = m_orientation ? QPageLayout::Orientation(m_orientation->currentData().toInt())
                                           : m_options.orientation;
    return setupFor(paper, orientation);
}

void PdfPreview::rebuild()
{
    // The returned task is not awaited. A QCoro task starts when called and carries on by itself,
    // so this returns at the build's first real wait.
    build();
}

void PdfPreview::setState(State state)
{
    m_state = state;
    m_stack->setCurrentIndex(state == State::Building ? BuildingPage : state == State::Ready ? PagesPage : FailurePage);
    m_print->setEnabled(state == State::Ready);
    m_save->setEnabled(state == State::Ready);
    // Emitted last, so that a receiver finds the state, the visible page and the buttons already
    // changed.
    Q_EMIT stateChanged(state);
}

QCoro::Task<void> PdfPreview::build()
{
    // Numbers the builds. If build 1 (A4) is still waiting when the user picks Letter, build 2
    // raises m_generation to 2; build 1 then resumes, finds 1 != 2 and leaves everything alone.
    const int generation = ++m_generation;
    // The widget can be deleted during the wait, so self has to be tested before any member is
    // read again.
    QPointer self(this);
    const PdfPageSetup setup = currentSetup();
    // m_bytes and m_failure keep the previous result while building, which is why print() and
    // save() look at the state first.
    setState(State::Building);
    QByteArray bytes;
    QString failure;
    try {
        // Called inside the try, so an empty builder (std::bad_function_call) ends as a shown
        // failure, just like an exception thrown by the coroutine.
        auto task = m_builder(setup);
        bytes = co_await std::move(task);
        if (bytes.isEmpty())
            failure = tr("The document is empty.");
    } catch (const DocumentError& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = tr("The document could not be built.");
    }
    // A newer build (another format) or a closed page drops this one.
    if (!self || generation != m_generation)
        co_return;
    // Counts the builds that were not overtaken, failed ones included.
    ++m_builds;
    if (failure.isEmpty()) {
        // The document reads from the old buffer, so it is closed before that buffer is deleted.
        m_document->close();
        delete m_buffer;
        m_buffer = new QBuffer(this);
        m_buffer->setData(bytes);
        m_buffer->open(QIODevice::ReadOnly);
        m_document->load(m_buffer);
        if (m_document->status() == QPdfDocument::Status::Error)
            failure = tr("The document could not be shown.");
    }
    // Builder errors, empty output and load errors all meet here. When the builder failed,
    // m_document may still hold the earlier pages, hidden behind the failure page.
    if (!failure.isEmpty()) {
        m_bytes.clear();
        // Set before setState(), so that a receiver of stateChanged can already read failure().
        m_failure = failure;
        m_failureLabel->setText(failure);
        log::line(QStringLiteral("PDF preview build failed: ") + failure);
        setState(State::Failed);
        co_return;
    }
    m_bytes = bytes;
    m_failure.clear();
    setState(State::Ready);
}

void PdfPreview::print()
{
    if (m_state != State::Ready)
        return;
    // The job name is the file name without its last suffix: "Report.v2.pdf" becomes "Report.v2".
    printPdfDocument(this, *m_document, QFileInfo(m_options.fileName).completeBaseName());
}

void PdfPreview::save()
{
    if (m_state != State::Ready)
        return;
    // Holds on to the bytes of the document the user asked to save, should m_bytes change before
    // the write. QByteArray shares its data, so this is cheap.
    const QByteArray bytes = m_bytes;
    try {
        const QString folder = documents::exportFolder();
        const FileSaveRequest request{tr("Save PDF"), folder, m_options.fileName, tr("PDF documents (*.pdf)")};
        const QString chosen = pickFileToSave(this, request);
        // No path means nothing is written and no toast appears.
        if (chosen.isEmpty())
            return;
        const QFileInfo target(chosen);
        // The toast names the path that writeDocument() returns, not the one that was picked.
        const QString path = documents::writeDocument(target.absolutePath(), target.fileName(), FileNameForm::Fixed, bytes);
        showToast(this, tr("Saved to %1").arg(path), ToastOptions::success());
    } catch (const DocumentError& e) {
        showToast(this, e.text(), ToastOptions::error());
    }
}

PdfPreviewPage::PdfPreviewPage(const QString& title, PdfDocumentBuilder builder, const PdfPreviewOptions& options,
                               QWidget* parent)
    : StandalonePage(title, parent)
{
    // The preview's constructor starts the first build, so that build is already under way when
    // setBody() receives the widget.
    m_preview = new PdfPreview(std::move(builder), options);
    setBody(m_preview);
}

} // namespace brackenloft
