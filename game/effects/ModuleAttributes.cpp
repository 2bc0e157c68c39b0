/*
 * Converts between the fields of a module and its attribute list, applying the unit scale and the
 * w component on the way. The exporter appends one attribute per call and the importer takes one
 * per call, so the two sides match by position alone and the key is never compared. A list to
 * import must therefore hold the same types in the same order as `Describe` gives them.
 */
#include "game/effects/ModuleAttributes.h"

namespace game {
namespace {

Float3 ToFloat3(const Vec4& v)
{
    return {v.x, v.y, v.z};
}

// The scale reaches w too, so alpha goes through the same conversion as the colour channels.
Float4 ToFloat4(const Vec4& v, float scale = 1)
{
    return {v.x * scale, v.y * scale, v.z * scale, v.w * scale};
}

Float2 Scaled(const Float2& range, float scale)
{
    return {range[0] * scale, range[1] * scale};
}

}  // namespace

void AttributeExporter::operator()(const char* key, const char* description, const Float3& fallback,
                                   const Vec4& field)
{
    m_attributes.EmplaceBack(key, description, fallback, ToFloat3(field));
}

void AttributeExporter::operator()(const char* key, const char* description, const Float3& fallback,
                                   const Vec4& field, PointField)
{
    m_attributes.EmplaceBack(key, description, fallback, ToFloat3(field));
}

void AttributeExporter::operator()(const char* key, const char* description, const Float4& fallback,
                                   const Vec4& field)
{
    m_attributes.EmplaceBack(key, description, fallback, ToFloat4(field));
}

void AttributeExporter::operator()(const char* key, const char* description, float fallback,
                                   const float& field, AttributeScale scale)
{
    // Only the field is scaled: the fallback is already in the file's unit. A field of 0.25 with
    // `kPercent` is exported as 25.
    m_attributes.EmplaceBack(key, description, fallback, field * scale.toAttribute);
}

void AttributeExporter::operator()(const char* key, const char* description, const Float2& fallback,
                                   const Float2& field, AttributeScale scale)
{
    m_attributes.EmplaceBack(key, description, fallback, Scaled(field, scale.toAttribute));
}

void AttributeExporter::operator()(const char* key, const char* description, const Float4& fallback,
                                   const Vec4& field, AttributeScale scale)
{
    m_attributes.EmplaceBack(key, description, fallback, ToFloat4(field, scale.toAttribute));
}

void AttributeImporter::operator()(const char*, const char*, const Float3&, Vec4& field)
{
    const Float3& value = Next().Get<Float3>();
    // The file has no w, so it is set here: 0 keeps a later translation from moving the vector.
    field = {value[0], value[1], value[2], 0};
}

void AttributeImporter::operator()(const char*, const char*, const Float3&, Vec4& field, PointField)
{
    const Float3& value = Next().Get<Float3>();
    // Same three floats as above, but w = 1 makes a matrix's translation apply to the point.
    field = {value[0], value[1], value[2], 1};
}

void AttributeImporter::operator()(const char*, const char*, const Float4&, Vec4& field)
{
    const Float4& value = Next().Get<Float4>();
    field = {value[0], value[1], value[2], value[3]};
}

void AttributeImporter::operator()(const char*, const char*, float, float& field,
                                   AttributeScale scale)
{
    // Undoes the export: 25 with `kPercent` comes back as 0.25.
    field = Next().Get<float>() * scale.fromAttribute;
}

void AttributeImporter::operator()(const char*, const char*, const Float2&, Float2& field,
                                   AttributeScale scale)
{
    field = Scaled(Next().Get<Float2>(), scale.fromAttribute);
}

void AttributeImporter::operator()(const char*, const char*, const Float4&, Vec4& field,
                                   AttributeScale scale)
{
    const Float4& value = Next().Get<Float4>();
    field = Vec4{value[0], value[1], value[2], value[3]} * scale.fromAttribute;
}

}  // namespace game
