#pragma once

#include "game/effects/ResourceLists.h"
#include "game/effects/particle/ParticleContext.h"
#include "game/effects/particle/ParticleModule.h"

// The modules that draw a particle as a model or a line, and change the model over its life.

namespace qelRender {
class RenderObject;
}

namespace game::particlelevel {

struct LineDrawData {
    Vec4 previousPosition;  ///< Before the last motion pass.
};

/// Keeps where each particle was, and draws a line from there to where it is.
struct LineDraw final : ParticleModule<LineDraw, ParticleModuleId::LineDraw, LineDrawData> {
    using Data = LineDrawData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TLineColor", "Color", Float4{1, 1, 1, 0}, self.colour, kColourByte);
    }

    void Draw(const ParticleContext& context, const Vec4& position) const;

    Vec4 colour{kColourByte.fromAttribute, kColourByte.fromAttribute, kColourByte.fromAttribute, 0};
};

struct ModelDrawData {
    Model* model;          ///< One of the module's, or the effect's external model; may be null.
    RenderObject* object;  ///< Owned by the particle; may be null.
    float angle;           ///< Radians.
    Vec4 scale;
    Vec4 spinAxis;
    bool scaled;  ///< The scale is not exactly 1, 1, 1.
};

/// Draws each particle as one of a list of models, with its own scale and turn.
struct ModelDraw final : ParticleModule<ModelDraw, ParticleModuleId::ModelDraw, ModelDrawData> {
    using Data = ModelDrawData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TModel", "Particle model", String(), self.modelNames);
        bind("TUseEffectRot", "Use effect rotation?", false, self.useEffectRotation);
        bind("TInitScaleRatio", "Initial scaling ratio", Float3{1, 1, 1}, self.scaleRatio);
        bind("TInitScale", "Initial scaling factor", Range{1, 1}, self.initialScale);
        bind("TInitRotation", "Initial rotation", Range{0, 0}, self.initialRotation, kDegrees);
    }

    void ResolveResources() override;

    void Birth(const ParticleContext& context) const;
    void GrowBounds(const ParticleContext& context) const;
    void Draw(const ParticleContext& context, const Vec4& position) const;
    /// Gives the particle's render object back.
    static void Release(ModelDrawData& data);

    String modelNames;  ///< Separated by ','.
    ModelList models;
    bool useEffectRotation = false;
    Vec4 scaleRatio{1, 1, 1, 0};
    Range initialScale{1, 1};
    Range initialRotation{0, 0};  ///< Radians.
};

struct ModelTextureAnimationData {
    float rate;      ///< Frames per second.
    float position;  ///< In frames.
    int32_t frame;
    int32_t frameCount;
    float direction;  ///< +1 forwards, -1 backwards, 0 stopped.
    float frameCountAsFloat;
};

/// Plays one texture track of a particle's model.
struct ModelTextureAnimation final
    : ParticleModule<ModelTextureAnimation, ParticleModuleId::ModelTextureAnimation,
                     ModelTextureAnimationData> {
    using Data = ModelTextureAnimationData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TTextureAnimSpeed", "Speed in frames per second", Range{30, 30}, self.rate);
        bind("TTextureAnimMaterial", "Material to animate", int32_t{0}, self.track);
        bind("TTAPlayOnce", "Change Once if true/ loop or pp if false", false, self.playOnce);
        bind("TTALoop", "Loop(true) or PingPong(false)", true, self.loop);
    }

    void Birth(const ParticleContext& context) const;
    void Advance(const ParticleContext& context, float dt) const;

    Range rate{30, 30};
    int32_t track = 0;
    bool playOnce = false;
    bool loop = true;
};

struct ModelSpinData {
    float rate;  ///< Radians per second.
    float acceleration;
};

/// Spins a model particle at a rate that moves from an initial to a final one.
struct ModelSpin final : ParticleModule<ModelSpin, ParticleModuleId::ModelSpin, ModelSpinData> {
    using Data = ModelSpinData;

    enum Axis : int32_t { kSpinRandom = 0, kSpinX = 1, kSpinY = 2, kSpinZ = 3 };

    static void Describe(auto& self, auto& bind)
    {
        bind("TSpinTime", "Spin time (0 = use lifetime)", Range{0, 0}, self.time);
        bind("TSpinStart", "Initial spin (degrees/sec)", Range{0, 0}, self.initialSpin, kDegrees);
        bind("TSpinEnd", "Final spin (degrees/sec)", Range{0, 0}, self.finalSpin, kDegrees);
        bind("TSpinAxis", "Spin on axis (0 = random, 1 = X, 2 = Y, 3 = Z)", int32_t{kSpinZ},
             self.axis);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void OnEvent(const ParticleContext& context) const;
    void Advance(const ParticleContext& context, float dt) const;

    Range time{0, 0};  ///< Seconds; 0, 0 is the particle's life.
    Range initialSpin{0, 0};
    Range finalSpin{0, 0};
    /// Also how `ModelDraw` turns the model, whether or not this module is enabled.
    int32_t axis = kSpinZ;
};

struct ModelScaleData {
    Vec4 rate;  ///< Per second.
};

/// Grows or shrinks a model particle.
struct ModelScale final : ParticleModule<ModelScale, ParticleModuleId::ModelScale, ModelScaleData> {
    using Data = ModelScaleData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TScaleTime", "Scale time (0 = use lifetime)", Range{0, 0}, self.time);
        bind("TScaleEndRatio", "Final scaling ratio", Float3{1, 1, 1}, self.finalRatio);
        bind("TScaleEnd", "Final scaling factor", Range{1, 1}, self.finalScale);
        bind("TScaleStart", "Initial scaling factor", Range{1, 1}, self.initialScale);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void Advance(const ParticleContext& context, float dt) const;

    Range time{0, 0};
    Vec4 finalRatio{1, 1, 1, 0};
    Range finalScale{1, 1};
    Range initialScale{1, 1};
};

/// A colour change's state, for models and for sprites alike.
struct ColourChangeData {
    enum State : int32_t { kBackwards = -1, kStopped = 0, kForwards = 1 };

    /// The colour that the time elapsed has reached.
    Vec4 GetColour() const { return legStart + legChange * std::min(1.0f, elapsed * rate); }
    /// A change too short to run: its one event ends it, and it never turns back.
    bool IsInert() const { return rate == 0; }

    int32_t state;
    float duration;
    float elapsed;
    float rate;  ///< 1 / duration, or 0.
    Vec4 legStart;
    Vec4 legChange;
};

/// Ends a colour change's set-up at `time`: with a change too short to run it never starts, else it
/// waits `wait` first, which `id`'s event ends.
void FinishColourChangeSetUp(const ParticleContext& context, ParticleModuleId id,
                             ColourChangeData& change, float time, float wait);

/// Fades a model particle's colour.
struct ModelColorChange final
    : ParticleModule<ModelColorChange, ParticleModuleId::ModelColorChange, ColourChangeData> {
    using Data = ColourChangeData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TModelColorTime", "Color change time (0 = use lifetime)", Range{0, 0}, self.time);
        bind("TModelColorDelay", "Color change delay", Range{0, 0}, self.delay);
        bind("TModelColor", "Start color", Float4{1, 1, 1, 1}, self.startColour);
        bind("TModelEndColor", "Final color", Float4{1, 1, 1, 1}, self.endColour);
        bind("TModelColorPingPong", "Ping-pong?", false, self.pingPong);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void OnEvent(const ParticleContext& context, float time) const;
    void Apply(const ParticleContext& context) const;

    Range time{0, 0};
    Range delay{0, 0};
    Vec4 startColour{1, 1, 1, 1};
    Vec4 endColour{1, 1, 1, 1};
    bool pingPong = false;
};

/// Gives each new particle the model that the game attached to the effect.
struct ExternalModel final : ParticleModule<ExternalModel, ParticleModuleId::ExternalModel> {

    void Birth(const ParticleContext& context) const;
};

/// Only declares that an effect alters chunk textures.
struct AlterChunkTexture final
    : ParticleModule<AlterChunkTexture, ParticleModuleId::AlterChunkTexture> {};

/// Gives each new particle a random model of a list. What it draws stays `ModelDraw`'s.
struct ChunkModels final : ParticleModule<ChunkModels, ParticleModuleId::ChunkModels> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TChunkModels", "Particle model", String(), self.modelNames);
    }

    void ResolveResources() override;
    void Birth(const ParticleContext& context) const;

    String modelNames;  ///< Separated by any of ",; \t\n".
    Array<RefPtr<Model>> models{AllocKind::EffectType};
};

}  // namespace game::particlelevel
