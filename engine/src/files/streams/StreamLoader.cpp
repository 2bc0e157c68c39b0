/*
 * Reads a bigfile as a state machine: each Update runs one step and tells whether it got anywhere,
 * so a step that lacks data returns false and is tried again later. After the file header and its
 * symbol table, the states loop over the resources, from BeginResource through the string table
 * and the loader's context to EndResource. Damage within a resource is logged and the loop goes
 * on, while a fault of the file itself ends the stream. Streams share one buffer, so only one of
 * them reads at a time.
 */
#include "files/streams/StreamLoader.h"

#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "files/StreamInput.h"
#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamManager.h"
#include "files/streams/TocArchive.h"

#include <utility>

namespace qelResource {
namespace {

constexpr ChunkTag kBigfileTag = "qelfile";
constexpr int32_t kBigfileVersion = 1;
constexpr uint32_t kPayloadAlignment = 16;

// What must have arrived before a header is read, so that it and a short table need no waiting.
constexpr uint32_t kFileHeaderLead = 24;
constexpr uint32_t kResourceHeaderLead = 4096;

/// Between resources, only the outer chunk's limit is open.
constexpr int kOuterDepth = 1;

/// The longest words that name a resource or a chunk file in a log line, in bytes.
constexpr int32_t kMaxDescription = 512;

constinit bool s_streamBufferInUse = false;
constinit const StreamLoader* s_current = nullptr;

/// Makes a stream the current one while its loader runs.
class CurrentStream {
public:
    explicit CurrentStream(const StreamLoader& stream) : m_outer(std::exchange(s_current, &stream))
    {
    }
    // Puts back the stream that was current before, so a loader that runs another stream is itself
    // current again afterwards.
    ~CurrentStream() { s_current = m_outer; }
    CurrentStream(const CurrentStream&) = delete;
    CurrentStream& operator=(const CurrentStream&) = delete;

private:
    const StreamLoader* m_outer;
};

// Resources with no locale or the default one pass in any locale. The current locale is asked for
// anew at each resource, so a change during loading affects only those still to come.
bool IsWantedLocale(const Symbol& locale)
{
    return !locale || locale == g_defaultSymbol || locale == ResourcePathManager::Get().GetLocale();
}

// The archive is tried first; without one, or when it yields no stream, the path is opened
// directly. A null result is left for Open to report.
std::unique_ptr<DataStream> OpenDeviceStream(const String& path, const TocArchive* archive)
{
    FileMount& mount = *FileSystem::GetDefaultMount();
    std::unique_ptr<DataStream> stream =
        archive ? mount.OpenStreamFrom(archive->OpenEntryByName(path)) : nullptr;
    return stream ? std::move(stream) : mount.OpenStream(path);
}

}  // namespace

StreamLoader::StreamLoader(const String& path, StreamManager& manager)
    : m_path(path),
      m_manager(&manager),
      m_resources(MakeRef<BigfileResourceList>(AllocKind::QelFile)),
      m_stream(OpenDeviceStream(path, manager.GetArchive()))
{
    manager.AddStream(this);
    m_diagnostics.BeginBigfile(path);
}

StreamLoader::~StreamLoader()
{
    Close();
}

bool StreamLoader::Update()
{
    if (IsFinished()) {
        return false;
    }
    bool progress = RunStep();
    // A broken source becomes a failure here, once for all states, which is why the steps leave it
    // unreported. This comes before the Done check, so such a stream prints no statistics.
    if (!HasFailed() && m_input && m_input->IsSourceBroken()) {
        progress = Fail("Unable to read file");
    }
    if (m_state == State::Done) {
        m_diagnostics.EndBigfile(m_path);
    }
    if (IsFinished()) {
        Close();
    }
    return progress;
}

// Runs again from the destructor without effect. A stream closed early ends as Failed.
void StreamLoader::Close()
{
    if (!IsFinished()) {
        m_state = State::Failed;
    }
    // The context and the readers were given the input, so they go before it.
    m_context.reset();
    m_symbolReader.reset();
    m_stringReader.reset();
    // Only a stream that has its input owns the shared buffer; one still waiting in Open must not
    // release it for another.
    if (m_input) {
        m_input.reset();
        s_streamBufferInUse = false;
    }
    m_stream.reset();
    if (m_manager) {
        std::exchange(m_manager, nullptr)->RemoveStream(this);
    }
}

bool StreamLoader::RunStep()
{
    switch (m_state) {
    case State::Open:
        return Open();
    case State::Header:
        return ReadHeader();
    case State::Symbols:
        return ReadSymbols();
    case State::NextResource:
        return BeginResource();
    case State::Strings:
        return ReadStrings();
    case State::CreateContext:
        return CreateContext();
    case State::UpdateContext:
        return UpdateContext();
    case State::EndResource:
        return EndResource();
    case State::Done:
    case State::Failed:
        break;
    }
    return false;
}

bool StreamLoader::Open()
{
    if (!m_stream) {
        return Fail("Unable to open stream");
    }
    const DataStream::Status status = m_stream->GetStatus();
    if (status != DataStream::Status::Opening && status != DataStream::Status::Open) {
        return Fail("Unable to open file");
    }
    // Returning false leaves the state at Open, so the stream waits both for its file and for
    // whichever stream holds the buffer.
    if (status == DataStream::Status::Opening || s_streamBufferInUse) {
        return false;
    }

    m_input.reset(new (AllocKind::QelFile)
                      StreamInput(std::move(m_stream), g_streamBuffer, kStreamBufferSize));
    if (!m_input) {
        return Fail("Unable to create ResourceInput wrapper");
    }
    s_streamBufferInUse = true;
    m_input->SetSymbolTableRef(&m_fileSymbols);
    m_input->SetDamageListener(this);
    return Enter(State::Header);
}

bool StreamLoader::ReadHeader()
{
    // A broken source stops here too, so that Update calls it a read error rather than an invalid
    // header.
    if (!m_input->IsBuffered(kFileHeaderLead) || m_input->IsSourceBroken()) {
        return false;
    }
    ChunkHeader header;
    header.Read(*m_input);
    if (header.tag != kBigfileTag || m_input->HasFailed()) {
        return Fail("Invalid file header");
    }
    if (header.version != kBigfileVersion) {
        return Fail("Invalid file version");
    }
    // A size beyond the end of the file is cut to what the file holds.
    m_input->PushLimit(header.PayloadSize());
    m_symbolsOffset = m_input->GetPosition();
    m_symbolReader.emplace(m_fileSymbols, *m_input);
    return Enter(State::Symbols);
}

bool StreamLoader::ReadSymbols()
{
    if (!m_symbolReader->IsFinished()) {
        return m_symbolReader->Run(kZeroTicks);
    }
    m_symbolReader.reset();
    if (m_input->HasFailed() && !m_input->IsSourceBroken()) {
        ReportDamagedSymbols();
    }
    // The resources that need no missing symbol may still load.
    m_input->ClearFailure();
    return Enter(State::NextResource);
}

bool StreamLoader::BeginResource()
{
    m_input->Align(ChunkHeader::kAlignment);
    if (m_input->GetRemaining() == 0) {
        return Enter(State::Done);
    }
    if (!m_input->IsBuffered(kResourceHeaderLead)) {
        return false;
    }

    // A size that is out of range is only cut to the outer chunk: the resource may yet be whole.
    m_resourceOffset = m_input->GetPosition();
    ChunkHeader header;
    header.Read(*m_input);
    const int64_t claimed = header.PayloadSize();
    const int64_t room = m_input->GetRemaining();
    // With 5000 bytes claimed and 3000 left, the overrun is 2000.
    m_resourceOverrun = claimed > room ? static_cast<uint32_t>(claimed - room) : 0;
    m_input->PushLimit(header.PayloadSize());
    m_resourceTag = header.tag;
    // Emptied before damage is heard, or a message about reading this name would carry the
    // previous resource's.
    m_resourceName = Symbol();
    // A name past the table is told too, with the resource's offset for want of its name.
    m_hearsDamage = true;
    m_resourceName = m_input->ReadSymbol();
    // Passed over if reading the name has already brought a message, as this one and OnDamage
    // share a single turn per resource.
    if (m_resourceOverrun > 0 && m_hearsDamage && !m_input->IsSourceBroken()) {
        LogChannel(Channel::RsrcMgr)
            .Printf("*** Damaged resource %s: its size runs %u bytes past its file, and is cut\n",
                    DescribeResource().CStr(), m_resourceOverrun);
        m_hearsDamage = false;
    }
    if (!IsWantedLocale(m_input->ReadSymbol())) {
        return EndResource();
    }

    m_resourceSymbols.Clear();
    m_stringReader.emplace(m_resourceSymbols, *m_input);
    return Enter(State::Strings);
}

bool StreamLoader::ReadStrings()
{
    if (!m_stringReader->IsFinished()) {
        return m_stringReader->Run(kZeroTicks);
    }
    m_stringReader.reset();
    // The name and the locale were read through the file's table; from here on symbols come from
    // the resource's own.
    m_input->SetSymbolTableRef(&m_resourceSymbols);
    return Enter(State::CreateContext);
}

bool StreamLoader::CreateContext()
{
    const uint32_t payloadSize = m_input->ReadU32();
    m_input->Align(kPayloadAlignment);
    m_input->PushLimit(payloadSize);
    // Counted after the limit is set, so the statistics hold the bytes that are there, not those
    // claimed, and before the loader is looked up, so resources without one count as well.
    m_diagnostics.CountResource(m_resourceTag, m_resourceName, m_input->GetRemaining());

    ResourceLoader* loader = m_manager->FindLoader(m_resourceTag);
    if (!loader && !m_input->HasFailed()) {
        LogChannel(Channel::RsrcMgr)
            .Printf("*** Skipped resource %s: no loader reads its type\n",
                    DescribeResource().CStr());
    }
    if (loader && !m_input->HasFailed()) {
        const CurrentStream current(*this);
        m_diagnostics.TraceBegin();
        m_diagnostics.BeginCall();
        m_context = loader->CreateContext(*m_input, m_resourceName);
        m_diagnostics.EndCall("ResourceLoader::CreateContext");
    }
    return Enter(m_context ? State::UpdateContext : State::EndResource);
}

bool StreamLoader::UpdateContext()
{
    const CurrentStream current(*this);
    m_diagnostics.BeginCall();
    const LoadStatus status = m_context->Update();
    m_diagnostics.SetBlocked(status == LoadStatus::Blocked);
    if (status == LoadStatus::Done) {
        FinishContext();
    }
    // FinishContext has dropped the context by now, so its absence tells that this call included
    // Finish. The last Update and Finish are timed as one step.
    m_diagnostics.EndCall(m_context ? "ResourceLoaderContext::Update"
                                    : "ResourceLoaderContext::Finish");
    return status != LoadStatus::Blocked;
}

void StreamLoader::FinishContext()
{
    // Without a resource the failure stays standing, for EndResource to report.
    if (RefPtr<RefCounted> resource = m_context->Finish()) {
        m_resources->Add(std::move(resource));
        m_input->ClearFailure();  // Its loader could do without whatever was missing.
    }
    m_context.reset();
    m_diagnostics.TraceEnd();
    m_state = State::EndResource;
}

bool StreamLoader::EndResource()
{
    if (m_input->HasFailed() && !m_input->IsSourceBroken()) {
        ReportDamagedResource();
    }
    m_hearsDamage = false;
    // The file's limit is depth 1, the resource's 2 and its payload's 3, so a resource left after
    // its locale needs one pop and a full one two. Limits that a loader left open go the same way.
    while (m_input->GetLimitDepth() > kOuterDepth) {
        m_input->PopLimit();
    }
    m_input->ClearFailure();
    m_input->SetSymbolTableRef(&m_fileSymbols);
    return Enter(State::NextResource);
}

bool StreamLoader::Enter(State state)
{
    m_state = state;
    return true;
}

bool StreamLoader::Fail(const char* reason)
{
    LogChannel(Channel::RsrcMgr)
        .Printf("*** Error loading chunk file %s: %s\n", DescribeChunkFile().CStr(), reason);
    m_state = State::Failed;
    return false;
}

void StreamLoader::ReportDamagedSymbols() const
{
    LogChannel(Channel::RsrcMgr)
        .Printf("*** Damaged symbol table at offset %u of chunk file %s\n", m_symbolsOffset,
                DescribeChunkFile().CStr());
}

void StreamLoader::ReportDamagedResource() const
{
    LogChannel(Channel::RsrcMgr).Printf("*** Damaged resource %s\n", DescribeResource().CStr());
}

// Only the first damage of a resource is logged with its cause; EndResource adds a line if the
// failure still stands by then.
void StreamLoader::OnDamage(const char* what, uint32_t offset)
{
    if (!m_hearsDamage) {
        return;
    }
    m_hearsDamage = false;
    LogChannel(Channel::RsrcMgr)
        .Printf("*** Damaged resource %s: %s, at offset %u\n", DescribeResource().CStr(), what,
                offset);
}

const StreamLoader* StreamLoader::GetCurrent()
{
    return s_current;
}

String StreamLoader::DescribeResource() const
{
    String description;
    description.Format(kMaxDescription, "%.8s '%s' at offset %u of chunk file %s",
                       m_resourceTag.GetChars(), m_resourceName.GetText(), m_resourceOffset,
                       DescribeChunkFile().CStr());
    return description;
}

// After Close the manager is gone, and only the path is left to tell.
String StreamLoader::DescribeChunkFile() const
{
    const TocArchive* archive = m_manager ? m_manager->GetArchive() : nullptr;
    String description;
    description.Format(kMaxDescription, "%s%s%s", m_path.CStr(), archive ? " in the archive " : "",
                       archive ? archive->GetPath().CStr() : "");
    return description;
}

}  // namespace qelResource
