#pragma once

#include "core/text/String.h"

namespace qelScene {

constexpr const char* GetRegionBigfileExtension()
{
    return ".bg2";
}

/// Where a region's bundle lies.
String GetRegionBigfilePath(const String& regionName);

/// Streams the bundle of that name in the resource root to its end, and holds its resources in
/// place of any that were held. A bundle that is missing is logged, and none is held.
///
/// From the first call on, the default mount serves only the kinds of file that come loose.
void OpenRegionBigfile(const String& name);
void CloseRegionBigfile();
/// While one is, regions load from it and do not open their own.
bool IsRegionBigfileOpen();

}  // namespace qelScene
