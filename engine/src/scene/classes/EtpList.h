#pragma once

#include "core/text/String.h"

namespace qelScene {

/// The path of a creature class's ".etp" file, from a list that is read at the first call. Empty
/// for a class that is not listed.
String GetETPFileName(const String& className);

/// The next call reads the list again.
void ForgetETPFileNames();

}  // namespace qelScene
