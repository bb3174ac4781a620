// Counting nodes and the checks between them: every node is counted, and
// every pollInterval nodes a thread publishes its count; the main thread
// then serves the input and checks the clock and the limits
// (search/timeman.cpp), a helper only the node limit.
#pragma once
#include "search/report.h"
#include "search/timeman.h"
#include "search/worker.h"

// Adds the nodes counted since this thread last published to the shared total.
inline void publishNodes(SearchWorker& worker) {
    const uint64_t before = worker.publishedNodes.load(std::memory_order_relaxed);
    worker.publishedNodes.store(worker.nodeCount, std::memory_order_relaxed);
    worker.shared->publishedNodes.fetch_add(worker.nodeCount - before, std::memory_order_relaxed);
}

// Called at every node of the alpha-beta and quiescence searches.
inline void countNode(SearchWorker& worker) {
    ++worker.nodeCount;
    if (worker.pollCountdown-- <= 0) {
        worker.pollCountdown = worker.shared->limits.pollInterval;
        publishNodes(worker);
        if (worker.index != 0) {
            checkHelperLimits(worker);
            return;
        }
        pollSearchInput(worker);
        checkLimits(worker);
    }
}
