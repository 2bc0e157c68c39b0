#pragma once

#include "files/FileSystem.h"
#include "tests/support/core/Support.h"
#include "tests/support/storage/TempStorage.h"

namespace support {

/// For its lifetime: a started file system over a temporary disc, host folder and card.
///
///     support::FileSystemFixture files;
///     files.AddDiscFile("vantorel/game.ini", "maxfps = 30\n");
///     files.Faults().discDelay = 3;
class FileSystemFixture : public TempStorage {
public:
    FileSystemFixture() { FileSystem::Create(); }
    ~FileSystemFixture() { FileSystem::Destroy(); }

    static FileMount& GetDisc() { return *FileSystem::GetDefaultMount(); }
    static StorageDevice& GetCard(int port = 0) { return *FileSystem::Get().GetCard(port); }

    /// As a new run of the game would find things.
    static void Restart()
    {
        FileSystem::Destroy();
        FileSystem::Create();
    }

    /// Updates the file system until it has asked both ports; true when one of them had changed.
    static bool PollCards()
    {
        const int updates = 16 + 4 * Faults().cardDelay;
        bool changed = false;
        for (int i = 0; i < updates; ++i) {
            changed |= FileSystem::Get().Update();
        }
        return changed;
    }
};

}  // namespace support
