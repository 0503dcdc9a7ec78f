#include "core/Parallel.h"

namespace brackenloft {

QThreadPool* workerPool()
{
    static QThreadPool pool;
    return &pool;
}

} // namespace brackenloft
