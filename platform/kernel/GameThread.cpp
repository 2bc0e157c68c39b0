#include "platform/kernel/GameThread.h"

#include "platform/kernel/LowMemory.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

/// The sanitizer's fake stacks are not in low memory.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

namespace host {

// Aligned like the section that follows it. Otherwise mold 1.10 may place it in the unmapped page
// before that one, and about one executable in 600 cannot be loaded.
alignas(8) constinit thread_local bool detail::t_usesEngineHeap = false;

namespace {

alignas(4096) std::byte g_gameStack[kGameStackSize];

struct Run {
    const std::function<int()>& body;
    int result = 0;
    std::atomic<bool> finished = false;
};

void* GameThreadMain(void* argument)
{
    Run& run = *static_cast<Run*>(argument);
    detail::t_usesEngineHeap = true;
    run.result = run.body();
    detail::t_usesEngineHeap = false;
    run.finished = true;
    return nullptr;
}

}  // namespace

int RunOnGameThread(const std::function<int()>& body, const std::function<void()>& serve)
{
    Run run{body};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    const bool started = pthread_attr_setstack(&attributes, g_gameStack, kGameStackSize) == 0 &&
                         pthread_create(&thread, &attributes, GameThreadMain, &run) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        std::fputs("vantorel: cannot start the game thread\n", stderr);
        return EXIT_FAILURE;
    }

    while (serve && !run.finished) {
        serve();
    }
    pthread_join(thread, nullptr);
    return run.result;
}

}  // namespace host
