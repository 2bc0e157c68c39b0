/*
 * Brings up the managers that cells and models need, and loads groups, moves cells between states
 * and draws them without a running game. `LoadGroup` writes a group into a bundle, streams it and
 * hands it to the main render world. `MakeResident` and `MakeAbsent` then drive single cells by
 * hand, and `Look` renders the result.
 */
#include "tests/support/world/CellFixture.h"

#include "collision/CollisionSystem.h"
#include "render/device/PS2RenderDevice.h"
#include "render/pixmap/Pixmap.h"
#include "render/view/RenderWorld.h"
#include "world/cells/visibility/CellRenderer.h"
#include "world/splines/SplineManager.h"

namespace support {

CellFixture::CellFixture(bool streamCells)
{
    ResourcePathManager::Get().SetFolder(PathKind::CellBundle, "levels"_sym);
    ResourcePathManager::Get().SetDefaultExtension(PathKind::CellBundle, ".chn"_sym);
    FogFader::Create();
    PixmapManager::Create(false);
    ModelManager::Create();
    CollisionSystem::Start();
    CreateCellManager(streamCells);
    SplineManager::Create();
}

CellFixture::~CellFixture()
{
    // The cell manager, started after the model and collision systems, goes before them.
    DestroyCellManager();
    CollisionSystem::Stop();
    ModelManager::Destroy();
    SplineManager::Destroy();
    PixmapManager::Destroy();
    FogFader::Destroy();
}

void CellFixture::AddCellGroup(BundleWriter& bundle, const CellGroupWriter& group)
{
    if (CellManager::Get().StreamsCells()) {
        group.AddCellBundlesTo(m_archive);
        // `m_archive` gathers the bundles of each group added so far, so the reopened archive
        // still holds the earlier ones.
        OpenArchive(m_archive.GetBytes());
    } else {
        group.AddTerrainTo(bundle);
    }
    group.AddGroupTo(bundle);
}

RefPtr<CellGroup> CellFixture::LoadGroup(const CellGroupWriter& group)
{
    BundleWriter bundle;
    AddCellGroup(bundle, group);
    // Held by name so that the resources outlive the lookup and the making of the returned
    // reference; a discarded temporary would be released before `FindGroup`.
    const RefPtr<BigfileResourceList> resources = Stream(bundle);
    CellGroup* loaded = CellManager::Get().FindGroup(Symbol(group.GetName().c_str()));
    if (loaded) {
        loaded->SetRenderWorld(GetMainRenderWorld());
    }
    return loaded;
}

RefPtr<Model> CellFixture::LoadModel(const char* name, const ModelSpec& model)
{
    MemoryInput input(model.Payload());
    return ModelManager::Get().LoadModel(input, Symbol(name));
}

Cell& CellFixture::GetCell(const char* name)
{
    Cell* cell = CellManager::Get().FindCell(Symbol(name));
    assert(cell);
    return *cell;
}

void CellFixture::Settle(Cell& cell)
{
    // Returns at once for a cell in any other state, so a request must come first.
    while (cell.GetState() == CellState::Loading || cell.GetState() == CellState::Dumping) {
        cell.Stream();
    }
}

void CellFixture::MakeResident(Cell& cell)
{
    cell.RequestLoad();
    Settle(cell);
}

void CellFixture::MakeAbsent(Cell& cell)
{
    cell.RequestDump();
    Settle(cell);
}

Image CellFixture::Look(const Vec4& position, float heading)
{
    const SceneParams scene = WorldScene();
    Camera camera(scene.fov, scene.aspect, scene.nearClip, scene.farClip);
    camera.SetFromPositionAndEuler(AsPoint(position), {0, 0, heading});
    return RenderFrame([&] {
        ResetViewCounter();
        RenderCells(Viewport(0, 0, 1, 1, 0, 1), &camera, *GetMainRenderWorld(), nullptr);
        RenderDevice::Get().EndScene();
    });
}

void CellFixture::FlushReleasedRenderData()
{
    // Fog is set again because the new device has none of the old one's settings.
    PS2RenderDevice::Destroy();
    PS2RenderDevice::Create().SetFog({});
}

}  // namespace support
