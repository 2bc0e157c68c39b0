#include "game/effects/ResourceLists.h"

#include "core/log/Log.h"
#include "core/text/StringList.h"
#include "effects/ParticleManager.h"
#include "files/streams/ResourceLookup.h"
#include "world/cells/CellDrawable.h"
#include "world/models/ModelManager.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace game {
namespace {

constexpr char kRangeMark = '*';
/// Numbers from this on are written with two digits at least, and so are all others of the range.
constexpr int kFirstTwoDigitNumber = 10;
/// A range of more textures than this is damaged data, refused rather than looked up name by name
/// for minutes.
constexpr int64_t kMostRangeTextures = 1000;

RefPtr<Pixmap> FindPixmap(const Symbol& name)
{
    return PixmapManager::Get().GetPixmap(name);
}

/// None for an empty text, or without the manager that finds what the pieces name.
StringList SplitPieces(const String& text, bool hasManager)
{
    StringList pieces;
    if (!text.IsEmpty() && hasManager) {
        pieces.Split(text, ",");
    }
    return pieces;
}

/// Reads one number as "%d" does, past white space and a plus sign; false unless it fits an int.
bool ReadNumber(const char*& at, const char* end, int& number)
{
    while (at != end && std::isspace(static_cast<unsigned char>(*at))) {
        ++at;
    }
    if (at != end && *at == '+') {
        ++at;
    }
    const auto [after, error] = std::from_chars(at, end, number);
    at = after;
    return error == std::errc();
}

/// Reads "a-b" at the start of `text`, as "%d-%d" would.
bool ReadRange(std::string_view text, int& first, int& last)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    if (!ReadNumber(at, end, first) || at == end || *at != '-') {
        return false;
    }
    ++at;
    return ReadNumber(at, end, last);
}

/// Appends the pixmaps of "name*a-b"; nothing when the range is not two numbers.
void AppendPixmapRange(PixmapList& list, std::string_view piece, size_t mark)
{
    int first = 0;
    int last = 0;
    if (!ReadRange(piece.substr(mark + 1), first, last)) {
        return;
    }
    if (int64_t{last} - first >= kMostRangeTextures) {
        LogPrintf("Effect texture range %s names too many textures\n", String(piece).CStr());
        return;
    }
    const String prefix(piece.substr(0, mark));
    const char* const format = last < kFirstTwoDigitNumber ? "%s%d" : "%s%02d";
    for (int64_t number = first; number <= last; ++number) {
        char name[256];
        std::snprintf(name, sizeof(name), format, prefix.CStr(), static_cast<int>(number));
        list.PushBack(FindPixmap(Symbol(name)));
    }
}

}  // namespace

void ParseModelList(ModelList& list, const String& text)
{
    ModelList models;
    for (const String& piece : SplitPieces(text, ModelManager::Exists())) {
        Symbol name(piece.CStr());
        RefPtr<Model> model = GetResourceByName<Model>(ModelManager::Get(), name);
        const RenderModel* const renderModel = model ? model->GetRenderModel() : nullptr;
        models.PushBack({std::move(model), renderModel});
    }
    list = std::move(models);
}

void ParsePixmapList(PixmapList& list, const String& text)
{
    PixmapList pixmaps;
    for (const String& piece : SplitPieces(text, PixmapManager::Exists())) {
        const std::string_view view = piece.View();
        if (const size_t mark = view.find(kRangeMark); mark != std::string_view::npos) {
            AppendPixmapRange(pixmaps, view, mark);
        } else {
            pixmaps.PushBack(FindPixmap(Symbol(piece.CStr())));
        }
    }
    list = std::move(pixmaps);
}

void ParseEffectList(EffectTypeList& list, const String& text)
{
    EffectTypeList types;
    for (const String& piece : SplitPieces(text, ParticleManager::Exists())) {
        types.PushBack(ParticleManager::Get().FindParticleEffect(Symbol(piece.CStr())));
    }
    list = std::move(types);
}

void UpdateDrawableCells(CellDrawable& drawable, RenderWorld* world, std::span<Cell* const> cells)
{
    if (drawable.IsInList()) {
        drawable.DetachFromList();
    }
    drawable.SetCells(cells);
    if (world && cells.empty()) {
        drawable.AttachToList(*world);
    }
}

bool SegmentNearSphere(const Vec4& start, const Vec4& segment, const Vec4& centre, float radius)
{
    const float length = Length(segment);
    if (length == 0) {
        return false;
    }
    const Vec4 direction = segment / length;
    const Vec4 toCentre = centre - start;
    const float along = Dot(toCentre, direction);
    if (along <= 0) {
        return false;
    }
    const float missSquared = LengthSquared(toCentre) - along * along;
    if (radius * radius - missSquared < 0) {
        return false;
    }
    return along < length || DistanceSquared(start + segment, centre) <= radius * radius;
}

}  // namespace game
