#pragma once

#include "files/resource/ResourceInput.h"
#include "files/resource/ResourceLoader.h"
#include "files/streams/StreamDiagnostics.h"
#include "files/streams/TableReaders.h"

#include <optional>

namespace qelFile {
class DataStream;
}

namespace qelResource {

class StreamInput;
class StreamManager;

/// Keeps alive all that one bigfile has produced.
class BigfileResourceList final : public RefCounted {
public:
    void Add(RefPtr<RefCounted> resource) { m_resources.PushBack(std::move(resource)); }
    /// In stream order.
    const Array<RefPtr<RefCounted>>& GetResources() const { return m_resources; }

private:
    Array<RefPtr<RefCounted>> m_resources{AllocKind::QelFile};
};

/// Reads one bigfile front to back in small steps, and hands each resource in it to the loader of
/// its type. A damaged resource is logged and left out; the stream goes on.
///
/// All streams share one buffer, so one reads while the others wait in `State::Open`.
class StreamLoader final : private ResourceInput::DamageListener {
public:
    enum class State {
        Open,
        Header,
        Symbols,
        NextResource,
        Strings,
        CreateContext,
        UpdateContext,
        EndResource,
        Done,
        Failed,
    };

    /// See `StreamManager::OpenBigfile`.
    StreamLoader(const String& path, StreamManager& manager);
    ~StreamLoader();
    StreamLoader(const StreamLoader&) = delete;
    StreamLoader& operator=(const StreamLoader&) = delete;

    /// One step. True when it made progress; false when it waits, fails or is finished.
    bool Update();
    /// Lets go of the device and the shared buffer, and drops a half-loaded resource. A stream
    /// that was not finished has then failed.
    void Close();

    State GetState() const { return m_state; }
    bool IsFinished() const { return m_state >= State::Done; }
    bool HasFailed() const { return m_state == State::Failed; }
    const String& GetPath() const { return m_path; }
    /// The stream whose loader is at work at this moment, if any: a loader that meets damage asks
    /// it where the damage lies.
    static const StreamLoader* GetCurrent();
    /// The resource being read: its tag, name and offset, the chunk file and the archive, in words
    /// for a log line.
    String DescribeResource() const;
    /// The chunk file's path, and the archive's that holds it, if any, in words for a log line.
    String DescribeChunkFile() const;
    /// That of the resource being loaded; null between resources.
    ResourceLoaderContext* GetContext() const { return m_context.get(); }
    /// Asks the context of the resource being loaded to let go; false while it is still busy.
    bool CancelContext() const { return !m_context || m_context->Cancel(); }
    /// What has been finished so far. The opener takes it before deleting the stream.
    const RefPtr<BigfileResourceList>& GetResourceList() const { return m_resources; }

private:
    /// Names the resource, where its damage lies and what it is, once for each resource.
    void OnDamage(const char* what, uint32_t offset) override;
    bool RunStep();
    bool Open();
    bool ReadHeader();
    bool ReadSymbols();
    bool BeginResource();
    bool ReadStrings();
    bool CreateContext();
    bool UpdateContext();
    void FinishContext();
    bool EndResource();

    bool Enter(State state);
    bool Fail(const char* reason);
    void ReportDamagedSymbols() const;
    void ReportDamagedResource() const;

    String m_path;
    State m_state = State::Open;
    StreamManager* m_manager;  ///< Null once closed.
    RefPtr<BigfileResourceList> m_resources;
    StreamDiagnostics m_diagnostics;

    SymbolTable m_fileSymbols;
    SymbolTable m_resourceSymbols;
    ChunkTag m_resourceTag;
    Symbol m_resourceName;
    /// Of the resource's header, from the start of the stream.
    uint32_t m_resourceOffset = 0;
    /// Bytes that its header claims beyond the end of its file.
    uint32_t m_resourceOverrun = 0;
    /// Of the file's symbol table, from the start of the stream.
    uint32_t m_symbolsOffset = 0;
    /// From when the resource's name is read to its end: damage is then told, once.
    bool m_hearsDamage = false;

    std::unique_ptr<DataStream> m_stream;  ///< Until the input takes it over.
    std::unique_ptr<StreamInput> m_input;
    std::optional<SymbolTableReader> m_symbolReader;
    std::optional<StringTableReader> m_stringReader;
    LoaderContextPtr m_context;
};

}  // namespace qelResource
