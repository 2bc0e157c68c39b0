/*
 * Decodes one actor chunk, whose fields must be read in exactly this order.
 */
#include "files/tuning/ActorRecord.h"

#include "files/resource/ResourceInput.h"

namespace qelResource {

bool ReadActorRecord(EntityRecord& record, ResourceInput& input)
{
    const ChunkScope chunk(input);
    record.actorName = input.ReadString();
    record.className = input.ReadString();

    // The caller must have set `record.actor`; nothing is allocated for it here.
    ActorData& actor = *record.actor;
    input.ReadVector3(actor.position);
    input.ReadVector3(actor.rotation);
    actor.groupName = input.ReadString();
    // Or-ed in, so a mark set before the call survives.
    actor.atMarker |= input.ReadU8() != 0;
    actor.properties = ReadPropertyBlock(input);
    return !input.HasFailed();
}

}  // namespace qelResource
