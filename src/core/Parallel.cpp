#include "core/Parallel.h"

#include <QCoreApplication>

namespace brackenloft {

QThreadPool* workerPool()
{
    static QThreadPool pool;
    // As Qt does with its global pool: work still running ends before the application object
    // goes, so that what it hands back finds the application there.
    [[maybe_unused]] static const bool waitsForTheEnd = [] {
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    return &pool;
}

} // namespace brackenloft
