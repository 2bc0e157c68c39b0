// Streaming a bundle through a loader, beside plainly reading the same file.

#include "files/resource/ResourceInput.h"
#include "platform/kernel/GameThread.h"
#include "tests/support/files/StreamFixture.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace qelResource {
namespace {

// 1024 payloads of 64 KiB make 64 MiB of payload in the bundle.
constexpr uint32_t kResourceSize = 64 << 10;
constexpr uint32_t kResourceCount = 1024;
constexpr const char* kBundleName = "large.bg2";

/// Copies each payload out of the stream, as any loader must.
class CopyingLoader final : public ResourceLoader {
public:
    CopyingLoader() : ResourceLoader("blob") {}

    // A payload that reads short gives null instead of a resource. The Blob itself holds nothing:
    // the bytes land in m_copy, which the next payload overwrites.
    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol&) override
    {
        struct Blob : RefCounted {};
        const bool whole = input.Read(m_copy.data(), kResourceSize) == kResourceSize;
        return whole ? new (AllocKind::Misc) Blob : nullptr;
    }

private:
    support::Bytes m_copy = support::Bytes(kResourceSize);
};

void AddLargeBundle(const support::StreamFixture& disc)
{
    // Lasts until the function returns, so the bundle and its bytes are built, written out and
    // freed under it.
    const host::HostHeapScope tooLargeForTheEngine;
    support::BundleWriter bundle;
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        bundle.Add("blob", "blob" + std::to_string(i), support::ChunkWriter().Zeros(kResourceSize));
    }
    disc.AddDiscFile(kBundleName, bundle.GetBytes());
}

void StreamBundle(benchmark::State& state)
{
    const support::StreamFixture disc;
    AddLargeBundle(disc);
    CopyingLoader loader;
    for (auto _ : state) {
        // The list is released at the end of each pass, within the timing, so that the next pass
        // streams the whole bundle again.
        const RefPtr<BigfileResourceList> loaded = disc.StreamFile(kBundleName);
        if (!loaded || loaded->GetResources().GetCount() != kResourceCount) {
            state.SkipWithError("the bundle did not load");
        }
    }
    state.SetBytesProcessed(state.iterations() * kResourceCount * kResourceSize);
}
BENCHMARK(StreamBundle)->Unit(benchmark::kMillisecond);

void ReadBundlePlainly(benchmark::State& state)
{
    const support::StreamFixture disc;
    AddLargeBundle(disc);
    std::vector<char> buffer(kResourceSize);
    for (auto _ : state) {
        std::ifstream file(disc.GetDiscFolder() / kBundleName, std::ios::binary);
        // Stops at the first block that cannot be filled, so a tail shorter than 64 KiB ends the
        // loop.
        while (file.read(buffer.data(), kResourceSize)) {
        }
    }
    // Counts payload bytes, as StreamBundle does, so that the two rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * kResourceCount * kResourceSize);
}
BENCHMARK(ReadBundlePlainly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelResource
