/*
 * Loads images in steps as their bytes arrive, and indexes the live pixmaps by name. The loader
 * context reads a short header, copies the image block into render memory and passes it to
 * Pixmap::Create, which makes the texture and registers the pixmap. The index owns nothing: a
 * registered pixmap points back to its manager, and that link is undone when the pixmap is last
 * released, when a namesake replaces it, or when the manager is destroyed.
 */
#include "render/pixmap/Pixmap.h"

#include "core/debug/DebugRegistry.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/StreamManager.h"
#include "files/tuning/TuningData.h"
#include "render/RenderDevice.h"
#include "render/RenderMemory.h"
#include "render/texture/Texture.h"

#include <algorithm>

namespace qelRender {
namespace {

/// Copies a pixmap's image block into render memory as its bytes arrive.
class PixmapLoadContext final : public ResourceLoaderContext {
public:
    PixmapLoadContext(ResourceInput& input, const Symbol& name, PixmapManager& manager)
        : m_input(input), m_name(name), m_manager(manager)
    {
    }

    LoadStatus Update() override
    {
        // The image pointer doubles as the state: while it is null, the header is still to come.
        // Waiting until all 12 bytes are buffered keeps the header from being read in part.
        if (!m_image) {
            if (!m_input.IsBuffered(kHeaderSize)) {
                return LoadStatus::Blocked;
            }
            if (!ReadHeader()) {
                return LoadStatus::Done;
            }
        }
        // Takes what has arrived and resumes there next time. Of 1000 bytes, if 600 are read now,
        // the call blocks, and the next one continues at offset 600 for at most 400 more.
        m_copied += m_input.Read(m_image.get() + m_copied,
                                 std::min(m_size - m_copied, m_input.GetAvailable()));
        // A failed input does not block again, but goes on to the check below, which ends the
        // load.
        if (m_copied < m_size && !m_input.HasFailed()) {
            return LoadStatus::Blocked;
        }
        // When the check fails, m_image still owns the block. When it holds, release() gives the
        // block up to Create, which takes it over even if it then returns null.
        if (m_input.Require(m_copied == m_size && IsSoundImageBlock({m_image.get(), m_size}))) {
            m_pixmap = Pixmap::Create(m_image.release(), m_width, m_height, m_name, &m_manager);
        }
        return LoadStatus::Done;
    }

    // Moves the reference out, so that the context keeps none. Null when there was no image or the
    // load failed.
    RefPtr<RefCounted> Finish() override { return std::exchange(m_pixmap, nullptr); }

private:
    static constexpr uint32_t kHeaderSize = 3 * sizeof(uint32_t);
    static constexpr uint32_t kImageAlignment = 16;

    /// False when there is no image to copy; a resource may have none without being damaged.
    bool ReadHeader()
    {
        const uint32_t size = m_input.ReadU32();
        m_width = m_input.ReadU32();
        m_height = m_input.ReadU32();
        m_size = m_input.CheckCount(size, 1);
        // A size of zero ends the load before anything is allocated.
        if (m_size == 0) {
            return false;
        }
        m_image.reset(static_cast<std::byte*>(
            RenderDevice::Get().Alloc(m_size, kImageAlignment, AllocKind::Texture)));
        return m_input.Require(m_image != nullptr);
    }

    ResourceInput& m_input;
    Symbol m_name;
    PixmapManager& m_manager;
    RenderBlock<std::byte> m_image;
    uint32_t m_size = 0;
    uint32_t m_copied = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    RefPtr<Pixmap> m_pixmap;
};

class PixmapTable final : public DebugTable {
public:
    explicit PixmapTable(const Map<Symbol, Pixmap*>& pixmaps)
        : DebugTable("Pixmaps", 0), m_pixmaps(pixmaps)
    {
    }

    void GetColumns(Array<DebugColumn>& columns) override
    {
        using enum DebugValue::Kind;
        columns.PushBack({"Name", Text});
        columns.PushBack({"Width", Int});
        columns.PushBack({"Height", Int});
        columns.PushBack({"Pixels", Int});
        columns.PushBack({"Standards", Float});
    }

    bool First() override
    {
        m_row = m_pixmaps.begin();
        return m_row != m_pixmaps.end();
    }
    bool Next() override { return ++m_row != m_pixmaps.end(); }

    // The cells must follow the order of the columns in GetColumns.
    void GetRow(Array<DebugValue>& cells) override
    {
        // A standard pixmap has 16384 pixels, so one of 256 by 128 counts as 2.
        constexpr float kStandardPixels = 128 * 128;
        const Pixmap& pixmap = *m_row->second;
        const uint32_t pixels = pixmap.GetWidth() * pixmap.GetHeight();
        cells.EmplaceBack(pixmap.GetName().ToString());
        cells.EmplaceBack(static_cast<int32_t>(pixmap.GetWidth()));
        cells.EmplaceBack(static_cast<int32_t>(pixmap.GetHeight()));
        cells.EmplaceBack(static_cast<int32_t>(pixels));
        cells.EmplaceBack(static_cast<float>(pixels) / kStandardPixels);
    }

private:
    const Map<Symbol, Pixmap*>& m_pixmaps;
    Map<Symbol, Pixmap*>::const_iterator m_row;
};

}  // namespace

RefPtr<Pixmap> Pixmap::Create(void* imageBlock, uint32_t width, uint32_t height, const Symbol& name,
                              PixmapManager* manager)
{
    // Out of memory, there is no pixmap: one without a texture or a half-made one would be
    // dereferenced when drawn, registered or destroyed.
    Texture* texture = RenderDevice::Get().CreateTexture(imageBlock);
    if (!texture) {
        return nullptr;
    }
    RefPtr<Pixmap> pixmap = new (AllocKind::Texture) Pixmap(texture, width, height, name);
    if (!pixmap) {
        delete texture;  // no frame can have drawn it yet
        return nullptr;
    }
    if (manager) {
        manager->Register(*pixmap);
    }
    return pixmap;
}

Pixmap::~Pixmap()
{
    // Released rather than deleted: unlike the texture that Create drops, this one may have been
    // drawn.
    m_texture->Release();
}

uint32_t Pixmap::GetMemoryUsage() const
{
    constexpr uint32_t kReportedSize = 28;
    return m_texture->GetMemoryUsage() + kReportedSize;
}

void Pixmap::OnLastRelease()
{
    // A pixmap that was replaced has no manager any more. Erasing by name regardless would throw
    // out the namesake that took its place.
    if (m_manager) {
        m_manager->m_pixmaps.erase(m_name);
    }
    delete this;
}

void PixmapManager::Create(bool withDebugTable)
{
    Singleton::Create(withDebugTable);
    SetTuningReferenceLookup(TuningReference::Pixmap, [](const String& name) -> RefPtr<RefCounted> {
        return Get().GetPixmap(Symbol(name));
    });
}

void PixmapManager::Destroy()
{
    // The lookup goes first, since its function calls Get() and must not run once the manager is
    // gone.
    SetTuningReferenceLookup(TuningReference::Pixmap, nullptr);
    Singleton::Destroy();
}

PixmapManager::PixmapManager(bool withDebugTable) : ResourceLoader(kTag)
{
    if (withDebugTable) {
        // The table refers to m_pixmaps itself. As the member declared later, it is destroyed
        // before the map.
        m_debugTable.reset(new (AllocKind::Debug) PixmapTable(m_pixmaps));
    }
}

PixmapManager::~PixmapManager()
{
    // Pixmaps that are still referred to outlive the manager. Without this, their last release
    // would reach into a destroyed map.
    for (const auto& [name, pixmap] : m_pixmaps) {
        pixmap->m_manager = nullptr;
    }
}

void PixmapManager::Register(Pixmap& pixmap)
{
    // The older pixmap lives on for its holders, but unindexed. Setting the new link last keeps it
    // right even when the same pixmap is registered twice.
    if (Pixmap* older = std::exchange(m_pixmaps[pixmap.m_name], &pixmap)) {
        older->m_manager = nullptr;
    }
    pixmap.m_manager = this;
}

RefPtr<Pixmap> PixmapManager::GetPixmap(Symbol& name)
{
    if (std::strchr(name.GetText(), '\\')) {
        String text = name.ToString();
        text.ReplaceChar('\\', '/');
        // Written back to the caller's symbol: "a\b" becomes "a/b".
        name = Symbol(text);
    }
    auto* pixmap = static_cast<Pixmap*>(StreamManager::Get().DemandLoad(name, *this));
    // Find does not load, so the default serves only if it is in the index already.
    return pixmap ? pixmap : Find("$default"_sym);
}

RefPtr<Pixmap> PixmapManager::GetPixmap(const Symbol& name)
{
    Symbol copy = name;
    return GetPixmap(copy);
}

LoaderContextPtr PixmapManager::CreateContext(ResourceInput& input, const Symbol& name)
{
    return MakeLoaderContext<PixmapLoadContext>(AllocKind::QelSys, input, name, *this);
}

int32_t PixmapManager::QueryResource(RefCounted* pixmap)
{
    return static_cast<int32_t>(static_cast<Pixmap*>(pixmap)->GetMemoryUsage());
}

}  // namespace qelRender
