/*
 * Backs the emulated disc, host and memory card with one fresh temporary folder. The constructor
 * makes the folder, then points the `host` settings at its subfolders; the destructor undoes this
 * and deletes the tree. Those settings and the faults are global, so only one object should live
 * at a time.
 */
#include "tests/support/storage/TempStorage.h"

#include "platform/storage/Disc.h"
#include "platform/storage/MemoryCard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace support {

namespace fs = std::filesystem;

TempStorage::TempStorage()
{
    // `mkdtemp` overwrites the six X's in place, so this must be a mutable string.
    std::string root = fs::temp_directory_path() / "vantorel-XXXXXX";
    if (!mkdtemp(root.data())) {
        std::perror("cannot make a temporary folder");
        std::abort();
    }
    m_root = root;
    fs::create_directory(GetDiscFolder());
    fs::create_directory(GetHostFolder());
    host::SetDiscFolder(GetDiscFolder().native());
    host::SetHostFolder(GetHostFolder().native());
    InsertCard();
    Faults() = {};
}

TempStorage::~TempStorage()
{
    Faults() = {};
    for (int port = 0; port < host::kCardPorts; ++port) {
        PullCard(port);
    }
    host::SetDiscFolder("");
    host::SetHostFolder("");
    fs::remove_all(m_root);
}

void TempStorage::AddDiscFile(std::string_view path, std::string_view contents) const
{
    // `path` must be relative: with an absolute one, `/` would drop the disc folder.
    WriteFile(GetDiscFolder() / path, contents);
}

void TempStorage::AddDiscFile(std::string_view path, std::span<const uint8_t> contents) const
{
    AddDiscFile(path, {reinterpret_cast<const char*>(contents.data()), contents.size()});
}

void TempStorage::InsertCard(int port) const
{
    host::SetCardFolder(port, GetCardFolder().native());
}

void TempStorage::PullCard(int port)
{
    host::SetCardFolder(port, "");
}

void WriteFile(const fs::path& path, std::string_view contents)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush makes a failed write show here rather than unseen in the destructor.
    EXPECT_TRUE(file << contents << std::flush) << path;
}

std::string ReadFile(const fs::path& path)
{
    std::ostringstream contents;
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    return contents.str();
}

std::string MakePattern(size_t size)
{
    constexpr size_t kPrime = 251;
    std::string pattern(size, 0);
    for (size_t i = 0; i < size; ++i) {
        // Offset 0 gives 0, but 256 gives 5 + 1 = 6.
        pattern[i] = static_cast<char>(i % kPrime + i / kPrime);
    }
    return pattern;
}

}  // namespace support
