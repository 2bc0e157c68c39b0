#pragma once

#include "tests/support/script/ScriptAssembler.h"

#include <filesystem>
#include <span>
#include <string_view>

/// The sample disc's content, as code.
namespace sample {
using namespace support;

/// The folder that the disc is written to.
class Disc {
public:
    explicit Disc(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    /// Writes a loose file; a failure ends the program.
    void Write(const std::filesystem::path& path, std::string_view text) const;
    void Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) const;

private:
    std::filesystem::path m_folder;
};

void WriteConfiguration(const Disc& disc);
/// The packed archive that the configuration names, with every bundle.
void WriteArchive(const Disc& disc, const ScriptAssembler& scripts);
/// The saved game that a new one starts from, and the icon that goes to the card with it.
void WriteNewGame(const Disc& disc, const ScriptAssembler& scripts);

}  // namespace sample
