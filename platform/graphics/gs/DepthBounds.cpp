#include "platform/graphics/gs/DepthBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host::gs {
namespace {

using Layout = BufferLayout<32>;
constexpr int32_t kTileSize = Layout::kBlockWidth;
static_assert(Layout::kBlockHeight == kTileSize);

/// The mask of a 24-bit depth, the scene's.
constexpr int32_t kDepth24Mask = int32_t{Frame::kRgbBits};

/// Values of planes beyond this are left alone: within it, no sum or product that gives a depth
/// overflows, and every step of working one out rises or falls with the pixel's row and column.
constexpr float kGreatestPlaneValue = 0x1p60f;

/// A shape's depth plane, worked out at a pixel by the very steps, in the very order, that the
/// pixel loops take. Each step rises or falls with its operand, so that the depth within any
/// rectangle of pixels is greatest at the corner that the slopes' signs point to.
class DepthPlane {
public:
    [[gnu::always_inline]] explicit DepthPlane(const Shape& shape)
        : m_atOrigin(shape.atOrigin[kDepth]),
          m_perX(shape.perX[kDepth]),
          m_perY(shape.perY[kDepth]),
          m_originX(shape.originX),
          m_originY(shape.originY)
    {
    }

    [[gnu::always_inline]] bool IsWithinRange() const
    {
        for (const float value : {m_atOrigin, m_perX, m_perY, m_originX, m_originY}) {
            if (!(std::fabs(value) <= kGreatestPlaneValue)) {
                return false;
            }
        }
        return true;
    }

    /// Of the rows or columns from `first` to `last`, the one where the depth is greatest.
    [[gnu::always_inline]] static int32_t PickGreatest(float slope, int32_t first, int32_t last)
    {
        return slope >= 0 ? last : first;
    }
    [[gnu::always_inline]] int32_t GetGreatestRow(int32_t first, int32_t last) const
    {
        return PickGreatest(m_perY, first, last);
    }
    [[gnu::always_inline]] int32_t GetGreatestColumn(int32_t first, int32_t last) const
    {
        return PickGreatest(m_perX, first, last);
    }

    /// The plane at the start of a row, before the column is added.
    [[gnu::always_inline]] float AtRow(int32_t y) const
    {
        return m_atOrigin + m_perY * (float(y) - m_originY);
    }
    /// The depth that a pixel of the row takes, as the loops truncate it and keep it to `mask`.
    [[gnu::always_inline]] int32_t GetDepth(float atRow, int32_t x, int32_t mask) const
    {
        const float value = atRow + m_perX * (float(x) - m_originX);
        const float limited = value < kGreatestRounded ? value : kGreatestRounded;
        return std::min(int32_t(limited > 0 ? limited : 0.0f), mask);
    }

private:
    float m_atOrigin;
    float m_perX;
    float m_perY;
    float m_originX;
    float m_originY;
};

/// Whether one of the shape's edges has every pixel of `pixels` outside: where its values there
/// are all negative, and so lie within 32 bits, as which the pixel loops work them out.
[[gnu::always_inline]] inline bool LeavesOut(const Shape& shape, const Bounds& pixels)
{
    for (const Edge& edge : shape.edges) {
        const auto at = [&](int32_t x, int32_t y) __attribute__((always_inline))
        {
            return int64_t{edge.atZero} + int64_t{edge.perX} * x + int64_t{edge.perY} * y;
        };
        const bool rightmost = edge.perX >= 0;
        const bool lowest = edge.perY >= 0;
        const int32_t right = pixels.right - 1;
        const int32_t bottom = pixels.bottom - 1;
        const int64_t greatest = at(rightmost ? right : pixels.left, lowest ? bottom : pixels.top);
        const int64_t least = at(rightmost ? pixels.left : right, lowest ? pixels.top : bottom);
        if (greatest < 0 && least >= INT32_MIN) {
            return true;
        }
    }
    return false;
}

/// A cell's pixels lie side by side in memory.
constexpr uint32_t kCellPixels = kCellWidth * kCellHeight;

/// The least of `count` stored depths from `first` on, within the mask.
template <uint32_t kCount>
[[gnu::always_inline]] inline int32_t GetLeast(const uint8_t* memory, uint32_t first, int32_t mask)
{
    const auto* depths = reinterpret_cast<const int32_t*>(memory) + first;
    int32_t least = INT32_MAX;
    for (uint32_t i = 0; i < kCount; ++i) {
        least = std::min(least, depths[i] & mask);
    }
    return least;
}

/// Whether the depth test passes against a stored depth of the cell of the bounds nearest the
/// shape's first corner, which lies in the shape unless the bounds cut it off, for its greatest
/// depth there. Most shapes that show are found so, reading the cell alone.
[[gnu::always_inline]] inline bool PassesNearFirstCorner(const DrawState& state, const Shape& shape,
                                                         const DepthPlane& plane)
{
    const Bounds& bounds = shape.bounds;
    const auto x = int32_t(std::clamp(shape.originX, float(bounds.left), float(bounds.right - 1)));
    const auto y = int32_t(std::clamp(shape.originY, float(bounds.top), float(bounds.bottom - 1)));
    const int32_t cellLeft = x & -int32_t{kCellWidth};
    const int32_t cellTop = y & -int32_t{kCellHeight};
    const Bounds cell = bounds.Intersect(
        {cellLeft, cellTop, cellLeft + int32_t{kCellWidth}, cellTop + int32_t{kCellHeight}});
    const int32_t greatest =
        plane.GetDepth(plane.AtRow(plane.GetGreatestRow(cell.top, cell.bottom - 1)),
                       plane.GetGreatestColumn(cell.left, cell.right - 1), state.depthMask);
    const Layout layout(state.depthBlock, state.bufferWidth);
    const uint32_t first =
        Layout::GetIndex(layout.GetRow(uint32_t(y)), uint32_t(x)) & ~(kCellPixels - 1);
    return greatest - state.depthMargin >=
           GetLeast<kCellPixels>(state.memory, first, state.depthMask);
}

/// Calls `visit(block, pixels)` for each block of the depth buffer that the bounds reach in turn,
/// with the pixels of the bounds that lie in it, row of blocks after row of blocks, until it
/// returns false. Returns whether it never did.
template <typename Visit>
[[gnu::always_inline]] inline bool ForEachBlock(const DrawState& state, const Bounds& bounds,
                                                Visit visit)
{
    const Layout layout(state.depthBlock, state.bufferWidth);
    for (int32_t top = bounds.top & -kTileSize; top < bounds.bottom; top += kTileSize) {
        const uint32_t row = layout.GetRow(uint32_t(top));
        for (int32_t left = bounds.left & -kTileSize; left < bounds.right; left += kTileSize) {
            const uint32_t block = Layout::GetIndex(row, uint32_t(left)) / Layout::kBlockPixels;
            if (!visit(block, bounds.Intersect({left, top, left + kTileSize, top + kTileSize}))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

DepthBounds::DepthBounds()
    : m_mask(kDepth24Mask),
      m_blocks(static_cast<uint32_t*>(std::calloc(kBlockCount, sizeof(uint32_t))))
{
#ifdef __x86_64__
    m_hasAvx2 = __builtin_cpu_supports("avx2");
#endif
    if (!m_blocks) {
        std::abort();
    }
}

void DepthBounds::Reset(int32_t mask)
{
    for (uint32_t page = 0; page < kPageCount; ++page) {
        if (m_pages[page]) {
            std::memset(&m_blocks[page * kBlocksPerPage], 0, kBlocksPerPage * sizeof(uint32_t));
        }
    }
    m_pages.reset();
    m_mask = mask;
}

[[gnu::always_inline]] inline int32_t DepthBounds::ReadLeast(const uint8_t* memory,
                                                             uint32_t block) const
{
    return GetLeast<Layout::kBlockPixels>(memory, block * Layout::kBlockPixels, m_mask);
}

[[gnu::always_inline]] inline int32_t
DepthBounds::ReadLeastOfCell(const uint8_t* memory, uint32_t block, int32_t x, int32_t y) const
{
    // Within a block the cells lie row by row.
    constexpr uint32_t kCellsAcross = Layout::kBlockWidth / kCellWidth;
    const uint32_t cell = uint32_t(y) % Layout::kBlockHeight / kCellHeight * kCellsAcross +
                          uint32_t(x) % Layout::kBlockWidth / kCellWidth;
    return GetLeast<kCellPixels>(memory, block * Layout::kBlockPixels + cell * kCellPixels, m_mask);
}

/// Blocks are visited in rows from the top, and the first one where the shape may show ends the
/// search: most shapes that show do so in their first block. Blocks of the bounds that the shape
/// leaves out count for nothing, as the plane can rise high above the shape across them.
[[gnu::always_inline]] inline bool DepthBounds::HidesBy(const DrawState& state, const Shape& shape)
{
    const DepthPlane plane(shape);
    if (!plane.IsWithinRange() || PassesNearFirstCorner(state, shape, plane)) {
        return false;
    }
    float atRow = 0;
    int32_t lastTop = INT32_MIN;
    int32_t lastGreatestRow = 0;
    return ForEachBlock(
        state,
        shape.bounds, [&](uint32_t block, const Bounds& pixels) __attribute__((always_inline)) {
            if (pixels.top != lastTop) {
                lastTop = pixels.top;
                lastGreatestRow = plane.GetGreatestRow(pixels.top, pixels.bottom - 1);
                atRow = plane.AtRow(lastGreatestRow);
            }
            const int32_t column = plane.GetGreatestColumn(pixels.left, pixels.right - 1);
            const int32_t greatest = plane.GetDepth(atRow, column, state.depthMask);
            // The depth must be at least the stored one, or greater by the margin.
            const int32_t passing = greatest - state.depthMargin;
            uint32_t& bound = m_blocks[block];
            if (passing < int32_t(bound) || LeavesOut(shape, pixels)) {
                return true;
            }
            // Where the greatest depth passes against a stored depth of the cell that it lies in,
            // it passes against the least of the block's. Most shapes that show are found so, and
            // the block is read only where that may give a bound that hides the shape.
            if (passing >= ReadLeastOfCell(state.memory, block, column, lastGreatestRow)) {
                return false;
            }
            const int32_t least = ReadLeast(state.memory, block);
            bound = uint32_t(least);
            return passing < least;
        });
}

#ifdef __x86_64__
[[gnu::target("avx2")]] bool DepthBounds::HidesAvx2(const DrawState& state, const Shape& shape)
{
    return HidesBy(state, shape);
}
#endif

bool DepthBounds::HidesPortably(const DrawState& state, const Shape& shape)
{
    return HidesBy(state, shape);
}

bool DepthBounds::Hides(const DrawState& state, const Shape& shape)
{
#ifdef __x86_64__
    if (m_hasAvx2) {
        return HidesAvx2(state, shape);
    }
#endif
    return HidesPortably(state, shape);
}

}  // namespace host::gs
