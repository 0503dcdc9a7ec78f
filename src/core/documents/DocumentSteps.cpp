#include "core/documents/DocumentSteps.h"

#include "core/Parallel.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <chrono>
#include <qcoro/qcorotimer.h>

namespace brackenloft {

namespace {
int g_inTurns = 0;
// A file this large is written on a worker thread. A smaller one is written at once: handing
// it to a thread and back costs the window a turn (the paints waiting in it), more than the
// write itself.
constexpr qsizetype kWriteAwayBytes = 1024 * 1024;
} // namespace

QByteArray buildNow(SteppedDocument& document)
{
    while (document.step()) {
    }
    return document.bytes();
}

namespace documents {

int writesInTurns()
{
    return g_inTurns;
}

QCoro::Task<QString> writeExportInTurns(std::unique_ptr<SteppedDocument> document, QString name, FileNameForm form)
{
    return writeInTurns(std::move(document), &exportFolder, std::move(name), form);
}

QCoro::Task<QString> writeInTurns(std::unique_ptr<SteppedDocument> document, QString (*folderOf)(), QString name,
                                  FileNameForm form)
{
    ++g_inTurns;
    const auto ended = qScopeGuard([] { --g_inTurns; });
    // The caller's turn has done its own work (a reply read and decoded): the pieces start on
    // a turn of their own.
    auto first = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(first);
    QElapsedTimer turn;
    turn.start();
    while (document->step()) {
        if (turn.elapsed() < kDocumentTurnMs)
            continue;
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(pause);
        turn.restart();
    }
    QByteArray bytes = document->bytes();
    document.reset();
    const QString folder = folderOf();
    if (bytes.size() < kWriteAwayBytes)
        co_return writeDocument(folder, name, form, bytes);
    // A large file on a thread of its own: writing megabytes and waiting for the disk to hold
    // them would stop the window for as long.
    auto writing = onWorkerThread([folder, name, form, bytes = std::move(bytes)] {
        return writeDocument(folder, name, form, bytes);
    });
    co_return co_await std::move(writing);
}

} // namespace documents

} // namespace brackenloft
