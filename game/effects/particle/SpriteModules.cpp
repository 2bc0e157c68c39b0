/*
 * Gives a particle its sprite, changes the size, angle, colour and texture over its life, and
 * draws the result. The modules meet in the data of `SpriteDraw`: its birth fills that data, the
 * others read or alter it, and the draw uses what they leave, so `SpriteDraw::Birth` has to run
 * before the births that build on it. Timed modules schedule events under a module index, and
 * their handlers tell from the stored state whether a delay or a running change has just ended.
 * The fades by angle and distance work from the main view's camera and do nothing without one.
 */
#include "game/effects/particle/SpriteModules.h"

#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/PackedColour.h"
#include "game/effects/particle/EffectLevel.h"
#include "game/effects/particle/GameParticle.h"
#include "game/effects/particle/MotionModules.h"
#include "render/RenderDevice.h"
#include "render/pixmap/Pixmap.h"
#include "render/view/View.h"

namespace game::particlelevel {
namespace {

/// A draw of the sprite and its trail.
constexpr int32_t kMaxSpritesPerDraw = SpriteTrail::kMaxCount + 1;
constexpr int kQuadCorners = 4;

// A time range of exactly 0 to 0 asks for a change that lasts as long as the particle does.
bool UsesLifetime(const Range& time)
{
    return time[0] == 0 && time[1] == 0;
}

/// The time that a particle born at `birthTime` has left after `wait`; 0 without a `Lifetime`.
float GetLifeAfter(const ParticleContext& context, float birthTime, float wait)
{
    if (!context.Has(ParticleModuleId::Lifetime)) {
        return 0;
    }
    // Born at 10 with death at 14 and a wait of 1, a particle has 3 left. `Lifetime::Birth` must
    // already have set the death time. A wait longer than the life gives a negative result, which
    // the callers treat as no time.
    return context.DataOf<Lifetime>().deathTime - birthTime - wait;
}

const Mat44* FindCameraMatrix()
{
    const View* view = GetMainView();
    return view ? &view->GetCamera()->GetMatrix() : nullptr;
}

/// One copy of the sprite in a draw.
struct SpriteCopy {
    Vec4 position;
    Vec4 colour;
    float sizeX;
    float sizeY;
};

void AddQuad(PrimitiveVertex* corners, const SpriteCopy& copy, const SpriteNormalData& axes)
{
    // The sizes are half extents along unit axes: a `sizeX` of 3 makes a quad 6 units wide.
    const Vec4 a = axes.axisU * copy.sizeX;
    const Vec4 b = axes.axisV * copy.sizeY;
    const uint32_t colour = PackColour(copy.colour);
    // The corners go round the quad, and the two texture coordinate tables below follow the same
    // order. Changing one without the others would twist the image.
    const Vec4 points[kQuadCorners] = {copy.position - a - b, copy.position + a - b,
                                       copy.position + a + b, copy.position - a + b};
    constexpr float kU[kQuadCorners] = {0, 1, 1, 0};
    constexpr float kV[kQuadCorners] = {0, 0, 1, 1};
    for (int corner = 0; corner < kQuadCorners; ++corner) {
        const Vec4& point = points[corner];
        corners[corner] = {point.x, point.y, point.z, colour, kU[corner], kV[corner], {0, 0}};
    }
}

}  // namespace

void SpriteDraw::ResolveResources()
{
    ParsePixmapList(textures, textureNames);
}

void SpriteDraw::Birth(const ParticleContext& context) const
{
    SpriteData& sprite = context.DataOf<SpriteDraw>();
    // `SpriteNormal` and `SpriteTrail` add their bits at their own births, and clearing the flags
    // after them would lose both.
    sprite.drawFlags = 0;
    // The texture stays null for an empty list, and then neither the bounds nor the draw takes any
    // notice of the sprite.
    sprite.texture = textures.IsEmpty() ? nullptr : textures[RandomIndex(textures.GetCount())];
    sprite.colour = colour;
    const float size = RandomInRange(scale);
    sprite.sizeX = size * ratioX;
    sprite.sizeY = size * ratioY;
    sprite.angle = RandomInRange(rotation);
}

void SpriteDraw::GrowBounds(const ParticleContext& context) const
{
    const SpriteData& sprite = context.DataOf<SpriteDraw>();
    if (!sprite.texture || !HasAutomaticBounds(context)) {
        return;
    }
    float& extent = context.state->m_boundExtentSq;
    // Everything here is in squared units: sizes of 3 and 4 add 50 to the squared distance from
    // the centre of the bounds. The extent can only grow in this method.
    const float reach = 2 * (sprite.sizeX * sprite.sizeX + sprite.sizeY * sprite.sizeY);
    extent = std::max(
        extent,
        DistanceSquared(context.state->m_boundCentre, context.particle->GetPosition()) + reach);
}

void SpriteDraw::Draw(const ParticleContext& context, const Vec4& position) const
{
    const SpriteData& sprite = context.DataOf<SpriteDraw>();
    if (!sprite.texture || !RenderDevice::Exists() ||
        sprite.drawFlags > (SpriteData::kTrailShown | SpriteData::kOriented)) {
        return;
    }
    SpriteCopy copy{position, sprite.colour, sprite.sizeX, sprite.sizeY};
    if (HasExternalLighting(context)) {
        // The light scales all four lanes, so its last value changes the opacity as well.
        const std::array<float, 4>& light = context.state->m_lightColour;
        copy.colour = MultiplyLanes(copy.colour, {light[0], light[1], light[2], light[3]});
    }

    int32_t count = 1;
    const SpriteTrailData* trail = nullptr;
    if (sprite.drawFlags & SpriteData::kTrailShown) {
        trail = &context.DataOf<SpriteTrail>();
        // The clamp keeps the sprite and its trail within the fixed arrays below, which hold
        // `kMaxCount` + 1 copies. A negative trail count draws the sprite alone.
        count += std::clamp(trail->count, 0, SpriteTrail::kMaxCount);
    }
    // Runs after each copy, so the first is the sprite itself, unchanged. Positions move by equal
    // steps while sizes and colours compound: with a size factor of 0.5, a size of 8 is followed
    // by 4 and then 2.
    const auto next = [&] {
        if (trail) {
            copy.position += trail->stepOffset;
            copy.sizeX *= trail->sizeFactor;
            copy.sizeY *= trail->sizeFactor;
            copy.colour = MultiplyLanes(copy.colour, trail->colourFactor);
        }
    };

    Texture* const texture = sprite.texture->GetTexture();
    const MaterialFlags flags = blend == kInterpolate ? Material::kAlphaBlend : Material::kAdditive;
    // An oriented sprite takes its corners from the stored axes alone, so its angle has no effect
    // on this path.
    if (sprite.drawFlags & SpriteData::kOriented) {
        const SpriteNormalData& axes = context.DataOf<SpriteNormal>();
        PrimitiveVertex corners[kMaxSpritesPerDraw * kQuadCorners];
        for (int32_t i = 0; i < count; ++i, next()) {
            AddQuad(&corners[i * kQuadCorners], copy, axes);
        }
        RenderDevice::Get().DrawQuads(texture, corners, count, flags);
        return;
    }
    Sprite sprites[kMaxSpritesPerDraw];
    for (int32_t i = 0; i < count; ++i, next()) {
        const Vec4& p = copy.position;
        const Vec4& c = copy.colour;
        sprites[i] = {p.x, p.y, p.z, sprite.angle, copy.sizeX, copy.sizeY, c.x, c.y, c.z, c.w, {}};
    }
    RenderDevice::Get().DrawSprites(texture, sprites, count, flags);
}

void SpriteSpin::Birth(const ParticleContext& context, float birthTime) const
{
    SpriteSpinData& spin = context.DataOf<SpriteSpin>();
    spin.rate = RandomInRange(initialSpin);
    const float wait = RandomInRange(delay);
    spin.active = wait == 0;
    if (!spin.active) {
        context.particle->GetEvents().Schedule(kIndex, birthTime + wait);
    }
    spin.acceleration = 0;
    // A spin over the whole life that starts at once needs no end event, because death ends it.
    if (UsesLifetime(time)) {
        spin.duration = GetLifeAfter(context, birthTime, wait);
        if (spin.duration > 0) {
            // Going from a rate of 2 to one of 8 in 3 seconds takes an acceleration of 2.
            spin.acceleration = (RandomInRange(finalSpin) - spin.rate) / spin.duration;
        }
        return;
    }
    spin.duration = RandomInRange(time);
    const float finalRate = RandomInRange(finalSpin);
    // A spin of no time never ends, and keeps its initial rate.
    if (spin.duration > 0) {
        spin.acceleration = (finalRate - spin.rate) / spin.duration;
        // With a delay, the end is scheduled by `OnEvent` once the delay is over. Both events
        // share one index, and the handler takes the first to arrive for the end of the delay.
        if (spin.active) {
            context.particle->GetEvents().Schedule(kIndex, birthTime + spin.duration);
        }
    }
}

void SpriteSpin::OnEvent(const ParticleContext& context, float time) const
{
    SpriteSpinData& spin = context.DataOf<SpriteSpin>();
    // An event during an active spin ends the acceleration only: the sprite goes on turning at the
    // rate it has reached.
    if (spin.active) {
        spin.acceleration = 0;
        return;
    }
    spin.active = true;
    if (spin.duration > 0) {
        context.particle->GetEvents().Schedule(kIndex, time + spin.duration);
    }
}

void SpriteSpin::Advance(const ParticleContext& context, float dt) const
{
    SpriteSpinData& spin = context.DataOf<SpriteSpin>();
    if (spin.active) {
        // The rate changes before it is used: at a rate of 2 and an acceleration of 2, a step of
        // 0.5 makes the rate 3 and adds 1.5 to the angle.
        spin.rate += spin.acceleration * dt;
        context.DataOf<SpriteDraw>().angle += spin.rate * dt;
    }
}

void SpriteScale::Birth(const ParticleContext& context, float birthTime) const
{
    SpriteScaleData& scale = context.DataOf<SpriteScale>();
    const SpriteData& sprite = context.DataOf<SpriteDraw>();
    const float wait = RandomInRange(delay);
    scale.active = wait == 0;
    if (!scale.active) {
        context.particle->GetEvents().Schedule(kIndex, birthTime + wait);
    }
    scale.rateX = 0;
    scale.rateY = 0;

    float duration = 0;
    if (UsesLifetime(time)) {
        // A stored duration of 0 means that no end event will be scheduled, here or in `OnEvent`.
        // The time until death serves only to work out the rates.
        scale.duration = 0;
        duration = GetLifeAfter(context, birthTime, wait);
    } else {
        scale.duration = RandomInRange(time);
        duration = scale.duration;
    }
    // A change of no time would never end: the sprite keeps its size.
    if (duration <= 0) {
        return;
    }
    // The end sizes are half of what the birth sizes would be at the same scale.
    const float end = RandomInRange(finalScale) * 0.5f;
    // With a final scale of 20 and a ratio of 1 the end size is 10, so a sprite of size 4 grows by
    // 2 per second over 3 seconds.
    scale.rateX = (end * finalRatioX - sprite.sizeX) / duration;
    scale.rateY = (end * finalRatioY - sprite.sizeY) / duration;
    if (scale.duration > 0 && scale.active) {
        context.particle->GetEvents().Schedule(kIndex, birthTime + scale.duration);
    }
}

void SpriteScale::OnEvent(const ParticleContext& context, float time) const
{
    SpriteScaleData& scale = context.DataOf<SpriteScale>();
    // The first event after a delay starts the change. Later ones turn it back or, without
    // `pingPong`, stop it for good.
    if (!scale.active) {
        scale.active = true;
    } else if (pingPong) {
        // Legs of equal length with opposite rates lead back to the birth size: 4 to 10, then 10
        // to 4.
        scale.rateX = -scale.rateX;
        scale.rateY = -scale.rateY;
    } else {
        scale.active = false;
        scale.rateX = 0;
        scale.rateY = 0;
        return;
    }
    if (scale.duration > 0) {
        context.particle->GetEvents().Schedule(kIndex, time + scale.duration);
    }
}

void SpriteScale::Advance(const ParticleContext& context, float dt) const
{
    const SpriteScaleData& scale = context.DataOf<SpriteScale>();
    if (scale.active) {
        SpriteData& sprite = context.DataOf<SpriteDraw>();
        sprite.sizeX += scale.rateX * dt;
        sprite.sizeY += scale.rateY * dt;
    }
}

namespace {

/// Starts a change of the sprite's colour, from where it is, towards `endColour`.
void StartColourStage(const ParticleContext& context, float time, const Range& changeTime,
                      const Range& delay, const Vec4& endColour)
{
    // Both colour stages run in the data and under the event index of `SpriteColorChange`, so only
    // one can be under way at a time.
    ColourChangeData& change = context.DataOf<SpriteColorChange>();
    // Starting from the colour shown now lets the second stage carry on from the first without a
    // jump.
    change.legStart = context.DataOf<SpriteDraw>().colour;
    change.legChange = endColour - change.legStart;
    change.elapsed = 0;
    const float wait = RandomInRange(delay);
    change.state = wait == 0 ? ColourChangeData::kForwards : ColourChangeData::kStopped;
    if (UsesLifetime(changeTime)) {
        change.duration = std::max(0.0f, GetLifeAfter(context, time, wait));
    } else {
        change.duration = RandomInRange(changeTime);
        // A delayed stage gets its end event from `OnEvent`, when the delay is over and the change
        // begins.
        if (wait == 0) {
            context.particle->GetEvents().Schedule(IndexOf(ParticleModuleId::SpriteColorChange),
                                                   time + change.duration);
        }
    }
    FinishColourChangeSetUp(context, ParticleModuleId::SpriteColorChange, change, time, wait);
}

}  // namespace

void SpriteColorChange::Birth(const ParticleContext& context, float birthTime) const
{
    StartColourStage(context, birthTime, time, delay, endColour);
}

void SpriteColorChange::OnEvent(const ParticleContext& context, float time) const
{
    ColourChangeData& change = context.DataOf<SpriteColorChange>();
    // Legs of no time would turn back for ever at one instant: such a stage ends at its event.
    const bool turnsBack = pingPong && !change.IsInert();
    // A stage that is stopped but not inert has been waiting out its delay, and its time starts to
    // count now.
    if (change.state == ColourChangeData::kStopped && !change.IsInert()) {
        change.state = ColourChangeData::kForwards;
        change.elapsed = 0;
        if (change.duration > 0) {
            context.particle->GetEvents().Schedule(kIndex, time + change.duration);
        }
    } else if (turnsBack) {
        // Each leg starts from a colour in the settings and not from the sprite's current one, so
        // small errors do not add up over many turns.
        change.legStart = change.state == ColourChangeData::kForwards
                              ? endColour
                              : context.Get<SpriteDraw>().colour;
        change.legChange = -change.legChange;
        change.state = -change.state;
        change.elapsed = 0;
        context.particle->GetEvents().Schedule(kIndex, time + change.duration);
    } else if (context.Has(ParticleModuleId::SpriteColorChange2) && !pingPong) {
        const auto& second = context.Get<SpriteColorChange2>();
        StartColourStage(context, time, second.time, second.delay, second.endColour);
    } else {
        change.state = ColourChangeData::kStopped;
    }
}

void SpriteColorChange::Apply(const ParticleContext& context) const
{
    const ColourChangeData& change = context.DataOf<SpriteColorChange>();
    // A stopped change leaves the sprite's colour alone, so it keeps its birth colour during a
    // delay and its last colour after the end.
    if (change.state != ColourChangeData::kStopped) {
        context.DataOf<SpriteDraw>().colour = change.GetColour();
    }
}

void SpriteNormal::Birth(const ParticleContext& context) const
{
    // Makes `SpriteDraw::Draw` build quads from the axes set below.
    context.DataOf<SpriteDraw>().drawFlags |= SpriteData::kOriented;
    Vec4 facing = Normalize(type == kGivenNormal ? normal : context.particle->GetVelocity());
    // A particle at rest, or a zero normal, faces up.
    if (facing == g_vecZero) {
        facing = kAxisZ;
    }
    SpriteNormalData& axes = context.DataOf<SpriteNormal>();
    axes.axisU = AxisAcross(facing);
    // Two unit vectors square to each other have a unit cross product, so this needs no
    // normalising. Facing (0, 0, 1) gives (-1, 0, 0) for `axisU` and (0, -1, 0) here.
    axes.axisV = Cross(facing, axes.axisU);
}

void SpriteTrail::Birth(const ParticleContext& context, float birthTime) const
{
    // With a delay the flag stays off at birth, and the sprite is drawn without its trail.
    if (delay > 0) {
        context.particle->GetEvents().Schedule(kIndex, birthTime + delay);
    } else {
        context.DataOf<SpriteDraw>().drawFlags |= SpriteData::kTrailShown;
    }
    SpriteTrailData& trail = context.DataOf<SpriteTrail>();
    // Until `EndUpdate` has measured a movement, the copies would lie on the sprite itself.
    trail.stepOffset = g_vecZero;
    trail.count = count;
    trail.sizeFactor = sizeFactor;
    trail.colourFactor = colourFactor;
}

void SpriteTrail::BeginUpdate(const ParticleContext& context) const
{
    // `EndUpdate` measures the movement from here, so this has to run before the particle moves in
    // the update.
    context.DataOf<SpriteTrail>().previousPosition = context.particle->GetPosition();
}

void SpriteTrail::EndUpdate(const ParticleContext& context, float dt) const
{
    SpriteTrailData& trail = context.DataOf<SpriteTrail>();
    const Vec4 moved = AsDirection(context.particle->GetPosition() - trail.previousPosition);
    // The spacing is in seconds of travel, and the minus sign puts the copies behind the particle.
    // Moving 2 units in 0.1 seconds with a spacing of 0.05 gives steps of 1 unit backwards. An
    // update of no time gives no step, which avoids dividing by 0.
    trail.stepOffset = dt > 0 ? moved * (-spacing / dt) : g_vecZero;
}

void SpriteTextureAnimation::Birth(const ParticleContext& context, float birthTime) const
{
    const PixmapList& textures = context.Get<SpriteDraw>().textures;
    // With fewer than two textures nothing is scheduled, so `OnEvent` never meets the data left
    // unset here.
    if (textures.GetCount() < 2) {
        return;
    }
    SpriteTextureAnimationData& animation = context.DataOf<SpriteTextureAnimation>();
    animation.frame = 0;
    animation.direction = 1;
    const float frameRate = RandomInRange(rate);
    // With `initialRandom` the texture drawn by `SpriteDraw::Birth` stays until the first event,
    // though the frame count still starts from 0.
    if (!initialRandom) {
        context.DataOf<SpriteDraw>().texture = textures[0];
    }
    // Without a rate the frame never moves on; a negative one, whose frames would run back in time
    // and never let the update end, is taken for none.
    if (frameRate <= 0) {
        animation.period = 0;
        return;
    }
    // A rate of 20 frames per second gives a period of 0.05.
    animation.period = 1 / frameRate;
    context.particle->GetEvents().Schedule(kIndex, birthTime + animation.period);
}

void SpriteTextureAnimation::OnEvent(const ParticleContext& context, float time) const
{
    const PixmapList& textures = context.Get<SpriteDraw>().textures;
    const int32_t count = static_cast<int32_t>(textures.GetCount());
    SpriteTextureAnimationData& animation = context.DataOf<SpriteTextureAnimation>();
    // Three textures run 0, 1, 2, 0 in a loop. With `pingPong` they run 0, 1, 2, 1, 0, 1, as
    // stepping back by 2 from the overrun avoids showing the last frame twice.
    animation.frame += animation.direction;
    if (animation.frame >= count) {
        if (pingPong) {
            animation.frame -= 2;
            animation.direction = -1;
        } else {
            animation.frame = 0;
        }
    } else if (animation.frame < 0) {
        animation.frame = 1;
        animation.direction = 1;
    }
    animation.frame = std::clamp(animation.frame, 0, count - 1);
    context.DataOf<SpriteDraw>().texture = textures[animation.frame];
    context.particle->GetEvents().Schedule(kIndex, time + animation.period);
}

namespace {

float StoreFadeAngle(float degrees)
{
    // Maps an angle to the scale on which `Apply` measures facing: 0 degrees becomes 1, 90 becomes
    // 0.5 and 180 becomes 0. Working on cosines spares an arc cosine at every call.
    return (1 + std::cos(degrees * kDegrees.fromAttribute)) / 2;
}

float LoadFadeAngle(float stored)
{
    // Undoes `StoreFadeAngle`: 0.5 comes back as 90 degrees.
    return SafeAcos(2 * stored - 1) * kDegrees.toAttribute;
}

}  // namespace

void SpriteAngleFade::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TSpriteAngleFade", "Fade angle range (0-180)", Range{1, 0},
         Range{LoadFadeAngle(fadeStart), LoadFadeAngle(fadeEnd)}},
        {"TSpriteAngleRot", "Rotation angle (0=no effect)", 0.0f, rotation * kDegrees.toAttribute}};
}

void SpriteAngleFade::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    // Attributes are read by position, so the order must match the list in `ExportAttributes`.
    const Range& angles = attributes[0].Get<Range>();
    fadeStart = StoreFadeAngle(angles[0]);
    fadeEnd = StoreFadeAngle(angles[1]);
    rotation = attributes[1].Get<float>() * kDegrees.fromAttribute;
}

void SpriteAngleFade::Birth(const ParticleContext& context) const
{
    // Fading from 0 to 90 degrees is stored as 1 and 0.5, which makes the factor 2.
    context.DataOf<SpriteAngleFade>().factor = SafeDivide(1.0f, fadeStart - fadeEnd);
}

void SpriteAngleFade::Apply(const ParticleContext& context) const
{
    const Mat44* camera = FindCameraMatrix();
    if (!camera) {
        return;
    }
    // Compares the third axes of the emitter and the camera: 1 when they point the same way, 0
    // when opposite. At 60 degrees this is 0.75, and a fade from 0 to 90 degrees gives (0.75 -
    // 0.5) * 2 = 0.5.
    const float facing = (1 + Dot(context.emitter->GetTransform()[2], (*camera)[2])) / 2;
    const float fade =
        std::clamp((facing - fadeEnd) * context.DataOf<SpriteAngleFade>().factor, 0.0f, 1.0f);
    SpriteData& sprite = context.DataOf<SpriteDraw>();
    // Replaces the opacity instead of scaling it, so a colour change applied afterwards would
    // overwrite the fade.
    sprite.colour.w = fade;
    if (rotation > 0) {
        // This likewise replaces any angle that `SpriteSpin` has built up.
        sprite.angle = rotation * fade;
    }
}

void SpriteDistanceScale::Birth(const ParticleContext& context) const
{
    const SpriteData& sprite = context.DataOf<SpriteDraw>();
    SpriteDistanceScaleData& data = context.DataOf<SpriteDistanceScale>();
    // Kept so that `Apply` can scale from the birth size each time. The sprite's sizes must be set
    // before this runs.
    data.baseSizeX = sprite.sizeX;
    data.baseSizeY = sprite.sizeY;
    data.factor = SafeDivide(1.0f, distance[1] - distance[0]);
}

void SpriteDistanceScale::Apply(const ParticleContext& context) const
{
    const Mat44* camera = FindCameraMatrix();
    if (!camera) {
        return;
    }
    const SpriteDistanceScaleData& data = context.DataOf<SpriteDistanceScale>();
    const float d = Distance(context.particle->GetPosition(), camera->GetTranslation());
    const float f = std::clamp((d - distance[0]) * data.factor, 0.0f, 1.0f);
    // With distances of 100 to 300 and scales of 1 to 3, a particle 200 away has `f` at 0.5 and a
    // scale of 2. Nearer than 100 it stays at 1, and beyond 300 at 3.
    const float k = scale[0] * (1 - f) + scale[1] * f;
    SpriteData& sprite = context.DataOf<SpriteDraw>();
    // Working from the base size keeps repeated calls from compounding, but also overwrites any
    // size that `SpriteScale` has reached.
    sprite.sizeX = data.baseSizeX * k;
    sprite.sizeY = data.baseSizeY * k;
}

}  // namespace game::particlelevel
