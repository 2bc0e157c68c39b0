/*
 * Brings sample data into sound memory and finds it again by name or address. The loader answers a
 * request with the sample it already has, or with a context whose `Update` gathers the data over
 * several calls and uploads it at the end. `Finish` hands over the result, which is null after a
 * failure. A `Sample` owns its driver record and enters itself in the loader's table; its
 * destructor undoes both. `ShowSramMap` uses the same table to name blocks.
 */
#include "qelSound/types/Sample.h"

#include "files/FileSystem.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/ResourcePathManager.h"
#include "platform/sound/SoundRegisters.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/SoundDef.h"

namespace qelSound {
namespace {

constexpr int32_t kMinRate = 501;
constexpr int32_t kMaxRate = 99'999;
constexpr uint32_t kBytesPerUpdate = 16384;
/// A sample's own file has a shorter header than the resource.
constexpr int32_t kFileHeaderSize = 12;

/// Gathers a sample's data in slices, and uploads it whole.
class SampleLoaderContext final : public ResourceLoaderContext {
public:
    SampleLoaderContext(ResourceInput& input, const Symbol& name) : m_input(input), m_name(name) {}

    LoadStatus Update() override
    {
        // The buffer is empty only until `ReadHeader` has given it its size, so no separate flag
        // is needed.
        const bool first = m_data.GetSize() == 0;
        // The first call reads the header and a slice, so both must be buffered. Nothing has been
        // consumed when this answers `Blocked`, and the call can simply be repeated.
        if (!m_input.IsBuffered(kBytesPerUpdate + (first ? sizeof(SampleHeader) : 0))) {
            return LoadStatus::Blocked;
        }
        if (first && !ReadHeader()) {
            // `Done` stands for failure too: `m_sample` is still null, and that is what `Finish`
            // returns.
            return LoadStatus::Done;
        }
        // Data of 40000 bytes takes three calls, with slices of 16384, 16384 and 7232 bytes.
        const uint32_t count = std::min(m_data.GetSize() - m_received, kBytesPerUpdate);
        m_received += m_input.Read(m_data.GetData() + m_received, count);
        if (m_input.HasFailed()) {
            return LoadStatus::Done;
        }
        if (m_received < m_data.GetSize()) {
            return LoadStatus::Working;
        }
        Upload();
        return LoadStatus::Done;
    }

    RefPtr<RefCounted> Finish() override { return std::move(m_sample); }

private:
    bool ReadHeader()
    {
        m_input.Align(alignof(SampleHeader));
        m_input.Read(&m_header, sizeof m_header);
        // The header does not tell the size of the data: it is whatever remains of the input,
        // which must not be empty or exceed the whole sound memory.
        const uint32_t size = m_input.GetRemaining();
        return m_input.Require(size > 0 && size <= host::kSoundMemorySize) && m_data.Resize(size);
    }

    /// A sample whose rate no voice can play is read and uploaded all the same, and then gives no
    /// `Sample`.
    void Upload()
    {
        SampleRecord* record = SND_LoadSample(std::as_bytes(m_data.GetBytes()), m_header.priority);
        // The buffer can be as large as sound memory, so it is given back at once. The driver must
        // have finished with it when `SND_LoadSample` returns.
        m_data = {};
        if (!record) {
            SoundDebugPrint("Out of sound memory loading %s!\n", m_name.GetText());
        } else if (m_header.rate < kMinRate || m_header.rate > kMaxRate) {
            SoundDebugPrint("SampleLoaderContext::Update(): Bad sample rate for spl: %s: %d Hz\n",
                            m_name.GetText(), m_header.rate);
            // Its sound memory would otherwise be kept by nothing until the driver shuts down.
            SND_FreeSample(record);
        } else {
            // The record now belongs to the `Sample`, whose destructor frees it.
            m_sample = MakeRef<Sample>(AllocKind::Sound, m_name, m_header, *record);
        }
    }

    ResourceInput& m_input;
    Symbol m_name;
    SampleHeader m_header;
    ByteBuffer m_data;
    uint32_t m_received = 0;
    RefPtr<RefCounted> m_sample;
};

Symbol NameSramBlock(const SramMapEntry& block)
{
    switch (block.type) {
    case SramType::Ordinary:
        return "Free"_sym;
    case SramType::SoundFont:
        return "Sound Font"_sym;
    case SramType::StreamBuffer:
        return "Stream"_sym;
    case SramType::System:
        return "SPU"_sym;
    case SramType::EffectArea:
        return "Reverb"_sym;
    case SramType::Sample: {
        const Sample* sample = SampleLoader::Get().FindSampleAt(block.address);
        // A block may hold a wave that no `Sample` in the table stands for. It gets an empty name.
        return sample ? sample->GetName() : kEmptySymbol;
    }
    }
    // Each case above returns, so only a type outside the listed ones gets here.
    return "Unknown"_sym;
}

}  // namespace

Sample::Sample(const Symbol& name, const SampleHeader& header, SampleRecord& record)
    : m_name(ToLowerCase(name)), m_header(header), m_record(record)
{
    SampleLoader::Get().m_table.Add(m_name, *this);
}

Sample::~Sample()
{
    SND_FreeSample(&m_record);
    // The record is freed with or without a loader, but the table exists only as long as the
    // loader does.
    if (SampleLoader::s_instance) {
        SampleLoader::s_instance->m_table.Remove(m_name, *this);
    }
}

int32_t Sample::GetFileSize(const Symbol& name, int platform)
{
    constexpr FilePlatform kPlatforms[] = {FilePlatform::Pc, FilePlatform::Ps2, FilePlatform::Xbox};
    // A platform outside 0 to 2 is no error and takes the path for `FilePlatform::Default`.
    const bool known = platform >= 0 && platform < std::ssize(kPlatforms);
    const String path = ResourcePathManager::Get().MakePath(
        PathKind::Sample, String(name), known ? kPlatforms[platform] : FilePlatform::Default);
    const std::unique_ptr<File> file =
        FileSystem::GetDefaultMount()->OpenFile(path, OpenMode::Read);
    // A file of 1012 bytes holds 1000 bytes of data. One shorter than its header counts as 0, not
    // as a negative size.
    return file ? std::max(file->GetSize() - kFileHeaderSize, 0) : 0;
}

SampleLoader::SampleLoader() : ResourceLoader("sample")
{
    s_instance = this;
}

SampleLoader::~SampleLoader()
{
    s_instance = nullptr;
}

LoaderContextPtr SampleLoader::CreateContext(ResourceInput& input, const Symbol& name)
{
    // A finished context hands out the sample that is already there, so the same wave does not
    // take up sound memory twice.
    if (Sample* loaded = FindSample(name)) {
        return MakeLoaderContext<FinishedLoaderContext>(AllocKind::QelSound, loaded);
    }
    return MakeLoaderContext<SampleLoaderContext>(AllocKind::QelSound, input, name);
}

Sample* SampleLoader::FindSample(const Symbol& name) const
{
    return name ? m_table.Find(ToLowerCase(name)) : nullptr;
}

Sample* SampleLoader::FindSampleAt(uint32_t address) const
{
    // The table is keyed by name, so an address means a walk through the entries. Only a sample's
    // first address matches, not one inside it.
    for (const auto& [name, sample] : m_table) {
        if (sample->GetRecord().address == address) {
            return sample;
        }
    }
    return nullptr;
}

Array<SramMapEntry> ShowSramMap(bool withNames)
{
    Array<SramMapEntry> map(AllocKind::QelSound);
    // The driver keeps the place of the walk between calls, so each map has to begin with a reset.
    SND_ResetSramWalk();
    // The condition itself fetches the next block into the same variable and ends the loop when
    // there is none. The name is therefore set on each round, or a block would keep that of the
    // one before.
    for (SramMapEntry block; SND_GetSramBlocks(block.address, block.size, block.type);) {
        block.name = withNames ? NameSramBlock(block) : kEmptySymbol;
        map.PushBack(block);
    }
    return map;
}

}  // namespace qelSound
