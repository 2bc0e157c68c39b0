/*
 * Turns the listing text into rows of flags per path, which `Has` then looks up by platform and
 * locale.
 */
#include "files/streams/DirectoryListing.h"

#include "core/log/Log.h"

namespace qelResource {

bool DirectoryListing::Versions::Has(FilePlatform platform, uint32_t locale) const
{
    // A locale that was added after the file was read has no flags.
    const size_t index = static_cast<size_t>(platform) + kFilePlatformCount * locale;
    // Flags run platform by platform within each locale: with five platforms, platform 2 of locale
    // 1 is flag 7.
    return index < m_flags.GetCount() && m_flags[index];
}

void DirectoryListing::Parse(std::string_view text, uint32_t localeCount)
{
    constexpr size_t kNone = std::string_view::npos;
    for (size_t colon = text.find(':'); colon != kNone; colon = text.find(':')) {
        Array<bool>& flags = m_files[String(text.substr(0, colon))].m_flags;
        flags.Resize(localeCount * kFilePlatformCount);
        text.remove_prefix(colon + 1);

        for (bool& flag : flags) {
            if (!text.starts_with('0') && !text.starts_with('1')) {
                LogChannel(Channel::RsrcMgr)
                    << "Invalid locale/platform override file.\nSet 'BuildOverrideFile' to 1 in "
                       "the registry, and run windows build\nto generate a new one.\n";
                return;
            }
            // A path listed twice gets the union of its lines, since `Resize` keeps the flags
            // already there.
            flag |= text.front() == '1';
            text.remove_prefix(1);
        }
        const size_t lineEnd = text.find('\n');
        // Skips whatever follows the expected flags on the line.
        text.remove_prefix(lineEnd == kNone ? text.size() : lineEnd + 1);
    }
}

}  // namespace qelResource
