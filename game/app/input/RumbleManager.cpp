/*
 * Reads named vibration effects from tuning data and plays them on the first controller from two
 * lists, one for the game and one for the interface. Play puts an effect in a list, and Update
 * sets the motors from at most one list, then ages both. List entries point into m_effects, which
 * only the constructor fills, so the pointers hold for the manager's life.
 */
#include "game/app/input/RumbleManager.h"

#include "files/tuning/TuningDataLoader.h"
#include "game/app/input/GameInputDevice.h"

namespace game {
namespace {

// Laid out as the tuning data stores it; the assertion below pins it at 16 bytes, four fields of
// four.
struct EffectRecord {
    Ptr32<const char> name;
    float duration;
    uint32_t smallMotorOn;
    float strength;
};

struct DataBaseRoot {
    Ptr32<EffectRecord> records;
    uint32_t count;
};

static_assert(sizeof(EffectRecord) == 16 && sizeof(DataBaseRoot) == 8);

Symbol ToKey(String name)
{
    name.ToLower();
    return Symbol(name);
}

}  // namespace

RumbleManager::RumbleManager(const TuningData* database)
{
    if (database) {
        CreateEffects(*database);
    }
}

void RumbleManager::CreateEffects(const TuningData& database)
{
    const auto* root = database.GetAs<DataBaseRoot>();
    if (!root) {
        return;
    }
    for (const EffectRecord& record : database.GetArray(root->records, root->count)) {
        if (const char* name = database.GetText(record.name)) {
            m_effects[ToKey(name)] = {record.duration, record.smallMotorOn != 0, record.strength};
        }
    }
}

const RumbleEffect* RumbleManager::FindEffect(const Symbol& name) const
{
    return Find(m_effects, ToKey(name.ToString()));
}

bool RumbleManager::Play(const Symbol& name, PlayList& list)
{
    // Stopping first both tells whether the name is known and takes the effect out of either list,
    // so it runs in at most one.
    if (!StopEffect(name)) {
        return false;
    }
    const RumbleEffect* effect = FindEffect(name);
    list.PushBack({effect, effect->duration});
    return true;
}

bool RumbleManager::StopEffect(const Symbol& name)
{
    const RumbleEffect* effect = FindEffect(name);
    const auto isIt = [&](const Playing& playing) { return playing.effect == effect; };
    m_gameList.RemoveIf(isIt);
    m_uiList.RemoveIf(isIt);
    return effect != nullptr;
}

void RumbleManager::StopAll()
{
    m_gameList.Clear();
    m_uiList.Clear();
    StopMotors();
}

void RumbleManager::Update(float gameDt, float uiDt)
{
    if (m_enabled && !m_uiList.IsEmpty()) {
        ApplyList(m_uiList);
    } else if (m_enabled && gameDt > 0.0f) {
        ApplyList(m_gameList);
    } else {
        StopMotors();
    }
    // Both lists age whichever was applied, so game effects also run out while the interface's
    // silence them.
    Advance(m_gameList, gameDt);
    Advance(m_uiList, uiDt);
}

void RumbleManager::ApplyList(const PlayList& list)
{
    bool smallMotorOn = false;
    float strength = 0.0f;
    for (const Playing& playing : list) {
        smallMotorOn |= playing.effect->smallMotorOn;
        // Strengths are not added: 0.3 and 0.8 together give 0.8. An empty list gives 0 and no
        // small motor, which is how StopMotors works.
        strength = std::max(strength, playing.effect->strength);
    }
    if (PS2Controller* pad = GetGamePad()) {
        pad->GetPadState().SetOnOffActuator(0, smallMotorOn);
        pad->GetPadState().SetVariableActuator(0, strength);
    }
}

void RumbleManager::Advance(PlayList& list, float dt)
{
    for (Playing& playing : list) {
        playing.remaining -= dt;
    }
    list.RemoveIf([](const Playing& playing) {
        // An effect of 0.5 seconds with steps of 0.2 is dropped at the third step. One of duration
        // 0 stays, however far its remaining time falls below zero.
        return playing.effect->duration != 0.0f && playing.remaining <= 0.0f;
    });
}

void LoadRumbleDataBase()
{
    RumbleManager::Create(TuningDataLoader::DemandLoad(kRumbleDataBaseName));
}

void DestroyRumbleManager()
{
    RumbleManager::Destroy();
}

RumbleManager* GetRumbleManager()
{
    return RumbleManager::Exists() ? &RumbleManager::Get() : nullptr;
}

}  // namespace game
