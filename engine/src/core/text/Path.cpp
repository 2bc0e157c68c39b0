/*
 * Splits a path into its parts and joins them again, on strings whose backslashes have become
 * slashes.
 */
#include "core/text/Path.h"

namespace qelSys {

namespace {

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    // A character other than white space exists here, so the backward search finds one.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) + 1 - first);
}

}  // namespace

PathParts SplitPath(const String& path)
{
    String text(Trim(path.View()));
    text.ReplaceChar('\\', '/');

    PathParts parts;
    // Only a colon in second place marks a drive: "c:/x" gives 'c' and leaves "/x".
    if (text.FindCStr(":") == 1) {
        parts.drive = text[0];
        text = text.Substr(2);
    }

    parts.name = text;
    if (const uint32_t slash = text.ReverseFind('/'); slash != String::kNone) {
        parts.directory = text.Substr(0, slash);
        parts.name = text.Substr(slash + 1);
    }

    parts.baseName = parts.name;
    // Looking in the name alone keeps a dot in a directory out of it: "/a.b/file" has no
    // extension.
    if (const uint32_t dot = parts.name.ReverseFind('.'); dot != String::kNone) {
        parts.baseName = parts.name.Substr(0, dot);
        parts.extension = parts.name.Substr(dot + 1);
    }
    return parts;
}

String MakePath(const PathParts& parts)
{
    String path;
    if (parts.drive != 0) {
        path = String(1, parts.drive) + ":";
    }
    if (!parts.directory.IsEmpty()) {
        path += parts.directory + "/";
    }
    path += parts.baseName;
    if (!parts.extension.IsEmpty()) {
        path += "." + parts.extension;
    }
    return path;
}

}  // namespace qelSys
