// The imaging core's worker pool: row bands of one pass run on all cores.
//
// Passes that compute every row of an image independently (the sharpening
// kernel, the colour conversions, the JPEG-artefact pass, the host
// transfers) hand their rows to RunRowBands. The rows are cut into bands;
// the pool's workers take bands in turn while the calling thread stays the
// one that reports progress and asks for a cancel, so progress and cancel
// callbacks (which may call into the host) never run on a worker.
//
// The number of threads is the machine's core count, or ORBRYN_THREADS=N
// (read at every pass); 1 is the serial road: the bands run on the calling
// thread, which polls after every row as a plain loop does. A pass started
// from a worker, or while another thread's pass holds the pool, also runs
// on the serial road, so passes never wait on each other.
//
// The workers start with the first parallel pass and end with
// ShutdownWorkerPool (the plug-in's unload) or at the process's exit.
#pragma once

#include <cstdint>
#include <functional>

// What a band's body sees of its pass: it counts its finished rows and
// learns when the pass is to stop.
class CBandGate
{
  public:
    virtual ~CBandGate() = default;
    // Counts one finished row; true when the pass stops (a cancel or a
    // failure elsewhere): the body then returns without further rows.
    virtual bool RowDone() = 0;
    // True once the pass stops, without counting a row.
    virtual bool Stopped() const = 0;
};

// Computes rows first .. last - 1, calling gate.RowDone() after each.
using BandBody = std::function<void(int32_t first, int32_t last, CBandGate& gate)>;
// Sees the number of rows finished so far, on the calling thread; a
// non-zero answer stops the pass.
using BandPoll = std::function<int32_t(int32_t rowsDone)>;

// Runs body over bands covering rows 0 .. rows - 1. rowCost is the work of
// one row in bytes touched (about): passes too small to gain from threads
// run on the serial road, and no band is cut smaller than a few tens of
// kilobytes of work. poll is called on the
// calling thread with the count of finished rows: after each row on the
// serial road; every few milliseconds and once at the end on the parallel
// road. The first non-zero answer stops the pass (no row starts after it;
// rows under way finish) and is returned; 0 when every row was done. An
// exception thrown by a body stops the pass and is rethrown here once every
// band has ended.
int32_t RunRowBands(int32_t rows, int64_t rowCost, const BandBody& body, const BandPoll& poll = {});

// The thread count a pass would use now: ORBRYN_THREADS when it holds a
// number from 1 to 256, else the machine's core count.
int32_t WorkerThreadCount();

// Ends and joins the workers; the next parallel pass starts them again.
// Called when the plug-in is unloaded, so no worker outlives its code.
void ShutdownWorkerPool();

// The number of workers running now (0 before the first parallel pass and
// after a shutdown).
int32_t RunningWorkerCount();
