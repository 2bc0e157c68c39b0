#pragma once

#include "core/math/Mat44.h"
#include "render/model/RenderObject.h"
#include "render/pixmap/Pixmap.h"
#include "render/textureanim/TextureTracks.h"
#include "world/models/Model.h"

namespace qelAnim {
class AnimationDef;
class AnimationInst;
}  // namespace qelAnim

namespace qelScene {

/// The models that an instance can show. A creature class makes one for all its creatures, and
/// does not change it once they hold it.
struct ModelSet final : RefCounted {
    /// One look of the object, in ever less detail.
    struct Entry {
        Array<RefPtr<Model>> parts{AllocKind::Model};
        /// For each part, the square of the camera's distance beyond which it is shown. Without
        /// them the first part is always shown.
        Array<float> squaredDistances{AllocKind::Model};
    };

    /// One entry of one part.
    static RefPtr<ModelSet> Of(Model& model);

    Array<Entry> entries{AllocKind::Model};
};

/// What draws a placed object: its world matrix, the render objects of one entry of a model set,
/// and the animation instance that poses them. It is a member of that object.
class ModelInst final : public TexturedModel {
public:
    /// An entry's further parts are not used.
    static constexpr int kMaxParts = 7;
    /// The bits of a forced part that the instance keeps.
    static constexpr int kForcedPartMask = 7;
    static constexpr uint16_t kDefaultId = 0xFFFF;

    /// Shows entry 0. Without models there are no parts, and without parts no animation.
    ModelInst(const Mat44& matrix, RefPtr<const ModelSet> models, AnimationDef* animation);
    ~ModelInst();
    ModelInst(const ModelInst&) = delete;
    ModelInst& operator=(const ModelInst&) = delete;

    const Mat44& GetMatrix() const { return m_matrix; }
    void SetMatrix(const Mat44& matrix) { m_matrix = matrix; }
    uint16_t GetId() const { return m_id; }
    /// An instance with an even id is posed, but not drawn.
    void SetId(uint16_t id) { m_id = id; }

    AnimationInst* GetAnimInst() const;
    /// That of the first part.
    const Skeleton* GetSkeleton() const;

    // Entries and parts.

    /// Shows that entry, with new render objects. One that the set lacks has no parts.
    void SetLod(int entry);
    void ResetLod() { SetLod(0); }
    int GetLod() const { return m_entry; }
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    /// Null when there is no such part.
    Model* GetPart(int part) const;
    /// Null too while the part has no render data. Good until `SetLod` or `ReleaseParts`.
    RenderObject* GetRenderObject(int part) const;
    /// As `ModelSet::Entry` has them; empty when there are none.
    std::span<const float> GetSquaredDistances() const { return m_squaredDistances; }
    /// Shows the part that the low three bits name, or the last one, at any distance; a negative
    /// one ends that.
    void ForcePart(int part);
    /// The part that was last drawn.
    int GetCurrentPart() const { return m_currentPart; }
    /// Destroys the render objects, until the next `SetLod`.
    void ReleaseParts();
    /// Lets go of everything, and leaves an instance without models.
    void Clear();

    /// Switches the parts' SH lighting. Render objects that are made later have it on.
    void SetPartOption(bool on);

    // Drawing.

    /// Poses the part that suits the camera's distance and submits it to the open scene. False
    /// when it has no render object.
    bool UpdateHierarchy();
    /// One world matrix for each bone of the render object, in its order: the animation's, or else
    /// the instance's own.
    void PoseNodes(const RenderObject& object, std::span<Mat44> matrices);
    /// Lends matrices that pose a skinned part while there is no animation.
    void SetNodeMatrices(std::span<const Mat44> matrices);
    /// From now on the instance poses into a buffer of its own, which outlasts the draw.
    void KeepNodeMatrices();
    std::span<const Mat44> GetNodeMatrices() const { return m_nodeMatrices; }

    // Textures. The getters ask the first part; the setters change every part that has the track,
    // and -1 stands for all tracks.

    int32_t GetTextureTrackCount() const override;
    int32_t GetTrackFrameCount(int32_t track) const override;
    void SetTextureFrame(int32_t track, int32_t frame) override;
    void SetTextureScroll(int32_t track, float u, float v) override;
    void SetTextureColor(int32_t track, const Vec4& rgba);
    /// Keeps the pixmap for as long as the track may show it.
    void SetTexture(int32_t track, Pixmap& pixmap);

private:
    void CreateRenderObjects();
    int ChoosePart() const;
    void DrawSkinned(const RenderObject& object);
    template <class Change>
    void ChangeTrack(int32_t track, Change change);

    Mat44 m_matrix;
    uint16_t m_id = kDefaultId;
    uint8_t m_entry = 0;
    uint8_t m_currentPart = 0;
    bool m_partForced = false;
    bool m_partOption = false;
    bool m_keepsNodeMatrices = false;
    RefPtr<const ModelSet> m_models;
    std::span<const RefPtr<Model>> m_parts;
    std::span<const float> m_squaredDistances;
    RefPtr<AnimationInst> m_animation;
    std::span<const Mat44> m_nodeMatrices;
    Array<Mat44> m_ownNodeMatrices{AllocKind::RenderInst};
    Map<int32_t, RefPtr<Pixmap>> m_trackPixmaps;
    Array<RenderObjectPtr> m_renderObjects{AllocKind::RenderInst};
};

/// Has the instance's animation compute every bone of its skeleton.
void WalkNodeHierarchy(ModelInst& inst);

}  // namespace qelScene
