// The wait at the end of a run: a waiter thread shuts the run's pool down (every posted job runs
// to its end first) while the UI thread keeps dispatching its messages, so tiles, timers and
// settings stay live. The main page and the legacy station page both wait this way; the main
// page's Scan talks to its drives the same way, off the UI thread.
#pragma once

#include <cstdint>
#include <functional>

// Runs `work` on a thread of its own and dispatches the UI thread's messages until it has ended.
// When the application is asked to quit meanwhile, it stops dispatching but still waits for the
// thread: the caller frees what the work uses after it returns. Without an application object
// it runs the work on the calling thread.
void RunWhileDispatching(const std::function<void()>& work);

// The waiter thread's procedure: runs `shutdownPool` and returns 1.
std::uint32_t RunEndWaiterThread(const std::function<void()>& shutdownPool);

// Starts the waiter thread on `shutdownPool` and dispatches the UI thread's messages until it
// has ended.
void WaitForRunEnd(const std::function<void()>& shutdownPool);
