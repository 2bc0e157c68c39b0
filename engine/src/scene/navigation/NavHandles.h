#pragma once

#include "core/object/WeakPtr.h"
#include "scene/CreatureHandle.h"
#include "scene/navigation/NavSet.h"

// How scripts hold navigation points and sets. A handle that leads nowhere, as after its region has
// gone, answers with zero, the empty symbol or a handle to no point.

namespace qelScript {
class ScriptObject;
}

namespace qelScene {

/// Those of the creature's home region, or of the region that this overlays. Null without a home.
NavSetManager* GetNavSetsOf(const Creature& creature);

class NavPointHandle {
public:
    NavPointHandle() = default;
    NavPointHandle(int32_t pointIndex, int32_t setIndex, NavSetManager* manager)
        : m_pointIndex(pointIndex), m_setIndex(setIndex), m_manager(manager)
    {
    }

    /// Turns to the sets of the object's creature, if that has a home. Returns whether the object
    /// is a creature's script.
    bool BindToCreature(const ScriptObject& owner);
    void InitMember(ScriptObject& owner) { BindToCreature(owner); }

    NavPoint* Resolve() const;
    bool IsValid() const { return Resolve() != nullptr; }
    int32_t GetIndex() const { return m_pointIndex; }

    Vec4 GetPosition() const { return Get(&NavPoint::position); }
    Vec4 GetRotation() const { return Get(&NavPoint::rotation); }
    Symbol GetSymbol() const { return Get(&NavPoint::symbol); }
    Symbol GetType() const { return Get(&NavPoint::type); }
    int32_t GetUserData() const { return Get(&NavPoint::userData); }

    // These change the point itself, for all who refer to it.
    void SetType(const Symbol& type);
    void SetUserData(int32_t value);

private:
    template <class T>
    T Get(T NavPoint::*field) const
    {
        const NavPoint* point = Resolve();
        return point ? point->*field : T{};
    }

    int32_t m_pointIndex = kNoNavIndex;
    int32_t m_setIndex = kNoNavIndex;
    WeakPtr<NavSetManager> m_manager;
};

class NavSetHandle {
public:
    NavSetHandle() = default;
    /// The name is looked up on each use, until it is found.
    explicit NavSetHandle(const Symbol& name) : m_name(name) {}
    /// An empty handle when the manager has no such set.
    NavSetHandle(NavSetManager& manager, int32_t index);

    /// As for a point. An index that has been found is kept.
    bool BindToCreature(const ScriptObject& owner);
    void InitMember(ScriptObject& owner) { BindToCreature(owner); }

    NavSet* Resolve() const;
    bool IsValid() const { return Resolve() != nullptr; }
    Symbol GetSymbol() const;
    int32_t Size() const;

    NavPointHandle FirstPoint() const;
    NavPointHandle LastPoint() const;
    NavPointHandle NextPoint(int32_t index) const;
    NavPointHandle PrevPoint(int32_t index) const;
    NavPointHandle GetPoint(int32_t index) const;
    NavPointHandle FindPointBySymbol(const Symbol& symbol) const;
    NavPointHandle GetClosestPoint(const Vec4& position, const Symbol& type) const;
    NavPointHandle GetClosestPointWithSymbol(const Vec4& position, const Symbol& type,
                                             const Symbol& symbol) const;
    NavPointHandle GetClosestPointWithUserData(const Vec4& position, const Symbol& type,
                                               int32_t value) const;

private:
    template <class Search, class... Arguments>
    NavPointHandle Find(Search search, const Arguments&... arguments) const;

    mutable int32_t m_index = kNoNavIndex;
    WeakPtr<NavSetManager> m_manager;
    Symbol m_name;
};

}  // namespace qelScene
