#include "game/effects/BeamHitTask.h"

#include "scene/script/CreatureScript.h"

namespace game {

void BeamHitTask::Launch(Creature* source, Creature& target, const Vec4& point)
{
    const RefPtr<BeamHitTask> task(new (AllocKind::EffectInst) BeamHitTask(source, target, point));
    task->Start(StartMode::NextFrame);
}

BeamHitTask::BeamHitTask(Creature* source, Creature& target, const Vec4& point)
    : m_source(source), m_target(&target), m_point(point)
{
}

bool BeamHitTask::Update(float)
{
    const RefPtr<BeamHitTask> self(this);
    Stop();
    Creature* const target = m_target.Get();
    if (!target) {
        return false;
    }
    // TODO(creatures): with a living source, take its script's "gethitdata" (none otherwise) and
    // hand the hit {hit data, -1, 0, 0} to the target through SendHitToCreature.
    if (CreatureScript* script = CreatureScript::Of(target)) {
        CreatureScript::Send_onhitbylaser(*script, m_point);
    }
    return false;
}

}  // namespace game
