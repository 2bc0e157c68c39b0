#pragma once

#include "render/texture/ImageBlock.h"
#include "tests/support/files/ChunkWriter.h"
#include "tests/support/render/Image.h"

namespace support {

/// Makes a texture's image block. The image's sides are powers of two and it takes less than 512
/// KB; its bottom row comes to lie at v = 0.
///
///     Bytes block = TextureWriter(image, FormatClass::Indexed8).AddMipmaps(200).Write();
class TextureWriter {
public:
    /// An indexed format's palette holds the first colours that it meets, and serves the rest with
    /// the nearest of them.
    explicit TextureWriter(Image image, FormatClass format = FormatClass::Colour32)
        : m_levels{std::move(image)}, m_format(format)
    {
    }

    TextureWriter& SetPaletteFormat(FormatClass format);
    /// Bilinear filtering is on to begin with.
    TextureWriter& SetFiltered(bool filtered);

    /// Adds the next mipmap level. The full image is shown at `fullSizeDistance` from the camera,
    /// and each level after it at twice the distance of the one before.
    TextureWriter& AddLevel(Image level, float fullSizeDistance);
    /// Adds levels down to 8 texels.
    TextureWriter& AddMipmaps(float fullSizeDistance);

    int GetWidth() const { return m_levels.front().GetWidth(); }
    int GetHeight() const { return m_levels.front().GetHeight(); }

    /// The block that `RenderDevice::CreateTexture` takes.
    Bytes Write() const;

private:
    std::vector<Rgba> MakePalette() const;
    void SetRegisters(ImageBlock& head) const;

    std::vector<Image> m_levels;
    FormatClass m_format;
    FormatClass m_paletteFormat = FormatClass::Colour32;
    bool m_filtered = true;
    int16_t m_lodOffset = 0;
};

}  // namespace support
