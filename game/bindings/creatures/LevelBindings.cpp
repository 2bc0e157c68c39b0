#include "game/bindings/creatures/LevelBindings.h"

#include "game/app/camera/BaseCameraScript.h"
#include "game/creatures/ZubCreatureScript.h"

namespace game {

void BaseSurfaceScriptDescriptor::Describe(Binder& bind) const
{
    constexpr int kFieldsBeforeSoundType = 7;
    constexpr int kFieldsAfterSoundType = 3;
    bind.Struct<SurfaceRecord>("surfacedefinition")
        .Skip(kFieldsBeforeSoundType)
        .Field(SurfaceRecord::soundSurfaceType, "soundsurfacetype")
        .Skip(kFieldsAfterSoundType);
    bind.Member(BaseSurfaceScript::s_surfaceInfo, "m_surfaceinfo");
}

void BaseGunkScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&BaseGunkScript::Die>("die");
    bind.RequireEvent("die");
    bind.Member(BaseGunkScript::s_surface, "surface");
}

void SignalVolumeScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&ZubCreatureScript::GetCamera>("getcamera");
    bind.Event(SignalVolumeScript::Send_onenter, "onenter");
    bind.Event(SignalVolumeScript::Send_onexit, "onexit");
    bind.Member(SignalVolumeScript::s_enabled, "m_enabled");
    bind.Member(SignalVolumeScript::s_notifyWalker, "m_notifywalker");
}

}  // namespace game
