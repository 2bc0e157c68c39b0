/*
 * Runs the rabbit on the hero's chain as a state machine on top of a point-mass body.
 * SetupForChain builds the body, its attachments and the ground probe; until a body exists, Tick
 * returns false and does nothing. Each tick takes the creature's position as m_anchor, lets the
 * attachments and the current state act on the masses, then steps the body and puts the creature
 * at m_anchor. Most natives only store flags or parameters, which ChooseNextState turns into a
 * state and SwapState installs. ChainStep is a separate entry that refreshes m_grounded, used by
 * the body step and by the end of a jump.
 */
#include "game/player/rabbit/BaseRabbitScript.h"

#include "collision/CollisionOwner.h"
#include "collision/CollisionQueries.h"
#include "core/math/Angle.h"
#include "game/app/state/GlobalScripts.h"
#include "game/creatures/motion/SurfaceAttachments.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/motion/CountdownProbe.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/motion/TransformBlend.h"
#include "game/player/motion/WindAttachment.h"
#include "game/player/rabbit/RabbitOrbitHelper.h"
#include "game/player/rabbit/RabbitStates.h"
#include "game/player/scripts/ScriptDataRoom.h"
#include "scene/CreatureMessage.h"

namespace game {
namespace {

const Symbol kBaseRabbitScript = "baserabbitscript"_sym;
const Symbol kHeliumPowerup = "powerup_helium"_sym;

/// The ground probe: it only lifts the rabbit onto ground, within this reach either way.
constexpr bool kProbeSnapsDown = false;
constexpr bool kProbeSnapsUp = true;
constexpr float kProbeReach = 30.0f;
/// Where a rabbit state has no values of its own.
constexpr float kNoValue = 0;

// The factory's address doubles as the state's identity: IsInState compares it with what the
// running state returns from GetType.
template <class State>
constexpr RabbitStateFactory kState = &MakeRabbitState<State>;

/// A state that the rabbit goes to when it is wanted.
struct StateExit {
    bool wanted;
    RabbitStateFactory state;
};

/// The first exit wanted, or `otherwise`.
RabbitStateFactory FirstWanted(std::initializer_list<StateExit> exits, RabbitStateFactory otherwise)
{
    // The list order is the priority: if helium and hyper are both wanted and helium is listed
    // first, helium wins.
    for (const StateExit& exit : exits) {
        if (exit.wanted) {
            return exit.state;
        }
    }
    return otherwise;
}

}  // namespace

BaseRabbitScript::BaseRabbitScript(ScriptClass* scriptClass) : WalkerScript(scriptClass)
{
    SetChainRabbitLink(this);
}

BaseRabbitScript::~BaseRabbitScript()
{
    // The link is cleared only while it still refers to this script, so a rabbit that registered
    // itself later keeps its own link.
    if (&GetChainRabbitLink() == this) {
        SetChainRabbitLink(nullptr);
    }
    // The state goes first, and the wind, platform and conveyor attachments go before m_body,
    // because they were built on that body.
    m_state.Reset();
    m_wind.Reset();
    m_platform.Reset();
    m_conveyor.Reset();
    m_body.Reset();
    m_groundProbe.Reset();
    m_hopBlend.Reset();
    m_orbit.Reset();
    m_alignBlock.Reset();
}

BaseRabbitScript* BaseRabbitScript::Of(const Creature* creature)
{
    BaseCreatureScript* script = creature ? creature->GetScriptObject() : nullptr;
    // The class test guards the static_cast; no creature, no script or a script of another class
    // all give null.
    return script && IsOne(*script) ? static_cast<BaseRabbitScript*>(script) : nullptr;
}

bool BaseRabbitScript::IsOne(const ScriptObject& object)
{
    return object.IsA(kBaseRabbitScript);
}

BaseRabbitScript* BaseRabbitScript::Get()
{
    return Of(GetRabbitCreature());
}

void BaseRabbitScript::Send(const ScriptEvent<void()>& event)
{
    if (GetData()) {
        event(*this);
    }
}

// The chain's side.

void BaseRabbitScript::SetupForChain()
{
    // Without a rabbit or a hero this returns early and leaves whatever was set up before
    // untouched.
    Creature* rabbit = GetCreature();
    Creature* hero = Chain::GetPlayerCreature();
    if (!rabbit || !hero) {
        return;
    }
    rabbit->SetUpdateInterval(0);
    m_attach = {};
    m_alignBlock.Reset(new (AllocKind::Player) MotionParams(*rabbit));
    m_orbit.Reset(new (AllocKind::Player) RabbitOrbitHelper(
        *rabbit, *hero,
        {s_randomDestTime.Get(*this), s_randomDestDist.Get(*this), s_randomAccelMult.Get(*this),
         s_targetAccelMult.Get(*this)}));
    m_groundProbe.Reset(new (AllocKind::Player) CountdownProbe(
        *rabbit, kProbeSnapsDown, kProbeSnapsUp, kProbeReach, kProbeReach));
    // The old state and attachments must be gone before m_body is replaced below, since they work
    // on the old body. The empty m_state also makes the next ChooseNextState start from the run
    // state.
    m_state.Reset();
    m_conveyor.Reset();
    m_platform.Reset();
    m_wind.Reset();
    m_anchor = rabbit->GetPosition();
    m_body.Reset(new (AllocKind::Player) PointMassSystem(m_anchor, kMassCount, kMassStep));
    // m_masses holds plain pointers into the body that m_body owns, so they have to be filled
    // again whenever a new body is made.
    for (int i = 0; i < kMassCount; ++i) {
        m_masses[i] = &m_body->GetMass(i);
        m_masses[i]->velocity = {};
    }
    // Only the body mass starts with drag. The conveyor and platform masses take over its value in
    // StepBody, after their first step.
    m_masses[kBodyMass]->drag = s_resist.Get(*this);
    m_masses[kConveyorMass]->drag = 0;
    m_masses[kPlatformMass]->drag = 0;
    m_conveyor.Reset(new (AllocKind::Player) ConveyorAttachment(*m_body, kConveyorMass, *rabbit));
    m_platform.Reset(new (AllocKind::Player) PlatformAttachment(*m_body, kPlatformMass, *rabbit));
    m_wind.Reset(new (AllocKind::Player) WindAttachment(*m_body, kBodyMass, kWindMass, *rabbit));
    rabbit->SetCollisionPartBit(kLungePart, false);
    m_subclassBytes[0] |= kGravityOffBit;
}

void BaseRabbitScript::ChainStep(float dt)
{
    // HeliumBounce casts m_state to RabbitHeliumState without checking it, so this test has to
    // stay in front of the call.
    if (IsInState(kState<RabbitHeliumState>)) {
        HeliumBounce();
    }
    if (m_groundProbe) {
        // Without a probe, m_grounded keeps its last value. Tick does not refresh it and works
        // with the result of the latest chain step.
        m_grounded = m_groundProbe->Update(dt);
    }
    if (Creature* rabbit = GetCreature()) {
        rabbit->UpdateWorldMatrix();
    }
}

Vec4 BaseRabbitScript::GetVelocity() const
{
    // The sum takes in all the masses, so it includes what the attachments contribute as well as
    // the rabbit's own motion.
    return m_body ? m_body->SumVelocities() : g_vecZero;
}

void BaseRabbitScript::SetVelocity(const Vec4& velocity)
{
    // Only the body mass is overwritten, so GetVelocity may still differ from the value just set
    // by what the other masses carry.
    if (PointMass* body = GetBodyMass()) {
        body->velocity = AsDirection(velocity);
    }
}

void BaseRabbitScript::EnableGroundProbe(bool enabled)
{
    if (m_groundProbe) {
        m_groundProbe->SetEnabled(enabled);
    }
}

// The frame.

bool BaseRabbitScript::Tick(float dt)
{
    Creature* rabbit = GetCreature();
    // Past this check the three attachments are used without tests, as SetupForChain creates them
    // together with the body.
    if (!m_body || !rabbit) {
        return false;
    }
    // Starting from the creature's real position keeps moves that were made between ticks; last
    // tick's anchor would undo them.
    m_anchor = rabbit->GetPosition();
    // The states add this frame's forces to the body; its step consumes them.
    GetBodyMass()->acceleration = {};
    m_conveyor->Update(dt);
    m_platform->Update(dt);
    m_wind->Update();
    UpdateState(dt);
    // This follows the state choice, so a change to or from dragging made here is normally acted
    // on by the next tick's choice.
    UpdateFollowState();
    // While aligning or attached the body is not stepped and the rabbit is not placed at the
    // anchor. Forces gathered in such a tick are dropped when the next one clears the
    // acceleration.
    if (!IsInState(kState<RabbitAlignState>) && !IsInState(kState<RabbitAttachState>)) {
        StepBody(dt);
    }
    return WalkerScript::Tick(dt);
}

void BaseRabbitScript::StepBody(float dt)
{
    PointMass& body = *GetBodyMass();
    // On the ground vertical speed is removed in both directions: (4, 0, -6) becomes (4, 0, 0),
    // and so would (4, 0, 6).
    if (m_grounded) {
        body.velocity.z = 0;
    }
    m_wind->Apply(m_grounded, kGravity);
    m_body->Update(dt);
    // The drag is copied after the step, so a change to the body's drag reaches these two masses
    // one step later.
    m_masses[kConveyorMass]->drag = body.drag;
    m_masses[kPlatformMass]->drag = body.drag;
    PlaceAtAnchor();
}

void BaseRabbitScript::PlaceAtAnchor()
{
    if (Creature* rabbit = GetCreature()) {
        rabbit->SetPosition(m_anchor);
        rabbit->UpdateWorldMatrix();
    }
}

void BaseRabbitScript::ApplyGravity()
{
    if (PointMass* body = GetBodyMass()) {
        // This adds to the acceleration, so it belongs after Tick's reset and once per tick; a
        // second call would double the pull.
        body->acceleration += Vec4{0, 0, -kGravity, 0};
    }
}

Vec4 BaseRabbitScript::GetStickPush(float accel) const
{
    Player* player = game::GetPlayer();
    PlayerMoveInput* input = player ? player->GetMoveInput() : nullptr;
    if (!input) {
        return g_vecZero;
    }
    Vec4 direction = input->GetDirection();
    VectorRotateZ(direction, player->GetInputYaw());
    direction = Horizontal(direction);
    // A direction that is almost vertical or almost zero is ignored after flattening. The negated
    // comparison also turns away a NaN length.
    if (!(Length(direction) > 0.1f)) {
        return g_vecZero;
    }
    // The cap keeps diagonals from being stronger: (1, 1) has length 1.41 but counts as 1. A stick
    // at (0.3, 0.4) gives 0.5, so an accel of 20 pushes with 10 along a unit direction.
    const float magnitude = std::min(Length(Vec4{input->GetX(), input->GetY(), 0, 0}), 1.0f);
    return direction * (accel * magnitude);
}

void BaseRabbitScript::UpdateState(float dt)
{
    // Null means stay. At most one swap is made here, and the new state gets its first update in
    // the same tick; a route through two states therefore takes two choices.
    if (const RabbitStateFactory next = ChooseNextState()) {
        SwapState(next);
    }
    if (m_state) {
        m_state->RunUpdate(dt);
    }
}

RabbitTransition BaseRabbitScript::MakeTransition(RabbitStateFactory next) const
{
    RabbitTransition transition{GetCreature(), Chain::GetPlayerCreature(),
                                const_cast<BaseRabbitScript*>(this)};
    // Only the fields that the coming state uses are filled in. If its record is missing, they
    // keep the values that RabbitTransition starts with.
    if (next == kState<RabbitJumpState>) {
        if (const RabbitJumpParams params = GetRecordMember(*this, s_jumpParams)) {
            transition.upSpeed = params[RabbitJumpParams::upSpeed];
            transition.forwardSpeed = params[RabbitJumpParams::forwardSpeed];
        }
    } else if (next == kState<RabbitNitroState>) {
        if (const RabbitNitroParams params = GetRecordMember(*this, s_nitroParams)) {
            transition.pushForce = params[RabbitNitroParams::pushForce];
            // The record holds the turn rate in degrees, so 180 is passed on as about 3.14.
            transition.turnRate = DegreesToRadians(params[RabbitNitroParams::turnRate]);
            transition.damping = params[RabbitNitroParams::damping];
        }
    } else if (next == kState<RabbitTugOfWarState>) {
        transition.bone = m_tugBone;
        transition.offset = m_tugOffset;
    } else if (next == kState<RabbitTurretState>) {
        // The run state can lead to the turret without a request, and then this is whatever bone
        // was stored last.
        transition.bone = m_turretBone;
    }
    return transition;
}

/// The hero's speed moves "followstate" between idling, running and dragging. Idling or running,
/// the rabbit that follows a target is dragged once the hero is fast enough, even from idling in
/// one tick.
void BaseRabbitScript::UpdateFollowState()
{
    if (!IsInState(kState<RabbitRunState>) && !IsInState(kState<RabbitDragState>)) {
        return;
    }
    const Player* player = game::GetPlayer();
    const PointMass* heroBody = player ? player->GetBodyMass() : nullptr;
    // A missing hero or hero body counts as standing still, which takes a running rabbit to
    // idling, and a dragged one to running, given ordinary positive thresholds.
    const float s = heroBody ? Length(Horizontal(heroBody->velocity)) : 0;
    const float run = s_runSpeed.Get(*this);
    const float drag = s_dragSpeed.Get(*this);
    // The event goes out before the new value is stored, so a handler that reads the follow state
    // still sees the old one.
    const auto change = [this](int32_t state, const ScriptEvent<void()>& event) {
        Send(event);
        s_followState.Set(*this, state);
    };
    // All the tests use the value from the start of the tick. A jump from idling to dragging thus
    // sends both the running and the dragging event, in that order, while a rabbit that just got
    // up cannot be dragged again in the same tick.
    const int32_t start = s_followState.Get(*this);
    // The two margins keep the state from flickering around one speed. With a run speed of 5 and
    // margins of 1, running starts at 6 and ends at 4; in between, the state stays as it is.
    if (start == kIdle && s >= run + s_runHysteresisUp.Get(*this)) {
        change(kRunning, Send_onstartrunning);
    } else if (start == kRunning && s <= run - s_runHysteresisDown.Get(*this)) {
        change(kIdle, Send_onstartidling);
    } else if (start == kDragging && s <= drag - s_dragHysteresisDown.Get(*this)) {
        change(kRunning, Send_ongetup);
    }
    if ((start == kIdle || start == kRunning) && m_orbit &&
        m_orbit->GetMode() == RabbitOrbitHelper::Mode::Target &&
        s >= drag + s_dragHysteresisUp.Get(*this)) {
        change(kDragging, Send_onstartdragging);
    }
}

bool BaseRabbitScript::IsInState(RabbitStateFactory factory) const
{
    return m_state && m_state->GetType() == factory;
}

void BaseRabbitScript::EnsureState(RabbitStateFactory factory)
{
    // This does not force the state. It only makes the pending choice now instead of at the next
    // tick, and the choice may be another state or none, so callers check IsInState afterwards.
    if (m_swapping || IsInState(factory)) {
        return;
    }
    if (const RabbitStateFactory next = ChooseNextState()) {
        SwapState(next);
    }
}

/// A choice asked for from within the old state's exit or the new one's entry, where a script's
/// handler may call "release" or "unalign", is dropped: it would run the exit again and destroy
/// a state that is still running, or install a state that the swap under way then destroys.
void BaseRabbitScript::SwapState(RabbitStateFactory next)
{
    m_swapping = true;
    if (m_state) {
        m_state->OnExit();
    }
    // The transition is built after OnExit, so it sees values that the exit changed. The new state
    // is also constructed before Reset drops the old one, so during its construction IsInState
    // still reports the old state.
    m_state.Reset(next(MakeTransition(next)));
    m_swapping = false;
}

int32_t BaseRabbitScript::GetHeliumMode()
{
    // A script may ask right after the power-up began, before a tick has changed the state; the
    // early choice lets it read the real mode. If helium is still not the state, the answer is
    // kNormal.
    EnsureState(kState<RabbitHeliumState>);
    const auto* helium = IsInState(kState<RabbitHeliumState>)
                             ? static_cast<RabbitHeliumState*>(m_state.Get())
                             : nullptr;
    return helium ? helium->GetMode() : RabbitHeliumState::kNormal;
}

float BaseRabbitScript::GetHopTimeLeft() const
{
    return m_hopBlend ? m_hopBlend->GetTimeLeft() : 0;
}

void BaseRabbitScript::SetHopBlend(TransformBlend* blend)
{
    // The blend is owned from here on and replaces any earlier one; null leaves no hop time, so
    // the hop exit is no longer wanted.
    m_hopBlend.Reset(blend);
}

void BaseRabbitScript::RequestTugOfWar(int32_t bone, const Vec4& offset)
{
    // This only records the request. It is read in the run and hyper states, so in any other state
    // it has to wait.
    m_tugOfWarRequested = true;
    m_tugBone = bone;
    m_tugOffset = offset;
}

void BaseRabbitScript::RequestTurret(int32_t bone)
{
    // Only the hyper state reads this flag; the run state looks at the hero's own IsInTurret
    // instead.
    m_turretRequested = true;
    m_turretBone = bone;
}

// The choice of state.

RabbitStateFactory BaseRabbitScript::ChooseNextState() const
{
    if (!m_state) {
        return kState<RabbitRunState>;
    }
    const Player* player = game::GetPlayer();
    const bool dying = player && player->IsDying();
    const bool helium = IsHeliumPowerupActive();
    const bool hyper = IsHyperPowerupActive();
    const ChainState chain = Chain::GetState();
    const RabbitStateFactory current = m_state->GetType();
    // UpdateState and EnsureState take null as no change, so the current state is neither left nor
    // entered again.
    const RabbitStateFactory stay = nullptr;
    const RabbitStateFactory run = kState<RabbitRunState>;

    // What the requests, the power-ups and the hero's scripted moves lead to. Each state leaves
    // for the first of its exits that is wanted, in the order it lists them.
    const StateExit toHelium{helium, kState<RabbitHeliumState>};
    const StateExit toHyper{hyper, kState<RabbitHyperState>};
    const StateExit toAlign{m_alignBlock && m_alignBlock->remainingTime > 0,
                            kState<RabbitAlignState>};
    const StateExit toHop{GetHopTimeLeft() > 0, kState<RabbitHopState>};
    const StateExit toAttach{m_attachRequested, kState<RabbitAttachState>};
    const StateExit toFlung{m_chainAttackStarted, kState<RabbitFlungState>};
    const StateExit toGrapple{m_grappleRequested, kState<RabbitGrappleState>};
    const StateExit toZipline{m_ziplineRequested, kState<RabbitZiplineState>};
    const StateExit toTugOfWar{m_tugOfWarRequested, kState<RabbitTugOfWarState>};

    // The cinematic and death states come before the general tests for them. Otherwise a rabbit
    // already in one would be sent into it again at every choice, running its exit and entry each
    // time.
    if (current == kState<RabbitCinematicState>) {
        return dying ? kState<RabbitDeathState> : m_cinematicLinked ? stay : run;
    }
    if (current == kState<RabbitDeathState>) {
        return dying ? stay : run;
    }
    if (dying) {
        return kState<RabbitDeathState>;
    }
    if (m_cinematicLinked) {
        return kState<RabbitCinematicState>;
    }
    if (current == kState<RabbitAlignState>) {
        return player && player->IsAligning() ? stay : run;
    }
    if (current == kState<RabbitAttachState>) {
        return m_state->IsDone() ? run : stay;
    }
    if (current == kState<RabbitDragState>) {
        // The listed exits beat the follow state, so a dragged rabbit still changes to helium or a
        // hop at once. With none wanted, it returns to run as soon as the follow state is no
        // longer dragging.
        return FirstWanted({toHelium, toHyper, toAlign, toHop, toAttach, toFlung},
                           s_followState.Get(*this) == kDragging ? stay : run);
    }
    if (current == kState<RabbitFlungState>) {
        // Hyper is not among these exits: a hyper power-up that starts during a fling is taken up
        // from the run state, once the chain is free.
        return FirstWanted({toHelium, toAlign, toHop, toAttach, toGrapple, toZipline},
                           chain != ChainState::Free ? stay : run);
    }
    if (current == kState<RabbitGrappleState>) {
        // This state leaves only for run, apart from death and cinematics above. Other exits still
        // wanted by then are picked up by the following choice.
        return chain == ChainState::Grappled ? stay : run;
    }
    if (current == kState<RabbitHeliumState>) {
        return helium ? stay : run;
    }
    if (current == kState<RabbitHopState>) {
        return player && player->IsHopping() ? stay : run;
    }
    if (current == kState<RabbitHyperState>) {
        // Nitro comes before the end of hyper, so a waiting request wins. The end of hyper counts
        // only while the player globals exist; without them the rabbit stays hyper unless another
        // exit is wanted.
        return FirstWanted({{m_nitroRequested, kState<RabbitNitroState>},
                            {GetPlayerGlobals() && !hyper, run},
                            toAlign,
                            toHop,
                            toAttach,
                            toFlung,
                            toTugOfWar,
                            {m_turretRequested, kState<RabbitTurretState>}},
                           stay);
    }
    if (current == kState<RabbitJumpState>) {
        return FirstWanted({toAlign, toHop, toAttach, toFlung, toGrapple}, m_grounded ? run : stay);
    }
    if (current == kState<RabbitNitroState>) {
        // Nitro depends on hyper and ends with it. If the lunge finishes while hyper is still on,
        // the way back leads through run, from where the next choice can go to hyper.
        return hyper && !m_state->IsDone() ? stay : run;
    }
    if (current == kState<RabbitTugOfWarState>) {
        return player && player->GetState().tugOfWarInProgress && !m_state->IsDone() ? stay : run;
    }
    if (current == kState<RabbitTurretState>) {
        return player && player->IsInTurret() && !m_state->IsDone() ? stay : run;
    }
    if (current == kState<RabbitZiplineState>) {
        return chain == ChainState::GrappledRail ? stay : run;
    }
    // Run.
    return FirstWanted({toHelium,
                        toHyper,
                        toFlung,
                        {player && player->IsJumping(), kState<RabbitJumpState>},
                        {s_followState.Get(*this) == kDragging, kState<RabbitDragState>},
                        toAlign,
                        toHop,
                        toAttach,
                        toGrapple,
                        toZipline,
                        toTugOfWar,
                        {player && player->IsInTurret(), kState<RabbitTurretState>}},
                       stay);
}

// Natives.

bool BaseRabbitScript::CanGoIntoAttach()
{
    const Player* player = game::GetPlayer();
    return !(player && player->IsDying());
}

void BaseRabbitScript::Attach(Creature* target, int32_t targetBone, int32_t rabbitBone, float speed,
                              const Vec4& offset, const NTRotation& rotation)
{
    if (!target) {
        return;
    }
    // An earlier attachment is ended first, because Release also exits the chain's state; done
    // later, it would undo the chain state entered below.
    if (IsInState(kState<RabbitAttachState>)) {
        Release(g_vecZero);
    }
    // The target is held weakly, so the attachment does not keep the creature alive.
    m_attach = {WeakPtr<Creature>(target), targetBone, rabbitBone, AsDirection(offset),
                AsDirection(rotation),     speed};
    if (target == Chain::GetPlayerCreature()) {
        Chain::EnterAttachedDorsk();
    } else {
        Chain::EnterAttachedStationary();
    }
    m_attachRequested = true;
}

void BaseRabbitScript::Release(const Vec4& velocity)
{
    // Release may follow Attach before any tick has entered the attach state. Entering it now,
    // where the current state allows, gives SetDone a state to end.
    EnsureState(kState<RabbitAttachState>);
    Chain::ExitState();
    if (PointMass* body = GetBodyMass()) {
        // The release velocity is added to what the body already has: (1, 0, 0) released with (0,
        // 0, 5) leaves at (1, 0, 5).
        body->velocity += AsDirection(velocity);
    }
    if (IsInState(kState<RabbitAttachState>)) {
        m_state->SetDone();
    }
}

void BaseRabbitScript::ComputeDestRandomly()
{
    if (m_orbit) {
        m_orbit->SetWander();
    }
}

void BaseRabbitScript::ComputeDestFromTarget(Creature* target, int32_t subMode)
{
    // Without a target the orbit keeps its current mode. Target mode matters beyond steering, as
    // UpdateFollowState starts dragging only in it.
    if (m_orbit && target) {
        m_orbit->SetTarget(target, subMode);
    }
}

bool BaseRabbitScript::AttemptToInitiateNitroLunge()
{
    Player* player = game::GetPlayer();
    return player && player->StartNitroLunge();
}

void BaseRabbitScript::Unalign()
{
    // If the align move was set up but no tick has entered its state yet, this enters it first,
    // provided the current state allows that.
    EnsureState(kState<RabbitAlignState>);
    Creature* rabbit = GetCreature();
    if (!m_alignBlock || !rabbit) {
        return;
    }
    Vec4 rotation = rabbit->GetRotation();
    // Only the yaw is replaced; the other rotation components stay as they are.
    rotation.z = m_alignBlock->exitYaw;
    rabbit->SetTransform(m_alignBlock->exitPosition, rotation);
    rabbit->UpdateWorldMatrix();
    // The anchor has to follow the jump to the new position, or a body step later in the same tick
    // could put the rabbit back.
    m_anchor = rabbit->GetPosition();
}

void BaseRabbitScript::EndAlignMove()
{
    EnsureState(kState<RabbitAlignState>);
    Creature* rabbit = GetCreature();
    if (!m_alignBlock || !rabbit) {
        return;
    }
    // The time is cleared only after EnsureState, since the align state is chosen only while some
    // of it remains.
    m_alignBlock->remainingTime = 0;
    Vec4 rotation = rabbit->GetRotation();
    // The final yaw is the sum of both parts: an end rotation of 0.5 and an end yaw of 1.0 give
    // 1.5.
    rotation.z = m_alignBlock->endRotation.z + m_alignBlock->endYaw;
    rabbit->SetTransform(m_alignBlock->endPosition, rotation);
    rabbit->UpdateWorldMatrix();
    m_anchor = rabbit->GetPosition();
    // The animation is stored before the event is sent, so that the handler can read it.
    s_alignSetupAnim.Set(*this, m_alignBlock->finalAnimation);
    Send(Send_onalignplayanim);
}

// Messages.

bool BaseRabbitScript::HandleMessage(CreatureMessage& message)
{
    if (auto* collision = message.As<CollisionReportMessage>(); collision && m_body) {
        const SolidContactReport& report = collision->report;
        // The fourth row of the report's matrix is its translation, so the impact points below are
        // measured from the position in the report.
        m_anchor = AsPoint(report.matrix.rows[3]);
        bool handled = false;
        if (report.contacts) {
            for (const CollisionContact& contact : *report.contacts) {
                const Vec4 normal = contact.other.normal;
                // The report carries no contact point or depth: the point is taken where the
                // rabbit's sphere meets the surface.
                const Vec4 point = m_anchor - AsDirection(normal) * contact.self.sphere.radius;
                Chain::OnRabbitImpact(point, normal);
                if (IsInState(kState<RabbitNitroState>)) {
                    const RabbitNitroParams params = GetRecordMember(*this, s_nitroParams);
                    // A missing record gives a stop angle of 0.
                    const float stopAngle = params ? params[RabbitNitroParams::stopAngle] : 0;
                    static_cast<RabbitNitroState*>(m_state.Get())->TestStop(normal, stopAngle);
                    // During nitro a single contact is enough to keep the message from the walker,
                    // whatever TestStop decides. In other states the chain is told of the impacts
                    // and the message still goes on.
                    handled = true;
                }
            }
        }
        if (handled) {
            return true;
        }
    }
    // Contacts go on to the walker: the chain's states take no smash contacts, so there is nothing
    // to hand them to.
    return WalkerScript::HandleMessage(message);
}

void BaseRabbitScript::HeliumBounce()
{
    Creature* rabbit = GetCreature();
    PointMass* body = GetBodyMass();
    // Only a rising rabbit bounces; when level or sinking it is left alone.
    if (!rabbit || !body || !m_body || !(body->velocity.z > 0)) {
        return;
    }
    // The ray covers the way from the body's last position to the anchor, so a surface crossed in
    // between is found as well.
    const Vec4 from = m_body->GetLastPosition();
    Vec4 to = m_anchor;
    CollisionHit hit;
    if (!CollisionRayCast(from, to, rabbit->GetCollisionOwner(), &hit, CollisionFlag::kSolid,
                          ProbeMode::kSolid)) {
        return;
    }
    const Creature* other = CollideableToCreature(hit.owner);
    const BaseCreatureScript* script = other ? other->GetScriptObject() : nullptr;
    // Touching a helium power-up is not a bump: it is neither counted nor bounced off.
    if (script && script->IsA(kHeliumPowerup)) {
        return;
    }
    auto* helium = static_cast<RabbitHeliumState*>(m_state.Get());
    // When CountBump answers true, the power-up ends and this contact gives no bounce.
    if (helium->CountBump()) {
        ClearPowerup();
        return;
    }
    const Vec4 n = AsDirection(hit.normal);
    // This mirrors the velocity at the surface and needs a unit normal. Rising with (2, 0, 5) into
    // a ceiling with normal (0, 0, -1), the dot product is -5 and the result is (2, 0, -5).
    Vec4 v = body->velocity - n * (2 * Dot(body->velocity, n));
    // The clamp changes the speed but not the direction: the 5.39 of that example becomes 6 if the
    // minimum is 6.
    const float speed = ClampFloat(Length(v), s_minBounceVel.Get(*this), s_maxBounceVel.Get(*this));
    body->velocity = Normalize(v) * speed;
}

}  // namespace game
