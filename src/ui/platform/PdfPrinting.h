#pragma once
// Printing a PDF document: the platform's print dialog, then each chosen page drawn onto the
// printer at its resolution. Tests install a hook that receives the document instead, so no
// dialog opens.
#include <QString>
#include <functional>

class QPdfDocument;
class QWidget;

namespace brackenloft {

// Asks for a printer and prints doc; false when the dialog was cancelled or printing failed.
bool printPdfDocument(QWidget* parent, QPdfDocument& doc, const QString& jobName);

// Replaces the dialog and the printer for the rest of the process (tests); the hook's result
// is what printPdfDocument returns. An empty hook restores them.
using PdfPrintHook = std::function<bool(QPdfDocument&, const QString& jobName)>;
void setPdfPrintHook(PdfPrintHook hook);

} // namespace brackenloft
