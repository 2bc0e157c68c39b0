/*
 * Writes the sample's loose files below one folder, making parent folders as needed.
 */
#include "sample/Disc.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace sample {

void Disc::Write(const std::filesystem::path& path, std::string_view text) const
{
    const std::filesystem::path target = m_folder / path;
    std::error_code ignored;
    // A failure here is left to show when the file cannot be opened.
    std::filesystem::create_directories(target.parent_path(), ignored);

    std::ofstream file(target, std::ios::binary);
    // The flush brings out late write errors, such as a full disk, while they can still be
    // reported.
    if (!(file << text << std::flush)) {
        std::fprintf(stderr, "cannot write %s\n", target.c_str());
        std::_Exit(EXIT_FAILURE);
    }
}

void Disc::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) const
{
    Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace sample
