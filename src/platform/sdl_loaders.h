#pragma once
// What the desktop's loaders (pictures, sounds, the guide's lines) share: their workers run
// behind the frame.
#include <SDL2/SDL.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/work_queue.h"

namespace eco {

// Work done ahead must not take the cores from the frame being drawn: a small laptop has two,
// and llvmpipe draws on both.
inline void work_behind_the_frame() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
}

// A loader's queue: its workers run behind the frame and leave nothing in SDL's storage for their
// thread (a failed load leaves its error text there).
template <class Job, class Result>
typename WorkQueue<Job, Result>::Setup loader_setup() {
    typename WorkQueue<Job, Result>::Setup s;
    s.thread_start = work_behind_the_frame;
    s.thread_end = [] { SDL_TLSCleanup(); };
    return s;
}

}  // namespace eco
