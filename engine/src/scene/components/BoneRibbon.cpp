/*
 * Draws trails that follow two bones of a creature, as strips of up to eight quads. Ribbons form a
 * linked list in which each owns the next, and the first is the creature's component. When a
 * sample is due, Update shifts the quads back by one, puts the bones' present positions at the
 * front, fades the older edges and maps the texture. DrawAll hands the vertices to the render
 * device.
 */
#include "scene/components/BoneRibbon.h"

#include "render/RenderDevice.h"
#include "render/pixmap/Pixmap.h"
#include "scene/Creature.h"

namespace qelScene {
namespace {

constexpr int kAlphaShift = 24;
constexpr uint32_t kColourBits = 0x00ffffff;
/// Alpha levels per sample, for a fade of 1 per second.
constexpr float kAlphaPerSample = 4.25f;

constinit uint32_t s_nextRibbonId = 1;

// Alpha is in the top byte, then x, y and z: (1, 0, 0, 1) becomes 0xffff0000. Components must lie
// in 0 to 1, because the mask would wrap others round.
uint32_t PackColour(const Vec4& colour)
{
    const auto level = [](float value) {
        return static_cast<uint32_t>(FloatToInt(value * 255)) & 0xff;
    };
    return level(colour.w) << kAlphaShift | level(colour.x) << 16 | level(colour.y) << 8 |
           level(colour.z);
}

PrimitiveVertex MakeVertex(const Vec4& position, uint32_t colour)
{
    return {position.x, position.y, position.z, colour, 0, 0, {}};
}

}  // namespace

BoneRibbon::BoneRibbon(int boneA, const Vec4& colourA, int boneB, const Vec4& colourB,
                       bool additive, float alphaFade)
    : m_id(s_nextRibbonId++),
      m_boneA(boneA),
      m_boneB(boneB),
      m_colourA(PackColour(colourA)),
      m_colourB(PackColour(colourB)),
      m_alphaFade(alphaFade),
      m_material((additive ? Material::kAdditive : Material::kAlphaBlend) |
                 Material::kProgramSwitch)
{
}

uint32_t BoneRibbon::Append(Creature& creature, std::unique_ptr<BoneRibbon> ribbon)
{
    const uint32_t id = ribbon->m_id;
    BoneRibbon* last = creature.GetComponent<BoneRibbon>();
    if (!last) {
        creature.SetComponent(kKind, std::move(ribbon));
        return id;
    }
    while (last->m_next) {
        last = last->GetNext();
    }
    last->m_next = std::move(ribbon);
    return id;
}

BoneRibbon* BoneRibbon::Find(const Creature& creature, uint32_t id)
{
    BoneRibbon* ribbon = creature.GetComponent<BoneRibbon>();
    while (ribbon && ribbon->m_id != id) {
        ribbon = ribbon->GetNext();
    }
    return ribbon;
}

void BoneRibbon::Remove(Creature& creature, uint32_t id)
{
    BoneRibbon* head = creature.GetComponent<BoneRibbon>();
    if (head && head->m_id == id) {
        // The rest of the list is moved out of the head, so that the head does not take it along
        // when it is destroyed.
        creature.SetComponent(kKind, std::move(head->m_next));
        return;
    }
    for (BoneRibbon* ribbon = head; ribbon && ribbon->m_next; ribbon = ribbon->GetNext()) {
        if (ribbon->m_next->m_id == id) {
            ribbon->m_next = std::move(ribbon->m_next->m_next);
            return;
        }
    }
}

void BoneRibbon::SetTexture(RefPtr<Pixmap> texture, float u, float v)
{
    m_texture = std::move(texture);
    m_textureU = u;
    // The oldest of nine edges has age 8, so it lands on v: for v = 2 each step is 0.25.
    m_textureStepV = v / kMaxQuads;
    MapTexture();
}

void BoneRibbon::UpdateAll(Creature& creature, float dt)
{
    for (BoneRibbon* ribbon = this; ribbon; ribbon = ribbon->GetNext()) {
        ribbon->Update(creature, dt);
    }
}

void BoneRibbon::DrawAll() const
{
    for (const BoneRibbon* ribbon = this; ribbon; ribbon = ribbon->GetNext()) {
        if (ribbon->m_quadCount > 0) {
            Texture* texture = ribbon->m_texture ? ribbon->m_texture->GetTexture() : nullptr;
            RenderDevice::Get().DrawQuads(texture, ribbon->m_vertices.data(), ribbon->m_quadCount,
                                          ribbon->m_material);
        }
    }
}

std::span<const PrimitiveVertex> BoneRibbon::GetVertices() const
{
    return std::span(m_vertices).first(std::max(m_quadCount, 0) * kCornerCount);
}

void BoneRibbon::Update(Creature& creature, float dt)
{
    m_time += dt;
    if (m_time < kSamplePeriod) {
        return;
    }
    // One call takes at most one sample. A small remainder is carried over, but more than a period
    // is dropped: after 0.05 s about 0.033 s would remain, so the time goes back to 0.
    m_time -= kSamplePeriod;
    if (m_time > kSamplePeriod || m_quadCount == kNotSampled) {
        m_time = 0;
    }

    if (m_quadCount != kNotSampled) {
        ShiftQuads();
    }
    // The first sample gives only an edge and brings the count from -1 to 0; the second completes
    // the first quad.
    m_quadCount = std::min(m_quadCount + 1, kMaxQuads);
    m_vertices[kNewA] = MakeVertex(creature.GetBonePosition(m_boneA), m_colourA);
    m_vertices[kNewB] = MakeVertex(creature.GetBonePosition(m_boneB), m_colourB);
    FadeOlderEdges();
    MapTexture();
}

/// Makes room for a new first quad, which starts at what was the newest edge.
void BoneRibbon::ShiftQuads()
{
    std::shift_right(m_vertices.begin(), m_vertices.end(), kCornerCount);
    // Neighbouring quads each store the edge they share, so the old edge of the first is copied
    // from the new edge of the second.
    m_vertices[kOldA] = m_vertices[kCornerCount + kNewA];
    m_vertices[kOldB] = m_vertices[kCornerCount + kNewB];
}

void BoneRibbon::FadeOlderEdges()
{
    const uint32_t step = std::clamp(FloatToInt(m_alphaFade * kAlphaPerSample), 0, 0xff);
    // Starts behind the newest edge, which keeps its full alpha. At a fade of 4 each sample takes
    // 4 * 4.25 = 17 levels, so an edge that began at 255 has 119 left at age 8.
    for (int i = kOldA; i < m_quadCount * kCornerCount; ++i) {
        uint32_t& colour = m_vertices[i].colour;
        const uint32_t alpha = colour >> kAlphaShift;
        colour = (alpha - std::min(alpha, step)) << kAlphaShift | (colour & kColourBits);
    }
}

/// An edge lies one step further along the texture for each sample of its age.
void BoneRibbon::MapTexture()
{
    for (int i = 0; i < m_quadCount * kCornerCount; ++i) {
        const int corner = i % kCornerCount;
        // The old edge of quad 2 has age 3, as has the new edge of quad 3, so the texture joins up
        // between them.
        const int age = i / kCornerCount + (corner >= kOldA);
        m_vertices[i].u = corner == kNewB || corner == kOldB ? m_textureU : 0;
        m_vertices[i].v = age * m_textureStepV;
    }
}

}  // namespace qelScene
