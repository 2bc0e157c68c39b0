/*
 * Runs the life of one particle out of the modules that its type enables. `Bind` fills one shared
 * context, which the other methods read, so it must come before them for each particle. `Update`
 * splits its step at the queued events, and `Step` splits each piece again at impacts. In a pass,
 * `Move` plans the motion, the timed modules advance, the motion is applied and `Collide` reacts.
 * A false result means that the particle died, and the callers stop at once.
 */
#include "game/effects/particle/GameParticle.h"

#include "core/math/Quat.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/GameEffectModuleRegistry.h"
#include "game/effects/particle/CollisionModules.h"
#include "game/effects/particle/EffectLevel.h"
#include "game/effects/particle/MotionModules.h"
#include "game/effects/particle/SpawnModules.h"
#include "game/effects/particle/SpriteModules.h"

namespace game {

using namespace particlelevel;

// Holds one particle at a time: binding another overwrites it, so work on two particles must not
// be interleaved without a new `Bind`.
ParticleContext g_particleContext;

namespace {

using Id = ParticleModuleId;

/// Bounds the passes of one step. Each impact cuts a pass, and a particle caught between two
/// surfaces could otherwise be cut for ever.
constexpr int kMaxPassesPerStep = 32;
/// Bounds the events of one update, far above what any module's shortest period gives. Only times
/// that a float no longer tells apart (a tiny period late in a long effect) come near it: the
/// events left wait for the next update.
constexpr int kMaxEventsPerUpdate = 10000;

/// A module that works on the data of `owner`, which must then be enabled.
struct DataNeed {
    // Modules whose data the users work on; when it is not enabled, the users are switched off.
    uint64_t owner;
    uint64_t users;
};

// In an order in which an owner that is left out leaves out the users of its own data too.
constexpr DataNeed kDataNeeds[] = {
    {MaskOf({Id::SpriteDraw}),
     MaskOf({Id::SpriteSpin, Id::SpriteScale, Id::SpriteColorChange, Id::SpriteNormal,
             Id::SpriteTrail, Id::SpriteTextureAnimation, Id::SpriteAngleFade,
             Id::SpriteDistanceScale})},
    {MaskOf({Id::SpriteColorChange}), MaskOf({Id::SpriteColorChange2})},
    {MaskOf({Id::ModelDraw}),
     MaskOf({Id::ModelSpin, Id::ModelScale, Id::ModelColorChange, Id::ModelTextureAnimation,
             Id::ExternalModel, Id::ChunkModels})},
    {MaskOf({Id::Attractor}), MaskOf({Id::AttractorCollide})},
};

// The particle's own flag picks one of two attractors. The position is read from the emitter's
// state at each call, so a moving attractor is followed.
const Vec4& GetAttractorPosition(const ParticleContext& context)
{
    const bool second = context.DataOf<Attractor>().second;
    return second ? context.state->m_attractor2Pos : context.state->m_attractorPos;
}

// Goes by the same flag as the position, so that centre and radius belong to one attractor.
float GetAttractorRadius(const ParticleContext& context)
{
    const bool second = context.DataOf<Attractor>().second;
    return second ? context.state->m_attractor2Radius : context.state->m_attractorRadius;
}

}  // namespace

uint64_t RunnableModules(uint64_t enabled)
{
    // Without `SpriteDraw` the first row clears `SpriteColorChange`, and the second then finds
    // that owner missing and clears `SpriteColorChange2`. In the opposite order the latter would
    // stay on without its data.
    for (const DataNeed& need : kDataNeeds) {
        if (!(enabled & need.owner)) {
            enabled &= ~need.users;
        }
    }
    return enabled;
}

ParticleLevelFactory* CreateParticleFactory()
{
    // One 'x' for each module, so the length of the pattern follows the module count by itself.
    return new (AllocKind::EffectType) ParticleLevelFactory(
        String(static_cast<uint32_t>(kParticleModuleCount), 'x'), kParticleHeaderSize,
        &ParticleLevelFactory::CreateParticle<GameParticle>);
}

GameParticle::~GameParticle()
{
    // The emitter binds a particle before it destroys it.
    const ParticleContext& context = g_particleContext;
    // The context describes just one particle: bound to another, its mask and data would be the
    // wrong ones to release from.
    if (context.particle == this && context.Has<ModelDraw>()) {
        ModelDraw::Release(context.DataOf<ModelDraw>());
    }
}

void GameParticle::Bind(ParticleEmitter& emitter)
{
    // The cast is unchecked: the emitter must be a `GameEffectEmitter`.
    auto& gameEmitter = static_cast<GameEffectEmitter&>(emitter);
    ParticleContext& context = g_particleContext;
    context.emitter = &gameEmitter;
    context.emitterType = &emitter.GetType();
    context.effectModules = &emitter.GetType().GetEffectLevel().modules;
    context.particleType = &GetType();
    // Filtering here makes `Has` false for a module whose data owner is off. That is why the code
    // below can use the owner's data after testing the user alone.
    context.mask = RunnableModules(GetType().GetParticleLevel().mask);
    context.particle = this;
    // Module data is reached from the particle's own address.
    context.record = reinterpret_cast<std::byte*>(this);
    context.state = &gameEmitter.GetState();
}

void GameParticle::Init(float birthTime)
{
    const ParticleContext& context = g_particleContext;
    // Taken before any `Birth` runs, so that `InitVelocity` and `Orbit` both get the velocity the
    // particle came with, even if it has been changed in between.
    const Vec4 spawnVelocity = GetVelocity();
    const float t0 = birthTime;

    if (context.Has<Lifetime>()) {
        context.Get<Lifetime>().Birth(context, t0);
    }
    if (context.Has<TerrainZCollide>()) {
        context.Get<TerrainZCollide>().Birth(context);
    }
    // `SpriteDraw` comes before the sprite modules that work on its data, as `ModelDraw` does
    // before the model ones. Keep a new module behind its data owner.
    if (context.Has<SpriteDraw>()) {
        context.Get<SpriteDraw>().Birth(context);
    }
    if (context.Has<SpriteColorChange>()) {
        context.Get<SpriteColorChange>().Birth(context, t0);
    }
    if (context.Has<SpriteScale>()) {
        context.Get<SpriteScale>().Birth(context, t0);
    }
    if (context.Has<SpriteSpin>()) {
        context.Get<SpriteSpin>().Birth(context, t0);
    }
    if (context.Has<ModelDraw>()) {
        context.Get<ModelDraw>().Birth(context);
    }
    if (context.Has<Attractor>()) {
        context.Get<Attractor>().Birth(context);
    }
    if (context.Has<InitVelocity>()) {
        context.Get<InitVelocity>().Birth(context, spawnVelocity);
    }
    if (context.Has<SpriteDistanceScale>()) {
        context.Get<SpriteDistanceScale>().Birth(context);
    }
    if (context.Has<SpriteAngleFade>()) {
        context.Get<SpriteAngleFade>().Birth(context);
    }
    if (context.Has<ChunkModels>()) {
        context.Get<ChunkModels>().Birth(context);
    }
    if (context.Has<BirthSound>()) {
        context.Get<BirthSound>().Play(context);
    }
    if (context.Has<ExternalModel>()) {
        context.Get<ExternalModel>().Birth(context);
    }
    if (context.Has<TerrainCollide>()) {
        context.Get<TerrainCollide>().Birth(context);
    }
    if (context.Has<TimedSpawn>()) {
        context.Get<TimedSpawn>().Birth(context, t0);
    }
    if (context.Has<SpriteTextureAnimation>()) {
        context.Get<SpriteTextureAnimation>().Birth(context, t0);
    }
    if (context.Has<SpriteTrail>()) {
        context.Get<SpriteTrail>().Birth(context, t0);
    }
    if (context.Has<SpriteNormal>()) {
        context.Get<SpriteNormal>().Birth(context);
    }
    if (context.Has<ModelTextureAnimation>()) {
        context.Get<ModelTextureAnimation>().Birth(context);
    }
    if (context.Has<ModelColorChange>()) {
        context.Get<ModelColorChange>().Birth(context, t0);
    }
    if (context.Has<ModelScale>()) {
        context.Get<ModelScale>().Birth(context, t0);
    }
    if (context.Has<ModelSpin>()) {
        context.Get<ModelSpin>().Birth(context, t0);
    }
    if (context.Has<LineDraw>()) {
        // A placeholder until the first pass stores a real position.
        context.DataOf<LineDraw>().previousPosition = g_vecZero;
    }
    if (context.Has<Orbit>()) {
        context.Get<Orbit>().Birth(context, spawnVelocity);
    }
    if (context.Has<Resistance>()) {
        // The type holds a range and the particle one value drawn from it, which `Move` uses for
        // the whole life.
        context.DataOf<Resistance>().coefficient =
            RandomInRange(context.Get<Resistance>().coefficient);
    }
    if (context.Has<Gravity>()) {
        const Gravity& gravity = context.Get<Gravity>();
        // One factor scales all axes, so the direction stays: (0, 0, -10) with a drawn 0.5 gives
        // (0, 0, -5).
        context.DataOf<Gravity>().acceleration =
            gravity.acceleration * RandomInRange(gravity.scale);
    }
    if (context.Has<CollideDeath>()) {
        // Each particle counts down its own copy: a limit of 3 kills it at the third impact, a
        // limit of 0 never does.
        context.DataOf<CollideDeath>().collisionsLeft = context.Get<CollideDeath>().maxCollisions;
    }
}

void GameParticle::Update(float time, float step)
{
    const ParticleContext& context = g_particleContext;
    // Fixed once, while `time` advances towards it. From 2.0 with a step of 0.1 and an event at
    // 2.04, the particle moves for 0.04, handles the event and moves for the other 0.06.
    const float end = time + step;
    if (context.Has<SpriteTrail>()) {
        context.Get<SpriteTrail>().BeginUpdate(context);
    }
    if (context.Has<TrackEffect>()) {
        // Done before the motion, so displacements do not add up from one update to the next: each
        // starts at the emitter's place again.
        SetPosition(context.emitter->GetTransform().GetTranslation());
    }

    EventQueue& events = GetEvents();
    int handled = 0;
    // The front is read anew each round because a handler may queue further events, even ones due
    // within this update. An event exactly at `end` is still handled now.
    for (const EventQueue::Node* next = events.GetFront();
         next && next->time <= end && handled < kMaxEventsPerUpdate;
         next = events.GetFront(), ++handled) {
        // Copied first, as `PopFront` takes the node out of the queue.
        const int32_t id = next->id;
        const float eventTime = next->time;
        events.PopFront();
        // The motion up to the event comes first, so that a handler sees the particle where it is
        // at that moment.
        if (!Step(time, eventTime - time)) {
            return;
        }
        time = eventTime;
        // The last argument is what remains of the update after the event: death and timed
        // spawning pass it on.
        if (!HandleEvent(id, time, end - time)) {
            return;
        }
    }
    // Skipped when an event fell on the very end and nothing is left to move.
    if (end - time > 0 && !Step(time, end - time)) {
        return;
    }
    // Reached only by a living particle, and given the whole step rather than its last piece.
    FinishUpdate(step);
}

// Events carry the id of the module that they belong to; an id without a case is ignored. The
// result is false once the particle is dead, whichever handler caused it.
bool GameParticle::HandleEvent(int32_t id, float time, float rest)
{
    const ParticleContext& context = g_particleContext;
    switch (static_cast<ParticleModuleId>(id)) {
    case Id::Lifetime:
        Die(time, rest);
        break;
    case Id::ModelSpin:
        context.Get<ModelSpin>().OnEvent(context);
        break;
    case Id::ModelScale:
        context.DataOf<ModelScale>().rate = g_vecZero;
        break;
    case Id::ModelColorChange:
        context.Get<ModelColorChange>().OnEvent(context, time);
        break;
    case Id::SpriteSpin:
        context.Get<SpriteSpin>().OnEvent(context, time);
        break;
    case Id::SpriteScale:
        context.Get<SpriteScale>().OnEvent(context, time);
        break;
    case Id::SpriteColorChange:
        context.Get<SpriteColorChange>().OnEvent(context, time);
        break;
    case Id::SpriteTrail:
        // Writes into the data of `SpriteDraw`, which is there because `RunnableModules` drops the
        // trail without it.
        context.DataOf<SpriteDraw>().drawFlags |= SpriteData::kTrailShown;
        break;
    case Id::SpriteTextureAnimation:
        context.Get<SpriteTextureAnimation>().OnEvent(context, time);
        break;
    case Id::TimedSpawn:
        context.Get<TimedSpawn>().OnEvent(context, time, rest);
        break;
    default:
        break;
    }
    return !IsDead();
}

// Moves the particle over `dt` in as many passes as impacts demand; false if it died on the way.
bool GameParticle::Step(float time, float dt)
{
    for (int passes = 1;; ++passes) {
        // `Move` may shorten the pass: with a `dt` of 0.1 and an impact at 0.4 of the way, `time`
        // becomes 0.04 and `remaining` 0.06.
        MotionPass pass{.time = dt};
        Move(pass);
        // Must come before the position is set: the line module stores the position from which
        // this pass starts.
        if (!AdvanceTimedModules(time, pass.time)) {
            return false;
        }
        SetPosition(GetPosition() + pass.displacement);
        // Applied before `Collide`, so that the collision modules already find the velocity after
        // the bounce.
        SetVelocity(GetVelocity() + pass.velocityChange);
        if (!pass.collided) {
            return true;
        }

        // From here `time` is the moment of impact, which spawns and deaths in `Collide` are
        // given.
        time += pass.time;
        if (!Collide(time, pass.remaining)) {
            return false;
        }
        if (pass.time <= 0) {
            // Stuck at the impact: the time left only ages the particle.
            return AdvanceTimedModules(time, pass.remaining);
        }
        // A pass follows even over no time, as after reaching the attractor: the timed modules
        // see it too.
        if (passes == kMaxPassesPerStep) {
            return true;
        }
        dt = pass.remaining;
    }
}

// Plans a pass without touching position or velocity: the result goes into `pass`, which the
// collision tests then shorten. The orbit's offset is the one thing stored on the particle right
// away.
void GameParticle::Move(MotionPass& pass)
{
    const ParticleContext& context = g_particleContext;
    const Vec4& position = GetPosition();
    const Vec4& v = GetVelocity();
    const float dt = pass.time;
    pass.velocity = v;
    Vec4 dv;

    if (context.Has<Attractor>()) {
        const Attractor& attractor = context.Get<Attractor>();
        // As a direction it has no w to spoil the length taken below.
        const Vec4 towards = AsDirection(GetAttractorPosition(context) - position);
        float strength = context.DataOf<Attractor>().force;
        if (attractor.byDistance && !VectorIsNearZero(towards)) {
            // Falls with the square of the distance, but never rises above the plain force: a
            // force of 100 is 4 at distance 5 and still 100 at 0.5.
            strength /= std::max(LengthSquared(towards), 1.0f);
        }
        dv += Normalize(towards) * (strength * dt);
    }
    if (context.Has<Resistance>()) {
        // Resistance works on the starting velocity `v`, not on what other forces have added, so
        // the order of these blocks does not matter. A coefficient of 2 over 0.1 gives 0.2 / 1.1,
        // about 0.18 of the velocity.
        dv -= v * ResistanceFactor(context.DataOf<Resistance>().coefficient, dt);
    }
    if (context.Has<CommonResistance>()) {
        dv -= v * GetCommonResistanceFactor(context, dt);
    }
    if (context.Has<Gravity>()) {
        dv += context.DataOf<Gravity>().acceleration * dt;
    }
    if (context.Has<CommonGravity>()) {
        dv += GetCommonGravityChange(context, dt);
    }
    dv.w = 0;

    // Half the change gives the mean velocity of the pass, exact under constant acceleration: 10
    // with a change of -2 over 0.5 moves 9 * 0.5 = 4.5.
    Vec4 d = AsDirection((v + dv * 0.5f) * dt);
    if (context.Has<Orbit>()) {
        OrbitData& orbit = context.DataOf<Orbit>();
        const Vec4 offset = MatrixTransformDirection(
            AxisAngleToMatrix(orbit.axis, orbit.angularSpeed * dt), orbit.offset);
        // Only the difference between the offsets is added, so the circling rides on top of the
        // other motion. An offset turned from (1, 0, 0) to (0, 1, 0) adds (-1, 1, 0).
        d += offset - orbit.offset;
        orbit.offset = offset;
    }
    if (context.Has<Jitter>()) {
        // Jitter shifts the place and leaves the velocity alone. With an amount of 10 over 0.1, a
        // random 0.9 shifts an axis by 0.4.
        const float amount = context.Get<Jitter>().amount * dt;
        d.x += (RandomUnit() - 0.5f) * amount;
        d.y += (RandomUnit() - 0.5f) * amount;
        d.z += (RandomUnit() - 0.5f) * amount;
    }
    pass.displacement = d;
    pass.velocityChange = dv;

    // The tests run in turn, each on the displacement as the previous one left it, so they must
    // follow everything that adds to the motion.
    if (context.Has<ZCollide>()) {
        ZCollide::Test(context.state->m_floorZ, 0, position, pass);
    }
    if (context.Has<TerrainZCollide>()) {
        ZCollide::Test(context.DataOf<TerrainZCollide>().floor, TerrainZCollide::kLift, position,
                       pass);
    }
    if (context.Has<TerrainCollide>()) {
        context.Get<TerrainCollide>().Test(context, pass);
    }
    // Needs the attractor's data, which `RunnableModules` guarantees.
    if (context.Has<AttractorCollide>() &&
        SegmentNearSphere(position, pass.displacement, GetAttractorPosition(context),
                          GetAttractorRadius(context))) {
        pass.collided = true;
        // The pass keeps its time and nothing remains after it. `Step` then makes one more pass
        // over no time, whose segment has no length and so cannot hit the sphere again.
        pass.remaining = 0;
    }
}

// Ages the modules by one pass, from `time` over `dt`; called before the motion is applied. False
// means that a trigger killed the particle.
bool GameParticle::AdvanceTimedModules(float time, float dt)
{
    const ParticleContext& context = g_particleContext;
    if (context.Has<SpriteColorChange>()) {
        // Each pass only adds time; the colour module's `Apply` runs once, in `FinishUpdate`.
        context.DataOf<SpriteColorChange>().elapsed += dt;
    }
    if (context.Has<SpriteScale>()) {
        context.Get<SpriteScale>().Advance(context, dt);
    }
    if (context.Has<SpriteSpin>()) {
        context.Get<SpriteSpin>().Advance(context, dt);
    }
    // Tested ahead of `TriggerSpawn`, so a particle that the trigger kills does not run that
    // module in this pass.
    if (context.Has<TriggerDeath>() && context.state->m_triggered) {
        Die(time, dt);
        return false;
    }
    if (context.Has<TriggerSpawn>()) {
        context.Get<TriggerSpawn>().OnPass(context, time, dt);
    }
    if (context.Has<ModelTextureAnimation>()) {
        context.Get<ModelTextureAnimation>().Advance(context, dt);
    }
    if (context.Has<ModelColorChange>()) {
        context.DataOf<ModelColorChange>().elapsed += dt;
    }
    if (context.Has<ModelScale>()) {
        context.Get<ModelScale>().Advance(context, dt);
    }
    if (context.Has<ModelSpin>()) {
        context.Get<ModelSpin>().Advance(context, dt);
    }
    if (context.Has<LineDraw>()) {
        context.DataOf<LineDraw>().previousPosition = GetPosition();
    }
    return true;
}

bool GameParticle::Collide(float time, float rest)
{
    const ParticleContext& context = g_particleContext;
    if (context.Has<CollideSound>()) {
        context.Get<CollideSound>().Play(context);
    }
    if (context.Has<CollideSpawn>()) {
        // Sound and spawning come before the energy loss, so they meet the velocity as the bounce
        // left it.
        context.Get<CollideSpawn>().OnCollision(context, time, rest);
    }
    if (context.Has<CollideEnergy>()) {
        // Drawn anew at each impact: a speed of 12 with a drawn 0.5 goes on at 6.
        SetVelocity(GetVelocity() * RandomInRange(context.Get<CollideEnergy>().factor));
    }
    if (context.Has<CollideDeath>()) {
        // A count that starts at 0 or below never comes back to 0: it need not go further down,
        // where the lowest int would overflow.
        int32_t& left = context.DataOf<CollideDeath>().collisionsLeft;
        if (left > 0 && --left == 0) {
            Die(time, rest);
            return false;
        }
    }
    return true;
}

// Holds the work that needs only the final state of an update, however many passes led to it.
void GameParticle::FinishUpdate(float dt)
{
    const ParticleContext& context = g_particleContext;
    if (context.Has<SpriteDraw>()) {
        context.Get<SpriteDraw>().GrowBounds(context);
    }
    if (context.Has<SpriteColorChange>()) {
        context.Get<SpriteColorChange>().Apply(context);
    }
    if (context.Has<ModelDraw>()) {
        context.Get<ModelDraw>().GrowBounds(context);
    }
    if (context.Has<SpriteDistanceScale>()) {
        context.Get<SpriteDistanceScale>().Apply(context);
    }
    if (context.Has<SpriteAngleFade>()) {
        context.Get<SpriteAngleFade>().Apply(context);
    }
    if (context.Has<SpriteTrail>()) {
        // Closes what `BeginUpdate` opened at the start of `Update`; a particle that died on the
        // way does not get here.
        context.Get<SpriteTrail>().EndUpdate(context, dt);
    }
    if (context.Has<ModelColorChange>()) {
        context.Get<ModelColorChange>().Apply(context);
    }
}

// The sound and the spawn run first, while the particle is still bound and not yet marked.
void GameParticle::Die(float time, float rest)
{
    const ParticleContext& context = g_particleContext;
    if (context.Has<DeathSound>()) {
        context.Get<DeathSound>().Play(context);
    }
    if (context.Has<DeathSpawn>()) {
        context.Get<DeathSpawn>().OnDeath(context, time, rest);
    }
    // Callers go on to read the particle after this, then return false so that no further module
    // runs.
    MarkDead();
}

void GameParticle::Draw(const Vec4& offset)
{
    const ParticleContext& context = g_particleContext;
    // The offset serves drawing alone: the stored position stays as it is.
    const Vec4 position = AsPoint(GetPosition() + offset);
    if (context.Has<SpriteDraw>()) {
        context.Get<SpriteDraw>().Draw(context, position);
    }
    if (context.Has<ModelDraw>()) {
        context.Get<ModelDraw>().Draw(context, position);
    }
    if (context.Has<LineDraw>()) {
        context.Get<LineDraw>().Draw(context, position);
    }
}

}  // namespace game
