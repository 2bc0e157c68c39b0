#pragma once

#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"

namespace qelSys {
class DebugTable;
}

namespace qelRender {

class PixmapManager;
class Texture;

/// A named texture image. It lives while it is referred to; the manager only indexes it.
class Pixmap final : public RefCounted {
public:
    /// Takes over a sound image block in render memory. With a manager, the pixmap takes the place
    /// of any other of that name there. Null when memory runs out, the block then freed.
    static RefPtr<Pixmap> Create(void* imageBlock, uint32_t width, uint32_t height,
                                 const Symbol& name, PixmapManager* manager);
    ~Pixmap() override;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    const Symbol& GetName() const { return m_name; }
    Texture* GetTexture() const { return m_texture; }
    /// In bytes: its texture's, and a fixed size for the object itself, as memory reports count it.
    uint32_t GetMemoryUsage() const;

private:
    friend class PixmapManager;

    Pixmap(Texture* texture, uint32_t width, uint32_t height, const Symbol& name)
        : m_width(width), m_height(height), m_name(name), m_texture(texture)
    {
    }

    void OnLastRelease() override;

    uint32_t m_width;
    uint32_t m_height;
    Symbol m_name;
    Texture* m_texture;
    PixmapManager* m_manager = nullptr;  ///< Set exactly while the manager's index has this pixmap.
};

/// Loads the resource type "texture", and knows the loaded pixmaps by name.
class PixmapManager final : public ResourceLoader,
                            public Singleton<PixmapManager, AllocKind::Texture> {
public:
    static constexpr ChunkTag kTag{"texture"};

    /// Needs the stream manager; loading needs the render device.
    static void Create(bool withDebugTable);
    static void Destroy();

    /// The pixmap of that name, else "$default", else null. Backslashes read as slashes; a name
    /// that can be changed is left with slashes.
    RefPtr<Pixmap> GetPixmap(Symbol& name);
    RefPtr<Pixmap> GetPixmap(const Symbol& name);

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;
    Pixmap* Find(const Symbol& name) override { return Lookup(m_pixmaps, name); }
    /// The pixmap's memory usage.
    int32_t QueryResource(RefCounted* pixmap) override;

private:
    friend Singleton;
    friend class Pixmap;

    explicit PixmapManager(bool withDebugTable);
    ~PixmapManager() override;

    void Register(Pixmap& pixmap);

    Map<Symbol, Pixmap*> m_pixmaps;
    std::unique_ptr<DebugTable> m_debugTable;
};

}  // namespace qelRender
