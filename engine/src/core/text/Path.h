#pragma once

#include "core/text/String.h"

namespace qelSys {

/// "c:/data/file.tar.gz" taken apart.
struct PathParts {
    char drive = 0;    ///< 'c'; 0 for none.
    String directory;  ///< "/data"
    String name;       ///< "file.tar.gz"
    String baseName;   ///< "file.tar"
    String extension;  ///< "gz"
};

/// Takes backslashes for slashes, and ignores white space around the path.
PathParts SplitPath(const String& path);

/// Joins the drive, the directory, the base name and the extension; `name` is not used.
String MakePath(const PathParts& parts);

inline void PathLowerCase(String& path)
{
    path.ToLower();
}

}  // namespace qelSys
