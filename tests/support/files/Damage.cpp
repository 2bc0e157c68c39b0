/*
 * Feeds a reader its valid input and then damaged copies of it, and fails the test on a leak or a
 * wrong verdict. The overloads for inputs and loaders wrap their callbacks until only a function
 * of plain bytes is left, which `DamageRun` calls once or twice per attempt. Before each attempt
 * its description goes into `g_attempt`, a global because the signal handlers must reach it when
 * the process is about to die.
 */
#include "tests/support/files/Damage.h"

#include "platform/kernel/Console.h"
#include "platform/kernel/Sanitizer.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace support {

namespace {

using LoadBytes = std::function<bool(const Bytes&)>;

/// Off by one, a big or negative number, and anything at all.
constexpr uint8_t kFlipMasks[] = {0x01, 0x80, 0xFF};
constexpr unsigned kHangSeconds = 30;
constexpr int kMaxContextUpdates = 1'000'000;

/// What is being tried, for the last words of a process that dies of it.
char g_attempt[64];

// Uses `write` instead of stdio because it runs in signal handlers, where a lock held by the
// interrupted code could block it for good.
void ReportAttempt()
{
    for (const char* text : {"\nThe reader was given ", std::as_const(g_attempt), ".\n"}) {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    }
}

void OnFatalSignal(int signal)
{
    ReportAttempt();
    // With the default action back in place, the raised signal ends the process with its own
    // status instead of returning here.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// While it lives, an attempt that crashes or hangs is named before the process ends.
class Watchdog {
public:
    Watchdog() { Install(OnFatalSignal, ReportAttempt); }
    ~Watchdog()
    {
        // A pending alarm must go first, or it would later kill the process through the default
        // action of SIGALRM.
        alarm(0);
        Install(SIG_DFL, nullptr);
    }

    // A new alarm replaces the last, so that each load has the full time to itself.
    void StartAttempt() const { alarm(kHangSeconds); }

private:
    static void Install(void (*onSignal)(int), [[maybe_unused]] void (*onSanitizerReport)())
    {
        std::signal(SIGALRM, onSignal);
        std::signal(SIGABRT, onSignal);
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer handles memory faults itself, so it keeps those signals and reports
        // through its callback.
        __sanitizer_set_death_callback(onSanitizerReport);
#else
        std::signal(SIGSEGV, onSignal);
        std::signal(SIGFPE, onSignal);
#endif
    }
};

/// Headers and counts crowd at the start, so that is damaged everywhere; of the rest, a sample.
std::vector<size_t> ChoosePlaces(size_t size)
{
    constexpr size_t kWhollyCovered = 1024;
    constexpr size_t kSamples = 512;
    // An odd stride meets every byte of a word.
    const size_t stride = (size > kWhollyCovered ? (size - kWhollyCovered) / kSamples : 0) | 1;
    // For 5120 bytes the stride is (5120 - 1024) / 512 = 8, made odd as 9: the first 1024 places,
    // then 456 more. Up to 2047 bytes the stride is 1 and nothing is skipped.
    std::vector<size_t> places;
    for (size_t place = 0; place < size; place += place < kWhollyCovered ? 1 : stride) {
        places.push_back(place);
    }
    return places;
}

class DamageRun {
public:
    explicit DamageRun(const LoadBytes& load) : m_load(load) {}

    /// These return false once they have failed the test, as one report is enough.
    bool TryValid(const Bytes& valid)
    {
        std::snprintf(g_attempt, sizeof(g_attempt), "the valid input");
        return Try(valid, true);
    }

    bool TryTruncated(const Bytes& valid, size_t length, Truncation truncation)
    {
        std::snprintf(g_attempt, sizeof(g_attempt), "the first %zu of %zu bytes", length,
                      valid.size());
        const Bytes cut(valid.begin(), valid.begin() + length);
        return Try(cut, truncation == Truncation::MustFail ? std::optional(false) : std::nullopt);
    }

    bool TryFlipped(Bytes bytes, size_t place, uint8_t mask)
    {
        std::snprintf(g_attempt, sizeof(g_attempt), "byte %zu flipped by 0x%02X", place, mask);
        bytes[place] ^= mask;
        return Try(bytes, std::nullopt);
    }

private:
    struct Outcome {
        bool loaded;
        MemoryUse before;
        MemoryUse after;
    };

    Outcome Load(const Bytes& bytes) const
    {
        m_watchdog.StartAttempt();
        Outcome outcome{.before = MemoryUse::Measure()};
        {
            // The capture ends with this scope, before memory is measured again, so nothing it
            // holds counts as a leak.
            const host::ConsoleCapture mute;
            outcome.loaded = m_load(bytes);
        }
        outcome.after = MemoryUse::Measure();
        return outcome;
    }

    // An empty `shouldLoad` accepts either verdict, as a flipped byte may well leave valid data;
    // the leak check applies all the same.
    bool Try(const Bytes& bytes, std::optional<bool> shouldLoad) const
    {
        Outcome outcome = Load(bytes);
        if (outcome.after != outcome.before) {
            // What starts on first use stays the same the second time; a leak does not.
            outcome = Load(bytes);
        }
        if (outcome.after != outcome.before) {
            ADD_FAILURE() << g_attempt << " left memory allocated: " << outcome.before
                          << " before, " << outcome.after << " after";
            return false;
        }
        if (shouldLoad && outcome.loaded != *shouldLoad) {
            ADD_FAILURE() << g_attempt << (outcome.loaded ? " loaded" : " did not load");
            return false;
        }
        return true;
    }

    const LoadBytes& m_load;
    Watchdog m_watchdog;
};

RefPtr<RefCounted> LoadThroughContext(ResourceLoader& loader, ResourceInput& input,
                                      const Symbol& name)
{
    const LoaderContextPtr context = loader.CreateContext(input, name);
    if (!context) {
        return nullptr;
    }
    // The alarm catches an update that never returns, this limit a context that keeps returning
    // without being done. `abort` then raises SIGABRT, whose handler names the attempt.
    for (int updates = 0; context->Update() != LoadStatus::Done; ++updates) {
        if (updates == kMaxContextUpdates) {
            std::fputs("The loader's context never finishes.", stderr);
            std::abort();
        }
    }
    return context->Finish();
}

}  // namespace

void ExpectSurvivesDamage(const Bytes& valid, const LoadBytes& load, Truncation truncation)
{
    DamageRun run(load);
    if (!run.TryValid(valid)) {
        return;
    }
    for (const size_t place : ChoosePlaces(valid.size())) {
        const auto survivesFlip = [&](uint8_t mask) { return run.TryFlipped(valid, place, mask); };
        // A place serves both as a length and as an index, so the full length is never among the
        // cuts. With three masks, an input of 100 bytes takes 1 + 100 * 4 + 1 = 402 attempts when
        // none fails.
        if (!run.TryTruncated(valid, place, truncation) ||
            !std::ranges::all_of(kFlipMasks, survivesFlip)) {
            return;
        }
    }
    run.TryValid(valid);  // The damage must not have spoilt the reader.
}

void ExpectSurvivesDamage(const ChunkWriter& valid, const std::function<bool(ResourceInput&)>& load,
                          Truncation truncation)
{
    const auto loadBytes = [&](const Bytes& bytes) {
        // Only the bytes are damaged; the symbols stay whole.
        MemoryInput input(bytes, valid.GetSymbols());
        return load(input);
    };
    ExpectSurvivesDamage(valid.GetBytes(), loadBytes, truncation);
}

void ExpectLoaderSurvivesDamage(ResourceLoader& loader, const ChunkWriter& valid,
                                const std::function<void(RefCounted&)>& use, Truncation truncation)
{
    const Symbol name("damaged");
    const auto load = [&](ResourceInput& input) {
        RefPtr<RefCounted> resource = LoadThroughContext(loader, input, name);
        const bool loaded = static_cast<bool>(resource);
        EXPECT_FALSE(loaded && input.HasFailed()) << g_attempt << " loaded from a failed input";
        if (loaded && use) {
            use(*resource);
        }
        // This reference has to go before `Find` is asked, since it would keep the resource alive.
        resource.Reset();
        EXPECT_EQ(loader.Find(name), nullptr) << g_attempt << " left a resource registered";
        return loaded;
    };
    ExpectSurvivesDamage(valid, load, truncation);
}

}  // namespace support
