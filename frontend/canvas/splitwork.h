#pragma once

#include <QThreadPool>

#include <cstddef>
#include <functional>

namespace Tenuro::Canvas {

// Shares the work over a range between the calling thread and one helper thread. Both take
// chunks in turn, so the split evens out when the helper starts late; a helper that has not
// started by the time the caller runs out of chunks is not waited for.
class SplitWork
{
public:
    SplitWork();

    // Calls job(begin, end) for chunks covering [0, count) and returns when all are done. The
    // job must be safe to run on two threads at once for different chunks.
    void run(size_t count, size_t chunk, const std::function<void(size_t, size_t)> &job);

private:
    QThreadPool m_pool;
};

} // namespace Tenuro::Canvas
