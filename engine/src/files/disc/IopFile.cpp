#include "files/disc/IopFile.h"

#include "core/app/DevicePath.h"
#include "files/PS2FileSystem.h"

#include <utility>

namespace qelFile {

void IopFile::Init()
{
    // TODO(files): open the stream manager's archive.
}

void IopFile::Close()
{
    if (s_handle != host::kNoStreamFile) {
        iopClose(std::exchange(s_handle, host::kNoStreamFile));
    }
}

}  // namespace qelFile
