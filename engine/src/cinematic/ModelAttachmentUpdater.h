#pragma once

#include "core/object/WeakPtr.h"
#include "core/tasks/Thread.h"
#include "scene/attachment/ModelDrawable.h"

namespace qelScene {

class ActorTrack;
class CinematicPlayer;

/// How a model sits on a bone.
struct BoneMount {
    int32_t bone = 0;  ///< Its id.
    Vec4 offset;
    Vec4 rotation;  ///< Euler angles.
    Vec4 scale = g_vecOne;
};

/// A model that an actor's double carries. It passes to the next double when the cinematic loops.
class AttachedModel final : public RefCounted {
public:
    AttachedModel(const ActorTrack& actor, Model& model, const BoneMount& mount);

    const ActorTrack& GetActor() const { return m_actor; }
    int32_t GetBone() const { return m_bone; }
    const Mat44& GetWorldMatrix() const { return m_world; }

    /// It stays where it is while the actor has no double.
    void UpdateMatrix();

private:
    /// Not put off, or the model would still be drawn.
    void OnLastRelease() override { delete this; }

    const ActorTrack& m_actor;
    int32_t m_bone;
    Mat44 m_local;
    Mat44 m_world;
    ModelDrawable m_drawable;
};

/// Keeps the models that a player has attached, and moves them right after each of its updates.
/// It lasts from the first attachment of a run to the player's stop.
class ModelAttachmentUpdater final : public Thread {
public:
    using AttachmentList = SList<RefPtr<AttachedModel>, AllocKind::Cinematic>;

    explicit ModelAttachmentUpdater(CinematicPlayer& player);

    /// Null when the player has none.
    static ModelAttachmentUpdater* Find(const CinematicPlayer& player);

    /// In place of whatever the actor has on that bone.
    void Attach(const ActorTrack& actor, Model& model, const BoneMount& mount);
    /// A negative bone stands for all of them.
    void Detach(const ActorTrack& actor, int32_t bone);
    /// The newest first.
    const AttachmentList& GetAttachments() const { return m_attachments; }

private:
    RunPhase OnStart(StartMode mode) override;
    void OnStop() override;
    bool Update(float dt) override;
    void OnUnlink(Thread&) override { Stop(); }

    static inline PointerList<ModelAttachmentUpdater, AllocKind::Cinematic> s_running;

    WeakPtr<CinematicPlayer> m_player;
    AttachmentList m_attachments;
};

/// Starts one if the player, which is running, has none.
ModelAttachmentUpdater& GetAttachmentUpdater(CinematicPlayer& player);

}  // namespace qelScene
