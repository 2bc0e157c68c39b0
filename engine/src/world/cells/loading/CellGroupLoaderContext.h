#pragma once

#include "files/resource/ResourceLoader.h"
#include "world/cells/loading/CellRecord.h"

namespace qelScene {

class CellGroup;

/// Reads a cell group in slices of time. Nothing finds the group or its cells before it is whole.
class CellGroupLoaderContext final : public ResourceLoaderContext {
public:
    /// False for a payload of another format.
    static bool ReadHeader(ResourceInput& input);

    /// The input stands behind the header.
    CellGroupLoaderContext(ResourceInput& input, const Symbol& name);
    ~CellGroupLoaderContext() override;

    LoadStatus Update() override;
    RefPtr<RefCounted> Finish() override;

private:
    enum class State { BeginChunk, ReadRecords, Build, CloseCollision, Done };

    /// Adds one record to the group. False for an unknown version, whose length is unknown too.
    using RecordReader = bool (CellGroupLoaderContext::*)();

    /// Readers of records that come in slices, and of those read all at once.
    static RecordReader FindSlicedReader(const ChunkTag& tag);
    static RecordReader FindWholeReader(const ChunkTag& tag);

    State RunStep();
    State BeginChunk();
    State ReadRecords();
    void ReadAllRecords(RecordReader readRecord);
    void ReadAttributes();
    void ReadBSP();

    bool ReadModel();
    bool ReadReel();
    bool ReadInstance();
    bool ReadCamera();
    bool ReadLight();
    bool ReadMarker();
    bool ReadOrigin();
    bool ReadSpline();
    RefPtr<TerrainInstance> MakeInstance(const EditTerrain& record) const;

    void BuildCells();
    void AssignLights();
    void Register();
    void CloseCollisionBatch();

    ResourceInput& m_input;
    RefPtr<CellGroup> m_group;
    State m_state = State::BeginChunk;
    bool m_collisionBatchOpen = true;
    RecordReader m_readRecord = nullptr;
    uint32_t m_recordsLeft = 0;
    Array<CellRecord> m_cellRecords{AllocKind::QelScene};
};

}  // namespace qelScene
