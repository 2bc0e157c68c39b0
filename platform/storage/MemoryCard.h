#pragma once

#include "platform/storage/FileIo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The memory-card library. It runs one command at a time: each command call returns whether it was
// accepted, and PollCardCommand later gives its result. Game thread only.

namespace host {

inline constexpr int kCardPorts = 2;
inline constexpr int32_t kCardKilobytes = 8 * 1024;

/// Puts a card into a port, or with an empty name pulls it. The folder is made on first use. It
/// must be the card's own, since formatting empties it.
void SetCardFolder(int port, std::string_view folder);

/// The results of commands, apart from counts, positions and descriptors.
enum CardResult : int32_t {
    kCardOk = 0,
    kCardChanged = -1,      ///< A formatted card that no information query has reported yet.
    kCardUnformatted = -2,  ///< From an information query, only when the card is new.
    kCardAbsent = -20,
    kCardFull = -21,
    kCardNoEntry = -22,
    kCardNotEmpty = -23,
    kCardTooManyFiles = -24,
    kCardDenied = -25,  ///< A bad name, descriptor or argument, or an error of the host.
};

enum class CardType : int32_t { None = 0, Standard = 2 };

struct CardInfo {
    CardType type = CardType::None;
    int32_t freeKilobytes = 0;
    int32_t formatted = 0;
};

/// Universal time.
struct CardTime {
    uint8_t reserved, second, minute, hour, day, month;
    uint16_t year;
};

struct CardEntry {
    CardTime created;
    CardTime modified;
    uint32_t size;
    uint8_t reserved[12];
    char name[32];
};

static_assert(sizeof(CardEntry) == 64);

/// Forgets the running command and the open files; every card counts as new. Returns 0 on success.
int32_t InitCardLibrary();

/// Advances the running command, and gives its result once. Nothing when none is running.
std::optional<int32_t> PollCardCommand();

/// Until this has reported a new card, the card takes no other command.
bool CardGetInfo(int port, int slot, CardInfo* info);

/// Lists the entries that match the pattern's last name, which may hold '*' and '?'. A `mode` other
/// than 0 goes on with the previous listing. A directory other than the root holds "." and "..".
bool CardGetDir(int port, int slot, std::string_view pattern, int mode, int maxEntries,
                CardEntry* entries);

/// Deletes a file or an empty directory.
bool CardDelete(int port, int slot, std::string_view path);
bool CardMkdir(int port, int slot, std::string_view path);
bool CardFormat(int port, int slot);
bool CardUnformat(int port, int slot);

/// `flags` is `kOpenRead`, or `kOpenWrite | kOpenCreate`. A file that is being written starts empty
/// and replaces the old one, whole and durably, when it is flushed; after a failed write or seek it
/// never does. Closing it drops what has not been flushed.
bool CardOpen(int port, int slot, std::string_view path, uint32_t flags);
bool CardSeek(int32_t descriptor, int32_t offset, SeekOrigin origin);
bool CardRead(int32_t descriptor, void* buffer, int32_t size);
bool CardWrite(int32_t descriptor, const void* buffer, int32_t size);
bool CardFlush(int32_t descriptor);
bool CardClose(int32_t descriptor);

int CountOpenCardFiles();

/// Whether the card's folder is there, or can be made, and takes new files. Makes the folder.
bool CanWriteCard(int port);
/// The card's directories that take new files, which they may do when the card's own folder does
/// not.
std::vector<std::string> ListWritableCardFolders(int port);

}  // namespace host
