/*
 * Hangs models on the bones of an actor's double and takes them off again. Attaching looks up its
 * model once, while the cinematic is read. Both commands then pass the actor track to the
 * attachment updater of the player, and do so only while the cinematic is running.
 */
#include "cinematic/CinematicManager.h"
#include "cinematic/ModelAttachmentUpdater.h"
#include "cinematic/commands/EngineCommands.h"
#include "files/streams/ResourceLookup.h"
#include "world/models/ModelManager.h"

namespace qelScene {
namespace {

class AttachModelCommand final : public BasicCommand<AttachModelCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        ReadFields(input, m_modelName, m_mount.bone);
        // The three vectors follow the name and the bone in the input, in this order.
        input.ReadVector3(m_mount.offset);
        input.ReadVector3(m_mount.rotation);
        input.ReadVector3(m_mount.scale);
    }

    void Resolve(CinematicData&, CinematicTrack&) override
    {
        const RefPtr<Model> model = GetResourceByName<Model>(ModelManager::Get(), m_modelName);
        // A model with nothing to render counts as not found, so Execute has only one pointer to
        // test.
        m_model = model && model->GetRenderModel() ? model : nullptr;
    }

    void Execute(const CommandCue& cue) const override
    {
        // A double implies an actor track, which is what allows GetActor to be dereferenced below.
        if (cue.IsRunning() && m_model && cue.GetDouble()) {
            GetAttachmentUpdater(cue.player).Attach(*cue.GetActor(), *m_model, m_mount);
        }
    }

    Symbol m_modelName;
    BoneMount m_mount;
    RefPtr<Model> m_model;
};

class DetachModelCommand final : public BasicCommand<DetachModelCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_bone); }

    void Execute(const CommandCue& cue) const override
    {
        if (cue.IsRunning() && cue.GetDouble()) {
            GetAttachmentUpdater(cue.player).Detach(*cue.GetActor(), m_bone);
        }
    }

    int32_t m_bone = 0;
};

}  // namespace

void RegisterAttachmentCommands(CinematicManager& manager)
{
    manager.AddCommandFactory<AttachModelCommand>("attachmodel"_sym, CommandKind::Actor);
    manager.AddCommandFactory<DetachModelCommand>("detachmodel"_sym, CommandKind::Actor);
}

}  // namespace qelScene
