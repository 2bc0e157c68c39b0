/*
 * Builds a cell from its record, keeps its contents and draws it. The constructor turns the
 * record's indices into references to the group's instances and markers. Scenery is drawn through
 * a render batch, which exists at once in a cell that starts resident and is otherwise left to
 * later calls of BuildRenderBatch. Cells and drawables point at each other with plain pointers, so
 * both lists must change together.
 */
#include "world/cells/Cell.h"

#include "files/streams/ResourcePathManager.h"
#include "render/RenderDevice.h"
#include "render/model/RenderBatch.h"
#include "world/cells/CellDrawable.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellKeywords.h"
#include "world/cells/CellManager.h"
#include "world/cells/loading/CellRecord.h"

namespace qelScene {
namespace {

/// Scenery carries its light in its vertex colours. What does not is lit to show its axes.
void SetSceneryLights()
{
    constexpr float kAmbient = 0.5f;
    // Static, so the addresses handed to the device stay valid after the return.
    static constexpr DirectionalLight kLights[kDirectionalLightCount] = {
        {{1, 0.25f, 0.25f}, kAxisX}, {{0.25f, 1, 0.25f}, kAxisY}, {{0.25f, 0.25f, 1}, -kAxisZ}};

    RenderDevice::Get().SetAmbientLight(kAmbient, kAmbient, kAmbient);
    for (int i = 0; i < kDirectionalLightCount; ++i) {
        RenderDevice::Get().SetDirectionalLight(i, &kLights[i]);
    }
}

bool IsInShadow(const CellDrawable& drawable)
{
    // What cannot be culled counts as in shadow without a test.
    return !drawable.CanBeCulled() ||
           !RenderDevice::Get().IsSphereOutsideShadow(*drawable.GetTransform(),
                                                      drawable.GetCentre(), drawable.GetRadius());
}

}  // namespace

Cell::Cell(const CellRecord& record, const CellGroup& group)
    : m_name(record.name),
      m_groupName(group.GetName()),
      m_bounds(record.bounds),
      m_ambientColor(group.GetAmbientColor()),
      m_streamer(*this, CellManager::Get().StreamsCells() ? CellState::Absent : CellState::Resident)
{
    // Comes after the group's ambient colour has been taken, so that the cell's own can replace
    // it.
    ReadAttributes(record.attributes);
    m_portals.Reserve(record.portals.GetCount());
    for (const EditPortal2& portal : record.portals) {
        m_portals.PushBack(MakeRef<Portal>(AllocKind::Cell, portal, *this));
    }
    if (!record.debugModel.IsEmpty()) {
        m_debugModel.reset(RenderDevice::Get().CreateDebugModel(record.debugModel));
    }
    TakeContents(record, group);
}

Cell::~Cell()
{
    // Edits the drawables' lists directly, because RemoveDrawable would change m_drawables during
    // the loop.
    for (CellDrawable* drawable : m_drawables) {
        drawable->m_cells.Remove(this);
    }
    Retire();
}

void Cell::Retire()
{
    m_streamer.AbandonBundle();
    // A cell can outlive the manager, and then there is no list to leave.
    if (CellManager::Exists()) {
        CellManager::Get().RemoveCell(*this);
    }
}

void Cell::ReadAttributes(const KeywordTable& attributes)
{
    using namespace CellKeyword;

    if (attributes.IsTrue(kFogEnable)) {
        Vec4 colour;
        attributes.GetColor(kFogColor, colour);
        m_fog = {.red = colour.x, .green = colour.y, .blue = colour.z, .enabled = true};
        attributes.GetFloat(kFogNear, m_fog.near);
        attributes.GetFloat(kFogFar, m_fog.far);
        attributes.GetFloat(kFogColorSpeed, m_fogSpeeds.colour);
        attributes.GetFloat(kFogNearSpeed, m_fogSpeeds.near);
        attributes.GetFloat(kFogFarSpeed, m_fogSpeeds.far);
    }
    if (attributes.IsTrue(kClipEnable)) {
        m_clipEnabled = true;
        // Set first, so that it stands when the record gives no distance.
        m_clipFar = kDefaultClipFar;
        attributes.GetFloat(kClipFar, m_clipFar);
    }
    // The group's colour stays unless the cell enables its own and the colour can be read; only
    // then is the fourth component forced to 1.
    if (attributes.IsTrue(kAmbientEnable) && attributes.GetColor(kAmbientColor, m_ambientColor)) {
        m_ambientColor.w = 1;
    }
}

void Cell::TakeContents(const CellRecord& record, const CellGroup& group)
{
    m_instances.Reserve(record.instanceIndices.GetCount());
    for (const int32_t index : record.instanceIndices) {
        if (TerrainInstance* instance = group.GetInstance(index)) {
            m_instances.PushBack(instance);
        }
    }
    // Must follow the loop above, since the batch is built from m_instances.
    if (GetState() == CellState::Resident) {
        BuildRenderBatch();
    }
    for (const int32_t index : record.markerIndices) {
        if (MarkerInstance* marker = group.GetMarker(index)) {
            marker->MarkInCell();
            m_markers.PushBack(marker);
        }
    }
    for (const CellAnimAttr& attr : record.animAttrs) {
        if (TerrainInstance* instance = group.GetInstance(attr.GetInstanceIndex())) {
            attr.Bind(*instance, m_animAttrs);
        }
    }
}

Portal* Cell::FindPortal(const Symbol& name) const
{
    if (m_portals.IsEmpty() || !m_portals.Front()->GetName()) {
        return nullptr;
    }
    const auto* found = std::ranges::find(m_portals, name, &Portal::GetName);
    return found != m_portals.end() ? found->Get() : nullptr;
}

Portal* Cell::FindPortalTo(const Symbol& adjacentCell) const
{
    // When several portals lead to the same cell, the first in the record's order is returned. The
    // cell keeps ownership.
    const auto* found = std::ranges::find(m_portals, adjacentCell, &Portal::GetDestinationName);
    return found != m_portals.end() ? found->Get() : nullptr;
}

void Cell::AddDrawable(CellDrawable& drawable)
{
    // One lookup answers for both lists as long as they are in step, and adding a drawable twice
    // does nothing.
    if (!drawable.m_cells.Contains(this)) {
        drawable.m_cells.PushBack(this);
        m_drawables.PushBack(&drawable);
    }
}

void Cell::RemoveDrawable(CellDrawable& drawable)
{
    drawable.m_cells.Remove(this);
    m_drawables.Remove(&drawable);
}

// Puts the cell's name between the group's path and a new extension. If the default extension were
// ".ext", the path "a/town.ext" and the cell "hall" would give "a/town_hall.bg2".
String Cell::MakeFileName() const
{
    constexpr uint32_t kLongestName = 256;

    ResourcePathManager& paths = ResourcePathManager::Get();
    String stem = paths.MakePath(PathKind::CellBundle, m_groupName.ToString());
    if (const String extension = paths.GetDefaultExtension(PathKind::CellBundle);
        stem.View().ends_with(extension.View())) {
        stem.Resize(stem.GetLength() - extension.GetLength());
    }
    String name;
    name.Format(kLongestName, "%s_%s%s", stem.CStr(), m_name.GetText(), ".bg2");
    return name;
}

void Cell::BuildRenderBatch()
{
    ReleaseRenderBatch();
    // Without any render object the batch stays null, which the drawing methods allow for.
    if (std::ranges::none_of(m_instances, &TerrainInstance::GetRenderObject)) {
        return;
    }
    m_renderBatch.reset(RenderDevice::Get().CreateRenderBatch());
    // Sized for the whole list, an upper limit, as instances without a render object are skipped
    // below.
    m_renderBatch->Init(static_cast<int>(m_instances.GetCount()));
    for (TerrainInstance* instance : m_instances) {
        if (RenderObject* object = instance->GetRenderObject()) {
            m_renderBatch->Add(object, instance->GetMatrix(), instance->GetDrawStamp());
        }
    }
    m_renderBatch->Close();
}

// Also runs at the start of each build, so the animated attributes are deactivated then too, even
// if there was no batch.
void Cell::ReleaseRenderBatch()
{
    m_renderBatch.reset();
    // The cell may not be drawn again before its instances have new render objects.
    std::ranges::for_each(m_animAttrs, &CellAnimAttr::Deactivate);
}

void Cell::Draw(int32_t frame)
{
    m_lastVisibleFrame = frame;
    DrawDrawables(m_drawables, frame);
    for (CellAnimAttr& attr : m_animAttrs) {
        attr.Update(GetCellTime());
    }
    // Changes the device's lights and leaves them so. It comes after the drawables, which are
    // therefore not drawn with the scenery's lights.
    SetSceneryLights();
    if (m_renderBatch) {
        m_renderBatch->DrawAll(frame);
    }
}

void Cell::DrawShadowPass(int32_t frame, int32_t mainFrame)
{
    // Empty bounds say nothing about where the cell is, so such a cell is not skipped.
    if (!m_bounds.isEmpty &&
        RenderDevice::Get().IsBoxOutsideShadow({}, m_bounds.box.min, m_bounds.box.max)) {
        return;
    }
    if (m_renderBatch) {
        m_renderBatch->DrawShadowReceivers(frame, mainFrame);
    }
    for (CellDrawable* drawable : m_drawables) {
        // A drawable can be in several cells, so one whose last frame is this one is passed over.
        // The sphere test comes last, after the simpler checks.
        if (!drawable->IsHidden() && drawable->GetLastFrame() != frame && IsInShadow(*drawable)) {
            drawable->DrawInCell(frame, mainFrame);
        }
    }
}

}  // namespace qelScene
