#pragma once

#include "collision/CollisionContact.h"
#include "core/math/Vec4.h"
#include "core/object/RefPtr.h"
#include "core/text/String.h"

#include <span>

namespace qelResource {
class TuningData;
}
namespace qelAnim {
class AnimSeqHandle;
}
namespace qelSound {
class SoundInst;
}

namespace qelScene {

/// A category in the high half and a number in the low. These are the engine's; game units that
/// talk among themselves define constants of other categories.
enum class MessageId : uint32_t {
    Notify = 0x40000,
    Message40001 = 0x40001,
    Message40002 = 0x40002,
    CollisionReport = 0x40003,
    ContactReport = 0x40004,
    Message40005 = 0x40005,
    SoundNameQuery = 0x40007,
    PlanQuery = 0x40008,
    SetHidden = 0x40009,
    BirthData = 0x4000a,
    ResetDone = 0x4000b,
    Unhibernate = 0x4000c,
    Hibernate = 0x4000d,
    ResetStart = 0x4000e,
    RegionChange = 0x4000f,
    ExternAnimation = 0x40010,
    ResetCleared = 0x40011,
    Fade = 0x40012,
    Hilite = 0x40013,
    ScreenCut = 0x40014,
    SoundStarted = 0x40015,
};

constexpr uint32_t GetMessageNumber(MessageId id)
{
    return static_cast<uint32_t>(id) & 0xffff;
}

/// Lives on the sender's stack while `Creature::SendMessage` delivers it. An identifier that has a
/// class below is only ever sent as that class.
class CreatureMessage {
public:
    static constexpr uint32_t kEngineCategory = 4;

    explicit CreatureMessage(MessageId id) : m_id(id) {}
    virtual ~CreatureMessage() = default;

    virtual int Query() const { return 0; }

    MessageId GetId() const { return m_id; }
    uint32_t GetCategory() const { return static_cast<uint32_t>(m_id) >> 16; }
    bool IsEngineMessage() const { return GetCategory() == kEngineCategory; }

    /// Null when it is another message.
    template <class Message>
    Message* As()
    {
        return m_id == Message::kId ? static_cast<Message*>(this) : nullptr;
    }

private:
    MessageId m_id;
};

/// The base of a message class with one identifier.
template <MessageId Id>
struct TypedMessage : CreatureMessage {
    static constexpr MessageId kId = Id;

    TypedMessage() : CreatureMessage(Id) {}
};

struct NotifyMessage : TypedMessage<MessageId::Notify> {
    explicit NotifyMessage(uint32_t value) : value(value) {}

    uint32_t value;
};

/// Unless it is handled, the creature moves to where the collision system has stopped it.
struct CollisionReportMessage : TypedMessage<MessageId::CollisionReport> {
    explicit CollisionReportMessage(const SolidContactReport& report) : report(report) {}

    const SolidContactReport& report;
};

/// The contacts of attack and get-hit geometry.
struct ContactReportMessage : TypedMessage<MessageId::ContactReport> {
    explicit ContactReportMessage(const ContactList& contacts) : contacts(contacts) {}

    const ContactList& contacts;
};

/// Asks which sound the creature means by a name. Unless it is handled, there is none.
struct SoundNameQueryMessage : TypedMessage<MessageId::SoundNameQuery> {
    explicit SoundNameQueryMessage(const String& name) : name(name), answer(name) {}

    String name;
    String answer;
};

struct SetHiddenMessage : TypedMessage<MessageId::SetHidden> {
    explicit SetHiddenMessage(bool hidden) : hidden(hidden) {}

    bool hidden;
};

/// Unless it is handled, the creature gets a new script object and a new behaviour.
struct BirthDataMessage : TypedMessage<MessageId::BirthData> {
    BirthDataMessage(bool replace, RefPtr<TuningData> data)
        : replace(replace), data(std::move(data))
    {
    }

    /// Whether `data` first becomes the creature's birth value.
    bool replace;
    RefPtr<TuningData> data;
};

/// A region has been loaded or dumped.
struct RegionChangeMessage : TypedMessage<MessageId::RegionChange> {
    uint32_t value = 1;
};

/// Asks for one of the creature's animations, for another creature to play.
struct ExternAnimationMessage : TypedMessage<MessageId::ExternAnimation> {
    explicit ExternAnimationMessage(const char* name) : name(name) {}

    const char* name;
    RefPtr<AnimSeqHandle> answer;
};

/// What a sequence of colours does after its last key. Any other value holds.
enum class FadeEnd : uint32_t { Stop = 0, Loop = 1, Hold = 2 };

/// Each key is the seconds that it takes to reach its colour. The sender keeps the lists.
template <MessageId Id>
struct ColourKeysMessage : TypedMessage<Id> {
    ColourKeysMessage(std::span<const float> durations, std::span<const Vec4> colours, FadeEnd end)
        : durations(durations), colours(colours), end(end)
    {
    }

    std::span<const float> durations;
    std::span<const Vec4> colours;
    FadeEnd end;
};

using FadeMessage = ColourKeysMessage<MessageId::Fade>;

struct HiliteMessage : ColourKeysMessage<MessageId::Hilite> {
    HiliteMessage(std::span<const float> durations, std::span<const Vec4> colours,
                  std::span<const float> values, FadeEnd end)
        : ColourKeysMessage(durations, colours, end), values(values)
    {
    }

    std::span<const float> values;
};

struct ScreenCutMessage : ColourKeysMessage<MessageId::ScreenCut> {
    ScreenCutMessage(std::span<const float> durations, std::span<const Vec4> colours)
        : ColourKeysMessage(durations, colours, FadeEnd::Loop)
    {
    }
};

/// A sound that the creature can move its lips to; null ends that.
struct SoundStartedMessage : TypedMessage<MessageId::SoundStarted> {
    explicit SoundStartedMessage(SoundInst* sound, uint32_t value = 0) : sound(sound), value(value)
    {
    }

    SoundInst* sound;
    uint32_t value;
};

}  // namespace qelScene
