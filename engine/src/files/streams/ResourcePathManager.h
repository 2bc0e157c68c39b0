#pragma once

#include "core/containers/Array.h"
#include "core/object/Singleton.h"
#include "core/text/Symbol.h"

#include <array>
#include <memory>
#include <optional>

namespace qelResource {

class DirectoryListing;

/// A family of files, with one folder and one extension.
enum class PathKind {
    CellBundle,
    CellText,
    Region,
    Model,
    Texture,
    Animation,
    AnimationScript,
    StreamedAnimation,
    Sound,
    LipSync,
    CreatureClass = 10,
    Tuning,
    Reaction,
    Effect,
    Music,
    CellGeometry,
    Lights,
    CellLightMaps,
    CellVertexLight,
    Sample,
    SoundStream = 20,
    Conversation,
    Font,
    Shader,
    ExtraData,
    Text,
    Movie,
    LevelMap,
    Cinematic,
};

inline constexpr size_t kPathKindCount = static_cast<size_t>(PathKind::Cinematic) + 1;

/// The machines that a file can have versions for. As an argument, `Default` means our own.
enum class FilePlatform { Default, Pc, Ps2, Xbox, Unused };

inline constexpr size_t kFilePlatformCount = static_cast<size_t>(FilePlatform::Unused) + 1;

/// Turns the short names of resources into the paths of their files, and back. It also knows the
/// locales, and which of them is current.
class ResourcePathManager : public Singleton<ResourcePathManager, AllocKind::QelSys> {
public:
    /// The file that the creature-class list gives for a class name, or "".
    using ClassFileLookup = String (*)(const String& className);

    void AddLocale(const Symbol& locale);
    /// False, with nothing changed, for a locale that was never added.
    bool SetLocale(const Symbol& locale);
    const Symbol& GetLocale() const { return m_locales[m_currentLocale]; }
    /// "default", then those that were added.
    const Array<Symbol>& GetLocales() const { return m_locales; }

    /// The name of the platform whose files we read.
    static const char* GetPlatform();

    /// Only the folder's first component counts; the empty symbol is no folder.
    void SetFolder(PathKind kind, const Symbol& folder);
    void SetDefaultExtension(PathKind kind, const Symbol& extension);
    /// Also puts the kind's files for that platform in a subfolder named after it.
    void SetPlatformExtension(PathKind kind, FilePlatform platform, const Symbol& extension);

    /// With its "/"; empty when the kind has none.
    String GetFolder(PathKind kind) const;
    /// The same, below the root.
    String GetKindDirectory(PathKind kind) const { return m_root + GetFolder(kind); }
    /// With its ".".
    String GetDefaultExtension(PathKind kind) const;
    const String& GetRoot() const { return m_root; }

    /// The scene provides this while it has creature classes. Without it no class is listed.
    static void SetClassFileLookup(ClassFileLookup lookup) { s_classFileLookup = lookup; }

    /// Whether the ".dir" file is read, which tells what files have special versions.
    void SetUseListings(bool use) { m_useListings = use; }
    /// Happens by itself when the first path is made.
    void LoadDirectoryListings();

    /// The path of a resource's file. A bare name lives in a folder of its own name, one that
    /// begins with "$" stays out of the kind's folder, and an absolute one is only lower-cased.
    /// `locale` indexes the locales; 0 means the current one.
    String MakePath(PathKind kind, const String& name,
                    FilePlatform platform = FilePlatform::Default, uint32_t locale = 0);
    /// The version of a file that is meant for our platform and the current locale.
    String ResolvePath(const String& path);
    /// The path without its drive, its extension and its kind's folder.
    String ShortenPath(const String& path) const;

private:
    friend Singleton;

    struct KindRecord {
        Symbol folder;
        std::array<Symbol, kFilePlatformCount> extensions;
        /// The platforms whose files lie in a subfolder even when no listing says so.
        std::array<bool, kFilePlatformCount> hasPlatformFolder = {};
    };

    ResourcePathManager();
    ~ResourcePathManager();

    KindRecord& GetRecord(PathKind kind) { return m_kinds[static_cast<size_t>(kind)]; }
    const KindRecord& GetRecord(PathKind kind) const { return m_kinds[static_cast<size_t>(kind)]; }
    const KindRecord* FindRecord(const String& extension) const;

    String ResolveName(PathKind kind, String name) const;
    String ChooseVersion(const KindRecord& kind, const String& path, FilePlatform platform,
                         uint32_t locale);
    String GetListingFileName() const;

    static inline ClassFileLookup s_classFileLookup = nullptr;

    String m_root;
    Array<Symbol> m_locales;
    uint32_t m_currentLocale = 0;
    std::array<KindRecord, kPathKindCount> m_kinds;
    Array<Symbol> m_folders;  ///< Every one that any kind has ever had.
    std::unique_ptr<DirectoryListing> m_listing;
    bool m_useListings = true;
};

/// Makes a name or a path into the name under which its resource is registered:
/// "Objects\Foo\Foo.MDL" becomes "foo".
void NormalizeResourceName(String& name);
void NormalizeResourceSymbol(Symbol& name);

}  // namespace qelResource
