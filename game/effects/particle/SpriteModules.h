#pragma once

#include "game/effects/ResourceLists.h"
#include "game/effects/particle/ModelModules.h"

// The modules that draw a particle as a sprite, and change the sprite over its life.

namespace game::particlelevel {

/// The sprite that `SpriteDraw` keeps in each particle, which the other sprite modules change.
struct SpriteData {
    /// Bits of `drawFlags`.
    static constexpr uint32_t kTrailShown = 1;
    static constexpr uint32_t kOriented = 2;

    Vec4 colour;
    Pixmap* texture;  ///< The module's list holds it; null draws nothing.
    float sizeX;      ///< How far the sprite reaches on each side along its first axis.
    float sizeY;
    float angle;  ///< Radians, of a sprite that faces the camera.
    uint32_t drawFlags;
};

/// Draws each particle as a textured sprite.
struct SpriteDraw final : ParticleModule<SpriteDraw, ParticleModuleId::SpriteDraw, SpriteData> {
    using Data = SpriteData;
    /// "TSpriteBlend": any other value adds.
    static constexpr int32_t kInterpolate = 0;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSprite", "Texture", String(), self.textureNames);
        bind("TSpriteBlend", "Blend mode (0 = Interp, 1 = Add)", kInterpolate, self.blend);
        bind("TSpriteColor", "Color", Float4{1, 1, 1, 1}, self.colour);
        bind("TSpriteScale", "Scale", Range{15, 15}, self.scale);
        bind("TSpriteScaleRatioX", "X Scaling ratio", 1.0f, self.ratioX);
        bind("TSpriteScaleRatioY", "Y Scaling ratio", 1.0f, self.ratioY);
        bind("TSpriteRot", "Rotation", Range{0, 0}, self.rotation, kDegrees);
    }

    void ResolveResources() override;

    void Birth(const ParticleContext& context) const;
    void GrowBounds(const ParticleContext& context) const;
    void Draw(const ParticleContext& context, const Vec4& position) const;

    String textureNames;
    PixmapList textures;
    int32_t blend = kInterpolate;
    Vec4 colour{1, 1, 1, 1};
    Range scale{15, 15};
    float ratioX = 1;
    float ratioY = 1;
    Range rotation{0, 0};  ///< Radians.
};

struct SpriteSpinData {
    float rate;  ///< Radians per second.
    float duration;
    float acceleration;
    bool active;
};

/// Turns a sprite in its plane at a rate that moves from an initial to a final one.
struct SpriteSpin final : ParticleModule<SpriteSpin, ParticleModuleId::SpriteSpin, SpriteSpinData> {
    using Data = SpriteSpinData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteSpinTime", "Spin time (0 = use lifetime)", Range{0, 0}, self.time);
        bind("TSpriteSpinDelay", "Spin delay", Range{0, 0}, self.delay);
        bind("TSpriteSpinStart", "Initial spin (degrees/sec)", Range{0, 0}, self.initialSpin,
             kDegrees);
        bind("TSpriteSpinEnd", "Final spin (degrees/sec)", Range{0, 0}, self.finalSpin, kDegrees);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void OnEvent(const ParticleContext& context, float time) const;
    void Advance(const ParticleContext& context, float dt) const;

    Range time{0, 0};
    Range delay{0, 0};
    Range initialSpin{0, 0};
    Range finalSpin{0, 0};
};

struct SpriteScaleData {
    float duration;
    float rateX;  ///< Size per second.
    float rateY;
    bool active;
};

/// Grows or shrinks a sprite towards a final scale, once or back and forth.
struct SpriteScale final
    : ParticleModule<SpriteScale, ParticleModuleId::SpriteScale, SpriteScaleData> {
    using Data = SpriteScaleData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteScaleTime", "Scale time (0 = use lifetime)", Range{0, 0}, self.time);
        bind("TSpriteScaleDelay", "Scale delay", Range{0, 0}, self.delay);
        bind("TSpriteScaleEnd", "Final scale", Range{1, 1}, self.finalScale);
        bind("TSpriteScaleEndRatioX", "Final X scaling ratio", 1.0f, self.finalRatioX);
        bind("TSpriteScaleEndRatioY", "Final Y scaling ratio", 1.0f, self.finalRatioY);
        bind("TSpriteScalePingPong", "Ping-pong?", false, self.pingPong);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void OnEvent(const ParticleContext& context, float time) const;
    void Advance(const ParticleContext& context, float dt) const;

    Range time{0, 0};
    Range delay{0, 0};
    Range finalScale{1, 1};
    float finalRatioX = 1;
    float finalRatioY = 1;
    bool pingPong = false;
};

/// A second colour change, after `SpriteColorChange`'s, in its record.
struct SpriteColorChange2 final
    : ParticleModule<SpriteColorChange2, ParticleModuleId::SpriteColorChange2> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteColorTime2", "Color change time (0 = use lifetime)", Range{0, 0}, self.time);
        bind("TSpriteColorDelay2", "Color change delay", Range{0, 0}, self.delay);
        bind("TSpriteEndColor2", "Final color", Float4{1, 1, 1, 0}, self.endColour);
    }

    Range time{0, 0};
    Range delay{0, 0};
    Vec4 endColour{1, 1, 1, 0};
};

/// Fades a sprite's colour towards an end colour, optionally back and forth.
struct SpriteColorChange final
    : ParticleModule<SpriteColorChange, ParticleModuleId::SpriteColorChange, ColourChangeData> {
    using Data = ColourChangeData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteColorTime", "Color change time (0 = use lifetime)", Range{0, 0}, self.time);
        bind("TSpriteColorDelay", "Color change delay", Range{0, 0}, self.delay);
        bind("TSpriteEndColor", "Final color", Float4{1, 1, 1, 0}, self.endColour);
        bind("TSpriteColorPingPong", "Ping-pong?", false, self.pingPong);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void OnEvent(const ParticleContext& context, float time) const;
    void Apply(const ParticleContext& context) const;

    Range time{0, 0};
    Range delay{0, 0};
    Vec4 endColour{1, 1, 1, 0};
    bool pingPong = false;
};

struct SpriteNormalData {
    Vec4 axisU;  ///< The sprite's first axis.
    Vec4 axisV;
};

/// Draws the sprite as a quad at a fixed orientation, rather than facing the camera.
struct SpriteNormal final
    : ParticleModule<SpriteNormal, ParticleModuleId::SpriteNormal, SpriteNormalData> {
    using Data = SpriteNormalData;
    /// "TSpriteNormalType": any other value faces along the velocity.
    static constexpr int32_t kGivenNormal = 0;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteNormalType", "Type (0 = defined, 1 = velocity)", kGivenNormal, self.type);
        bind("TSpriteNormal", "Sprite normal (for type 0)", Float3{0, 0, 1}, self.normal);
    }

    void Birth(const ParticleContext& context) const;

    int32_t type = kGivenNormal;
    Vec4 normal{0, 0, 1, 0};
};

struct SpriteTrailData {
    Vec4 previousPosition;
    Vec4 stepOffset;  ///< From one copy to the next.
    Vec4 colourFactor;
    int32_t count;
    float sizeFactor;
};

/// Draws copies of the sprite behind the moving particle.
struct SpriteTrail final
    : ParticleModule<SpriteTrail, ParticleModuleId::SpriteTrail, SpriteTrailData> {
    using Data = SpriteTrailData;
    /// One draw holds the sprite and its copies: a longer trail draws this many, a count below 0
    /// none.
    static constexpr int32_t kMaxCount = 63;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteTrailDelay", "Trail start delay", 0.0f, self.delay);
        bind("TSpriteTrailCount", "Trail count", int32_t{5}, self.count);
        bind("TSpriteTrailSpacing", "Trail spacing", 0.05f, self.spacing);
        bind("TSpriteTrailScale", "Trail scale factor (> 0)", 1.0f, self.sizeFactor);
        bind("TSpriteTrailColor", "Trail color factor (0 to 1)", Float4{1, 1, 1, 0.7f},
             self.colourFactor);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void BeginUpdate(const ParticleContext& context) const;
    void EndUpdate(const ParticleContext& context, float dt) const;

    float delay = 0;
    int32_t count = 5;
    float spacing = 0.05f;  ///< Seconds of the particle's motion between copies.
    float sizeFactor = 1;
    Vec4 colourFactor{1, 1, 1, 0.7f};
};

struct SpriteTextureAnimationData {
    float period;  ///< Seconds a frame.
    int32_t frame;
    int32_t direction;  ///< +1 or -1.
};

/// Steps a sprite through `SpriteDraw`'s textures.
struct SpriteTextureAnimation final
    : ParticleModule<SpriteTextureAnimation, ParticleModuleId::SpriteTextureAnimation,
                     SpriteTextureAnimationData> {
    using Data = SpriteTextureAnimationData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteAnimRate", "Frames per second", Range{10, 10}, self.rate);
        bind("TSpriteAnimInitRandom", "Initial frame random?", false, self.initialRandom);
        bind("TSpriteAnimPingPong", "Ping pong?", false, self.pingPong);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void OnEvent(const ParticleContext& context, float time) const;

    Range rate{10, 10};
    bool initialRandom = false;
    bool pingPong = false;
};

struct SpriteAngleFadeData {
    float factor;  ///< 1 / (fade start - fade end).
};

/// Fades, and may turn, the sprites by the angle between the effect's z axis and the camera's.
struct SpriteAngleFade final
    : ParticleModule<SpriteAngleFade, ParticleModuleId::SpriteAngleFade, SpriteAngleFadeData> {
    using Data = SpriteAngleFadeData;

    /// The angles are stored as (1 + cos a) / 2.
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    void Birth(const ParticleContext& context) const;
    void Apply(const ParticleContext& context) const;

    float fadeStart = 1;  ///< Of 0 degrees.
    float fadeEnd = 0;    ///< Of 180 degrees.
    float rotation = 0;   ///< Radians; 0 or less leaves the angle alone.
};

struct SpriteDistanceScaleData {
    float baseSizeX;
    float baseSizeY;
    float factor;  ///< 1 / (far - near).
};

/// Scales the sprites by their distance from the camera.
struct SpriteDistanceScale final
    : ParticleModule<SpriteDistanceScale, ParticleModuleId::SpriteDistanceScale,
                     SpriteDistanceScaleData> {
    using Data = SpriteDistanceScaleData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpriteDistance", "Distance range for scaling", Range{50, 1000}, self.distance);
        bind("TSpriteDistanceScale", "Scale factor at min/max distance", Range{2, 0.5f},
             self.scale);
    }

    void Birth(const ParticleContext& context) const;
    void Apply(const ParticleContext& context) const;

    Range distance{50, 1000};  ///< Near, far.
    Range scale{2, 0.5f};      ///< At near, at far.
};

}  // namespace game::particlelevel
