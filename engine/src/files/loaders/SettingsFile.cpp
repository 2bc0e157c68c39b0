#include "core/config/Settings.h"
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
    LoadText(String(text, text + contents.GetSize()));
    return true;
}

}  // namespace qelSys
