/*
 * Paints textures pixel by pixel from formulas of the position. The painters start from distances,
 * such as those to a joint, a pebble's edge or the middle of the square, turn them into soft edges
 * with SmoothStep and Line, and often roughen the colour with Clouds. A table of recipes ties
 * painters to names and sizes; MakeTexture runs one over an image, and GetTextures does so for the
 * whole table at the first call and keeps the results.
 */
#include "sample/art/Textures.h"

// Each painter gives the colour at (u, v) of the unit square, with v upwards.

namespace sample {
namespace {

constexpr Colour kGold = Rgb(1, 0.8f, 0.35f);
constexpr Colour kCrimson = Rgb(0.62f, 0.1f, 0.14f);
constexpr Colour kLead = Grey(0.05f);

/// How far it is to the nearest whole number.
float ToJoint(float value)
{
    return std::fabs(value - std::round(value));
}

/// 1 on a line of that half width, and 0 beside it.
float Line(float distance, float halfWidth)
{
    // Soft edges: 1 up to half of halfWidth, 0.5 at halfWidth itself and 0 from 1.5 times that on.
    return SmoothStep(1.5f * halfWidth, 0.5f * halfWidth, std::fabs(distance));
}

/// From 0 in the middle of the square to 1 at the middle of its sides.
float GetRadius(float u, float v)
{
    return 2 * std::hypot(u - 0.5f, v - 0.5f);
}

/// Once round the middle of the square, from 0 to 1.
float GetTurn(float u, float v)
{
    return Fraction(std::atan2(v - 0.5f, u - 0.5f) / kTwoPi);
}

/// One of the pebbles that fill the square, `count` to a side.
struct Pebble {
    // Each cell of a grid holds one centre, and a pebble is what lies nearest to its own. u and v
    // must not be below 0, hence the Fraction where a painter shifts them first.
    Pebble(float u, float v, int count)
    {
        float nearest = kFloatMax, next = kFloatMax;
        for (int neighbour = 0; neighbour < 9; ++neighbour) {
            const int column = FloatToInt(u * count) + neighbour % 3 - 1;
            const int row = FloatToInt(v * count) + neighbour / 3 - 1;
            // Wraps round the square, so that its opposite sides match: with 4 to a side, column
            // -1 has the number of column 3. The distance still uses the unwrapped column.
            const int id = (column + count) % count + (row + count) % count * count;
            const float distance = std::hypot(column + 0.15f + 0.7f * Scatter(id, 1) - u * count,
                                              row + 0.15f + 0.7f * Scatter(id, 2) - v * count);
            // Before `nearest` changes, since its old value may become the second best. From 0.5
            // and 0.8, a distance of 0.3 makes next 0.5 and then nearest 0.3.
            next = std::min(next, std::max(nearest, distance));
            if (distance < nearest) {
                nearest = distance;
                tone = Scatter(id, 3);
            }
        }
        toEdge = next - nearest;
    }

    float tone = 0;
    float toEdge = 0;
};

Colour PaintAshlar(float u, float v)
{
    const int course = FloatToInt(v * 4);
    const float along = u * 2 + course % 2 * 0.5f;
    // A block is twice as wide as it is high; the factor 2 makes upright joints as thick as level
    // ones.
    const float toEdge = std::min(ToJoint(along) * 2, ToJoint(v * 4));
    // The remainder gives a block that is cut by the square's side the same tone on both sides.
    const Colour stone = Lerp(Rgb(0.84f, 0.76f, 0.66f), Rgb(0.98f, 0.93f, 0.84f),
                              Scatter(FloatToInt(along) % 2, course));
    const float bevel = Lerp(0.92f, 1.04f, Fraction(v * 4));
    return Shaded(stone, Lerp(0.55f, 1, SmoothStep(0, 0.07f, toEdge)) * bevel *
                             Lerp(0.8f, 1.12f, Clouds(u, v, 12, 12)));
}

Colour PaintMarble(float u, float v)
{
    const float vein = ToJoint(u + v + 1.6f * Clouds(u, v, 3, 3));
    return Grey(Lerp(0.8f, 1, SmoothStep(0, 0.16f, vein)) * Lerp(0.9f, 1, Clouds(u, v, 8, 8)));
}

Colour PaintTiles(float u, float v)
{
    // Coordinates along the diagonals, for tiles that stand on their corners. The 1 keeps b from
    // going below 0. At (0, 0.5) both are 0.5, so 0 + 0 is even and dark; at (0.5, 0) b is 1.5 and
    // the tile light.
    const float a = u + v, b = u - v + 1;
    const bool dark = (FloatToInt(a) + FloatToInt(b)) % 2 == 0;
    const Colour tile = dark ? Rgb(0.3f, 0.44f, 0.5f) : Rgb(1, 0.95f, 0.85f);
    const float joint = Line(std::min(ToJoint(a), ToJoint(b)), 0.018f);
    return Lerp(MultiplyLanes(tile, PaintMarble(2 * u, 2 * v)), Rgb(0.45f, 0.36f, 0.2f), joint);
}

Colour PaintFluting(float u, float v)
{
    return Shaded(PaintMarble(u, v), Lerp(0.68f, 1.02f, std::sqrt(2 * ToJoint(u * 4))));
}

Colour PaintStarVault(float u, float v)
{
    const float row = std::floor(v * 2);
    const float x = ToJoint(u * 2 + row / 2 + 0.25f), y = ToJoint(v * 2 + 0.5f);
    // Square roots pull the sides in to a star with four points; a plain sum would give a diamond.
    const float star = SmoothStep(0.46f, 0.38f, std::sqrt(x) + std::sqrt(y));
    return Lerp(Shaded(Rgb(0.16f, 0.28f, 0.72f), Lerp(0.8f, 1.15f, Clouds(u, v, 4, 4))), kGold,
                star);
}

Colour PaintPlanks(float u, float v)
{
    const float tone = Scatter(FloatToInt(u * 4));
    const float grain = Clouds(u, v + tone, 24, 2);
    return Shaded(Rgb(0.78f, 0.52f, 0.3f), (0.55f + 0.25f * tone + 0.4f * grain) *
                                               Lerp(1, 0.4f, Line(ToJoint(u * 4), 0.05f)));
}

Colour PaintCarpet(float u, float v)
{
    const float fromMiddle = std::fabs(u - 0.5f);
    const float diamond = fromMiddle + 0.6f * std::fabs(v - 0.5f);
    const float gold = Line(fromMiddle - 0.46f, 0.012f) + Line(fromMiddle - 0.38f, 0.008f) +
                       Line(diamond - 0.24f, 0.012f) + Line(diamond, 0.06f);
    const Colour ground = fromMiddle > 0.38f || diamond < 0.24f ? Shaded(kCrimson, 0.6f) : kCrimson;
    return Shaded(Lerp(ground, kGold, gold), Lerp(0.9f, 1.1f, Clouds(u, v, 16, 16)));
}

Colour PaintRock(float u, float v)
{
    const Pebble slab(Fraction(u + 0.1f * Clouds(u, v, 5, 5)), v, 3);
    return Grey((0.42f + 0.16f * slab.tone + 0.5f * Clouds(u, v, 6, 10)) *
                Lerp(0.65f, 1, SmoothStep(0, 0.1f, slab.toEdge)));
}

Colour PaintCobbles(float u, float v)
{
    const Pebble stone(u, v, 4);
    return Shaded(Lerp(Rgb(0.78f, 0.76f, 0.78f), Rgb(1, 0.92f, 0.8f), stone.tone),
                  Lerp(0.35f, 1, SmoothStep(0, 0.16f, stone.toEdge)) *
                      Lerp(0.82f, 1.08f, Clouds(u, v, 10, 10)));
}

Colour PaintLeaves(float u, float v)
{
    const Pebble leaf(u, v, 14);
    return Grey(0.42f + 0.26f * leaf.tone + 0.2f * leaf.toEdge + 0.3f * Clouds(u, v, 4, 4));
}

Colour PaintWater(float u, float v)
{
    const Pebble ripple(Fraction(u + 0.12f * Clouds(u, v, 4, 4)),
                        Fraction(v + 0.12f * Clouds(v, u, 4, 4)), 4);
    return Lerp(Lerp(Rgb(0.04f, 0.36f, 0.6f), Rgb(0.1f, 0.62f, 0.78f), Clouds(u, v, 2, 2)),
                Rgb(0.7f, 1, 1), Square(SmoothStep(0.25f, 0, ripple.toEdge)) * 0.8f);
}

Colour PaintSpray(float u, float v)
{
    return Grey(SmoothStep(0.35f, 0.85f, Clouds(u, v, 10, 2)));
}

Colour PaintRoseWindow(float u, float v)
{
    constexpr int kPetals = 12;
    constexpr float kHub = 0.2f;
    constexpr Colour kPetalGlass[] = {Rgb(1, 0.25f, 0.3f), Rgb(1, 0.75f, 0.2f)};

    const float radius = GetRadius(u, v), turn = GetTurn(u, v) * kPetals;
    // 0.5 at a spoke and 0.82 halfway between two, which rounds the petals' ends.
    const float petalEnd = 0.5f + 0.32f * std::sqrt(std::sin(kPi * ToJoint(turn)));
    // The angle times the radius is a length, so the spokes stay equally thick all the way out.
    // The 1 keeps them out of the hub.
    const float toSpoke = radius < kHub ? 1 : ToJoint(turn) * radius * kTwoPi / kPetals;
    const Colour glass = radius < kHub       ? Rgb(1, 0.97f, 0.75f)
                         : radius < 0.42f    ? Rgb(0.3f, 0.9f, 0.8f)
                         : radius < petalEnd ? kPetalGlass[FloatToInt(turn) % 2]
                                             : Rgb(0.2f, 0.4f, 1);
    const float toLead = std::min({toSpoke, std::fabs(radius - kHub), std::fabs(radius - 0.42f),
                                   std::fabs(radius - petalEnd)});
    return Lerp(Shaded(glass, Lerp(0.8f, 1.2f, Pebble(u, v, 14).tone)), kLead,
                Line(toLead, 0.018f));
}

/// Half as wide as it is long, with a swallow's tail.
Colour PaintBanner(float u, float v)
{
    const float fromMiddle = std::fabs(u - 0.5f);
    // v is doubled because the banner is twice as long as wide. The lower edge is at v = 0 at the
    // sides and rises to 0.35 / 2 = 0.175 in the middle, which cuts the tail.
    const float toHem = std::min(0.5f - fromMiddle, 2 * v - 0.7f * (0.5f - fromMiddle));
    const float sunV = 2 * v - 0.75f;
    const float rays = 0.36f + 0.6f * ToJoint(GetTurn(u, sunV) * 8);
    const float radius = GetRadius(u, sunV);
    // The ring at 0.28 is taken away from the sun, within its shortest rays of 0.36.
    const float gold = Line(toHem - 0.07f, 0.025f) + SmoothStep(rays + 0.03f, rays, radius) -
                       Line(radius - 0.28f, 0.035f);
    return WithW(Lerp(kCrimson, kGold, gold), toHem > 0);
}

/// A butterfly's, with its root in the middle of the left side.
Colour PaintWing(float u, float v)
{
    // Each of these is 1 at the rim of a slanted oval; the smaller one wins, so the wing is both
    // ovals together.
    const float fore = std::hypot(u - 0.5f, (v - 0.58f - 0.25f * u) * 1.9f) / 0.48f;
    const float hind = std::hypot(u - 0.36f, (v - 0.42f + 0.4f * u) * 1.6f) / 0.36f;
    const float lobe = std::min(fore, hind);
    const float spot = SmoothStep(0.3f, 0.22f, lobe);
    return WithW(Grey(Lerp(1, 0.2f, SmoothStep(0.72f, 0.85f, lobe) + 0.7f * spot)), lobe < 1);
}

Colour PaintGlow(float u, float v)
{
    // Reaches 0 at 1 / 1.04 = 0.96 of the way to the sides, so the square's edges don't show.
    const float falloff = std::max(1 - GetRadius(u, v) * 1.04f, 0.0f);
    return Grey(falloff * falloff);
}

Colour PaintShade(float u, float v)
{
    return {0, 0, 0, 0.6f * SmoothStep(0.95f, 0.3f, GetRadius(u, v))};
}

struct Recipe {
    const char* name;
    Colour (*paint)(float u, float v);
    int size;
    /// Beyond this distance a smaller image is shown; 0 for never.
    float fullSizeDistance = 0;
};

constexpr Recipe kRecipes[] = {
    {textures::kAshlar, PaintAshlar, 128, 420},
    {textures::kTiles, PaintTiles, 128, 280},
    {textures::kMarble, PaintMarble, 64, 500},
    {textures::kFluting, PaintFluting, 64, 360},
    {textures::kStarVault, PaintStarVault, 128, 500},
    {textures::kPlanks, PaintPlanks, 64, 500},
    {textures::kCarpet, PaintCarpet, 128, 320},
    {textures::kRock, PaintRock, 128, 500},
    {textures::kCobbles, PaintCobbles, 128, 280},
    {textures::kLeaves, PaintLeaves, 128, 360},
    {textures::kWater, PaintWater, 64, 500},
    {textures::kSpray, PaintSpray, 64},
    {textures::kRoseWindow, PaintRoseWindow, 128, 900},
    {textures::kBanner, PaintBanner, 64},
    {textures::kWing, PaintWing, 64},
    {textures::kGlow, PaintGlow, 64},
    {textures::kShade, PaintShade, 32},
};

TextureWriter MakeTexture(const Recipe& recipe)
{
    const int size = recipe.size;
    TextureWriter texture(Image::Make(size, size, [&](int x, int y) {
        // At the middle of the pixel, so u and v stay between 0 and 1, and whole parts such as
        // that of v * 4 never reach the count. Row 0 is the top, where v is nearly 1.
        return ToRgba(recipe.paint((x + 0.5f) / size, 1 - (y + 0.5f) / size));
    }));
    return recipe.fullSizeDistance > 0 ? texture.AddMipmaps(recipe.fullSizeDistance) : texture;
}

}  // namespace

const std::map<std::string, TextureWriter>& GetTextures()
{
    // Painted at the first call only; the reference handed out stays valid until the program ends.
    static const auto s_textures = [] {
        std::map<std::string, TextureWriter> all;
        for (const Recipe& recipe : kRecipes) {
            all.emplace(recipe.name, MakeTexture(recipe));
        }
        return all;
    }();
    return s_textures;
}

}  // namespace sample
