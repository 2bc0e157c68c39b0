#pragma once

#include "sample/art/Paint.h"
#include "tests/support/files/BundleWriter.h"

namespace sample {

/// A line of capitals, digits and a few signs, as the strokes of a pen. It starts at the origin,
/// with y upwards.
class Lettering {
public:
    static constexpr float kHeight = 8;

    explicit Lettering(std::string_view text, float letterSpacing = 3);

    float GetWidth() const { return m_width; }
    /// How far a point is from the middle of the nearest stroke.
    float GetDistance(const Vec4& point) const;

private:
    struct Line {
        Vec4 from, to;
    };

    void AddGlyph(std::string_view strokes, float left);
    void AddCurve(const Vec4& from, const Vec4& control, const Vec4& to);

    std::vector<Line> m_lines;
    float m_width = 0;
};

inline constexpr const char* kFontName = "signs";

/// White letters with a dark rim, 32 pixels to the line, and the texture of the same name.
void AddFont(BundleWriter& bundle, const char* name = kFontName);

}  // namespace sample
