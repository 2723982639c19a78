// The photo booth's answers and the partner's notices, handed to an inviter's booth and an
// invited resident's booth as the love house hands them over.
#include <bit>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "dialog/cohabit/PhotoStickerDlg.h"
#include "platform/net/Msg.h"

namespace {

// Feeds each fuzzed message to two photo booths, one built with inviter 0 and one with inviter 1,
// then turns each booth's record into bytes. Both booths share the same own and partner records,
// so anything one writes there is seen by the other. The seeds find their table position by id, so
// the table can be reordered without touching them.
const uint16_t kBoothFuzzIds[] = {13024, 13108, 13109, 13111, 13112, 13114, 13115, 13117, 13118,
                                  13120, 13121, 13126, 13127, 13129, 13130, 13132, 13133};

// A booth's index in the array is also its inviter flag. Both hold pointers to own and partner, so
// the destructor body deletes them while those members still exist.
struct BoothFuzzScreen {
    CRoomMemberData house;
    UiSession ui;
    CPlayerInfo own, partner;
    CPhotoStickerDlg* booths[2] = {};
    BoothFuzzScreen() {
        own.Clear();
        partner.Clear();
        own.gender = 1;
        for (uint8_t inviter = 0; inviter < 2; ++inviter) {
            booths[inviter] = new CPhotoStickerDlg(inviter, &own, &partner);
            booths[inviter]->Create();
        }
    }
    ~BoothFuzzScreen() {
        for (CPhotoStickerDlg* booth : booths) delete booth;
    }
};

void FuzzPhotoBoothRun(const uint8_t* data, size_t size) {
    BoothFuzzScreen& screen = FuzzKeep<BoothFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kBoothFuzzIds, [&](plat::CMsg& msg) {
        for (CPhotoStickerDlg* booth : screen.booths) {
            // Both booths read the same message object, so reading goes back to the start for
            // each; otherwise the second would begin where the first stopped.
            msg.Clear();
            booth->OnMessage(msg);
            // The record the inviter would send from what the messages left.
            (void)photo_sticker::RecordBytes(booth->PhotoRecord());
        }
    });
}

FuzzSeeds FuzzPhotoBoothSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) { return FuzzMessagePart(FuzzMessagePick(kBoothFuzzIds, id), body); };
    // The bit pattern of a single precision quiet NaN, for a float field that must cope with a
    // value that is no number.
    const uint32_t nan = 0x7fc00000u;
    FuzzSeeds seeds;
    seeds.push_back(one(13112, plat::CMsg() << uint32_t{7}));
    seeds.push_back(one(13112, plat::CMsg() << uint32_t{27}));
    seeds.push_back(one(13115, plat::CMsg() << uint32_t{19}));
    seeds.push_back(one(13115, plat::CMsg() << uint32_t{20}));
    seeds.push_back(one(13109, plat::CMsg() << uint32_t{2} << uint32_t{3101}));
    seeds.push_back(one(13109, plat::CMsg() << uint32_t{21} << uint32_t{3101}));
    // Floats travel as their bits in a 32-bit field: 30.0f goes out as 0x41F00000. The NaN sits
    // between two ordinary values.
    seeds.push_back(one(13121, plat::CMsg() << std::bit_cast<uint32_t>(30.0f) << nan << uint32_t{0}));
    seeds.push_back(one(13130, plat::CMsg() << std::bit_cast<uint32_t>(10.0f) << std::bit_cast<uint32_t>(20.0f)
                                            << std::bit_cast<uint32_t>(1.5f)));
    seeds.push_back(one(13127, plat::CMsg() << uint8_t{1}));
    seeds.push_back(one(13108, plat::CMsg() << uint32_t{0}));
    seeds.push_back(one(13117, plat::CMsg() << uint32_t{1}));
    seeds.push_back(one(13118, plat::CMsg()));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzPhotoBoothRun, FuzzPhotoBoothSeeds);
