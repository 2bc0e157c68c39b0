#pragma once

#include "core/math/Mat44.h"
#include "world/models/Model.h"

namespace qelScene {

/// An entry of a cell group's model list.
struct GroupModel {
    RefPtr<Model> model;
    /// Its render data travel apart from the group, and come and go with the cells that show it.
    bool activate = false;
};

/// A model placed in a cell group. It is active while a resident cell lists it, and a group's model
/// has render data while one of its placements is.
class Placement : public RefCounted {
public:
    static constexpr int32_t kNoModelIndex = -1;

    ~Placement() override;

    /// Only a marker can be without one.
    Model* GetModel() const { return m_model.model; }
    /// In the group's model list.
    int32_t GetModelIndex() const { return m_modelIndex; }
    const Mat44& GetMatrix() const { return m_matrix; }
    const Symbol& GetGroupName() const { return m_groupName; }

    /// The first activates it, and the last deactivates it.
    void AddActivation();
    void RemoveActivation();
    uint32_t GetActivationCount() const { return m_activationCount; }

    /// When cells do not stream, fetches the render data that were parked for the model.
    virtual void Activate();
    /// Releases the model's streamed render data, unless another placement needs them.
    virtual void Deactivate();

protected:
    Placement(const Mat44& matrix, const Symbol& groupName, int32_t modelIndex, GroupModel model)
        : m_matrix(matrix),
          m_model(std::move(model)),
          m_groupName(groupName),
          m_modelIndex(modelIndex)
    {
    }

    bool HasStreamedModel() const { return m_model.model && m_model.activate; }

private:
    Mat44 m_matrix;
    GroupModel m_model;
    Symbol m_groupName;
    int32_t m_modelIndex;
    uint32_t m_activationCount = 0;
    bool m_isActive = false;
};

}  // namespace qelScene
