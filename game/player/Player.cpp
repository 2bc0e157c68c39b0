/*
 * Drives the hero's creature through one current behaviour at a time, together with the components
 * and the point mass body that serve it. Init builds the components, sets up the chain and starts
 * the Run behaviour. Each Update then reads the buttons, runs the respawn and death transitions,
 * hands the frame's time to the behaviour and steps the physics last; PostUpdate clears the button
 * actions. Behaviours, scripts and this code meet in the shared state and request records, which
 * ResetState clears, so a request has to be made after a reset. The rest are free functions
 * through which other systems reach the hero, and they do nothing or return null without one.
 */
#include "game/player/Player.h"

#include "collision/CollisionSystem.h"
#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/state/GlobalScripts.h"
#include "game/creatures/motion/SurfaceAttachments.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/behaviors/AttackBehaviors.h"
#include "game/player/behaviors/DamageBehaviors.h"
#include "game/player/behaviors/TugOfWarBehaviors.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/combat/PlayerAttackInput.h"
#include "game/player/combat/PlayerTargetFinder.h"
#include "game/player/heroes/HeroChainLink.h"
#include "game/player/heroes/PlayerScript.h"
#include "game/player/motion/CoIdleSpace.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "game/player/motion/SplineRegistry.h"
#include "game/player/motion/TransformBlend.h"
#include "game/player/motion/WindAttachment.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "game/player/rabbit/RabbitState.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "qelSound/SoundListener.h"
#include "render/RenderMemory.h"
#include "render/pixmap/Pixmap.h"
#include "render/view/View.h"
#include "scene/Creature.h"
#include "scene/CreatureFlags.h"
#include "scene/CreatureManager.h"
#include "scene/ViewListener.h"
#include "scene/behavior/BehaviorManager.h"
#include "scene/classes/CreatureFactory.h"
#include "world/cells/Cell.h"
#include "world/map/LevelMap.h"
#include "world/map/LevelMapManager.h"
#include "world/map/MapSection.h"

#include <cmath>
#include <optional>

namespace game {
namespace {

/// What the `Player` adds to its creature's first collideable, at Init and when collision resumes.
constexpr uint32_t kHeroCollisionFlags = 0x20000;
constexpr uint32_t kHeroCollisionUserWord = 0x1000000;
/// The creature flags that the second reset step sets.
constexpr uint32_t kResetCreatureFlags =
    CreatureFlag::kNeverSkipped | CreatureFlag::kKeepNeverSkipped;

/// A frame ends after this many Ticks in a row that use none of its time, as when the hero has no
/// animation to play.
constexpr int kMaxIdleTicks = 4;

// The constants are added, not or-ed, so this may run only once for a freshly made collideable. A
// second run would carry: 0x20000 + 0x20000 is 0x40000, which leaves the wanted bit clear and
// changes its neighbour.
void AddHeroCollisionBits(Creature& creature)
{
    if (Collideable* body = creature.GetFirstCollideable()) {
        body->SetFlags(body->GetFlags() + kHeroCollisionFlags,
                       body->GetMask() + kHeroCollisionFlags);
        body->SetUserWord(body->GetUserWord() + kHeroCollisionUserWord);
    }
}

// An exact comparison without tolerance; w takes no part.
bool DiffersInPosition(const Vec4& a, const Vec4& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

/// The camera's yaw: its forward row points behind it.
float GetCameraYaw()
{
    const View* view = GetMainView();
    if (!view) {
        return 0;
    }
    // Both components are negated to turn the row around. A row of (0, -1, 0) gives atan2(1, 0), a
    // yaw of a quarter turn.
    const Vec4& forward = view->GetCamera()->GetMatrix().rows[2];
    return std::atan2(-forward.y, -forward.x);
}

}  // namespace

// The address of this function also serves as the mark of the class: GetPlayer and IsPlayerHero
// compare a creature's factory with it before they cast to Player.
Behavior* Player::Create(Creature& creature)
{
    return new (AllocKind::Behaviors) Player(creature);
}

Player::Player(Creature& creature)
{
    // Comes first, because ResetPosition below reads the position and the flags through
    // GetCreature.
    SetCreature(&creature);
    m_tune = PlayerTune(creature.GetClassData());
    m_selector.Reset(new (AllocKind::Player) PlayerBehaviorSelector(*this));
    ResetState();
    ResetPosition();
}

/// Builds the hero's components and body, sets up the chain and starts running.
void Player::Init(const TuningData*)
{
    Creature& creature = *GetCreature();
    m_alignBlock.Reset(new (AllocKind::Player) MotionParams(creature));
    m_animRequester.Reset(new (AllocKind::Player) PlayerAnimRequester(creature));
    m_targetFinder.Reset(new (AllocKind::Player) PlayerTargetFinder(creature));
    m_moveInput.Reset(new (AllocKind::Player) PlayerMoveInput(&creature));
    if (m_moveInput) {
        m_moveInput->Init();
    }
    m_coIdleChecker.Reset(new (AllocKind::Player) CoIdleSpaceChecker(creature));
    m_attackInput.Reset(new (AllocKind::Player) PlayerAttackInput(*this));
    // The body is built on this anchor, so the anchor has to hold the creature's position before
    // the system is made.
    m_bodyAnchor = creature.GetPosition();
    m_pointMasses.Reset(new (AllocKind::Game) PointMassSystem(m_bodyAnchor, kMassCount, kMassStep));
    // Needs the body from the line above, since it fills the mass pointers and takes the drag off
    // two masses that the attachments below use.
    SetUpChain();
    ResetPosition();
    SetDetectorVisibility(&creature, DetectorVisibility::kHero);
    CreatureManager& creatures = CreatureManager::Get();
    // The first hero to get here becomes the player creature and a later one does not replace it.
    // Only that creature installs the camera hero below.
    if (!creatures.GetPlayerCreature()) {
        creatures.SetPlayerCreature(&creature);
    }
    // The list in which the senses, the combat camera and the creatures' physics find the hero.
    if (creatures.GetPlayers().empty()) {
        creatures.AddPlayer(creature);
    }
    AddHeroCollisionBits(creature);
    if (creatures.GetPlayerCreature() == &creature) {
        m_cameraHero.Install();
    }
    // Run starts before the three attachments below are made, so its Init cannot count on them at
    // the hero's first start. The targets, move input and chain are already set up by then.
    StartBehavior(GetPlayerBehaviorFactory(PlayerBehaviorKind::Run), MakeTransition());
    if (m_pointMasses) {
        PointMassSystem& body = *m_pointMasses;
        m_conveyor.Reset(new (AllocKind::Player) ConveyorAttachment(body, kConveyorMass, creature));
        m_platform.Reset(new (AllocKind::Player) PlatformAttachment(body, kPlatformMass, creature));
        m_wind.Reset(new (AllocKind::Player) WindAttachment(body, kBodyMass, kWindMass, creature));
    }
}

namespace {

/// A link count beyond this in the tune data is damage, not a chain: each link is a creature.
constexpr int32_t kMaxChainLinks = 64;

/// The chain's shape from the tune data; what the block does not reach keeps the chain's own, as
/// does a link count outside 0 to kMaxChainLinks.
void HandChainItsTuning(const PlayerTune& tune, const Creature& creature)
{
    const ChainParams& params = Chain::GetParams();
    // The type of the fallback decides the type that is read at the offset, so a fallback of
    // int32_t{0} reads an integer and a float member reads a float.
    const auto read = [&tune](uint32_t offset, auto fallback) {
        const auto* value = tune.Get<decltype(fallback)>(offset);
        return value ? *value : fallback;
    };
    Chain::SetLinkLengths(read(Player::kTuneChainMinLinkLength, params.minLinkLength),
                          read(Player::kTuneChainMaxLinkLength, params.maxLinkLength));
    const int32_t links = read(Player::kTuneChainLinkCount, params.numLinks);
    // 0 and 64 are accepted; -1 and 65 are logged and leave the present count alone.
    if (links >= 0 && links <= kMaxChainLinks) {
        Chain::SetNumLinks(links);
    } else {
        const CreatureFactory* type = creature.GetFactory();
        LogChannel(Channel::Game)
            .Printf("player: the tune data of %s asks for %d chain links; the chain keeps %d\n",
                    type ? type->GetName().CStr() : creature.GetName().GetText(), links,
                    params.numLinks);
    }
    // Unlike the lengths and the link count, the two tick counts fall back to 0 and not to what
    // the chain holds.
    Chain::SetCollisionTicks(read(Player::kTuneChainCollisionTicks, int32_t{0}));
    Chain::SetCinematicCollisionTicks(read(Player::kTuneChainCinematicCollisionTicks, int32_t{0}));
}

}  // namespace

// Readies the chain, the masses, the sound listener and the glow textures for this creature. It
// also works without a body or a main view, and then leaves out the masses or the view listener.
void Player::SetUpChain()
{
    // The former setting is kept and put back on the last line, so a return added in between would
    // have to restore it as well.
    const bool bypassed = SetRenderHeapBypass(true);
    Creature& creature = *GetCreature();
    creature.SetUpdateInterval(0);
    creature.SetFlag(CreatureFlag::kBehaviorPostUpdate, true);
    // The shape is handed over before the old chain is destroyed and the new one made, so that the
    // new chain starts from this hero's numbers.
    HandChainItsTuning(m_tune, creature);
    Chain::Destroy();
    Chain::Create(creature);
    if (m_pointMasses) {
        for (int i = 0; i < kMassCount; ++i) {
            // These pointers reach into the point mass system and do not own anything. They must
            // be fetched again whenever m_pointMasses is replaced.
            m_masses[i] = &m_pointMasses->GetMass(i);
            m_masses[i]->velocity = {};
        }
        m_masses[kConveyorMass]->drag = 0;
        m_masses[kPlatformMass]->drag = 0;
    }
    // The view listener holds a reference to the sound listener, so it goes before the sound
    // listener is replaced. The destructor keeps the same order.
    m_viewListener.Reset();
    m_soundListener.Reset(new (AllocKind::SoundInst) SoundListener);
    if (View* view = GetMainView(); view && m_soundListener) {
        m_viewListener.Reset(new (AllocKind::SoundInst) ViewListener(*view, *m_soundListener));
        // The view is given the address of the creature's position, not a copy, which is why the
        // destructor has to take the creature back from the view.
        view->SetListenerCreature(&creature, &creature.GetPosition());
    }
    LoadGlowTextures();
    SetDetectorVisibility(&creature, DetectorVisibility::kHero);
    SetRenderHeapBypass(bypassed);
}

void Player::LoadGlowTextures()
{
    static const char* const kGlows[] = {"$objects/particle/textures/glows/glow_green",
                                         "$objects/particle/textures/glows/glow_blue"};
    if (!PixmapManager::Exists()) {
        return;
    }
    for (const char* name : kGlows) {
        // The references held in m_glowTextures keep the textures alive as long as the Player
        // holds them. A texture that cannot be had is left out, so the list may be shorter than
        // the table.
        if (RefPtr<Pixmap> glow = PixmapManager::Get().GetPixmap(Symbol(name))) {
            m_glowTextures.PushBack(std::move(glow));
        }
    }
}

// Undoes what outside systems know of this Player before its members go. Each shared record is
// dropped only when it names this Player, because another hero may have put its own there.
Player::~Player()
{
    // The behaviour goes first, while the components and the chain that its destructor may use
    // still exist.
    SwitchBehavior(nullptr, nullptr);
    if (Chain::GetPlayerCreature() == GetCreature()) {
        Chain::Destroy();
    }
    if (const PendingLaunch* launch = GetPendingLaunch(); launch && launch->player == this) {
        ClearPendingLaunch();
    }
    // The tug-of-war records name the Player that they were made for.
    if (const TugOfWarSetup* setup = GetTugOfWarSetup(); setup && setup->player == this) {
        SetTugOfWarSetup(nullptr);
    }
    if (const TugOfWarFail* fail = GetTugOfWarFail(); fail && fail->player == this) {
        SetTugOfWarFail(nullptr);
    }
    if (const PendingHitPush* push = GetPendingHitPush(); push && push->player == this) {
        SetPendingHitPush(nullptr);
    }
    // The view is released only while it still places its listener through this Player's object,
    // and before that object is destroyed.
    if (View* view = GetMainView();
        view && m_viewListener && view->GetListenerPlacement() == m_viewListener.Get()) {
        view->SetListenerCreature(nullptr);
    }
    m_viewListener.Reset();
    m_soundListener.Reset();
    if (Creature* creature = GetCreature()) {
        creature->SetComponent(ComponentKind::Player, nullptr);
    }
}

// One frame of the hero. The order matters: the input and the transitions decide what the
// behaviour sees, the behaviour runs on the frame's time, and the physics step comes after it.
void Player::Update(float dt)
{
    m_state.frameTime = dt;
    m_state.jumpButtonActive = IsPlayerActionActive(PlayerInput::JumpButtonId);
    m_state.contextButtonActive = IsPlayerActionActive(PlayerInput::ContextButtonId);
    m_state.grappleButtonActive = IsPlayerActionActive(PlayerInput::GrappleButtonId);
    Creature& creature = *GetCreature();
    // The sections are looked up only in frames in which the world position has changed.
    // ResetPosition marks them itself, because it also stores the position compared here.
    if (DiffersInPosition(creature.GetWorldMatrix().rows[3], m_state.lastWorldPosition)) {
        MarkVisitedSections();
        m_state.lastWorldPosition = creature.GetWorldMatrix().rows[3];
    }
    m_state.brake = false;
    UpdateHyper();
    if (m_coIdleChecker) {
        m_coIdleChecker->Update(dt);
    }
    if (ConveyorAttachment* conveyor = m_conveyor.Get()) {
        conveyor->Update(dt);
    }
    if (PlatformAttachment* platform = m_platform.Get()) {
        platform->Update(dt);
    }
    if (WindAttachment* wind = m_wind.Get()) {
        wind->Update();
    }
    m_state.edgeRegrabTimer = std::max(m_state.edgeRegrabTimer - dt, 0.0f);
    if (!IsInBehavior(PlayerBehaviorKind::Climb)) {
        m_state.timeSinceClimb += dt;
    }
    m_state.moveAccumulator = {};
    m_state.positionCopy = creature.GetPosition();
    // Taken before the input and the transitions run, so that the check below can tell whether
    // they have taken the hero out of a ground behaviour. The old floor normal is dropped in that
    // case.
    const bool steeredOnGround = IsInGroundBehavior(*this);
    if (m_moveInput) {
        m_moveInput->Update(IsCheating(), dt);
    }
    const bool skewCheatFired = CheckSkewCheat();
    // While the cheat has the frame, the transitions wait. Their pending flags stay set, so they
    // run in the first frame that the cheat gives back.
    if (!skewCheatFired) {
        if (!VectorIsNearZero(m_state.slideDirection) && !m_state.onSlide && !m_state.airborne) {
            m_state.slideDirection = {};
        }
        RunRespawnTransition();
        RunDeathTransition();
        if (steeredOnGround && !IsInGroundBehavior(*this)) {
            m_state.floorNormal = {};
        }
    }
    // Cleared before the behaviour and the physics run, so that a contact seen by PostUpdate
    // belongs to this frame.
    m_state.contactThisFrame = false;
    m_state.touchingTumble = false;
    CountDownTimers(dt);
    TickBehavior(dt, skewCheatFired);
    CheckTripFinish();
    CheckSpinHits();
    StepPhysics(dt);
}

// Sends the start and end events only when the powerup's state changes. ResetState clears the
// stored flag, so if the powerup is still active after a reset, the next Update sends the start
// again.
void Player::UpdateHyper()
{
    const bool hyper = IsHyperPowerupActive();
    if (hyper == m_state.hyperActive) {
        return;
    }
    m_state.hyperActive = hyper;
    SendScriptEvent(GetCreature(), hyper ? PlayerScriptHandles::Send_onhyperstart
                                         : PlayerScriptHandles::Send_onhyperend);
    if (BaseRabbitScript* rabbit = BaseRabbitScript::Get()) {
        rabbit->Send(hyper ? BaseRabbitScript::Send_onhyperstart
                           : BaseRabbitScript::Send_onhyperend);
    }
}

// Runs before the death transition in Update and clears both death flags, so a death that is
// already pending when the respawn runs is dropped. The hero is placed first, so the script hears
// of the respawn with the creature already at its new place.
void Player::RunRespawnTransition()
{
    if (!m_state.respawnPending) {
        return;
    }
    Creature& creature = *GetCreature();
    if (m_state.teleportOnRespawn) {
        creature.SetTransform(m_state.respawnPosition, m_state.respawnRotation);
    }
    SendScriptEvent(&creature, PlayerScriptHandles::Send_onplayerrespawn);
    m_state.deathPending = false;
    m_state.deathStarted = false;
    m_state.respawnPending = false;
    m_requests.respawn = true;
    if (PlayerInput* input = PlayerInput::Get()) {
        input->Enable();
    }
}

void Player::RunDeathTransition()
{
    // Both flags stay set after a death, and together they keep it from running again in each
    // frame until the respawn clears them.
    if (!m_state.deathPending || m_state.deathStarted) {
        return;
    }
    if (PlayerInput* input = PlayerInput::Get()) {
        input->Disable();
    }
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onplayerdeath);
    ResetState();
    ResetPosition();
    // These three have to follow ResetState, which clears the death flags and all requests. Set
    // earlier, the request would be lost and the death would not count as started.
    m_state.deathStarted = true;
    m_requests.death = true;
    m_state.deathPending = true;
}

// The timers stand still while the cheat is on. Each stops at 0: a cooldown of 0.02 less a frame
// of 0.033 becomes 0, not -0.013.
void Player::CountDownTimers(float dt)
{
    if (IsCheating()) {
        return;
    }
    m_state.hitCooldown = std::max(m_state.hitCooldown - dt, 0.0f);
    m_state.jumpGraceTimer = std::max(m_state.jumpGraceTimer - dt, 0.0f);
    // The lock is released in the very frame in which its timer runs out. A lock taken while the
    // timer is at 0 is left alone here and lasts until something else releases it.
    if (m_state.headingLockTimer > 0) {
        m_state.headingLockTimer = std::max(m_state.headingLockTimer - dt, 0.0f);
        if (m_state.headingLockTimer == 0 && m_moveInput) {
            m_moveInput->SetHeadingLocked(false);
        }
    }
}

/// Hands the frame's time to the current behaviour, slice by slice, switching between slices as
/// the selector decides. A run of Ticks that use no time ends the frame, so that a hero whose
/// animation is stopped or missing cannot hold it forever.
void Player::TickBehavior(float dt, bool skewCheatFired)
{
    // Written as a negation so that a NaN is turned away as well as 0 and negative times.
    if (!(dt > 0)) {
        return;
    }
    float remaining = dt;
    int idleTicks = 0;
    while (remaining > 0 && m_behavior && idleTicks < kMaxIdleTicks) {
        const float before = remaining;
        // Tick lowers the remaining time by what it uses. With 0.033 to spend, a behaviour that
        // ends after 0.020 and has queued another leaves 0.013, which the next one gets in the
        // same frame.
        m_behavior->Tick(remaining);
        ResumeQueuedBehavior();
        const float used = before - remaining;
        // Any Tick that uses time starts the count again. After the fourth idle one in a row the
        // loop ends and the time left over is dropped, not carried into the next frame.
        idleTicks = used > 0 ? 0 : idleTicks + 1;
        if (!skewCheatFired && m_attackInput) {
            // Gets the time of this slice and not the whole frame, so that over the loop it
            // advances by as much as the behaviours have used.
            m_attackInput->Update(used);
        }
    }
}

void Player::PostUpdate(float dt)
{
    if (m_behavior) {
        m_behavior->PostUpdate(dt);
    }
    if (!m_state.contactThisFrame) {
        m_state.lastGroundContactNormal = {};
    }
    // The actions are cleared only here, after Update and the behaviours have had their chance to
    // read them. Cleared before Update, a press would go unseen.
    if (PlayerInput* input = PlayerInput::Get()) {
        input->GetHandlerSet().ClearActive();
    }
}

bool Player::Draw(int32_t)
{
    return false;
}

// In mode 1 the base and the behaviour both get the message, whatever the other answers. In mode 0
// the behaviour goes first and the base gets only what it leaves unhandled. Any other mode counts
// as unhandled.
bool Player::HandleMessage(CreatureMessage& message)
{
    const int mode = message.Query();
    bool handled = false;
    if (mode == 1) {
        handled = CreatureBehavior::HandleMessage(message);
        handled = (m_behavior && m_behavior->HandleMessage(message)) || handled;
        // A behaviour queued by the message takes over at once. Mode 0 does not do this, so there
        // it waits until the queue is next looked at.
        ResumeQueuedBehavior();
    } else if (mode == 0) {
        handled = m_behavior && m_behavior->HandleMessage(message);
        handled = handled || CreatureBehavior::HandleMessage(message);
    }
    return handled;
}

// Behaviours are told apart by their factory. A null factory matches nothing, so a kind without
// one is not mistaken for a behaviour that has none set.
bool Player::IsInBehavior(BehaviorFactory factory) const
{
    return m_behavior && factory && m_behavior->GetFactory() == factory;
}

bool Player::IsInBehavior(PlayerBehaviorKind kind) const
{
    return IsInBehavior(GetPlayerBehaviorFactory(kind));
}

bool Player::IsBehaviorFinished() const
{
    // Having no behaviour counts as finished.
    return !m_behavior || m_behavior->IsFinished();
}

bool Player::IsDying() const
{
    return IsInBehavior(PlayerBehaviorKind::Death) ||
           IsInBehavior(PlayerBehaviorKind::GetSquished) ||
           IsInBehavior(PlayerBehaviorKind::Respawn);
}

bool Player::IsJumping() const
{
    return IsInBehavior(PlayerBehaviorKind::SingleJump) ||
           IsInBehavior(PlayerBehaviorKind::DoubleJump) ||
           IsInBehavior(PlayerBehaviorKind::NoSpeedLimitJump);
}

// The caller owns the result. StartBehavior takes it over and deletes it.
PlayerTransition* Player::MakeTransition()
{
    return new (AllocKind::Behaviors) PlayerTransition{this};
}

// Replaces the current behaviour even when the factory is null or makes nothing; the hero is then
// left without one. The argument is deleted on return, so a behaviour must copy during Init what
// it wants to keep.
void Player::StartBehavior(BehaviorFactory factory, PlayerTransition* argument)
{
    Behavior* behavior = factory && GetCreature() ? factory(*GetCreature()) : nullptr;
    if (behavior) {
        behavior->SetFactory(factory);
    }
    SwitchBehavior(behavior, argument);
    delete argument;
}

// Destroys the current behaviour and starts the given one, which must be a PlayerBehavior other
// than the current one. It does not delete the argument, which both callers do afterwards, and it
// does not set the factory.
void Player::SwitchBehavior(Behavior* behavior, PlayerTransition* argument)
{
    // The new behaviour is already in place while the old one's destructor runs, but has neither
    // its creature nor its Init yet.
    delete std::exchange(m_behavior, static_cast<PlayerBehavior*>(behavior));
    if (m_behavior) {
        m_behavior->SetCreature(GetCreature());
        const TuningData* data = AsBirthValue(argument);
        m_behavior->Init(data);
        m_behavior->InitFromClass(data, GetTuneData());
        LogBehavior();
    }
}

/// The behaviour that the hero has just entered, and where, for the game's log; then the chain's
/// state, how high its links lie and what the rabbit does where.
void Player::LogBehavior() const
{
    const Vec4& p = GetCreature()->GetPosition();
    LogChannel(Channel::Game)
        .Printf("player: %s at (%.1f, %.1f, %.1f)\n", m_behavior->GetName().CStr(), p.x, p.y, p.z);
    const std::span<ChainLink* const> links = Chain::GetLinks();
    const Creature* rabbit = Chain::GetRabbitCreature();
    // The first link seeds the height range below, so an empty chain has to end the report here.
    if (links.empty() || !rabbit) {
        return;
    }
    float lowest = links.front()->GetCreature()->GetPosition().z;
    float highest = lowest;
    for (const ChainLink* link : links) {
        lowest = std::min(lowest, link->GetCreature()->GetPosition().z);
        highest = std::max(highest, link->GetCreature()->GetPosition().z);
    }
    const BaseRabbitScript* script = BaseRabbitScript::Get();
    const RabbitState* state = script ? script->GetCurrentState() : nullptr;
    const Vec4& r = rabbit->GetPosition();
    LogChannel(Channel::Game)
        .Printf("chain: %s, its links from height %.1f to %.1f; rabbit: %s at (%.1f, %.1f, %.1f)\n",
                GetChainStateName(Chain::GetState()).CStr(), lowest, highest,
                state ? state->GetName() : "none", r.x, r.y, r.z);
}

// Swaps in what the current behaviour has queued. It is called after a Tick or a message has
// returned, so a behaviour that queues its successor is not destroyed in the middle of its own
// call.
void Player::ResumeQueuedBehavior()
{
    if (!m_behavior || !m_behavior->HasQueuedBehavior()) {
        return;
    }
    PlayerTransition* argument = nullptr;
    // Taken out before the switch, because the switch destroys the behaviour that holds the queue.
    // The argument becomes ours to delete.
    Behavior* next = m_behavior->TakeQueuedBehavior(argument);
    SwitchBehavior(next, argument);
    delete argument;
}

// The yaw by which the stick's direction is turned into the world. A heading lock comes before the
// ladder, and the ladder before the camera.
float Player::GetInputYaw() const
{
    if (m_moveInput && m_moveInput->IsHeadingLocked()) {
        return m_state.headingLockYaw;
    }
    if (IsInBehavior(PlayerBehaviorKind::Climb)) {
        // Half a turn from the normal, so that the hero faces the ladder: a normal of (1, 0, 0)
        // gives 0 + pi, which looks along -x.
        return std::atan2(m_state.ladderNormal.y, m_state.ladderNormal.x) + kPi;
    }
    return GetCameraYaw();
}

Vec4 Player::GetMoveDirectionFlat() const
{
    Vec4 direction = m_moveInput ? m_moveInput->GetDirection() : Vec4{};
    if (VectorIsNearZero(direction)) {
        return {};
    }
    VectorRotateZ(direction, GetInputYaw());
    // Takes out the part of the input that works against the slide and leaves the rest. With a
    // slide of (0, -1, 0) and an input of (0.6, 0.8, 0), along is 0.8 and (0.6, 0, 0) remains.
    // Input along the slide gives a negative value and is kept whole.
    if (m_state.onSlide) {
        const Vec4 against = -m_state.slideDirection;
        const float along = Dot(direction, against);
        if (along > 0) {
            direction -= AsDirection(against) * along;
        }
    }
    return direction;
}

Vec4 Player::GetMoveDirection() const
{
    Vec4 direction = m_moveInput ? m_moveInput->GetDirection() : Vec4{};
    if (VectorIsNearZero(direction)) {
        return {};
    }
    if (IsInBehavior(PlayerBehaviorKind::Climb)) {
        // Tilts the flat input into the ladder's plane. An upright ladder has a normal.z of 0 and
        // gives a quarter turn; a normal.z of 1 gives none. The tilt must precede the yaw, since
        // it is about the fixed Y axis.
        VectorRotateY(direction, -SafeAcos(ClampFloat(m_state.ladderNormal.z, -1, 1)));
    }
    VectorRotateZ(direction, GetInputYaw());
    if (m_state.onSlide) {
        const Vec4 against = -m_state.slideDirection;
        const float along = Dot(direction, against);
        if (along > 0) {
            direction -= AsDirection(against) * along;
        }
    }
    return direction;
}

void Player::SetInputHeadingLock(bool lock)
{
    if (!m_moveInput) {
        return;
    }
    // The yaw is taken only on the way into the lock. Locking again keeps the first yaw, even if
    // the camera has turned since.
    if (lock && !m_moveInput->IsHeadingLocked()) {
        m_state.headingLockYaw = GetCameraYaw();
    }
    m_moveInput->SetHeadingLocked(lock);
}

// True when the cheat has this frame: on entering it, and in each frame that it goes on. Leaving
// it resets the hero, asks for a fresh Run and returns false, so that the same Update goes on as
// usual.
bool Player::CheckSkewCheat()
{
    if (Settings::Get().GetInt("EnablePlayerSkewCheat"_sym, 0) == 0) {
        return false;
    }
    PlayerInput* input = PlayerInput::Get();
    // Gives 0 for the first chord, 1 for the second and nothing for neither. At most one is
    // consumed in a call, and the first wins when both are active.
    const auto takeChord = [input]() -> std::optional<int> {
        if (!input) {
            return std::nullopt;
        }
        InputHandlerSet& actions = input->GetHandlerSet();
        const Symbol* chords[] = {&PlayerInput::SwitchCheatButtonId,
                                  &PlayerInput::DebugCheatButtonId};
        for (int i = 0; i < 2; ++i) {
            if (actions.IsActive(*chords[i])) {
                actions.Consume(*chords[i]);
                return i;
            }
        }
        return std::nullopt;
    };
    // Read before the toggle below, so that the rest of the function knows how the frame began.
    const bool cheating = IsCheating();
    const std::optional<int> chord = takeChord();
    // Either way a chord toggles the cheat camera: leaving it gives the player input back its
    // default actions, without which the cheat row would hold for ever.
    if (chord) {
        if (CameraManager* cameras = CameraManager::Get()) {
            cameras->ToggleCheatCamera(*chord == 1);
        }
    }
    if (!cheating) {
        return chord.has_value();
    }
    if (!chord) {
        return true;
    }
    ResetState();
    ResetPosition();
    // Set after ResetState, which would clear it.
    m_requests.runRestart = true;
    return false;
}

namespace {

// There is one slot for all heroes. It owns its record, which names the Player that asked for it.
PendingLaunch* s_pendingLaunch = nullptr;

}  // namespace

PendingLaunch* GetPendingLaunch()
{
    return s_pendingLaunch;
}

// Empties the slot and passes the record to the caller, who has to delete it.
PendingLaunch* TakePendingLaunch()
{
    return std::exchange(s_pendingLaunch, nullptr);
}

void SetPendingLaunch(PendingLaunch* launch)
{
    PendingLaunch* const old = std::exchange(s_pendingLaunch, launch);
    // Setting the record that is already there must not delete it, as the slot would then point at
    // freed memory.
    if (old != launch) {
        delete old;
    }
}

// A second request before the first is taken replaces it. Requests made during the cheat are
// ignored.
void Player::RequestLaunch(const Vec4& velocity)
{
    if (IsCheating()) {
        return;
    }
    SetPendingLaunch(new (AllocKind::Player) PendingLaunch{this, AsDirection(velocity)});
    m_state.noSpeedLimitJump = true;
}

float Player::GetAlignRemaining() const
{
    return m_alignBlock ? m_alignBlock->remainingTime : 0;
}

float Player::GetHopRemaining() const
{
    return m_hopBlend ? m_hopBlend->GetTimeLeft() : 0;
}

// Empty both when there is no registry and when the registry knows no scurry spline.
std::optional<Vec4> Player::FindNearestScurryPoint() const
{
    const SplineRegistry* registry = SplineRegistry::Find();
    const SplineRegistry::Nearest nearest =
        registry ? registry->FindNearestScurry(GetCreature()->GetPosition())
                 : SplineRegistry::Nearest{};
    return nearest.spline ? std::optional<Vec4>(nearest.point) : std::nullopt;
}

void Player::SuspendCollision()
{
    if (Creature* creature = GetCreature()) {
        DestroyCollideables(creature->GetCollisionOwner());
    }
}

void Player::ResumeCollision()
{
    Creature* creature = GetCreature();
    if (!creature || !creature->GetCollisionOwner() || !creature->GetCollisionModel()) {
        return;
    }
    // Whatever bodies are left go first, so that a resume without a suspend does not double them.
    // The new bodies lack the hero's bits, which are therefore added exactly once below.
    DestroyCollideables(creature->GetCollisionOwner());
    CreateCollideables(creature->GetCollisionOwner(), creature->GetCollisionModel(),
                       CollideableMode::Mover, creature->GetName());
    AddHeroCollisionBits(*creature);
}

void Player::GetCameraFocus(Vec4& position, Vec4& rotation) const
{
    const Creature& creature = *GetCreature();
    const Creature* grappled = Chain::GetWhipHitCreature();
    // The whip's hit alone is not enough: the focus moves to the grapple point, with the grappled
    // creature's rotation, only while the hero is in the Grapple behaviour.
    if (grappled && IsInBehavior(PlayerBehaviorKind::Grapple)) {
        position = Chain::GetGrapplePoint();
        rotation = grappled->GetRotation();
        return;
    }
    position = creature.GetPosition() + AsDirection(m_state.cameraFocusOffset);
    rotation = creature.GetRotation();
}

// Clears the state and the requests but does not touch the creature's place. The respawn position,
// its rotation and the teleport flag are left as they are, so they outlast the reset that a death
// makes.
void Player::ResetState()
{
    PlayerState& s = m_state;
    for (Vec4* v :
         {&s.cameraFocusOffset, &s.slidePush, &s.groundNormal, &s.floorNormal, &s.moveAccumulator,
          &s.rabbitSpinPosition, &s.slideDirection, &s.ladderNormal, &s.lastGroundContactNormal}) {
        *v = kOrigin;
    }
    // Starts high, so that a hero who has not climbed does not look as if he had just left a
    // ladder; Update counts on from here.
    s.timeSinceClimb = 100;
    s.hitReaction = HitReaction::KnockDown;
    SetSurfaceSoundType(String());
    s.jumpGraceTimer = 0;
    s.timeAirborne = 0;
    s.headingLockYaw = 0;
    s.hitCooldown = 0;
    s.edgeRegrabTimer = 0;
    s.headingLockTimer = 0;
    m_stoodOn = {};
    m_lastAttacker = {};
    s.corridorActive = false;
    m_tugOfWarOpponent = {};
    m_turret = {};
    for (bool* flag : {&s.airborne, &s.grounded, &s.steepGround, &s.onSlide, &s.glideBlocked,
                       &s.doubleJump, &s.jumpFromDuck, &s.deathPending, &s.deathStarted,
                       &s.respawnPending, &s.inSoftTerrain, &s.contactThisFrame, &s.onTumble,
                       &s.touchingTumble, &s.hyperActive, &s.ladderAhead, &s.tugOfWarInProgress}) {
        *flag = false;
    }
    m_requests = {};
}

// Takes the creature's present place as the starting point and does not move it. Calling it again
// is harmless to the stored positions, and Init does so after the constructor.
void Player::ResetPosition()
{
    Creature& creature = *GetCreature();
    m_state.positionCopy = creature.GetPosition();
    creature.SetFlag(kResetCreatureFlags, true);
    m_state.lastWorldPosition = creature.GetWorldMatrix().rows[3];
    MarkVisitedSections();
    if (PlayerScript* script = PlayerScript::Of(&creature)) {
        script->SetDrivenByPlayer();
    }
    SetSurfaceSoundType(String());
}

void Player::MarkVisitedSections()
{
    const GameFlowBase* flow = GetGameFlow();
    const LevelMapManager* maps = LevelMapManager::Exists() ? &LevelMapManager::Get() : nullptr;
    LevelMap* map = flow && maps ? maps->Find(flow->GetCurrentLevelName()) : nullptr;
    if (!map) {
        return;
    }
    // Every cell that the hero's drawable lies in counts, so a hero standing across two cells
    // marks the sections of both. Cells without a section on the map are passed over.
    for (const Cell* cell : GetCreature()->GetDrawable().GetCells()) {
        if (MapSection* section = cell ? map->FindSectionAt(cell->GetName()) : nullptr) {
            section->SetVisited(true);
        }
    }
}

Player* GetPlayer()
{
    Creature* creature = qelScene::GetPlayerCreature();
    Behavior* behavior = creature ? creature->GetBehavior() : nullptr;
    // The factory check is what permits the cast; a player creature that runs some other behaviour
    // gives null.
    return behavior && behavior->GetFactory() == &Player::Create ? static_cast<Player*>(behavior)
                                                                 : nullptr;
}

void EnableHeroReverb(Creature& creature, bool on)
{
    if (IsPlayerHero(&creature)) {
        static_cast<Player*>(creature.GetBehavior())->GetState().reverb = on ? 1.0f : 0.0f;
    }
}

BaseCreatureScript* GetRabbitScript()
{
    const Creature* rabbit = GetRabbitCreature();
    return rabbit ? rabbit->GetScriptObject() : nullptr;
}

// Shifts the rabbit by the offset from where it is, but gives it the rotation outright.
void FollowPlacedHero(const Vec4& offset, const Vec4& rotation)
{
    Creature* rabbit = GetRabbitCreature();
    if (!rabbit) {
        return;
    }
    rabbit->SetTransform(rabbit->GetPosition() + offset, rotation);
    rabbit->UpdateWorldMatrix();
    // Stored after the move, so that the previous position is the new place and the shift does not
    // look like movement.
    rabbit->StorePreviousPosition();
}

BaseCreatureScript* GetPlayerScript()
{
    const Creature* creature = qelScene::GetPlayerCreature();
    return creature ? creature->GetScriptObject() : nullptr;
}

void OnHeroFootDown(Creature& owner, int32_t foot)
{
    if (IsPlayerHero(&owner)) {
        // Foot 0 is the left one; any other number is reported as the right.
        SendScriptEvent(&owner, foot == 0 ? PlayerScriptHandles::Send_onleftfootdown
                                          : PlayerScriptHandles::Send_onrightfootdown);
    }
}

void MarkPlayerRegionReady()
{
    if (Player* player = GetPlayer()) {
        player->GetState().regionReady = true;
    }
}

void OnHeroAttackAnimEvent(int32_t index, int32_t whipVariant)
{
    if (Player* player = GetPlayer()) {
        player->OnAttackAnimEvent(index, whipVariant);
    }
}

// Asks for the hero's detector bit as well as the factory. Init sets that bit, so a Player that
// has only been constructed does not pass by its factory alone.
bool IsPlayerHero(const Creature* creature)
{
    return creature && creature->GetBehaviorFactory() == &Player::Create &&
           (GetDetectorVisibility(creature) & DetectorVisibility::kHero) != 0;
}

void RegisterPlayerBehaviors()
{
    // This has to be Player::Create itself: behind a wrapper, the comparisons in GetPlayer and
    // IsPlayerHero would no longer find the hero.
    RegisterBehavior(Player::kBehaviorName, &Player::Create);
    InstallHeroChainLink();
    RegisterPlayerMoveBehaviors();
    RegisterPlayerAttackBehaviors();
    RegisterPlayerDamageBehaviors();
    InstallPlayerHitReceiver();
    RegisterPlayerFeatBehaviors();
}

}  // namespace game
