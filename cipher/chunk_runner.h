#pragma once
// The worker threads of a long run over chunks, for both file formats: how many there are, and
// starting them, waiting for them while the caller shows progress, and joining them. What a
// worker does (claiming chunk numbers, its buffer, its cipher) stays with the caller.
#include <functional>

namespace svk {

// Workers for a run: one per processor this process may run on.
int chunkWorkerCount();

// Runs `worker` on `workers` threads at once and returns when every one has returned. While they
// run, `tick` (optional) is called on the calling thread about 30 times a second. Where no thread
// can be had, and for a single worker with no `tick`, the calling thread runs `worker` itself.
// Nothing runs for `workers` < 1.
void runChunkWorkers(int workers, const std::function<void()>& worker, const std::function<void()>& tick);

}  // namespace svk
