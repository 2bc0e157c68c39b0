#pragma once

#include "platform/storage/StorageFaults.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace support {

/// For its lifetime, temporary folders are the disc, the host and the card in port 0, and the
/// devices start without faults. Port 1 is empty.
class TempStorage {
public:
    TempStorage();
    ~TempStorage();
    TempStorage(const TempStorage&) = delete;
    TempStorage& operator=(const TempStorage&) = delete;

    std::filesystem::path GetDiscFolder() const { return m_root / "disc"; }
    std::filesystem::path GetHostFolder() const { return m_root / "host"; }
    std::filesystem::path GetCardFolder() const { return m_root / "card"; }

    /// Puts a file on the disc, with the folders that lead to it.
    void AddDiscFile(std::string_view path, std::string_view contents) const;
    void AddDiscFile(std::string_view path, std::span<const uint8_t> contents) const;

    /// Puts the same card back, which makes it a new insertion.
    void InsertCard(int port = 0) const;
    static void PullCard(int port = 0);

    static host::StorageFaults& Faults() { return host::GetStorageFaults(); }

private:
    std::filesystem::path m_root;
};

/// Makes the folders that lead to the file.
void WriteFile(const std::filesystem::path& path, std::string_view contents);
/// Empty when there is no such file.
std::string ReadFile(const std::filesystem::path& path);

/// Bytes that do not repeat with any power of two, so that a misplaced block shows.
std::string MakePattern(size_t size);

}  // namespace support
