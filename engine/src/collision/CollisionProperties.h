#pragma once

#include "core/config/KeywordTable.h"

#include <memory>

namespace qelScene {

/// The keywords of one surface of a collision model.
class CollisionProperties {
public:
    explicit CollisionProperties(const KeywordTable& table) : m_table(table) {}
    virtual ~CollisionProperties() = default;

    const KeywordTable& Get() const { return m_table; }
    /// Whether the key is there, and true.
    bool Has(const Symbol& key) const { return m_table.IsTrue(key); }

private:
    KeywordTable m_table;
};

/// The keywords of a whole model.
class CollisionModelProperties : public CollisionProperties {
public:
    using CollisionProperties::CollisionProperties;
};

/// Makes the properties of models as they are read or built.
class CollisionPropertiesFactory {
public:
    /// The one that the collision system was started with, else the plain one.
    static const CollisionPropertiesFactory& Get();
    /// Null for the plain one. The caller keeps owning it.
    static void Install(const CollisionPropertiesFactory* factory);

    virtual ~CollisionPropertiesFactory() = default;
    virtual std::unique_ptr<CollisionProperties>
    MakeSurfaceProperties(const KeywordTable& table) const;
    virtual std::unique_ptr<CollisionModelProperties>
    MakeModelProperties(const KeywordTable& table) const;
};

/// What a model built in memory is, by its keywords.
struct CollisionDefaults {
    /// Null for a model without keywords.
    static CollisionDefaults From(const CollisionModelProperties* properties);

    uint32_t flags;
    uint32_t mask;
    uint32_t meshKinds;
};

}  // namespace qelScene
