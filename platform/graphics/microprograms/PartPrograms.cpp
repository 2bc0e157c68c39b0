/*
 * Runs a part's vertices through bending, skinning, waves and shading, or through a lookup in the
 * grabbed picture, and hands them to a strip writer. A part's first call loads its matrices,
 * lights and colours into a `Part` in the vector unit's registers; continued calls and the
 * `Resume` entries find them there, so nothing may overwrite the registers between a part's
 * batches. Each program is a list of loaders and a list of steps, and both run in the order in
 * which they are written. The steps come in two forms, for one vertex and for four, which have to
 * compute the same thing because one strip can pass from one form to the other.
 */
#include "platform/graphics/microprograms/Batch.h"
#include "platform/graphics/microprograms/Programs.h"

#include <cstring>
#include <utility>

// The programs that draw a part in the picture. Each is a row of steps that every vertex goes
// through.

namespace host::vu {
namespace {

constexpr float kFull = gs::kFullIntensity;
constexpr uint32_t kChannelCount = 3;
constexpr uint32_t kChannelPhases = 16;

/// What came with a part's first batch. The next batch comes in the other buffer, so it is kept.
struct Part {
    Matrix toClip;
    Matrix normalToWorld;
    Matrix normalToView;
    ScreenMapping screen;
    // Its w is 0, since the input carries the object's flags there.
    Float4 positionScale;
    uint32_t objectFlags;
    Winding front;
    Float4 tint;  ///< 1 is full.
    Float4 scroll;
    float refraction;

    // In the object's own space, since normals meet these directions without being turned to the
    // world first.
    Matrix lightDirections;  ///< Column i points to light i.
    Matrix lightColours;     ///< The last row is the ambient light.
    // One quadratic form of the world normal for each of red, green and blue.
    Matrix irradiance[3];
    Float4 irradianceScale;

    Float4 glowPosition;  ///< In clip space.
    Float4 glowColour;
    float glowInverseRadius;
    Float4 clipToViewScale;

    Float4 bendVectors[PartData::kBendVectorCount];
    float channels[kChannelCount][kChannelPhases];
    Float4 waveAmplitudes;

    /// The matrices again, spread out for four vertices at a time.
    struct {
        LaneMatrix toClip;
        LaneMatrix normalToWorld;
        LaneMatrix normalToView;
        LaneMatrix lightDirections;
        LaneMatrix lightColours;
        LaneMatrix irradiance[3];
    } lanes;
};

// Copies whole quadwords from consecutive input addresses, so the size of `T` must be a multiple
// of 16 bytes. The channels, 3 times 16 floats, take 12 quadwords.
template <class T>
void LoadInput(Vu1& vu, uint32_t offset, T& value)
{
    auto* bytes = reinterpret_cast<std::byte*>(&value);
    for (size_t done = 0; done < sizeof value; done += sizeof(Qword)) {
        std::memcpy(bytes + done, &vu.Input(offset++), sizeof(Qword));
    }
}

// Adding the result to a colour leaves that colour's alpha as it was.
Float4 WithoutAlpha(Float4 colour)
{
    colour[W] = 0;
    return colour;
}

void LoadPlacement(Vu1& vu, Part& part)
{
    const Matrix object = LoadInputMatrix(vu, PartData::kObjectMatrix);
    part.toClip = Concatenate(object, LoadMatrix(vu, SceneData::kWorldToClip));
    // Normalizing the axes takes the object's scale out, so that a scaled object is not lit more
    // brightly or refracted more strongly.
    part.normalToWorld = {
        {Normalize(object.row[X]), Normalize(object.row[Y]), Normalize(object.row[Z])}};
    part.front = GetFrontWinding(object);
    part.lanes.toClip = SpreadOut(part.toClip);
    LoadInput(vu, PartData::kScreenScale, part.screen);

    Qword scale = vu.Input(PartData::kPositionScale);
    // The flags are integers packed into the scale's w. They are taken out before the quadword is
    // read as floats, or their bits would become a factor.
    part.objectFlags = std::exchange(scale.word[W], 0);
    part.positionScale = AsFloats(scale);
}

// Needs `objectFlags`, so `LoadPlacement` has to run first. The two kinds of light share the same
// input addresses, and the flag tells which of them was sent.
void LoadLights(Vu1& vu, Part& part)
{
    if (part.objectFlags & ObjectFlag::kSHLit) {
        LoadInput(vu, PartData::kLights, part.irradiance);
        // The scale is the last quadword of the block.
        LoadInput(vu, PartData::kLights + PartData::kSHLightsSize - 1, part.irradianceScale);
    } else {
        part.lightDirections = LoadInputMatrix(vu, PartData::kLights);
        part.lightColours =
            LoadInputMatrix(vu, PartData::kLights + PartData::kDirectionalLightsSize / 2);
        // Transforming by this matrix adds its last row unweighted, which is how the ambient light
        // gets into the sum.
        part.lightColours.row[W] = FromIntegers(vu.Input(PartData::kAmbient));
    }
    if (part.objectFlags & ObjectFlag::kGlow) {
        const Qword& colour = vu.Input(PartData::kGlow + 1);
        part.glowPosition = AsFloats(vu.Input(PartData::kGlow));
        // The colour's w holds the inverse radius, which must not be added to a vertex's alpha.
        part.glowColour = WithoutAlpha(AsFloats(colour));
        part.glowInverseRadius = colour.Float(W);
        part.clipToViewScale = AsFloats(vu.At(SceneData::kClipToViewScale));
    }
}

// What a program takes in at its start.

void LoadSurface(Vu1& vu, Part& part)
{
    // The matrices are spread out from the copies that this call fills, so it has to come first.
    // Those of the other kind of light are left unset, and the same flag keeps `Shade` from
    // reading them.
    LoadLights(vu, part);
    if (part.objectFlags & ObjectFlag::kSHLit) {
        part.lanes.normalToWorld = SpreadOut(part.normalToWorld);
        for (int i = 0; i < 3; ++i) {
            part.lanes.irradiance[i] = SpreadOut(part.irradiance[i]);
        }
    } else {
        part.lanes.lightDirections = SpreadOut(part.lightDirections);
        part.lanes.lightColours = SpreadOut(part.lightColours);
    }
    // An input of `kFullIntensity` becomes 1, which leaves a colour unchanged.
    part.tint = FromIntegers(vu.Input(PartData::kColour)) / kFull;
    part.scroll = FromIntegers(vu.Input(PartData::kScroll)) / BatchData::kTextureUnit;
}

void LoadBendVectors(Vu1& vu, Part& part)
{
    LoadInput(vu, PartData::kBendVectors, part.bendVectors);
}

void LoadWaves(Vu1& vu, Part& part)
{
    LoadInput(vu, PartData::kChannels, part.channels);
    LoadInput(vu, PartData::kWaveAmplitudes, part.waveAmplitudes);
}

void LoadScreenCopy(Vu1& vu, Part& part)
{
    // Builds on the `normalToWorld` that `LoadPlacement` has just set.
    part.normalToView = Concatenate(part.normalToWorld, LoadMatrix(vu, SceneData::kWorldToView));
    part.lanes.normalToView = SpreadOut(part.normalToView);
    part.tint = FromIntegers(vu.Input(PartData::kScreenCopyColour)) / kFull;
    part.refraction = vu.Input(PartData::kRefraction).Float(X);
}

template <auto... Loads>
void Begin(Vu1& vu)
{
    // A continued call belongs to a part whose first batch has already filled the registers, and
    // its own buffer does not hold the part's data.
    if (!vu.IsContinued()) {
        Part& part = vu.GetRegisters<Part>();
        // Comes before the other loaders because they read the flags and the normal matrix that it
        // sets.
        LoadPlacement(vu, part);
        (Loads(vu, part), ...);
    }
}

// The steps.

struct Bend {
    /// Sways the vertex along one of the bend vectors.
    static void Run(const Batch& batch, const Part& part, Vertex& vertex)
    {
        // The remainder keeps the index inside the table whatever the packet holds.
        const Qword& bend = batch.Get<BatchFlag::kBends>(vertex.index);
        vertex.position += part.bendVectors[bend.word[X] % PartData::kBendVectorCount] *
                           (static_cast<float>(bend.Int(Y)) / BatchData::kWeightUnit);
    }

    static void Run(const Batch& batch, const Part& part, VertexLanes& lanes)
    {
        Int4 vectors, amounts;
        for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
            const Qword& bend = batch.Get<BatchFlag::kBends>(lanes.index + lane);
            // The remainder is taken while the word is still unsigned, so the lane cannot become a
            // negative index.
            vectors[lane] = int32_t(bend.word[X] % PartData::kBendVectorCount);
            amounts[lane] = bend.Int(Y);
        }
        lanes.position = lanes.position + Gather(part.bendVectors, vectors) *
                                              (FromIntegers(amounts) / BatchData::kWeightUnit);
    }
};

struct Skin {
    static void Run(const Batch& batch, const Part&, auto& vertices) { batch.Skin(vertices); }
};

struct Wave {
    /// The three channels lift the vertex along its normal, shift its texture and brighten it.
    static void Run(const Batch& batch, const Part& part, Vertex& vertex)
    {
        const Qword& wave = batch.Get<BatchFlag::kWaves>(vertex.index);
        const auto sample = [&](int channel) {
            // Phases wrap around the table's 16 entries: phase 18 reads entry 2.
            return part.channels[channel][wave.word[channel] % kChannelPhases];
        };
        // The second channel is used twice, so that it can shift the texture by a different
        // amplitude along each axis.
        const Float4 amount = Float4{sample(0), sample(1), sample(1), sample(2)} *
                              part.waveAmplitudes *
                              (static_cast<float>(wave.Int(W)) / BatchData::kWeightUnit);
        vertex.position += vertex.normal * amount[X];
        vertex.texture += Float4{amount[Y], amount[Z]};
        // Scales the colour by 1 plus the amount and leaves alpha alone: with an amount of 0.25, a
        // red of 64 becomes 80.
        vertex.colour += WithoutAlpha(vertex.colour) * amount[W];
    }

    static void Run(const Batch& batch, const Part& part, VertexLanes& lanes)
    {
        Vectors samples;
        Int4 weights;
        for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
            const Qword& wave = batch.Get<BatchFlag::kWaves>(lanes.index + lane);
            const auto sample = [&](int channel) {
                return part.channels[channel][wave.word[channel] % kChannelPhases];
            };
            samples[X][lane] = sample(0);
            samples[Y][lane] = sample(1);
            samples[Z][lane] = sample(1);
            samples[W][lane] = sample(2);
            weights[lane] = wave.Int(W);
        }
        const Vectors amount = samples * Uniform(part.waveAmplitudes) *
                               (FromIntegers(weights) / BatchData::kWeightUnit);
        lanes.position = lanes.position + lanes.normal * amount[X];
        lanes.texture = lanes.texture + Vectors{{amount[Y], amount[Z], Float4{}, Float4{}}};
        const Vectors withoutAlpha{{lanes.colour[X], lanes.colour[Y], lanes.colour[Z], Float4{}}};
        lanes.colour = lanes.colour + withoutAlpha * amount[W];
    }
};

// Rotating the normal gives its cosine to light i in component i. Negative ones are cut to 0, so
// that a light behind the surface takes nothing away. Cosines of 1, 0 and -0.5 leave the first
// light's full colour plus the ambient light.
Float4 GetDirectionalLight(const Part& part, Float4 normal)
{
    return Transform(part.lightColours, Positive(Rotate(part.lightDirections, normal)));
}

// Evaluates each form as d·M·d, where d is the world direction with a w of 1. A form with only a
// in its first diagonal place and c in its last gives a·x² + c. Such a form can fall below 0, so
// the result is cut off there before it is scaled.
Float4 GetIrradiance(const Part& part, Float4 normal)
{
    const Float4 direction = Rotate(part.normalToWorld, normal);
    const auto evaluate = [direction](const Matrix& form) {
        const Float4 product = Transform(form, direction);
        return Dot3(product, direction) + product[W];
    };
    const Float4 irradiance{evaluate(part.irradiance[0]), evaluate(part.irradiance[1]),
                            evaluate(part.irradiance[2])};
    return Positive(irradiance) * part.irradianceScale;
}

Vectors GetDirectionalLight(const Part& part, const Vectors& normal)
{
    return Transform(part.lanes.lightColours, Positive(Rotate(part.lanes.lightDirections, normal)));
}

Vectors GetIrradiance(const Part& part, const Vectors& normal)
{
    const Vectors direction = Rotate(part.lanes.normalToWorld, normal);
    const auto evaluate = [&direction](const LaneMatrix& form) {
        const Vectors product = Transform(form, direction);
        return Dot3(product, direction) + product[W];
    };
    const Vectors irradiance{{evaluate(part.lanes.irradiance[0]),
                              evaluate(part.lanes.irradiance[1]),
                              evaluate(part.lanes.irradiance[2]), Float4{}}};
    return Positive(irradiance) * Uniform(part.irradianceScale);
}

/// Fades evenly with distance, whichever way the surface faces.
Float4 GetGlow(const Part& part, Float4 clipPosition)
{
    // The subtraction cancels any constant offset between the two spaces, so one factor for each
    // axis is enough to get a distance in view space.
    const Float4 offset = (clipPosition - part.glowPosition) * part.clipToViewScale;
    // With an inverse radius of 0.1, a vertex at distance 4 gets 0.6 of the glow, and one at 10 or
    // beyond gets none.
    const float strength = 1 - std::sqrt(Dot3(offset, offset)) * part.glowInverseRadius;
    return part.glowColour * std::max(0.0f, strength);
}

Vectors GetGlow(const Part& part, const Vectors& clipPosition)
{
    const Vectors offset =
        (clipPosition - Uniform(part.glowPosition)) * Uniform(part.clipToViewScale);
    const Float4 strength = 1 - Sqrt(Dot3(offset, offset)) * part.glowInverseRadius;
    // std::max(0, strength) is `0 < strength ? strength : 0`.
    return Uniform(part.glowColour) * Max(strength, Float4{});
}

struct Shade {
    static void Run(const Batch& batch, const Part& part, Vertex& vertex)
    {
        // Moved to clip space first, because the glow is measured there.
        vertex.position = Transform(part.toClip, vertex.position);
        if (batch.Has(BatchFlag::kLit)) {
            Float4 light = part.objectFlags & ObjectFlag::kSHLit
                               ? GetIrradiance(part, vertex.normal)
                               : GetDirectionalLight(part, vertex.normal);
            // Becomes 1 in the next product, so that lighting leaves alpha alone.
            light[W] = kFull;
            vertex.colour *= light * (1 / kFull);
        }
        // Both flags are needed: the batch's asks for the glow, and the object's tells that
        // `LoadLights` has filled in its position and colour.
        if (batch.Has(BatchFlag::kGlows) && part.objectFlags & ObjectFlag::kGlow) {
            vertex.colour += GetGlow(part, vertex.position);
        }
        // Comes after the glow, so that the tint colours and fades that too.
        vertex.colour *= part.tint;
        vertex.texture += part.scroll;
    }

    static void Run(const Batch& batch, const Part& part, VertexLanes& lanes)
    {
        lanes.position = Transform(part.lanes.toClip, lanes.position);
        if (batch.Has(BatchFlag::kLit)) {
            Vectors light = part.objectFlags & ObjectFlag::kSHLit
                                ? GetIrradiance(part, lanes.normal)
                                : GetDirectionalLight(part, lanes.normal);
            light[W] = Float4{kFull, kFull, kFull, kFull};
            lanes.colour = lanes.colour * (light * (1 / kFull));
        }
        if (batch.Has(BatchFlag::kGlows) && part.objectFlags & ObjectFlag::kGlow) {
            lanes.colour = lanes.colour + GetGlow(part, lanes.position);
        }
        lanes.colour = lanes.colour * Uniform(part.tint);
        lanes.texture = lanes.texture + Uniform(part.scroll);
    }
};

struct ShowScreen {
    // After the division by w, positions from minus the reach to the reach map to 0 to 1, with the
    // centre at 0.5.
    static constexpr Float4 kClipToPicture{0.5f / kPictureReachX, 0.5f / kPictureReachY};
    // The 1 puts the vertex's w into the texture's z, which serves as q.
    static constexpr Float4 kPictureCentre{0.5f, 0.5f, 1};
    // The picture's y runs against the view's. The zero in z keeps the shift out of q.
    static constexpr Float4 kViewToPicture{1, -1};

    /// Samples the grabbed picture where the vertex lies on the screen, displaced along its normal.
    static void Run(const Batch&, const Part& part, Vertex& vertex)
    {
        vertex.position = Transform(part.toClip, vertex.position);
        // The shift is multiplied by w below and divided by it again as q, so its size in the
        // picture does not depend on the vertex's distance.
        const Float4 shift =
            Rotate(part.normalToView, vertex.normal) * kViewToPicture * part.refraction;
        // With w as its q, the texture is interpolated flat across the screen.
        vertex.texture =
            vertex.position * kClipToPicture + (kPictureCentre + shift) * vertex.position[W];
        vertex.colour *= part.tint;
    }

    static void Run(const Batch&, const Part& part, VertexLanes& lanes)
    {
        lanes.position = Transform(part.lanes.toClip, lanes.position);
        const Vectors shift = Rotate(part.lanes.normalToView, lanes.normal) *
                              Uniform(kViewToPicture) * part.refraction;
        // For w = 2 and an x of twice the reach, this gives 1 + 1 = 2, and dividing by q = 2 gives
        // 1, the picture's edge.
        lanes.texture = lanes.position * Uniform(kClipToPicture) +
                        (Uniform(kPictureCentre) + shift) * lanes.position[W];
        lanes.colour = lanes.colour * Uniform(part.tint);
    }
};

/// Takes the vertices through the steps four at a time, and the rest one by one, unless the unit
/// is set to take them all one by one.
template <class... Steps>
[[gnu::flatten]] void Draw(Vu1& vu)
{
    const Part& part = vu.GetRegisters<Part>();
    const Batch batch(vu, part.positionScale);
    StripWriter strip(vu, batch.GetTag(), part.screen);
    // Rounds down to whole groups: of 11 vertices, 8 go through in lanes and 3 one by one.
    const uint32_t inLanes = vu.GetVertexLaneCount() == VertexLaneCount::Four
                                 ? batch.GetCount() / kLaneCount * kLaneCount
                                 : 0;
    uint32_t i = 0;
    for (; i < inLanes; i += kLaneCount) {
        VertexLanes lanes = batch.ReadLanes(i);
        (Steps::Run(batch, part, lanes), ...);
        strip.Add({lanes.position, lanes.colour, lanes.texture}, lanes.draws,
                  batch.GetWindings(lanes, part.front));
    }
    // Goes on with the same index and the same strip, so the first triangle here can use corners
    // that came from the lanes.
    for (; i < batch.GetCount(); ++i) {
        Vertex vertex = batch.Read(i);
        (Steps::Run(batch, part, vertex), ...);
        strip.Add({vertex.position, vertex.colour, vertex.texture}, vertex.draws,
                  batch.GetWinding(vertex, part.front));
    }
}

}  // namespace

void DrawRigid(Vu1& vu)
{
    Begin<LoadSurface>(vu);
    Draw<Shade>(vu);
}

void BeginSkinned(Vu1& vu)
{
    Begin<LoadSurface>(vu);
    ResumeSkinned(vu);
}

// Loads no part data, so `BeginSkinned` must have filled the registers for this part.
void ResumeSkinned(Vu1& vu)
{
    Draw<Skin, Shade>(vu);
}

void DrawAnimatedMaterial(Vu1& vu)
{
    Begin<LoadSurface, LoadWaves>(vu);
    // The wave comes first, since it lifts the vertex along a normal that is still in the object's
    // space, and `Shade` then takes the position to clip space.
    Draw<Wave, Shade>(vu);
}

void DrawBending(Vu1& vu)
{
    Begin<LoadSurface, LoadBendVectors>(vu);
    Draw<Bend, Shade>(vu);
}

void BeginSkinnedBending(Vu1& vu)
{
    Begin<LoadSurface, LoadBendVectors>(vu);
    ResumeSkinnedBending(vu);
}

void ResumeSkinnedBending(Vu1& vu)
{
    // Bending comes before skinning, so the bones carry the sway along with the vertex.
    Draw<Bend, Skin, Shade>(vu);
}

void DrawScreenCopy(Vu1& vu)
{
    Begin<LoadScreenCopy>(vu);
    Draw<ShowScreen>(vu);
}

void BeginSkinnedScreenCopy(Vu1& vu)
{
    Begin<LoadScreenCopy>(vu);
    ResumeSkinnedScreenCopy(vu);
}

void ResumeSkinnedScreenCopy(Vu1& vu)
{
    // `ShowScreen` uses the normal, so the bones have to turn it first.
    Draw<Skin, ShowScreen>(vu);
}

void DrawAnimatedScreenCopy(Vu1& vu)
{
    Begin<LoadScreenCopy, LoadWaves>(vu);
    // `ShowScreen` sets the texture position anew, so of the wave only the lift and the
    // brightening show.
    Draw<Wave, ShowScreen>(vu);
}

}  // namespace host::vu
