#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

/// The command line. A path that was not given is empty.
struct Options {
    std::filesystem::path disc;
    std::filesystem::path card;
    std::filesystem::path padScript;
    std::filesystem::path screenshot;
    std::filesystem::path audio;
    uint64_t frames = 0;
    bool headless = false;
    bool help = false;
    /// What follows "--".
    std::vector<const char*> gameArguments;

    /// `arguments` start after the program's name. On failure `error` says what is wrong.
    static std::optional<Options> Parse(std::span<const char* const> arguments, std::string& error);

    static const char* GetUsage();
};

}  // namespace host
