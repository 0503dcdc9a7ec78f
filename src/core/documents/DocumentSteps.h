#pragma once
// A document built a bounded piece at a time, so that a long one is written while the window
// keeps answering: step() does one piece (a chunk of rows measured, one page drawn, the
// document finished) and says whether pieces remain; bytes() then gives the document.
//
// buildNow runs every piece at once (for callers that want the bytes in hand);
// writeExportInTurns runs the pieces over as many turns of the event loop as they need,
// handing the loop a turn whenever one has run for kDocumentTurnMs, then writes the file
// as writeDocument does (no partial file ever), a file of a megabyte or more on a worker thread. The build owns copies of what it draws:
// a page that is closed meanwhile is never touched by it, and its caller checks the page
// after the await as after any other.
//
//   auto build = ledgerStatementSteps(statement, QDateTime::currentDateTime());
//   auto writing = documents::writeExportInTurns(std::move(build), name, FileNameForm::Cleaned);
//   const QString path = co_await std::move(writing);
//   if (!Navigator::isMounted(self))
//       co_return;
#include "core/documents/DocumentFile.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace brackenloft {

// The most a turn of the event loop runs pieces of a document before it hands the loop a turn.
inline constexpr int kDocumentTurnMs = 40;

class SteppedDocument {
public:
    virtual ~SteppedDocument() = default;
    // Does the next piece; false once the document is finished. Throws DocumentError.
    virtual bool step() = 0;
    // The finished document's bytes.
    virtual QByteArray bytes() const = 0;
};

// Every piece now; the document's bytes. Throws DocumentError.
QByteArray buildNow(SteppedDocument& document);

namespace documents {

// The pieces over turns of the event loop; then document written to the export folder under
// name in form (writeDocument). The written file's full path; raises DocumentError.
QCoro::Task<QString> writeExportInTurns(std::unique_ptr<SteppedDocument> document, QString name, FileNameForm form);
// The same into the folder folderOf names once the document is built (documentsFolder for the
// files that go to the documents folder itself).
QCoro::Task<QString> writeInTurns(std::unique_ptr<SteppedDocument> document, QString (*folderOf)(), QString name,
                                  FileNameForm form);

// How many documents are being built over turns right now (writeExportInTurns not yet ended).
int writesInTurns();

} // namespace documents
} // namespace brackenloft
