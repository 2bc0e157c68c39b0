/*
 * Carries models along on the bones of actors' doubles. `GetAttachmentUpdater` finds the player's
 * updater among the running ones, or starts one and gives the player a listener that stops it at
 * the player's stop. Each update works out the world matrices of the attached models anew from the
 * current doubles.
 */
#include "cinematic/ModelAttachmentUpdater.h"

#include "cinematic/CinematicPlayer.h"
#include "cinematic/tracks/ActorTrack.h"
#include "scene/Creature.h"

namespace qelScene {
namespace {

class AttachmentStopListener final : public CinematicListener {
public:
    void OnStop(CinematicPlayer& player) override
    {
        // The listener stays with the player for later runs too, and finds no updater at the end
        // of one that attached nothing.
        if (ModelAttachmentUpdater* updater = ModelAttachmentUpdater::Find(player)) {
            updater->Stop();
        }
    }
};

}  // namespace

AttachedModel::AttachedModel(const ActorTrack& actor, Model& model, const BoneMount& mount)
    : m_actor(actor),
      m_bone(mount.bone),
      m_local(EulerToMatrix(mount.rotation)),
      m_drawable(&model, m_world)
{
    MatrixScale(m_local, mount.scale);
    // Set after the scaling, so the offset is not scaled: with a scale of 2 and an offset of 5,
    // the model still sits 5 from the joint.
    m_local.SetTranslation(mount.offset);
    UpdateMatrix();
    m_drawable.GetAttr(true);
    m_drawable.PlaceInCells();
}

void AttachedModel::UpdateMatrix()
{
    if (const Creature* carrier = m_actor.GetDouble()) {
        Mat44 joint = carrier->GetBoneMatrix(m_bone);
        // The bone's position in the model is taken through the bone's matrix, and the result
        // replaces the translation, so that the mount is relative to the joint.
        joint.SetTranslation(
            MatrixTransformPoint(joint, carrier->GetBonePosition(m_bone, BoneSpace::Model)));
        m_world = m_local * joint;
    }
}

ModelAttachmentUpdater::ModelAttachmentUpdater(CinematicPlayer& player) : m_player(&player) {}

ModelAttachmentUpdater* ModelAttachmentUpdater::Find(const CinematicPlayer& player)
{
    for (ModelAttachmentUpdater* updater : s_running) {
        if (updater->m_player.Get() == &player) {
            return updater;
        }
    }
    return nullptr;
}

void ModelAttachmentUpdater::Attach(const ActorTrack& actor, Model& model, const BoneMount& mount)
{
    // Actors are compared by the address of their track, which stays the same when a loop replaces
    // the double.
    m_attachments.RemoveIf([&](const AttachedModel* attached) {
        return &attached->GetActor() == &actor && attached->GetBone() == mount.bone;
    });
    m_attachments.PushFront(MakeRef<AttachedModel>(AllocKind::RefCountObj, actor, model, mount));
}

void ModelAttachmentUpdater::Detach(const ActorTrack& actor, int32_t bone)
{
    m_attachments.RemoveIf([&](const AttachedModel* attached) {
        return &attached->GetActor() == &actor && (bone < 0 || attached->GetBone() == bone);
    });
}

RunPhase ModelAttachmentUpdater::OnStart(StartMode)
{
    s_running.PushFront(this);
    Link(*m_player);
    return RunPhase::OnDemand;
}

void ModelAttachmentUpdater::OnStop()
{
    s_running.Remove(this);
    // Lets go of the models at once, so that they don't stay in the scene for as long as someone
    // still refers to the updater.
    m_attachments.Clear();
}

bool ModelAttachmentUpdater::Update(float)
{
    if (!m_player) {
        // Stopping empties the list, which leaves the loop below nothing to do.
        Stop();
    }
    for (AttachedModel* attached : m_attachments) {
        attached->UpdateMatrix();
    }
    return false;
}

ModelAttachmentUpdater& GetAttachmentUpdater(CinematicPlayer& player)
{
    if (ModelAttachmentUpdater* updater = ModelAttachmentUpdater::Find(player)) {
        return *updater;
    }
    const auto updater = MakeRef<ModelAttachmentUpdater>(AllocKind::QelThread, player);
    updater->Start(StartMode::NextFrame);
    player.AddListener(MakeRef<AttachmentStopListener>(AllocKind::RefCountObj));
    return *updater;
}

}  // namespace qelScene
