#include "splitwork.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace Tenuro::Canvas {

SplitWork::SplitWork()
{
    m_pool.setMaxThreadCount(1);
    // The helper stays for the next run: starting a thread costs more than a run saves.
    m_pool.setExpiryTimeout(-1);
}

void SplitWork::run(size_t count, size_t chunk, const std::function<void(size_t, size_t)> &job)
{
    std::atomic<size_t> next{0};
    const auto takeChunks = [&] {
        for (;;) {
            const size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count)
                return;
            job(begin, std::min(count, begin + chunk));
        }
    };
    if (count <= chunk || QThread::idealThreadCount() < 2) {
        takeChunks();
        return;
    }
    QSemaphore done;
    const std::unique_ptr<QRunnable> helper(QRunnable::create([&] {
        takeChunks();
        done.release();
    }));
    helper->setAutoDelete(false);
    m_pool.start(helper.get());
    takeChunks();
    if (!m_pool.tryTake(helper.get()))
        done.acquire();
}

} // namespace Tenuro::Canvas
