#pragma once
// Where documents are written and the one call that writes them.
//
// The export folder is the user's documents folder followed by "/brackenloft-exports"
// (Config::documentsPath stands in for the documents folder when set). Bank sheets and
// payroll histories go to the documents folder itself.
//
// writeDocument is the only way a document reaches the disk. It never leaves a partial
// file: the bytes go to a temporary file in the target folder that is renamed into place
// once complete (QSaveFile). With a unique-name form the name is first claimed by an
// exclusive create (QIODevice::NewOnly), trying the form's next name while one is taken, so
// two exports never pick the same name; a failure removes the claimed file. With
// FileNameForm::Fixed an earlier file of that name stays as it was until the new one
// replaces it whole.
//
//   const QByteArray bytes = csv.bytes();
//   const QString path = documents::writeDocument(documents::exportFolder(),
//                                                 QStringLiteral("students_report.csv"),
//                                                 FileNameForm::Register, bytes);
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace brackenloft {

// A document could not be built or written. Its text names what failed.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// How a document's file name is chosen. n counts the tries from 0.
enum class FileNameForm {
    // name; then stem_n.extension, the stem being the text before the first ".", the
    // extension the text after the last one ("a.b.csv" -> "a_1.csv"; "report" -> "report_1.report").
    Register,
    // As Register, but a name without "." takes the extension "pdf" ("report" -> "report_1.pdf").
    DefaultExtension,
    // Every UTF-16 unit of the name outside [A-Za-z0-9_-] becomes "_"; then clean.pdf,
    // clean_n.pdf ("JSS 1/A" -> "JSS_1_A.pdf", "JSS_1_A_1.pdf").
    Cleaned,
    // The name as it is, replacing an earlier file of that name.
    Fixed,
};

namespace documents {

// The documents folder (Config::documentsPath, else the platform's). Throws DocumentError
// when the platform names none.
QString documentsFolder();
// documentsFolder() + "/brackenloft-exports", created with its parents when missing. Throws
// DocumentError when it cannot be created.
QString exportFolder();

// The file name of try n (from 0) of name in form; Fixed ignores n.
QString candidateName(const QString& name, FileNameForm form, int n = 0);

// A file name offered to the user: text with every blank and every character that a file
// name cannot hold (\ / : * ? " < > | and control characters) replaced by "_", then suffix
// ("First Term Maths", "_Question_Paper.pdf" -> "First_Term_Maths_Question_Paper.pdf").
QString suggestedFileName(const QString& text, const QString& suffix);

// Writes bytes as one new file in folder (see above) and returns its path. A name that is
// not a plain file name (empty, ".", "..", holding "/" or "\\") is refused. Throws
// DocumentError on any failure, leaving no file behind.
QString writeDocument(const QString& folder, const QString& name, FileNameForm form, const QByteArray& bytes);

} // namespace documents
} // namespace brackenloft
