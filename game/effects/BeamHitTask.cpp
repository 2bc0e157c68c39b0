/*
 * Delivers a beam's hit one scheduler pass late. Launch starts a task that holds both creatures
 * weakly, and its single Update asks the source's script for hit data, sends the hit, and then
 * tells the target's script where the beam struck.
 */
#include "game/effects/BeamHitTask.h"

#include "game/creatures/HitInfo.h"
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
    // Stop may drop the scheduler's reference, so this one keeps the members valid until the end.
    const RefPtr<BeamHitTask> self(this);
    Stop();
    Creature* const target = m_target.Get();
    if (!target) {
        return false;
    }
    HitInfo hit;
    if (CreatureScript* source = CreatureScript::Of(m_source.Get())) {
        hit.m_hitData = CreatureScript::Call_gethitdata(*source);
    }
    SendHitToCreature(*target, hit);
    // The hit may have ended it.
    if (CreatureScript* script = CreatureScript::Of(m_target.Get())) {
        CreatureScript::Send_onhitbylaser(*script, m_point);
    }
    return false;
}

}  // namespace game
