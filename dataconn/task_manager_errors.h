// The faults of the task manager, each with its text.
#pragma once

namespace gpzef {

[[noreturn]] void raiseWorkerCountOutOfRange(int count, int limit);
[[noreturn]] void raiseWorkerThreadNotStarted();

}  // namespace gpzef
