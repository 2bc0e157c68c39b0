/*
 * Reads one section of a level map and draws it: an outline model, line edges, and icons for its
 * markers and items. A part that the file leaves out stays empty, and the bounds and drawing code
 * allow for that. What is drawn also depends on state kept elsewhere: the visited bits and the
 * revealed flag in the owning map, and the icons in the LevelMapManager.
 */
#include "world/map/MapSection.h"

#include "files/resource/ResourceInput.h"
#include "render/RenderDevice.h"
#include "render/model/RenderObject.h"
#include "world/map/LevelMapManager.h"
#include "world/map/MapFormat.h"

namespace qelScene {

namespace {

constexpr uint32_t kRenderDataAlignment = 16;
constexpr uint32_t kEdgeColour = 0xFF008080;
constexpr Vec4 kSelectedIconColour{1, 1, 1, 1};
constexpr Vec4 kIconColour{0.5f, 0.5f, 0.5f, 1};

/// The map keeps no render objects: each lasts for one draw. Null without a model.
RenderObjectPtr MakeColouredObject(const RenderModel* model, const Vec4& colour)
{
    RenderObjectPtr object(model ? RenderDevice::Get().CreateRenderObject(model) : nullptr);
    if (object) {
        object->SetColour(RenderObject::kAllTracks, 0, colour.w, colour.x, colour.y, colour.z);
    }
    return object;
}

/// A negative count is an empty list.
uint32_t ReadListCount(ResourceInput& input, uint32_t recordSize)
{
    // The clamp works on the signed value; as an unsigned count, -1 would be 4294967295.
    return input.CheckCount(std::max(input.ReadS32(), 0), recordSize);
}

}  // namespace

void MapGeometry::Read(ResourceInput& input)
{
    Vec4 position, rotation;
    input.ReadVector3(position);
    input.ReadVector3(rotation);
    m_matrix = EulerToMatrix(rotation);
    m_matrix.SetTranslation(position);

    const uint32_t size = input.ReadCount(1);
    // The matrix is already set, so geometry without a model still gives the section its position.
    if (size == 0) {
        return;
    }
    auto data = RenderAllocArray<std::byte>(size, kRenderDataAlignment, AllocKind::LevelMap);
    // Only a complete read gives up the buffer. After a short one the local pointer still owns and
    // frees it, and the missing model fails the input below.
    if (data && input.Read(data.get(), size) == size) {
        m_model.reset(RenderDevice::Get().CreateRenderModel({data.release(), size}, {}));
    }
    input.Require(m_model != nullptr);
}

BoundingSphere MapGeometry::GetBounds() const
{
    // These values stand when there is no model. The result is in the model's own space, as
    // m_matrix is not applied.
    BoundingSphere bounds{kOrigin, kDefaultRadius};
    if (m_model) {
        m_model->GetBounds(bounds.centre, bounds.radius);
    }
    return {AsPoint(bounds.centre), bounds.radius};
}

void MapGeometry::Draw(const Vec4& colour) const
{
    if (const RenderObjectPtr object = MakeColouredObject(m_model.get(), colour)) {
        object->SetSHLit(false);
        object->Draw(m_matrix);
    }
}

void MapEdges::Read(ResourceInput& input)
{
    const uint32_t count = input.ReadCount(MapFormat::kSegmentSize);
    if (count == 0) {
        return;
    }
    m_vertices = RenderAllocArray<LineVertex>(2 * count, kRenderDataAlignment, AllocKind::LevelMap);
    if (!input.Require(m_vertices != nullptr)) {
        return;
    }
    // Set only once the array exists, so a count above 0 means that there are vertices. GetBounds
    // and Draw rely on this.
    m_segmentCount = count;
    for (LineVertex& vertex : std::span(m_vertices.get(), 2 * count)) {
        input.ReadVector3(vertex);
        vertex.colour = kEdgeColour;
    }
}

BoundingSphere MapEdges::GetBounds(const Vec4& origin) const
{
    if (m_segmentCount == 0) {
        return {kOrigin, 0};
    }
    Box3 box = Box3::Empty();
    for (const LineVertex& vertex : std::span(m_vertices.get(), 2 * m_segmentCount)) {
        // The stored points are in world space. The subtraction makes them relative to the
        // section, like the outline that ComputeBounds merges them with.
        box.AddPoint(Vec4{vertex.x, vertex.y, vertex.z, 1} - origin);
    }
    const Vec4 size = box.max - box.min;
    return {box.GetCentre(), std::max({size.x, size.y, size.z}) / 2};
}

void MapEdges::Draw() const
{
    if (m_segmentCount > 0) {
        RenderDevice::Get().DrawLines(m_vertices.get(), static_cast<int>(m_segmentCount),
                                      Material::kOpaque);
    }
}

MapSection::MapSection(LevelMap& owner) : m_owner(&owner) {}

void MapSection::Read(ResourceInput& input)
{
    m_name = input.ReadSymbol();
    m_nameKeyword = input.ReadSymbol();
    m_flags = input.ReadU16();
    m_visitBit = input.ReadU16();
    // The three tag words are read whether or not their parts are there, so an absent part still
    // takes up its word.
    if (input.ReadU32() == MapFormat::kGeometry) {
        m_geometry.emplace().Read(input);
    }
    if (input.ReadU32() == MapFormat::kEdges) {
        m_edges.emplace().Read(input);
    }
    // Needs the geometry and the edges, so it follows both. Markers and items do not count towards
    // the bounds.
    m_bounds = ComputeBounds();
    if (input.ReadU32() == MapFormat::kItems) {
        ReadMarkers(input);
        ReadItems(input);
    }
}

void MapSection::ReadMarkers(ResourceInput& input)
{
    m_markers.Resize(ReadListCount(input, MapFormat::kMarkerSize));
    for (MapMarker& marker : m_markers) {
        marker.kind = input.ReadSymbol();
        marker.name = input.ReadSymbol();
        for (uint16_t& value : marker.values) {
            value = input.ReadU16();
        }
        input.ReadVector3(marker.position);
        input.ReadVector3(marker.rotation);
    }
}

void MapSection::ReadItems(ResourceInput& input)
{
    m_items.Resize(ReadListCount(input, MapFormat::kItemSize));
    for (MapItem& item : m_items) {
        item.kind = input.ReadSymbol();
        item.name = input.ReadSymbol();
        // The number is not checked here. For one at or above kMapIconCount the manager gives no
        // model, and DrawIcon draws nothing.
        item.icon = static_cast<MapIcon>(input.ReadU16());
        item.value = input.ReadU16();
        input.ReadVector3(item.position);
    }
}

BoundingSphere MapSection::ComputeBounds() const
{
    const BoundingSphere outline =
        m_geometry ? m_geometry->GetBounds() : BoundingSphere{kOrigin, MapGeometry::kDefaultRadius};
    // The result is relative to the section's position, which LevelMap::GetBounds adds when asked
    // for world space.
    return m_edges ? MergeSpheres(outline, m_edges->GetBounds(GetPosition())) : outline;
}

bool MapSection::IsVisited() const
{
    // The bit is an index into the owner's array, so sections with the same number are visited
    // together.
    return m_owner && m_owner->IsVisitedBitSet(m_visitBit);
}

void MapSection::SetVisited(bool visited)
{
    if (m_owner) {
        m_owner->SetVisitedBit(m_visitBit, visited);
    }
}

bool MapSection::IsShown() const
{
    // On a revealed map an unvisited section shows unless it is secret; a secret one shows once it
    // is visited.
    return IsVisited() || (m_owner && m_owner->IsRevealed() && !HasFlag(kSecret));
}

Vec4 MapSection::GetPosition() const
{
    return m_geometry ? m_geometry->GetMatrix().GetTranslation() : kOrigin;
}

const MapMarker* MapSection::FindMarker(const Symbol& name) const
{
    const MapMarker* found = std::ranges::find(m_markers, name, &MapMarker::name);
    return found == m_markers.end() ? nullptr : found;
}

const Vec4& MapSection::GetOutlineColour() const
{
    // The order ranks the states: a section both selected and current gets the selected colour.
    // DrawOutline asks only for shown sections, so the last colour goes to unvisited ones on a
    // revealed map.
    if (HasFlag(kSelected)) {
        return g_mapOutlineColours.selected;
    }
    if (HasFlag(kCurrent)) {
        return g_mapOutlineColours.current;
    }
    return IsVisited() ? g_mapOutlineColours.visited : g_mapOutlineColours.other;
}

void MapSection::DrawOutline() const
{
    if (IsShown() && m_geometry) {
        m_geometry->Draw(GetOutlineColour());
    }
}

void MapSection::DrawContents() const
{
    if (!IsShown()) {
        return;
    }
    if (m_edges) {
        m_edges->Draw();
    }
    for (const MapMarker& marker : m_markers) {
        // Markers share one icon and turn with their rotation, while items bring their own icon
        // and are only moved.
        DrawIcon(MapIcon::Marker, ComposeMatrix(g_vecOne, marker.rotation, marker.position));
    }
    // Maps are made on the understanding that a section's first item is never drawn.
    for (uint32_t i = 1; i < m_items.GetCount(); ++i) {
        // A list of three draws two icons, and a list of one or none draws nothing.
        DrawIcon(m_items[i].icon, MatrixTranslation(m_items[i].position));
    }
}

void MapSection::DrawIcon(MapIcon icon, const Mat44& matrix) const
{
    const LevelMapManager& manager = LevelMapManager::Get();
    const Model* model = manager.GetIcon(icon);
    if (!model || !manager.IsIconVisible(icon)) {
        return;
    }
    const Vec4& colour = HasFlag(kSelected) ? kSelectedIconColour : kIconColour;
    if (const RenderObjectPtr object = MakeColouredObject(model->GetRenderModel(), colour)) {
        object->Draw(matrix);
    }
}

}  // namespace qelScene
