/*
 * Keeps a list of the running glow lights and sends only the front one to the render device.
 * Starting a light puts it at the front and stopping it takes it off, after which the next newest
 * shows itself on its own next update. The device's light is cleared only when the list becomes
 * empty. The functions at the end find a light by searching the list for its id, so an id works
 * from the light's start to its stop.
 */
#include "scene/lighting/GlowLights.h"

#include "core/math/Angle.h"
#include "core/tasks/TimeGroup.h"
#include "render/RenderDevice.h"
#include "scene/Creature.h"

namespace qelScene::NTLighting {
namespace {

// The shown light has to follow its bone and flicker smoothly, while a waiting one merely counts
// down its lifetime and can do so in coarse steps.
constexpr float kShownInterval = 0.01f;
constexpr float kWaitingInterval = 1.0f;

class GlowLight;

/// Those that run, the newest first.
constinit PointerList<GlowLight, AllocKind::CreatureLighting> s_lights;
constinit int32_t s_nextId = 1;

/// It exists for as long as it runs.
class GlowLight final : public Thread {
public:
    GlowLight(Creature* creature, int bone, const Vec4& offset, const Vec4& colour, float radius,
              float lifetime)
        : m_offset(offset),
          m_colour(colour),
          m_creature(creature),
          m_bone(bone),
          m_radius(radius),
          m_lifetime(lifetime)
    {
    }

    int32_t GetId() const { return m_id; }

    void Flicker(float amplitude, float rate)
    {
        m_flickerAmplitude = amplitude;
        m_flickerRate = rate;
        m_flickerPhase = 0;
    }

    float GetInterval() const override { return IsShown() ? kShownInterval : kWaitingInterval; }
    TimeGroup& GetTimeGroup() const override { return TimeGroups::Get().GetGame(); }
    const char* GetName() const override { return "GlowLight"; }

private:
    bool IsShown() const { return !s_lights.IsEmpty() && s_lights.Front() == this; }

    RunPhase OnStart(StartMode) override
    {
        s_lights.PushFront(this);
        return RunPhase::Update;
    }

    void OnStop() override
    {
        s_lights.Remove(this);
        // While others are left, the device keeps this light's last values until the new front one
        // updates.
        if (s_lights.IsEmpty()) {
            RenderDevice::Get().SetGlowLight(nullptr);
        }
    }

    bool Update(float dt) override
    {
        // RunsOut comes first so that a waiting light's time falls too. A waiting light whose
        // creature has gone is left alone until it reaches the front or its time is up.
        if (RunsOut(dt) || (IsShown() && !m_creature)) {
            Stop();
        } else if (IsShown()) {
            Shine(dt);
        }
        return false;
    }

    bool RunsOut(float dt)
    {
        if (m_lifetime < 0) {
            return false;
        }
        // Passing zero ends the light in the same update, so what is left is never taken for an
        // endless lifetime: 0.5 less a step of 1 gives -0.5, and the result is true.
        m_lifetime -= dt;
        return m_lifetime <= 0;
    }

    void Shine(float dt)
    {
        m_flickerPhase += dt * m_flickerRate;
        if (m_flickerPhase > kTwoPi) {
            m_flickerPhase -= kTwoPi;
        }
        const Vec4 position = AsPoint(m_creature->GetBonePosition(m_bone) + m_offset);
        // A radius of 5 with an amplitude of 1 swings between 4 and 6.
        RenderDevice::Get().SetGlowLight(&position, m_colour.x, m_colour.y, m_colour.z,
                                         m_radius + m_flickerAmplitude * std::sin(m_flickerPhase));
    }

    Vec4 m_offset;
    Vec4 m_colour;
    int32_t m_id = s_nextId++;
    WeakPtr<Creature> m_creature;
    int m_bone;
    float m_radius;
    float m_lifetime;
    float m_flickerAmplitude = 0;
    float m_flickerRate = 0;
    float m_flickerPhase = 0;
};

GlowLight* FindLight(int32_t id)
{
    for (GlowLight* light : s_lights) {
        if (light->GetId() == id) {
            return light;
        }
    }
    return nullptr;
}

}  // namespace

int32_t AddCreatureGlowLight(Creature* creature, int bone, const Vec4& offset, const Vec4& colour,
                             float radius, float seconds)
{
    const auto light = MakeRef<GlowLight>(AllocKind::CreatureLighting, creature, bone, offset,
                                          colour, radius, seconds);
    light->Start();
    return light->GetId();
}

void FlickerGlowLight(int32_t id, float amplitude, float radiansPerSecond)
{
    if (GlowLight* light = FindLight(id)) {
        light->Flicker(amplitude, radiansPerSecond);
    }
}

void RemoveGlowLight(int32_t id)
{
    if (GlowLight* light = FindLight(id)) {
        light->Stop();
    }
}

void RemoveAllGlowLights()
{
    // This relies on Stop taking the light off the list through OnStop; otherwise the loop would
    // not end.
    while (!s_lights.IsEmpty()) {
        s_lights.Front()->Stop();
    }
}

}  // namespace qelScene::NTLighting
