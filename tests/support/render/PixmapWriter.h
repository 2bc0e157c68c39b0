#pragma once

#include "render/pixmap/Font.h"
#include "tests/support/render/TextureWriter.h"

namespace support {

/// The payload of a "texture" resource.
ChunkWriter WritePixmap(const TextureWriter& texture);

/// A "texfont" resource. Metrics are in pixels.
struct FontWriter {
    /// A rectangle of the pixmap's image, from its top left.
    struct Glyph {
        char character;
        float x, y, width, height;
    };

    std::string pixmap;
    float ascent = 0;
    float baseHeight = 0;
    float leading = 0;
    float spaceWidth = 0;
    /// Capitals also serve for the small letters that are missing.
    bool upperCaseOnly = false;
    std::vector<Glyph> glyphs;

    ChunkWriter Write() const;
};

}  // namespace support
