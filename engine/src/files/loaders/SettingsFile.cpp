/*
 * Reads a whole settings file, passes its text to LoadText, then scans it again to log a missing
 * or unclosed table. Such a file still counts as loaded: false means that it could not be read.
 */
#include "core/config/KeywordScanner.h"
#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "core/util/ByteBuffer.h"
#include "files/FileMount.h"
#include "files/FileSystem.h"

namespace qelSys {

bool Settings::LoadFile(const String& path)
{
    ByteBuffer contents;
    if (!qelFile::FileSystem::GetDefaultMount()->ReadWholeFile(path, contents)) {
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(contents.GetData());
    const std::string_view view(text, contents.GetSize());
    LoadText(String(text, text + contents.GetSize()));
    KeywordScanner scanner(view);
    // The scan runs for the state it leaves in the scanner.
    while (scanner.NextEntry()) {
    }
    if (!scanner.HasTable()) {
        LogPrintf("The settings file '%s' holds no table.\n", path.CStr());
    } else if (!scanner.IsTableClosed()) {
        LogPrintf("The settings file '%s' ends inside its table.\n", path.CStr());
    }
    return true;
}

}  // namespace qelSys
