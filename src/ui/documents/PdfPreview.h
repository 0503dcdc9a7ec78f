#pragma once
// The in-window PDF preview: a document built by its caller, shown page by page, on the page
// format chosen in the preview, with "Print" and "Save".
//
// The caller hands a builder: a coroutine that takes the page setup chosen (paper,
// orientation and the format's margins: A4 2 cm, Letter 1 inch; a document may set its own)
// and returns the document's bytes. The preview runs it at once and again on each change of
// format; a build overtaken by a newer one is dropped. A build that throws (DocumentError or
// any other exception) shows its message in place of the pages.
//
// Formats are "A4" and "Letter", plus "Portrait" / "Landscape" when asked. The preview opens
// on the caller's paper, else on the region's: Letter for the United States, Canada, Mexico
// or no region, A4 elsewhere (the system's region, QLocale::system(), unless told).
// "Print" hands the document to the print dialog; "Save" offers the caller's file name in the
// export folder and writes the bytes through documents::writeDocument.
//
//   PdfPreviewOptions options;
//   options.fileName = documents::suggestedFileName(title, "_Question_Paper.pdf");
//   options.startPaper = QPageSize::A4;
//   auto* preview = new PdfPreview([this](PdfPageSetup setup) { return buildPaper(setup); }, options);
//   // PdfPreviewPage: the same under a stand-alone app bar ("Report Preview").
#include "core/documents/PdfDocument.h"
#include "ui/frame/StandalonePage.h"

#include <QByteArray>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QBuffer;
class QComboBox;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedWidget;

namespace brackenloft {

using PdfDocumentBuilder = std::function<QCoro::Task<QByteArray>(PdfPageSetup setup)>;

struct PdfPreviewOptions {
    QString fileName;                                  // offered by "Save"
    std::optional<QPageSize::PageSizeId> startPaper;   // none: the region's
    bool offerOrientation = false;                     // the "Portrait" / "Landscape" choice
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::optional<QLocale::Territory> region;          // none: QLocale::system()'s
};

class PdfPreview : public QWidget {
    Q_OBJECT
public:
    enum class State { Building, Ready, Failed };
    Q_ENUM(State)

    PdfPreview(PdfDocumentBuilder builder, const PdfPreviewOptions& options, QWidget* parent = nullptr);
    ~PdfPreview() override;

    // The paper a region opens on.
    static QPageSize::PageSizeId regionPaper(QLocale::Territory region);
    // The setup handed to the builder for a paper: A4 with 2 cm margins, Letter with 1 inch.
    static PdfPageSetup setupFor(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation);

    PdfPageSetup currentSetup() const;
    State state() const { return m_state; }
    QString failure() const { return m_failure; }
    QByteArray bytes() const { return m_bytes; }
    int buildCount() const { return m_builds; }
    // Builds again on the current format.
    void rebuild();

    QComboBox* formatBox() const { return m_format; }
    QComboBox* orientationBox() const { return m_orientation; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* saveButton() const { return m_save; }
    QPdfView* view() const { return m_view; }
    QPdfDocument* document() const { return m_document; }
    QLabel* failureLabel() const { return m_failureLabel; }

Q_SIGNALS:
    void stateChanged(brackenloft::PdfPreview::State state);

private:
    QCoro::Task<void> build();
    void setState(State state);
    void print();
    void save();

    PdfDocumentBuilder m_builder;
    PdfPreviewOptions m_options;
    State m_state = State::Building;
    QString m_failure;
    QByteArray m_bytes;
    int m_generation = 0;
    int m_builds = 0;

    QComboBox* m_format = nullptr;
    QComboBox* m_orientation = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_save = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPdfView* m_view = nullptr;
    QPdfDocument* m_document = nullptr;
    QBuffer* m_buffer = nullptr;
    QLabel* m_failureLabel = nullptr;
};

// A stand-alone page: an app bar with the title over the preview.
class PdfPreviewPage : public StandalonePage {
    Q_OBJECT
public:
    PdfPreviewPage(const QString& title, PdfDocumentBuilder builder, const PdfPreviewOptions& options,
                   QWidget* parent = nullptr);
    PdfPreview* preview() const { return m_preview; }

private:
    PdfPreview* m_preview = nullptr;
};

} // namespace brackenloft
