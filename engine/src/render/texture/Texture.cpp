/*
 * Ends a texture's life, through the device's queue while there is a device, and sums up its texel
 * and palette classes in one code.
 */
#include "render/texture/Texture.h"

#include "render/device/PS2RenderDevice.h"

namespace qelRender {

void Texture::Release()
{
    // The caller must not use the texture after this, whichever branch runs.
    if (RenderDevice::Exists()) {
        PS2RenderDevice::Get().QueueTextureRelease(this);
    } else {
        delete this;
    }
}

TextureFormatCode Texture::GetFormatCode() const
{
    using enum TextureFormatCode;

    // Matters for indexed texels only; any palette class but the 16-bit one gives the plain
    // indexed code.
    const bool shortPalette = m_image->paletteClass == FormatClass::Colour16;
    switch (m_image->texelClass) {
    case FormatClass::Indexed4:
        return shortPalette ? Indexed4Palette16 : Indexed4;
    case FormatClass::Indexed8:
        return shortPalette ? Indexed8Palette16 : Indexed8;
    case FormatClass::Colour16:
        return Colour16;
    case FormatClass::Colour24:
        return Colour24;
    case FormatClass::Colour32:
        return Colour32;
    default:
        return Unknown;
    }
}

}  // namespace qelRender
