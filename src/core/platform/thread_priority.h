#pragma once

namespace quarn {

// Lowers the priority of the calling thread, for background work that must not take the CPU
// from the threads that draw the window. QThread's priorities act on Windows but not under
// Linux's default scheduler, where the thread's nice value is raised instead.
void lowerCurrentThreadPriority();

}  // namespace quarn
