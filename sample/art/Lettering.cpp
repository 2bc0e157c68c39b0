/*
 * Turns text into the strokes of a pen and paints a bitmap font from them. The constructor looks
 * characters up in the stroke table and appends lines to one shared list, with curves cut into
 * short pieces, while the width grows along. DrawGlyph makes a text of one letter, asks it for the
 * distance at the middle of each pixel, and PaintInk turns that into a white stroke with a dark
 * rim. AddFont arranges the letters on one sheet.
 */
#include "sample/art/Lettering.h"

#include "tests/support/render/PixmapWriter.h"

#include <map>
#include <optional>

namespace sample {
namespace {

/// A point is two digits, x and y. The pen goes straight from point to point, bends towards one
/// that is marked with '~', and is lifted at '|'.
const std::map<char, std::string_view> kGlyphs = {
    {'A', "00 38 60|12 52"},
    {'B', "04 34 ~54 56 ~58 38 08 00 40 ~60 62 ~64 44 34"},
    {'C', "67 ~58 38 ~08 04 ~00 30 ~50 61"},
    {'D', "00 08 28 ~68 64 ~60 20 00"},
    {'E', "58 08 00 50|04 44"},
    {'F', "58 08 00|04 44"},
    {'G', "67 ~58 38 ~08 04 ~00 30 ~60 63 64 34"},
    {'H', "00 08|60 68|04 64"},
    {'I', "00 08"},
    {'J', "48 42 ~40 20 ~00 02"},
    {'K', "00 08|58 03|25 60"},
    {'L', "08 00 50"},
    {'M', "00 08 42 88 80"},
    {'N', "00 08 60 68"},
    {'O', "48 ~08 04 ~00 40 ~80 84 ~88 48"},
    {'P', "00 08 38 ~68 66 ~63 33 03"},
    {'Q', "48 ~08 04 ~00 40 ~80 84 ~88 48|53 80"},
    {'R', "00 08 38 ~68 66 ~64 34 04|34 60"},
    {'S', "57 ~48 38 ~08 06 ~05 34 ~63 62 ~60 30 ~10 01"},
    {'T', "08 68|38 30"},
    {'U', "08 03 ~00 30 ~60 63 68"},
    {'V', "08 30 68"},
    {'W', "08 20 46 60 88"},
    {'X', "00 68|08 60"},
    {'Y', "08 34 68|34 30"},
    {'Z', "08 68 00 60"},
    {'0', "38 ~08 04 ~00 30 ~60 64 ~68 38"},
    {'1', "06 28 20"},
    {'2', "06 ~08 38 ~68 66 ~64 43 00 60"},
    {'3', "07 ~18 38 ~58 56 ~54 24 ~64 62 ~60 30 ~10 01"},
    {'4', "50 58 02 62"},
    {'5', "58 18 05 35 ~65 63 ~60 30 ~10 01"},
    {'6', "48 ~08 03 ~00 30 ~60 63 ~65 35 ~05 03"},
    {'7', "08 68 20"},
    {'8', "34 ~15 16 ~18 38 ~58 56 ~55 34 ~03 02 ~00 30 ~60 62 ~63 34"},
    {'9', "20 ~60 65 ~68 38 ~08 05 ~03 33 ~63 65"},
    {'!', "08 03|00 00"},
    {'.', "00 00"},
    {':', "01 01|06 06"},
    {'-', "04 44"},
    {'<', "37 04 31|04 84"},
    {'>', "57 84 51|04 84"},
    {'^', "04 38 64"},
};

constexpr float kSpaceWidth = 2;

// The font's sheet, in pixels.
constexpr int kSheetSize = 256;
constexpr int kCellSize = 32;
// Room for the rim, which has faded out 4.7 pixels from the stroke's middle, so no ink reaches the
// next cell.
constexpr int kMargin = 5;
// 22 pixels for 8 units, so 2.75. The widest glyphs are 8 units too and just fit between the
// margins.
constexpr float kPixelsPerUnit = (kCellSize - 2 * kMargin) / Lettering::kHeight;
constexpr float kStrokeRadius = 2;
constexpr float kRimRadius = 4;

/// White on a stroke, then dark, then transparent.
Rgba PaintInk(float distance)
{
    const auto within = [&](float radius) {
        // The edge is blurred over 1.4 pixels: a radius of 2 is full up to 1.3 and gone from 2.7
        // on.
        return SmoothStep(radius + 0.7f, radius - 0.7f, distance);
    };
    return ToRgba(WithW(Grey(within(kStrokeRadius)), within(kRimRadius)));
}

FontWriter::Glyph DrawGlyph(Image& sheet, char character, int left, int top)
{
    const Lettering letter(std::string(1, character));
    for (int y = 0; y < kCellSize; ++y) {
        for (int x = 0; x < kCellSize; ++x) {
            // Rows go down and letters go up. Row 26 lies half a pixel above the baseline and row
            // 27 half a pixel below, in keeping with the ascent of 27.
            const Vec4 pixel{x + 0.5f - kMargin, kCellSize - kMargin - y - 0.5f};
            sheet.At(left + x, top + y) =
                PaintInk(letter.GetDistance(pixel / kPixelsPerUnit) * kPixelsPerUnit);
        }
    }
    // Even, so that a text of half the size still has its corners on whole units.
    const float width = 2 * std::round(letter.GetWidth() * kPixelsPerUnit / 2 + kMargin);
    return {character, float(left), float(top), width, kCellSize};
}

}  // namespace

Lettering::Lettering(std::string_view text, float letterSpacing)
{
    for (const char character : text) {
        if (character == ' ') {
            // With the default spacing, the second letter of "I I" starts at 2 + 3 + 3 = 8.
            m_width += kSpaceWidth + letterSpacing;
        } else {
            // A character without an entry, such as a lower-case letter, makes at() throw
            // std::out_of_range. The first glyph starts at 0, even after leading spaces.
            AddGlyph(kGlyphs.at(character), m_lines.empty() ? 0 : m_width + letterSpacing);
        }
    }
}

void Lettering::AddGlyph(std::string_view strokes, float left)
{
    std::optional<Vec4> pen, control;
    for (size_t i = 0; i < strokes.size(); ++i) {
        if (strokes[i] == '|') {
            pen.reset();
        } else if (std::isdigit(strokes[i])) {
            const bool bends = i > 0 && strokes[i - 1] == '~';
            const Vec4 point{left + (strokes[i] - '0'), float(strokes[i + 1] - '0')};
            m_width = std::max(m_width, point.x);
            ++i;
            if (bends) {
                control = point;
                continue;
            }
            if (control) {
                // Needs a pen, so a stroke must not begin with a bending point. The exchange
                // clears the bend for the next point.
                AddCurve(*pen, *std::exchange(control, std::nullopt), point);
            } else if (pen) {
                m_lines.push_back({*pen, point});
            }
            pen = point;
        }
    }
}

void Lettering::AddCurve(const Vec4& from, const Vec4& control, const Vec4& to)
{
    constexpr int kSteps = 5;
    const auto at = [&](int step) {
        const float t = float(step) / kSteps;
        return Lerp(Lerp(from, control, t), Lerp(control, to, t), t);
    };
    for (int step = 0; step < kSteps; ++step) {
        m_lines.push_back({at(step), at(step + 1)});
    }
}

float Lettering::GetDistance(const Vec4& point) const
{
    float least = kFloatMax;
    for (const auto& [from, to] : m_lines) {
        // Where the point's foot falls along the line, 0 at its start and 1 at its end. A dot such
        // as '.' is a line of no length, hence SafeDivide.
        const float along = SafeDivide(Dot(point - from, to - from), DistanceSquared(from, to));
        least = std::min(least, DistanceSquared(point, Lerp(from, to, ClampFloat(along, 0, 1))));
    }
    return std::sqrt(least);
}

void AddFont(BundleWriter& bundle, const char* name)
{
    constexpr int kCellsPerRow = kSheetSize / kCellSize;

    Image sheet(kSheetSize, kSheetSize, {.alpha = 0});
    FontWriter font{.pixmap = name,
                    .ascent = kCellSize - kMargin,
                    .baseHeight = kCellSize,
                    .spaceWidth = kCellSize / 2,
                    .upperCaseOnly = true};
    for (const auto& [character, strokes] : kGlyphs) {
        // Taken before the glyph is added, so the first is cell 0. Cell 10, which is '7' in the
        // map's order, goes to (64, 32). The sheet has room for 64 cells.
        const int cell = std::ssize(font.glyphs);
        font.glyphs.push_back(DrawGlyph(sheet, character, cell % kCellsPerRow * kCellSize,
                                        cell / kCellsPerRow * kCellSize));
    }
    bundle.Add("texture", name, WritePixmap(TextureWriter(sheet)));
    bundle.Add("texfont", name, font.Write());
}

}  // namespace sample
