#pragma once

#include "tests/support/anim/AnimFixture.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/StreamFixture.h"
#include "tests/support/render/RenderFixture.h"
#include "tests/support/world/CellGroupWriter.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellManager.h"
#include "world/models/ModelManager.h"

namespace support {

/// For its lifetime: all that models and cells stand on, from the scheduler and a temporary disc
/// up to pixmaps, collision, animation, splines and the cell manager. There is no cell scheduler.
/// Let go of what was loaded before it ends.
class CellFixture : public CoreFixture, public StreamFixture, public RenderFixture {
public:
    explicit CellFixture(bool streamCells = true);
    ~CellFixture();

    AnimFixture& Anim() { return m_anim; }

    /// If cells stream, their own bundles are added to the archive, which must not be in use.
    void AddCellGroup(BundleWriter& bundle, const CellGroupWriter& group);
    /// Streams the group, added as above, into the main render world; null when that fails.
    RefPtr<CellGroup> LoadGroup(const CellGroupWriter& group);
    static RefPtr<Model> LoadModel(const char* name, const ModelSpec& model);

    /// There must be one of that name.
    static Cell& GetCell(const char* name);
    /// Runs the cell's load or dump to its end.
    static void Settle(Cell& cell);
    static void MakeResident(Cell& cell);
    static void MakeAbsent(Cell& cell);

    /// Draws a frame of the main render world as seen from there, level, with a quarter turn of
    /// vertical view and square pixels. At heading 0 it looks along +x.
    static Image Look(const Vec4& position, float heading = 0);
    /// The device keeps released models and textures for some frames. This makes it anew, so no
    /// render model may be alive.
    static void FlushReleasedRenderData();

private:
    AnimFixture m_anim;
    ArchiveWriter m_archive;
};

}  // namespace support
