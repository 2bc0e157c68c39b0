#pragma once

#include "core/containers/SList.h"
#include "core/math/Mat44.h"
#include "core/object/RefCounted.h"

namespace qelScene {

/// A transform that other pivots follow. The links between pivots keep neither of them alive.
class Pivot : public RefCounted {
public:
    Pivot(const Pivot&) = delete;
    Pivot& operator=(const Pivot&) = delete;
    ~Pivot() override;

    /// Null for a pivot that holds no transform.
    const Mat44* GetMatrix() const { return m_matrix; }
    Pivot* GetParent() const { return m_parent; }

    virtual void SetMatrix(const Mat44& matrix) = 0;
    virtual void SetPosition(const Vec4& position) = 0;
    virtual void SetRotation(const Vec4& angles) = 0;
    virtual void SetTransform(const Vec4& position, const Vec4& angles) = 0;

    /// False when the listener is attached already, or would come to follow itself.
    bool AttachListener(Pivot& listener);
    /// False when it is not attached to this one.
    bool DetachListener(Pivot& listener);

    virtual void OnParentChanged() { NotifyListeners(); }
    /// It has just been attached.
    virtual void Notify() { NotifyListeners(); }
    virtual void OnDetached() { NotifyListeners(); }

protected:
    /// The matrix is a member of the subclass.
    explicit Pivot(const Mat44* matrix = nullptr) : m_matrix(matrix) {}

    /// The newest first, and each one's own listeners before the next.
    virtual void NotifyListeners();

private:
    bool IsOrFollows(const Pivot& other) const;

    const Mat44* m_matrix;
    Pivot* m_parent = nullptr;
    PointerList<Pivot> m_listeners;
};

/// A pivot that stands wherever it is put.
class MatrixPivot : public Pivot {
public:
    MatrixPivot() : Pivot(&m_transform) {}
    MatrixPivot(const Vec4& position, const Vec4& angles);

    void SetMatrix(const Mat44& matrix) override;
    void SetPosition(const Vec4& position) override;
    void SetRotation(const Vec4& angles) override;
    void SetTransform(const Vec4& position, const Vec4& angles) override;

private:
    Mat44 m_transform;
};

}  // namespace qelScene
