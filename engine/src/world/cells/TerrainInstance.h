#pragma once

#include "collision/CollisionOwner.h"
#include "render/model/RenderObject.h"
#include "render/textureanim/TextureTracks.h"
#include "world/cells/Placement.h"

namespace qelScene {

class CellGroup;
class TerrainInstance;

/// Makes a terrain instance's collision model static geometry, unless it is a signal volume.
class TerrainCollisionOwner final : public CollisionOwner {
public:
    explicit TerrainCollisionOwner(TerrainInstance& instance);

    TerrainInstance& GetInstance() const { return m_instance; }
    Mat44 GetPartMatrix(int16_t bone) const override;
    CollisionOwnerKind GetKind() const override { return CollisionOwnerKind::Terrain; }

private:
    TerrainInstance& m_instance;
};

/// A piece of static scenery. It collides all its life, and is drawn while it is active.
class TerrainInstance final : public Placement, public TexturedModel {
public:
    /// Places the group's model at `modelIndex`, or `namedModel`, which collides but is not drawn.
    TerrainInstance(const Symbol& name, const Mat44& matrix, const CellGroup& group,
                    int32_t modelIndex, Model* namedModel = nullptr);
    ~TerrainInstance() override;

    const Symbol& GetName() const { return m_name; }
    /// Null while there is nothing to draw.
    RenderObject* GetRenderObject() const { return m_renderObject.get(); }
    /// The last pass that drew it, for the batches of all its cells.
    int32_t* GetDrawStamp() { return &m_drawStamp; }
    TerrainCollisionOwner& GetCollisionOwner() { return m_collisionOwner; }

    /// Whether its render object was given channels in the `VMOManager`.
    bool IsRegisteredWithAnimator() const { return m_registeredWithAnimator; }
    void SetRegisteredWithAnimator(bool registered) { m_registeredWithAnimator = registered; }

    void Activate() override;
    void Deactivate() override;

    // It has texture tracks only while it has a render object.
    int32_t GetTextureTrackCount() const override;
    int32_t GetTrackFrameCount(int32_t track) const override;
    void SetTextureFrame(int32_t track, int32_t frame) override;
    void SetTextureScroll(int32_t track, float u, float v) override;

private:
    void DestroyRenderObject();

    Symbol m_name;
    bool m_registeredWithAnimator = false;
    int32_t m_drawStamp = -1;
    RenderObjectPtr m_renderObject;
    TerrainCollisionOwner m_collisionOwner;
};

/// Null for no owner, and for one that is not terrain.
TerrainInstance* CollideableToTerrain(const CollisionOwner* owner);

/// Whether the model marks a trigger region rather than something solid.
bool IsSignalVolume(const Model& model);

}  // namespace qelScene
