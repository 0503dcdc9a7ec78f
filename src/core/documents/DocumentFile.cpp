/*
 * Picks folders and names for exported documents and writes them to disk. writeDocument checks the
 * name and saves a Fixed one straight to its path. For the other forms claim reserves a free name
 * by creating an empty file, with candidateName supplying the name for each try, and saveWhole
 * then replaces that placeholder. Failures found here are thrown as DocumentError.
 */
#include "core/documents/DocumentFile.h"

#include "core/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <limits>

namespace brackenloft::documents {

namespace {

const QString kExportFolderName = QStringLiteral("brackenloft-exports");

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The dot is replaced too, so "a.pdf" becomes "a_pdf" and ends up as "a_pdf.pdf". Different names
// can come out the same, as "A/B" and "A B" do; claim then tells them apart by number.
QString cleaned(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
                          || u == u'_' || u == u'-';
        if (!kept)
            c = QLatin1Char('_');
    }
    return out;
}

// Writes bytes through a QSaveFile at path; throws with the file's own error text.
void saveWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DocumentError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, which sets an error of its own and would hide the cause.
        const QString why = file.errorString();
        file.cancelWriting();
        throw DocumentError(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    if (!file.commit())
        throw DocumentError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// Claims the first free name of the form by creating it empty, exclusively; its path.
QString claim(const QString& folder, const QString& name, FileNameForm form)
{
    for (int n = 0;; ++n) {
        const QString path = folder + QLatin1Char('/') + candidateName(name, form, n);
        QFile file(path);
        // NewOnly makes the existence check and the creation one step, so two exports cannot both
        // claim a name. On failure, exists() follows links, so a dangling link needs the isSymLink
        // test to count as taken.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // Taken: try the next name. Any other failure ends the search.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            throw DocumentError(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
        // Checked before the loop increments n, which would otherwise overflow.
        if (n == std::numeric_limits<int>::max())
            throw DocumentError(QStringLiteral("No free file name for %1").arg(name));
    }
}

} // namespace

QString documentsFolder()
{
    // A configured path wins over the platform's folder. Neither is created or checked for
    // existence here.
    QString folder = config().documentsPath;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw DocumentError(QStringLiteral("The documents folder is unknown"));
    return folder;
}

QString exportFolder()
{
    const QString folder = documentsFolder() + QLatin1Char('/') + kExportFolderName;
    // mkpath also succeeds when the folder is already there, so repeated calls work.
    if (!QDir().mkpath(folder))
        throw DocumentError(QStringLiteral("Cannot create the folder %1").arg(folder));
    return folder;
}

QString candidateName(const QString& name, FileNameForm form, int n)
{
    switch (form) {
    case FileNameForm::Fixed:
        return name;
    case FileNameForm::Cleaned: {
        const QString clean = cleaned(name);
        return n == 0 ? clean + QStringLiteral(".pdf") : QStringLiteral("%1_%2.pdf").arg(clean).arg(n);
    }
    case FileNameForm::Register:
    case FileNameForm::DefaultExtension:
        break;
    }
    if (n == 0)
        return name;
    // The stem ends at the first dot and the extension starts after the last, so middle parts are
    // dropped: "x.tar.gz" at try 2 gives "x_2.gz".
    const qsizetype first = name.indexOf(QLatin1Char('.'));
    const qsizetype last = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = first < 0 ? name : name.left(first);
    QString extension = last < 0 ? name : name.mid(last + 1);
    if (last < 0 && form == FileNameForm::DefaultExtension)
        extension = QStringLiteral("pdf");
    return QStringLiteral("%1_%2.%3").arg(stem).arg(n).arg(extension);
}

QString writeDocument(const QString& folder, const QString& name, FileNameForm form, const QByteArray& bytes)
{
    // The cleaned form makes any name plain; the others must be plain already.
    if (form != FileNameForm::Cleaned && !isPlainFileName(name))
        throw DocumentError(QStringLiteral("Not a file name: \"%1\"").arg(name));
    if (form == FileNameForm::Fixed) {
        const QString path = folder + QLatin1Char('/') + name;
        saveWhole(path, bytes);
        return path;
    }
    const QString path = claim(folder, name, form);
    try {
        saveWhole(path, bytes);
    } catch (...) {
        // Removes the placeholder made by claim, which would otherwise stay behind and use up the
        // name. The Fixed branch has no such step, because its path may hold an earlier document.
        QFile::remove(path);
        throw;
    }
    return path;
}

QString suggestedFileName(const QString& text, const QString& suffix)
{
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    QString out = text;
    // Only text is changed; suffix is appended as given. Letters outside ASCII are kept, unlike in
    // cleaned.
    for (QChar& c : out) {
        if (c == QLatin1Char(' ') || kRefused.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return out + suffix;
}

} // namespace brackenloft::documents
