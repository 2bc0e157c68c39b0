#pragma once

#include "core/math/Mat44.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/creatures/senses/PlayerSensor.h"
#include "natives/render/ModelNatives.h"
#include "natives/render/TextureNatives.h"
#include "natives/values/VectorValues.h"
#include "scene/AttrDrawable.h"
#include "scene/Creature.h"
#include "script/BaseScript.h"
#include "script/binding/ScriptHandles.h"

// Light that creatures carry: a flashlight model held at a bone, and a cone of light drawn from
// one. Both run after their creature has moved in the frame.

namespace game {

/// Keeps the model of its "flashlightmodel" at a creature's bone, or between two of its bones. The
/// model value draws itself where it is placed.
class FlashLightScript : public BaseScript {
public:
    /// Tells its own script "initbeams".
    explicit FlashLightScript(ScriptClass* scriptClass);

    void Finalize() override;

    bool WantsTick() const override { return m_creature.Get() != nullptr; }
    /// That of the creature's own thread.
    float GetTickInterval() const override;
    bool Tick(float dt) override;
    RunPhase OnThreadStart() override { return RunPhase::PostUpdate; }

    /// Follows that creature from now on, and runs after it. A negative `toBone` points the light
    /// along the first bone's x axis; `offset` is how far along it goes from the first bone.
    void AttachToCreature(Creature* creature, int32_t fromBone, int32_t toBone, float offset);
    void Move(int32_t fromBone, int32_t toBone, float offset);

    /// The identity while it has no creature.
    const Mat44& GetMatrix() const { return m_matrix; }

    static inline ScriptEvent<void()> Send_initbeams;
    static inline ScriptMember<NTModel> s_flashlightModel;
    static inline ScriptMember<Vec4> s_translation;

private:
    void Place();
    void Unlink();

    WeakPtr<Creature> m_creature;
    WeakPtr<Creature> m_linked;
    int32_t m_fromBone = 0;
    int32_t m_toBone = -1;
    float m_offset = 0;
    Mat44 m_matrix;
};

/// Draws a translucent cone of light from a creature's bone, which the world may cut short, and
/// which may tell a player sensor when the hero is inside it. Its members say how it looks.
class LightBeamScript : public BaseScript {
public:
    /// How finely the cone's cross-section is cut, by "beamdivisions".
    enum class Divisions : int32_t { Coarse = 1, Medium = 2, Fine = 3 };

    explicit LightBeamScript(ScriptClass* scriptClass);

    void Finalize() override;

    bool WantsTick() const override { return GetCreature() != nullptr; }
    float GetTickInterval() const override;
    bool Tick(float dt) override;
    RunPhase OnThreadStart() override { return RunPhase::PostUpdate; }

    /// Aims the beam from the creature of "attachcreature", at its full length, and runs after
    /// that creature. Nothing without one.
    void CreatureAttached();
    /// Holds the sensor's task, letting go of any before.
    void UpdatePlayerSensor(const PlayerSensorValue& sensor);
    /// Draws it for this frame, when it is on.
    void Draw();

    const Vec4& GetStart() const { return m_start; }
    const Vec4& GetEnd() const { return m_end; }
    const Vec4& GetDirection() const { return m_direction; }
    /// Of the last drawing: how far the light reached.
    float GetVisibleLength() const { return m_visibleLength; }
    PlayerSensor* GetPlayerSensor() const { return m_sensor.Get(); }
    const AttrDrawable& GetDrawable() const { return m_drawable; }

    static inline ScriptMember<WeakPtr<Creature>> s_attachCreature;
    static inline ScriptMember<int32_t> s_aimFromBone;
    static inline ScriptMember<int32_t> s_aimToBone;
    static inline ScriptMember<Vec4> s_translation;
    static inline ScriptMember<float> s_startOffset;
    static inline ScriptMember<float> s_startRadius;
    /// The cone's half-angle, in degrees.
    static inline ScriptMember<float> s_beamAngle;
    static inline ScriptMember<NTColor> s_startColor;
    static inline ScriptMember<NTColor> s_endColor;
    static inline ScriptMember<bool> s_briteBeam;
    static inline ScriptMember<bool> s_on;
    static inline ScriptMember<bool> s_doCollision;
    static inline ScriptMember<bool> s_penetrate;
    static inline ScriptMember<float> s_beamSegmentLength;
    static inline ScriptMember<int32_t> s_beamSegmentCount;
    static inline ScriptMember<int32_t> s_beamDivisions;
    static inline ScriptMember<float> s_cameraFaceAlphaFadeStop;
    /// In degrees.
    static inline ScriptMember<float> s_cameraFaceFadeAngle;
    static inline ScriptMember<NTTexture> s_startLightTexture;
    static inline ScriptMember<NTColor> s_startLightColor;
    static inline ScriptMember<float> s_startLightRadius;
    static inline ScriptMember<float> s_startLightRadiusScale;
    static inline ScriptMember<float> s_startLightOffset;
    static inline ScriptMember<bool> s_useStartLight;
    static inline ScriptMember<NTTexture> s_beamTexture;
    static inline ScriptMember<float> s_vSegmentInc;

private:
    /// Draws its owner from the cells.
    class Drawable final : public AttrDrawable {
    public:
        explicit Drawable(LightBeamScript& owner) : m_owner(owner) {}
        void Draw(int32_t frame) override;

    private:
        LightBeamScript& m_owner;
    };

    /// Where the light is along the beam, and how it looks there.
    struct Ring {
        float distance;
        float radius;
        Vec4 colour;
        float v;
    };

    Creature* GetCreature() const;
    float GetFullLength() const;
    void AimFor(float length);
    /// Moves the drawable to the start of the beam.
    void PlaceDrawable(const Vec4& position, float radius);
    /// Where the world stops the light; the end when nothing does.
    Vec4 CutByWorld(const Creature& creature, float length) const;
    /// How much of its alpha the light keeps as it faces the camera, by `facing`, the dot product
    /// of the beam's direction with the camera's forward axis.
    float GetCameraFade(float facing) const;
    void ScrollTexture(float facing);
    void DrawStartLight(float facing);
    void DrawCone(Divisions divisions, float facing);
    Ring RingAt(float distance, float fade) const;

    void Unlink();

    RefPtr<PlayerSensor> m_sensor;
    WeakPtr<Creature> m_linked;
    float m_lastStep = 0;
    Mat44 m_matrix;
    Mat44 m_drawMatrix;
    Drawable m_drawable{*this};
    Vec4 m_start = kOrigin;
    Vec4 m_end{1, 0, 0, 1};
    Vec4 m_direction = kAxisX;
    float m_visibleLength = 0;
    float m_scrollU = 0;
    float m_scrollV = 0;
};

}  // namespace game
