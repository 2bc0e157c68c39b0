#pragma once

#include "platform/graphics/gs/Primitive.h"

#include <cstdlib>
#include <memory>

namespace host::gs {

/// For each block of GS memory, a depth that none of the block's stored depths lies below, each
/// taken within one mask: a shape that the depth test fails at every pixel it may cover is found
/// before its rows are walked. A depth test passes only where the new depth is at least the stored
/// one, so the writes of tested shapes only raise what is stored and leave every bound a bound.
/// Whoever gives a state these bounds sees to it that nothing else writes their pages while they
/// are in use: the drawer, which starts afresh wherever anything else would write them.
///
/// A block's bound is read and changed only by the thread that draws the block's rows, which are
/// a block of 8 x 8 depths, within one band.
class DepthBounds {
public:
    /// Every bound 0, which any depth passes, under the mask of a 24-bit depth.
    DepthBounds();
    DepthBounds(const DepthBounds&) = delete;
    DepthBounds& operator=(const DepthBounds&) = delete;

    /// The mask of the stored depths that the bounds are taken within.
    int32_t GetMask() const { return m_mask; }
    /// Forgets every bound and takes them within `mask` from now on.
    void Reset(int32_t mask);
    /// The pages of the blocks that may have a bound other than 0.
    const PageSet& GetPages() const { return m_pages; }
    /// For the drawer, as it gives these bounds to a state whose depth lies in `pages`.
    void NoteUse(const PageSet& pages) { m_pages |= pages; }

    /// Whether the state's depth test, which passes where the new depth is at least the stored one
    /// within the mask, fails at every pixel within the shape's bounds. A block whose bound is too
    /// low to tell is read again for a tighter one, where that may tell.
    bool Hides(const DrawState& state, const Shape& shape);
    /// The same by the way that any processor can take, which `Hides` takes where the processor
    /// has no AVX2: for tests of the faster way.
    bool HidesPortably(const DrawState& state, const Shape& shape);

private:
    /// The body of `Hides`, built for processors with AVX2 and for any.
    bool HidesBy(const DrawState& state, const Shape& shape);
    bool HidesAvx2(const DrawState& state, const Shape& shape);
    /// The least depth stored in the block, within the mask.
    int32_t ReadLeast(const uint8_t* memory, uint32_t block) const;
    /// The same of the cell of the block that holds the pixel, which is no less.
    int32_t ReadLeastOfCell(const uint8_t* memory, uint32_t block, int32_t x, int32_t y) const;

    struct Free {
        void operator()(uint32_t* blocks) const { std::free(blocks); }
    };

    int32_t m_mask;
    bool m_hasAvx2 = false;
    PageSet m_pages;
    /// From `malloc`, as other threads share them.
    std::unique_ptr<uint32_t[], Free> m_blocks;
};

}  // namespace host::gs
