/*
 * Keeps each detector in a doubly linked list for its whole life and stores what a script asked it
 * to listen for. The script calls take the listener's creature and pass it on; a new request
 * replaces the mode and radius and clears the detected list.
 */
#include "game/creatures/senses/CreatureDetector.h"

#include "scene/script/CreatureScript.h"

namespace game {

CreatureDetectorObject::CreatureDetectorObject() : m_previous(s_last)
{
    (s_last ? s_last->m_next : s_first) = this;
    // Must come last: the line above needs the old tail to link from, or null when the list is
    // empty.
    s_last = this;
}

// Unlinks in constant time. At either end the list's own pointer takes the neighbour's place, so
// removing the sole detector leaves both ends null.
CreatureDetectorObject::~CreatureDetectorObject()
{
    (m_previous ? m_previous->m_next : s_first) = m_next;
    (m_next ? m_next->m_previous : s_last) = m_previous;
}

void CreatureDetectorObject::Listen(Creature* creature, float radius)
{
    m_creature = creature;
    m_radius = radius;
    m_mode = Mode::Creature;
    m_detected.Clear();
}

void CreatureDetectorObject::ListenAt(Creature* creature, const Vec4& position, float radius)
{
    m_creature = creature;
    m_position = AsPoint(position);
    m_radius = radius;
    m_mode = Mode::Position;
    m_detected.Clear();
}

void CreatureDetector::Listen(CreatureDetectorObject& self, const CreatureScript* listener,
                              float radius)
{
    if (listener) {
        self.Listen(GetCreatureOf(*listener), radius);
    }
}

void CreatureDetector::ListenAtPos(CreatureDetectorObject& self, const CreatureScript* listener,
                                   const Vec4& position, float radius)
{
    if (listener) {
        self.ListenAt(GetCreatureOf(*listener), position, radius);
    }
}

int32_t CreatureDetector::GetId(const CreatureDetectorObject& self)
{
    return static_cast<int32_t>(AddressToWord(&self));
}

void CreatureDetectorDescriptor::Describe(Binder& bind) const
{
    bind.Native<&CreatureDetector::Listen>("listen");
    bind.Native<&CreatureDetector::ListenAtPos>("listenatpos");
    bind.Native<&CreatureDetector::GetId>("getid");
}

}  // namespace game
