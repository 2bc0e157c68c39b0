#pragma once

#include "collision/CollisionSystem.h"
#include "tests/support/collision/CollisionWriter.h"

#include <functional>

namespace support {

/// The collision system, for its lifetime.
struct CollisionFixture {
    CollisionFixture() { CollisionSystem::Start(); }
    ~CollisionFixture() { CollisionSystem::Stop(); }

    static void Step() { CollisionSystem::Get().Step(1.0f); }
};

/// An owner of its own model, which asks for the same motion in every step and keeps the last
/// contacts that it was told of.
class StageBody : public CollisionOwner {
public:
    StageBody(const CollisionShape& shape, CollideableMode mode, const Mat44& matrix = {},
              CollideableOptions options = {}, const CollisionModelContext& context = {})
        : matrix(matrix), m_model(shape.Build(context))
    {
        CreateCollideables(this, m_model.get(), mode, kEmptySymbol, options);
    }

    /// A moving ball.
    StageBody(const Vec4& position, float radius, uint32_t kinds = GeometryKind::kSolid,
              CollideableOptions options = {})
        : StageBody(CollisionShape().AddSphere({.radius = radius, .kinds = kinds}),
                    CollideableMode::Mover, MatrixTranslation(position), options)
    {
    }

    ~StageBody() override { DestroyCollideables(this); }

    Collideable& GetBody() const { return *GetFirstCollideable(); }
    const Vec4& GetPosition() const { return GetBody().GetResolvedTransform().GetTranslation(); }

    Mat44 GetPartMatrix(int16_t) const override { return matrix; }
    BodyMotion GetMotion(PartBinding, const Mat44&, float) override { return motion; }
    void OnSolidContacts(const SolidContactReport& report) override
    {
        solidContacts.assign(report.contacts->begin(), report.contacts->end());
        reportedMatrix = report.matrix;
        onContacts();
    }
    void OnDetectorContacts(const ContactList& contacts) override
    {
        detectorContacts.assign(contacts.begin(), contacts.end());
        onContacts();
    }

    /// Where its bodies are made and resumed.
    Mat44 matrix;
    BodyMotion motion;
    std::function<void()> onContacts = [] {};

    std::vector<CollisionContact> solidContacts;
    std::vector<CollisionContact> detectorContacts;
    Mat44 reportedMatrix;

private:
    std::unique_ptr<CollisionModel> m_model;
};

}  // namespace support
