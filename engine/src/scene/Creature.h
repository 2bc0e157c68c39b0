#pragma once

#include "anim/AnimTypes.h"
#include "collision/CollisionOwner.h"
#include "core/object/GCPtr.h"
#include "core/tasks/Thread.h"
#include "core/text/Symbol.h"
#include "render/screen/FSFX.h"
#include "scene/CreatureFlags.h"
#include "scene/SceneObject.h"
#include "scene/behavior/Behavior.h"
#include "scene/components/CreatureComponent.h"

namespace qelSys {
class DebugValue;
struct DebugColumn;
}  // namespace qelSys
namespace qelScript {
class ScriptClass;
}
namespace qelRender {
class UpdateIntervalProvider;
}

namespace qelScene {

class BaseCreatureScript;
class CreatureFactory;
class CreatureThread;
class FadeComponent;
class HighlightComponent;
class MoverHolder;
class ProximityEntry;
class ProximityHolder;
class CreatureRegion;
class ShadowComponent;
class SoundComponent;
class SurroundHolder;
enum class EtpFlag;
struct CreatureBirth;

enum class BoneSpace { World, Model };

/// An actor of the game: a scene object with a behaviour, a script, components, collision bodies
/// and a task that ticks them. Its class makes it, and the `CreatureManager` owns it.
///
/// Watch one by `WeakPtr`. A `RefPtr` does not keep it in the game: past `Destroy` it holds a shell
/// with `CreatureFlag::kDying`, which is safe to call.
class Creature final : public SceneObject, public FSFXTarget {
public:
    /// Starts at once, unless a `DeferredStartScope` is open. Without a class, it has no model but
    /// the one that `birth` gives.
    static Creature* Create(const CreatureBirth& birth, CreatureFactory* factory = nullptr,
                            TuningData* introData = nullptr);
    /// Takes it out of the game now, which its own behaviour must not do: see `KillCreature`.
    void Destroy();

    // Identity.

    const Symbol& GetName() const { return m_name; }
    CollisionOwnerKind GetKind() const { return CollisionOwnerKind::Creature; }
    /// Its class; null without one.
    CreatureFactory* GetFactory() const;
    BehaviorFactory GetBehaviorFactory() const;
    /// The tuning data of this creature, and of its class. Either may be null.
    const TuningData* GetBirthValue() const;
    const TuningData* GetClassData() const;

    uint32_t GetFlags() const { return m_flags; }
    /// Whether any of these `CreatureFlag` bits is set.
    bool HasFlag(uint32_t flags) const { return m_flags & flags; }
    void SetFlag(uint32_t flags, bool on) { m_flags = on ? m_flags | flags : m_flags & ~flags; }

    /// The region that placed it; null for a creature that code made.
    CreatureRegion* GetHomeRegion() const;
    CreatureRegion* GetCurrentRegion() const;
    void SetCurrentRegion(CreatureRegion* region);

    // Behaviour and script.

    Behavior* GetBehavior() const { return m_behavior.get(); }
    /// Destroys the one before, and runs in the new one's time group.
    void SetBehavior(std::unique_ptr<Behavior> behavior);
    BaseCreatureScript* GetScriptObject() const;
    void SetScriptClass(ScriptClass* scriptClass);
    /// Makes none unless the class is a "basecreaturescript".
    void CreateScriptObject();
    void ReleaseScriptObject();

    // Running.

    /// Makes the behaviour, and starts the script and the thread. Once only.
    void Start();
    /// Starts it, and lets it be updated.
    void StartRunning();
    /// Returns whether it wants `PostUpdate` in this frame.
    bool Update(float dt);
    void PostUpdate(float dt);
    /// It stops when the creature has nothing to do; whoever gives it work starts it again.
    Thread& GetThread() const;
    /// 0 before its first update.
    uint32_t GetLastUpdateFrame() const { return m_lastUpdateFrame; }

    TimeGroup& GetTimeGroup() const;
    void SetTimeGroup(TimeGroup& group);
    float GetUpdateInterval() const { return m_updateInterval; }
    /// Fixed from now on; 0 is every frame.
    void SetUpdateInterval(float seconds);
    // These let the interval grow from `minimum` with the distance from the camera.
    void SetViewUpdateInterval(float minimum, float factor);
    void SetViewUpdateIntervalBySize(float minimum, float factor);
    void SetViewUpdateIntervalByMotion(float minimum, float factor);

    // Messages.

    /// Offers it to the behaviour and to the script, and falls back on the engine's own handling.
    /// Returns whether anyone has handled it.
    bool SendMessage(CreatureMessage& message);
    bool SendMessage(CreatureMessage&& message) { return SendMessage(message); }
    bool Notify(uint32_t value) override;
    void OnCollisionReport(const SolidContactReport& report);
    void OnContactReport(const ContactList& contacts);

    /// "$name" is a sound's own name; the behaviour or the script must translate any other. Unless
    /// it is forced, it does not cut off a sound that is playing.
    void PlaySound(const String& name, bool force = false);

    // Placement. Angles are Euler angles in radians.

    const Vec4& GetPosition() const { return m_position; }
    const Vec4& GetRotation() const { return m_rotation; }
    const Vec4& GetScale() const { return m_scale; }
    /// Where it was when its cells were last looked up.
    const Vec4& GetPreviousPosition() const { return m_previousPosition; }

    // These three reach the world matrix with `UpdateWorldMatrix`, or at the end of an update.
    void SetPosition(const Vec4& position) { m_position = AsPoint(position); }
    void SetRotation(const Vec4& angles) { m_rotation = angles; }
    /// A creature with collision bodies refuses to be scaled.
    void SetScale(const Vec4& scale);
    void UpdateWorldMatrix();

    /// Puts it there without colliding on the way.
    void SetTransform(const Vec4& position, const Vec4& angles);
    void SetTransform(const Mat44& matrix) override { SetTransformMatrix(matrix); }
    void SetTransformMatrix(const Mat44& matrix);
    /// Takes the position, the rotation and the scale from the matrix.
    void SetMatrix(const Mat44& matrix) override;
    /// Also looks up the cells that it lies in.
    void StorePreviousPosition();
    /// Sets it down where a sphere of this radius, lowered from just above it, comes to rest.
    void DropToGround(float height);

    /// Where its region placed it; else where it was when this was first asked.
    const Mat44& GetInitialTransform();
    /// Moves it there, and on by what the animation does to its root.
    void ResetToInitialTransform();

    // Animation. Bones go by their ids, and one that does not exist stands for the creature itself.

    Mat44 GetBoneMatrix(int bone) const;
    Vec4 GetBonePosition(int bone, BoneSpace space = BoneSpace::World) const;
    /// Leaves the unused time in `time`, and returns the first layer's `LayerResult` bits.
    uint8_t RunAnimation(float& time, RootMotion* motion = nullptr);

    // Collision.

    /// Null for a creature that cannot collide.
    CollisionOwner* GetCollisionOwner() const { return m_collisionOwner.get(); }
    /// Null while it has no bodies.
    Collideable* GetFirstCollideable() const;
    /// The sphere with this id and, in `centre`, its place in the world; null when there is none.
    const CollisionSphere* GetCollisionPart(uint32_t partId, Vec4& centre) const;
    /// A sphere whose bit is set is switched off.
    bool GetCollisionPartBit(uint32_t partId) const;
    void SetCollisionPartBit(uint32_t partId, bool clear);
    /// The motion that has taken the part from `previous` to where it is; none unless the creature
    /// has been updated in this frame.
    BodyMotion GetPartVelocity(PartBinding part, const Mat44& previous, float dt) const;

    // Drawing.

    bool Draw(int32_t frame) override;
    /// Without asking the behaviour and the script.
    bool DrawSelf();
    bool IsShown() const override;
    uint32_t GetLastDrawnFrame() const { return m_lastDrawnFrame; }
    void SetHidden(bool hidden);
    /// A negative level leaves the choice to the distance again.
    void ForceLod(int level);
    /// A value of 0 or less ends the highlight.
    void SetHighlight(const Vec4& colour, float value);
    /// Whether the lights of its cell shade it.
    void SetLighting(bool on);
    void ApplyLighting();
    /// Withdraws its render objects from whatever else uses them, before they are destroyed.
    void WithdrawRenderObjects();

    /// A shadow that is rendered from the models of its casters, of which this creature is the
    /// first. Each is taken at the level of detail that it has at `distance`.
    void CreateRenderedShadow(float distance);
    void AddShadowCaster(Creature& caster, float distance);
    /// Once the casters have been added.
    void BuildShadowTexture();

    Vec4 GetFSFXBonePosition(int32_t bone) override { return GetBonePosition(bone); }
    void SetFSFXMarked(bool marked) override { SetFlag(CreatureFlag::kFSFXTarget, marked); }

    // Components, at most one of a kind. Setting one destroys the one before, as null does.

    CreatureComponent* GetComponent(ComponentKind kind) const;
    template <class Component>
    Component* GetComponent(ComponentKind kind = Component::kKind) const
    {
        return static_cast<Component*>(GetComponent(kind));
    }
    /// Files the component under its kind, `Component::kKind`. A fade or a highlight that is set
    /// also starts the creature's thread, next frame; setting a sound, or none, cuts off the one
    /// before.
    template <class Component>
    void SetComponent(std::unique_ptr<Component> component)
    {
        constexpr ComponentKind kind = Component::kKind;
        if constexpr (HasEffectWhenSet(kind)) {
            PrepareForComponent(kind, component != nullptr);
        }
        SetComponent(kind, std::move(component));
    }
    /// For a kind chosen at run time: none of the effects of the typed setter.
    void SetComponent(ComponentKind kind, ComponentPtr component);
    /// Hands it over to the caller.
    ComponentPtr RemoveComponent(ComponentKind kind);

    /// Returns the mover's answer; false without one.
    bool NotifyPhysicsController(ProximityEntry& entry);

    // Debugging.

    [[gnu::format(printf, 4, 5)]] void PrintAtBone(const Vec4& colour, int bone, const char* format,
                                                   ...) const;
    [[gnu::format(printf, 3, 4)]] void PrintAtCreature(const Vec4& colour, const char* format,
                                                       ...) const;
    static void DescribeDebugColumns(Array<DebugColumn>& columns);
    void AddDebugRow(Array<DebugValue>& cells) const;

private:
    friend class CreatureManager;

    struct ComponentEntry {
        ComponentKind kind;
        ComponentPtr component;
    };

    Creature(const CreatureBirth& birth, CreatureFactory* factory, TuningData* introData);
    ~Creature() override;

    void OnLastRelease() override { delete this; }

    void EnterWorld(const CreatureBirth& birth);
    bool HasClassFlag(EtpFlag flag) const;
    void TakeClassFlags();
    /// Whether its model has any geometry but what meets only its own kind.
    bool HasOrdinaryCollision() const;
    void CreateBodies();
    void ChooseUpdateInterval();
    void SetIntervalProvider(float minimum, RefPtr<UpdateIntervalProvider> provider);
    void StartScript();
    void ApplyClassLighting();
    void Teardown();

    void UpdateLocomotion(float dt);
    bool IsFarAndUndrawn() const;
    bool UpdateComponents(float dt);
    bool UpdateBehavior(float dt);
    bool UpdateScript(float dt);
    void TrackMovement();
    bool DrawModel();

    void HandleEngineMessage(CreatureMessage& message);
    bool HandleUnhandledMessage(CreatureMessage& message);
    void Rebirth();
    String TranslateSoundName(const String& name);

    void TakePlacement(const Mat44& matrix);

    void Hibernate();
    void Unhibernate();
    void MoveOutOfTheWay();

    void AddComponent(ComponentKind kind, ComponentPtr component);
    static constexpr bool HasEffectWhenSet(ComponentKind kind)
    {
        return kind == ComponentKind::Fade || kind == ComponentKind::Highlight ||
               kind == ComponentKind::Sound;
    }
    void PrepareForComponent(ComponentKind kind, bool isSet);
    void DestroyComponents();

    Vec4 m_position;
    Vec4 m_rotation;
    Vec4 m_scale = g_vecOne;
    Vec4 m_previousPosition = kOrigin;
    uint32_t m_flags = 0;
    Symbol m_name;
    uint32_t m_lastUpdateFrame = 0;
    uint32_t m_lastDrawnFrame = 0;

    RefPtr<CreatureFactory> m_factory;
    RefPtr<TuningData> m_introData;
    WeakPtr<CreatureRegion> m_homeRegion;
    WeakPtr<CreatureRegion> m_currentRegion;

    std::unique_ptr<Behavior> m_behavior;
    RefPtr<ScriptClass> m_scriptClass;
    GCRootPtr<BaseCreatureScript> m_script;
    Array<ComponentEntry> m_components{AllocKind::Creature};
    std::unique_ptr<CollisionOwner> m_collisionOwner;

    RefPtr<CreatureThread> m_thread;
    RefPtr<TimeGroup> m_timeGroup;
    float m_updateInterval = 0;
    RefPtr<UpdateIntervalProvider> m_intervalProvider;
};

/// Has the creature follow a model whose render data come and go with its cells. This replaces the
/// model's listener.
void CreateCreatureModelLink(Creature& creature, Model& model);

/// The name of the first cell that it lies in; empty for none, and for no creature.
Symbol GetCellNameOfCreature(const Creature* creature);

/// The motion that takes one matrix to the other in `dt`.
BodyMotion ComputeVelocity(const Mat44& previous, const Mat44& current, float dt);

}  // namespace qelScene
