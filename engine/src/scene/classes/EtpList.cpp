/*
 * Maps the names of creature classes to file paths. The first lookup reads the whole list into
 * s_paths, later ones use that map, and ForgetETPFileNames drops it so that the next lookup reads
 * again. Names are compared in lower case.
 */
#include "scene/classes/EtpList.h"

#include "core/config/Settings.h"
#include "core/containers/Map.h"
#include "core/text/Path.h"
#include "core/util/ByteBuffer.h"
#include "files/FileMount.h"
#include "files/FileSystem.h"
#include "files/streams/ResourcePathManager.h"

#include <optional>

namespace qelScene {
namespace {

constexpr const char* kListName = "list.txt";
constexpr char kSkipMark = '+';

/// From the class's name in lower case.
constinit std::optional<Map<String, String>> s_paths;

void AddEntry(const String& line)
{
    PathParts parts = SplitPath(line);
    if (parts.name.IsEmpty() || parts.name[0] == kSkipMark) {
        return;
    }
    // Resolved before the base name is lowered, so the path is made from the name as listed. If a
    // name is listed twice, the later line wins.
    const String path = ResourcePathManager::Get().ResolvePath(MakePath(parts));
    parts.baseName.ToLower();
    (*s_paths)[parts.baseName] = path;
}

void ReadList()
{
    // Set even if the file cannot be read: the map then stays empty, and no lookup tries the file
    // again until the names are forgotten.
    s_paths.emplace();
    const String usualPath =
        ResourcePathManager::Get().GetKindDirectory(PathKind::CreatureClass) + kListName;
    const String path = Settings::Get().GetSymbol(Symbol(kListName), Symbol(usualPath)).ToString();
    ByteBuffer contents;
    if (!FileSystem::GetDefaultMount()->ReadWholeFile(path, contents)) {
        return;
    }

    // A last line without its newline does not count.
    std::string_view rest(reinterpret_cast<const char*>(contents.GetData()), contents.GetSize());
    for (size_t end; (end = rest.find('\n')) != rest.npos; rest.remove_prefix(end + 1)) {
        AddEntry(String(rest.substr(0, end)));
    }
}

}  // namespace

String GetETPFileName(const String& className)
{
    if (!s_paths) {
        ReadList();
    }
    String key = className;
    key.ToLower();
    return Lookup(*s_paths, key);
}

void ForgetETPFileNames()
{
    s_paths.reset();
}

}  // namespace qelScene
