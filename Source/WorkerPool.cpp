#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
// The most threads a pass asks for, whatever the environment says.
constexpr int32_t kMaxThreads = 256;
// Bands per thread: enough that a slow band does not leave the others idle.
constexpr int32_t kBandsPerThread = 4;
// Passes of less work than this (in bytes touched) run serially, and bands
// hold at least kMinBandWork.
constexpr int64_t kMinParallelWork = 256 * 1024;
constexpr int64_t kMinBandWork = 32 * 1024;
// How often the calling thread polls while the workers run.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Set on the pool's own threads: a pass started there runs serially.
thread_local bool t_onWorker = false;

class CWorkerPool
{
  public:
    CWorkerPool() = default;
    ~CWorkerPool() { Shutdown(); }
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // Starts workers until there are n (fewer when the system refuses a
    // thread); answers how many run.
    int32_t EnsureThreads(int32_t n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (static_cast<int32_t>(m_threads.size()) < n)
        {
            try
            {
                m_threads.emplace_back([this] { WorkerMain(); });
            }
            catch (const std::system_error&)
            {
                break;
            }
        }
        return static_cast<int32_t>(m_threads.size());
    }

    void Post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

    void Shutdown()
    {
        // No pass is under way once the pass lock is held.
        std::lock_guard<std::mutex> pass(m_passMutex);
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            threads.swap(m_threads);
        }
        m_wake.notify_all();
        for (std::thread& t : threads)
            t.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
    }

    int32_t Running()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int32_t>(m_threads.size());
    }

    // Held by the thread whose pass uses the workers.
    std::mutex& PassMutex() { return m_passMutex; }

  private:
    void WorkerMain()
    {
        t_onWorker = true;
        for (;;)
        {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_passMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

CWorkerPool& Pool()
{
    // Destroyed at the process's exit (or the module's unload), joining the
    // workers, which are idle then.
    static CWorkerPool pool;
    return pool;
}

// The serial road: the calling thread runs every row and polls after each.
class CSerialGate final : public CBandGate
{
  public:
    explicit CSerialGate(const BandPoll& poll) : m_poll(poll) {}

    bool RowDone() override
    {
        ++m_rows;
        if (m_poll && m_code == 0)
            m_code = m_poll(m_rows);
        return m_code != 0;
    }
    bool Stopped() const override { return m_code != 0; }
    int32_t Code() const { return m_code; }

  private:
    const BandPoll& m_poll;
    int32_t m_rows = 0;
    int32_t m_code = 0;
};

// One parallel pass: the bands, what is done and why it stops.
class CParallelPass final : public CBandGate
{
  public:
    CParallelPass(const BandBody& body, int32_t rows, int32_t bandRows, int32_t takers)
        : m_body(body), m_rows(rows), m_bandRows(bandRows), m_bandCount((rows + bandRows - 1) / bandRows),
          m_activeTakers(takers)
    {
    }

    bool RowDone() override
    {
        m_rowsDone.fetch_add(1, std::memory_order_relaxed);
        return m_stop.load(std::memory_order_relaxed);
    }
    bool Stopped() const override { return m_stop.load(std::memory_order_relaxed); }
    void Stop() { m_stop.store(true, std::memory_order_relaxed); }
    int32_t RowsDone() const { return m_rowsDone.load(std::memory_order_relaxed); }

    // A worker's share: bands in turn until none is left or the pass stops.
    void TakeBands()
    {
        for (;;)
        {
            if (Stopped())
                break;
            const int32_t band = m_nextBand.fetch_add(1, std::memory_order_relaxed);
            if (band >= m_bandCount)
                break;
            const int32_t first = band * m_bandRows;
            const int32_t last = std::min(m_rows, first + m_bandRows);
            try
            {
                m_body(first, last, *this);
            }
            catch (...)
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                Stop();
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_activeTakers == 0)
            m_ended.notify_all();
    }

    // Waits up to one poll interval; true once every worker left the pass.
    bool WaitEnded(std::chrono::milliseconds interval)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_ended.wait_for(lock, interval, [this] { return m_activeTakers == 0; });
    }
    void WaitEnded()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ended.wait(lock, [this] { return m_activeTakers == 0; });
    }

    std::exception_ptr Failure()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failure;
    }

  private:
    const BandBody& m_body;
    const int32_t m_rows;
    const int32_t m_bandRows;
    const int32_t m_bandCount;
    std::atomic<int32_t> m_nextBand{0};
    std::atomic<int32_t> m_rowsDone{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int32_t m_activeTakers; // guarded by m_mutex
    std::exception_ptr m_failure;
};

int32_t RunSerial(int32_t rows, const BandBody& body, const BandPoll& poll)
{
    CSerialGate gate(poll);
    body(0, rows, gate);
    return gate.Code();
}
} // namespace

int32_t WorkerThreadCount()
{
    if (const char* text = std::getenv("ORBRYN_THREADS"))
    {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1 && n <= kMaxThreads)
            return static_cast<int32_t>(n);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(std::min<unsigned>(cores, kMaxThreads));
}

int32_t RunRowBands(int32_t rows, int64_t rowCost, const BandBody& body, const BandPoll& poll)
{
    if (rows <= 0)
        return 0;
    rowCost = std::max<int64_t>(rowCost, 1);
    const int32_t threads = WorkerThreadCount();
    if (threads <= 1 || rows == 1 || t_onWorker || int64_t{rows} * rowCost < kMinParallelWork)
        return RunSerial(rows, body, poll);
    CWorkerPool& pool = Pool();
    std::unique_lock<std::mutex> passLock(pool.PassMutex(), std::try_to_lock);
    if (!passLock.owns_lock())
        return RunSerial(rows, body, poll);

    const int32_t wanted = std::min(rows, threads * kBandsPerThread);
    const int64_t leastRows = (kMinBandWork + rowCost - 1) / rowCost;
    const int32_t bandRows = static_cast<int32_t>(std::max<int64_t>((rows + wanted - 1) / wanted, leastRows));
    const int32_t bands = (rows + bandRows - 1) / bandRows;
    const int32_t takers = std::min(pool.EnsureThreads(std::min(threads, bands)), bands);
    if (takers <= 1)
    {
        passLock.unlock();
        return RunSerial(rows, body, poll);
    }

    CParallelPass pass(body, rows, bandRows, takers);
    for (int32_t i = 0; i < takers; ++i)
        pool.Post([&pass] { pass.TakeBands(); });

    int32_t code = 0;
    std::exception_ptr pollFailure;
    while (!pass.WaitEnded(kPollInterval))
    {
        if (!poll || code != 0 || pollFailure)
            continue;
        try
        {
            code = poll(pass.RowsDone());
        }
        catch (...)
        {
            pollFailure = std::current_exception();
        }
        if (code != 0 || pollFailure)
            pass.Stop();
    }
    pass.WaitEnded();
    if (std::exception_ptr failure = pass.Failure())
        std::rethrow_exception(failure);
    if (pollFailure)
        std::rethrow_exception(pollFailure);
    // The last rows are counted as the serial road counts its last row.
    if (code == 0 && poll)
        code = poll(pass.RowsDone());
    return code;
}

void ShutdownWorkerPool()
{
    Pool().Shutdown();
}

int32_t RunningWorkerCount()
{
    return Pool().Running();
}
