/*
 * Exposes navigation points, navigation sets and fixed waypoint lists to scripts. Points and sets
 * are mostly bound straight to their handles. Waypoints are built once, from hexadecimal text or
 * from a resource; both ways fill a list made by Allocate, which copies of the value then share.
 */
#include "natives/navigation/NavigationNatives.h"

#include "files/resource/ResourceInput.h"
#include "natives/values/VectorValues.h"

#include <charconv>
#include <string_view>

namespace qelNatives {
namespace {

constexpr size_t kDigitsPerWord = 8;
constexpr size_t kWordsPerPoint = 3;

NTRotation Native_getrot(const NavPointHandle& self)
{
    return self.GetRotation();
}

NavPointHandle Native_nextpoint(const NavSetHandle& self, const NavPointHandle& point)
{
    // Only the point's index reaches the set; which set the point came from plays no part here.
    return self.NextPoint(point.GetIndex());
}

NavPointHandle Native_prevpoint(const NavSetHandle& self, const NavPointHandle& point)
{
    return self.PrevPoint(point.GetIndex());
}

/// Takes the digits of a little-endian word off the front of the text.
std::optional<uint32_t> TakeHexWord(std::string_view& text)
{
    // The end is clamped to the text, so the pointer stays within it even when fewer than eight
    // digits are left.
    const char* end = text.data() + std::min(text.size(), kDigitsPerWord);
    uint32_t word = 0;
    // The parse must stop exactly at the end of the eight digits; an earlier stop means a
    // character that is not hexadecimal. On failure the text is left as it was.
    if (text.size() < kDigitsPerWord || std::from_chars(text.data(), end, word, 16).ptr != end) {
        return std::nullopt;
    }
    text.remove_prefix(kDigitsPerWord);
    // The digits follow the byte order of the compiled form, but from_chars takes the first as the
    // most significant. "02000000" is parsed as 0x02000000, and the swap makes it 2.
    return __builtin_bswap32(word);
}

}  // namespace

void NavPointDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NavPointHandle::GetPosition>("getpos");
    bind.Native<&Native_getrot>("getrot");
    bind.Native<&NavPointHandle::GetUserData>("getuserdata");
    bind.Native<&NavPointHandle::SetUserData>("setuserdata");
    bind.Native<&NavPointHandle::GetType>("gettype");
    bind.Native<&NavPointHandle::SetType>("settype");
    bind.Native<&NavPointHandle::GetSymbol>("getsymbol");
    bind.Native<&NavPointHandle::GetIndex>("getindex");
    bind.Native<&NavPointHandle::IsValid>("isvalid");
}

// The script names differ from the methods in places: getname gives the set's symbol, and
// findnavpointbysymbol is FindPointBySymbol.
void NavSetDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NavSetHandle::FirstPoint>("firstpoint");
    bind.Native<&NavSetHandle::LastPoint>("lastpoint");
    bind.Native<&Native_nextpoint>("nextpoint");
    bind.Native<&Native_prevpoint>("prevpoint");
    bind.Native<&NavSetHandle::GetClosestPoint>("getclosestpoint");
    bind.Native<&NavSetHandle::GetClosestPointWithSymbol>("getclosestpointwithsymbol");
    bind.Native<&NavSetHandle::GetClosestPointWithUserData>("getclosestpointwithuserdata");
    bind.Native<&NavSetHandle::GetPoint>("getpoint");
    bind.Native<&NavSetHandle::FindPointBySymbol>("findnavpointbysymbol");
    bind.Native<&NavSetHandle::GetSymbol>("getname");
    bind.Native<&NavSetHandle::IsValid>("isvalid");
    bind.Native<&NavSetHandle::Size>("size");
}

std::optional<NTWaypoints> NTWaypoints::ParseText(const char* text)
{
    std::string_view digits = text;
    const std::optional<uint32_t> count = TakeHexWord(digits);
    // The count must account for all the remaining digits: two points need 2 * 3 * 8 = 48, and a
    // shorter or longer text is refused.
    if (!count || digits.size() != *count * kWordsPerPoint * kDigitsPerWord) {
        return std::nullopt;
    }

    NTWaypoints waypoints;
    for (Vec4& point : waypoints.Allocate(*count)) {
        for (float* coordinate : {&point.x, &point.y, &point.z}) {
            // The word holds the bits of a float, not a number to convert: "0000803f" becomes
            // 0x3f800000, which is 1.0.
            const std::optional<uint32_t> bits = TakeHexWord(digits);
            if (!bits) {
                return std::nullopt;
            }
            *coordinate = ResourceInput::FloatFromBits(*bits);
        }
    }
    return waypoints;
}

NTWaypoints NTWaypoints::Read(ResourceInput& input)
{
    NTWaypoints waypoints;
    for (Vec4& point : waypoints.Allocate(input.ReadCount(kWordsPerPoint * sizeof(float)))) {
        input.ReadVector3(point);
    }
    return waypoints;
}

Vec4 NTWaypoints::GetWaypoint(int index) const
{
    // Without a list GetCount gives 0, so no index passes the test and the null list is not
    // touched.
    return index >= 0 && index < GetCount() ? m_list->points[index] : g_vecZero;
}

std::span<Vec4> NTWaypoints::Allocate(uint32_t count)
{
    // A new list is made instead of resizing the old one, which copies may share. The span
    // returned points into it, and is good only while that list lives and keeps its size.
    m_list = MakeRef<PointList>(AllocKind::Misc);
    // ParseText fills in only x, y and z, so the fourth component of its points stays that of
    // kOrigin.
    m_list->points.Resize(count, kOrigin);
    return m_list->points;
}

void WaypointsDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTWaypoints::GetCount>("count");
    bind.Native<&NTWaypoints::GetWaypoint>("getwaypoint");
}

}  // namespace qelNatives
