#pragma once

#include "render/model/RenderObject.h"
#include "world/cells/CellAnimAttr.h"
#include "world/cells/CellBounds.h"
#include "world/cells/CellLight.h"
#include "world/cells/CellRef.h"
#include "world/cells/CellStreamer.h"
#include "world/cells/Portal.h"
#include "world/cells/visibility/FogFader.h"

namespace qelRender {
class RenderBatch;
}

namespace qelSys {
class KeywordTable;
}

namespace qelScene {

class CellDrawable;
class CellGroup;
class MarkerInstance;
class TerrainInstance;
struct CellRecord;

inline constexpr Vec4 kDefaultAmbientColor{0.3f, 0.3f, 0.3f, 1.0f};

/// A room-like part of a level, with what stands in it and the portals that lead out of it. Its
/// group owns it, though it may outlast the group by a few frames.
class Cell final : public RefCounted {
public:
    static constexpr float kDefaultClipFar = 3333.3333f;

    /// The record's indices are into the group's lists; those that name nothing are skipped.
    Cell(const CellRecord& record, const CellGroup& group);
    ~Cell() override;

    /// For the end of its group: it gives up its name, which a new group may need before the cell
    /// has been freed, and reads no more of its bundle.
    void Retire();

    const Symbol& GetName() const { return m_name; }
    const Symbol& GetGroupName() const { return m_groupName; }
    const CellBounds& GetBounds() const { return m_bounds; }

    // Atmosphere.

    const Vec4& GetAmbientColor() const { return m_ambientColor; }
    void SetAmbientColor(const Vec4& colour) { m_ambientColor = colour; }
    /// Those of the group that reach the cell's box.
    const Array<RefPtr<CellLight>>& GetLights() const { return m_lights; }
    void AddLight(CellLight& light) { m_lights.PushBack(&light); }
    const FogParams& GetFog() const { return m_fog; }
    void SetFog(const FogParams& fog) { m_fog = fog; }
    const FogSpeeds& GetFogSpeeds() const { return m_fogSpeeds; }
    void SetFogSpeeds(const FogSpeeds& speeds) { m_fogSpeeds = speeds; }
    bool IsClipEnabled() const { return m_clipEnabled; }
    void SetClipEnabled(bool enabled) { m_clipEnabled = enabled; }
    float GetClipFar() const { return m_clipFar; }
    void SetClipFar(float distance) { m_clipFar = distance; }

    // Portals.

    const Array<RefPtr<Portal>>& GetPortals() const { return m_portals; }
    int GetPortalCount() const { return static_cast<int>(m_portals.GetCount()); }
    Portal* GetPortal(int index) const { return m_portals[index]; }
    /// A cell whose first portal has no name counts as having no named portals.
    Portal* FindPortal(const Symbol& name) const;
    Portal* FindPortalTo(const Symbol& adjacentCell) const;

    // Contents.

    const Array<RefPtr<TerrainInstance>>& GetInstances() const { return m_instances; }
    const Array<RefPtr<MarkerInstance>>& GetMarkers() const { return m_markers; }
    std::span<CellDrawable* const> GetDrawables() const { return m_drawables; }
    /// These two keep the drawable's own list of cells in step.
    void AddDrawable(CellDrawable& drawable);
    void RemoveDrawable(CellDrawable& drawable);

    // Streaming.

    CellState GetState() const { return m_streamer.GetState(); }
    void RequestLoad() { m_streamer.RequestLoad(); }
    void RequestDump() { m_streamer.RequestDump(); }
    /// One step of the load or the dump. True when it should be called again at once.
    bool Stream() { return m_streamer.Step(); }
    /// The bundle with the cell's textures and terrain models.
    String MakeFileName() const;
    /// The cells that are wanted, at their priorities, whenever this one is visible.
    Array<NamedWeakRef>& GetLinkedCells() { return m_linkedCells; }
    /// From the instances that are active now, which must stay so until it is released.
    void BuildRenderBatch();
    void ReleaseRenderBatch();

    // Drawing.

    /// Draws what has not been drawn in this pass, and is inside the device's clip rectangle.
    void Draw(int32_t frame);
    /// Draws the device's current shadow onto what the pass `mainFrame` has drawn.
    void DrawShadowPass(int32_t frame, int32_t mainFrame);
    /// Whether it has ever been drawn.
    bool IsVisible() const { return m_lastVisibleFrame >= 0; }
    int32_t GetLastVisibleFrame() const { return m_lastVisibleFrame; }
    /// Set while the walk through the portals must not enter the cell again.
    bool IsOnPath() const { return m_onPath; }
    void SetOnPath(bool onPath) { m_onPath = onPath; }

private:
    void ReadAttributes(const KeywordTable& attributes);
    void TakeContents(const CellRecord& record, const CellGroup& group);

    Symbol m_name;
    Symbol m_groupName;
    CellBounds m_bounds;

    Vec4 m_ambientColor;
    Array<RefPtr<CellLight>> m_lights{AllocKind::Cell};
    FogParams m_fog;
    FogSpeeds m_fogSpeeds;
    bool m_clipEnabled = false;
    float m_clipFar = 0;

    Array<RefPtr<Portal>> m_portals{AllocKind::Cell};
    Array<RefPtr<TerrainInstance>> m_instances{AllocKind::Cell};
    Array<RefPtr<MarkerInstance>> m_markers{AllocKind::Cell};
    Array<CellAnimAttr> m_animAttrs{AllocKind::Cell};
    Array<CellDrawable*> m_drawables{AllocKind::Cell};
    std::unique_ptr<RenderBatch> m_renderBatch;
    RenderObjectPtr m_debugModel;

    Array<NamedWeakRef> m_linkedCells{AllocKind::Cell};
    CellStreamer m_streamer;
    bool m_onPath = false;
    int32_t m_lastVisibleFrame = -1;
};

}  // namespace qelScene
