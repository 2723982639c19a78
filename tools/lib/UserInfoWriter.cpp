/*
 * Streams a UserInfoFields into message 2001 in one fixed sequence. The stream carries no field
 * names, so a reader depends on this exact order and on the type of each operand. Several blocks
 * are present only when the value written just before them says so.
 */
#include "UserInfoWriter.h"

plat::CMsg UserInfoMsg(const UserInfoFields& f, size_t cutAfter) {
    plat::CMsg m(2001);
    m << f.result;
    // A non-zero result is the whole message, and `cutAfter` has no effect on it.
    if (f.result != 0) return m;
    m << f.accountId << f.name << f.gender << f.coupleLevel << f.partnerName << f.profileByteB << f.closeName
      << f.intimacy << f.statusFlag << f.experience << f.winCount << f.lossCount << f.winCount2 << f.lossCount2
      << f.charm << f.profileByteH;
    for (int32_t s : f.scores) m << s;
    m << f.gCoins << f.mCoins << f.clothesCapacity << f.itemCapacity << f.creditPoints << f.bodySize << f.skinTone
      << f.refreshIntA << f.profileByteE;
    for (int32_t b : f.baseParts) m << b;
    // An explicit wornCount may disagree with the number of ids that follow, which yields a
    // deliberately inconsistent message.
    m << (f.wornCount != -1 ? f.wornCount : static_cast<int32_t>(f.worn.size()));
    for (int32_t id : f.worn) m << id;
    m << f.familyName;
    if (!f.familyName.empty())
        m << f.familyId << f.familyValueA << f.familyByteA << f.familyContribution << f.familyByteB << f.familyText
          << f.familyByteC;
    m << f.level3Points << f.weeklyScore << f.medalMask << f.valueBlockInt;
    for (uint16_t v : f.valueBlockShorts) m << v;
    // The pet count is a single byte, so it can state at most 255 blocks.
    m << f.luck << f.petValue << static_cast<uint8_t>(f.pets.size());
    for (const PetBlockFields& p : f.pets) {
        m << p.petId << p.petName << p.petValueA << p.petText << p.petState << p.petLevel << p.petValueB;
        for (uint16_t s : p.shorts) m << s;
        m << p.petByteB;
        for (int32_t s : p.statsInWireOrder) m << s;
        m << p.petByteA << p.petValueC << p.petValueD;
    }
    m << f.petChildId;
    if (f.petChildId != -1)
        m << f.childName << f.childValueA << f.childLevel << f.childShortA << f.childByteB << f.childByteC;
    m << f.guardianKind << f.onlineHidden << f.onlineMinutes << f.tailByteB << f.famePoints << f.misc8 << f.misc5
      << f.misc6 << f.teamId;
    // The partner's name is nested: it needs a non-zero teamId and a teamPartnerId other than -1.
    if (f.teamId != 0) {
        m << f.teamName << f.teamPoints << f.captain << f.exchangeA << f.exchangeB << f.teamPartnerId;
        if (f.teamPartnerId != -1) m << f.teamPartnerName;
    }
    m << f.promoterFlag << f.listByteB << f.listByteA << f.tail1 << f.tail2 << f.angelPoints << f.stepIndex
      << f.tailIntB << static_cast<int32_t>(f.kinds.size());
    for (auto [value, kind] : f.kinds) m << value << kind;
    m << f.goldLeaves << f.valueEnd2;
    // A limit of 0, or one not below the payload's size, returns the message whole. Otherwise the
    // first `cutAfter` bytes are copied as they are, even if that splits a field.
    if (cutAfter == 0 || cutAfter >= m.GetPayloadSize()) return m;
    plat::CMsg cut(2001);
    cut.WriteData(m.GetPayload(), cutAfter);
    return cut;
}
