/*
 * Streams partner-team fields into messages; the order and type of each field decide the payload
 * layout.
 */
#include "PartnerFixture.h"

using plat::CMsg;

CMsg TeamInfoAck(const TeamInfoFields& f) {
    CMsg msg(12001);
    msg << int32_t{0} << f.name << f.gender << f.experience << f.captain << f.bodySize << f.skinTone;
    for (int32_t part : f.baseParts) msg << part;
    // The count can disagree with the ids on purpose: wornCount 5 with two ids announces five and
    // carries two.
    msg << f.avatarExtraItem << (f.wornCount != -1 ? f.wornCount : static_cast<int32_t>(f.worn.size()));
    for (int32_t id : f.worn) msg << id;
    return msg;
}

CMsg InviteNtf(int32_t teamId, const std::string& teamName, uint16_t points, const std::string& inviter) {
    return CMsg(12012) << teamId << teamName << points << inviter;
}

CMsg Truncated(const CMsg& msg, size_t drop) {
    CMsg cut(msg.GetID());
    const size_t size = msg.GetPayloadSize();
    // Dropping the whole size or more gives an empty payload, as the unsigned subtraction would
    // otherwise wrap.
    cut.WriteData(msg.GetPayload(), drop < size ? size - drop : 0);
    return cut;
}
