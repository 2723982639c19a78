// Server answers read by the mail, pet child and couple certificate dialogs, handed to the open
// dialogs as their owning screens hand them over: an id picked from the dialogs' own and a payload.
// The mail store holds a few mails so that the answers find what they name.
#include <cstdio>
#include <string>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "chat/BabyData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/BabyInfoDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "dialog/global/MailDlg.h"
#include "platform/net/Msg.h"
#include "store/SmallStores.h"
#include "system/NameList.h"

namespace {

// Feeds server answers to three dialogs that share one kept set of players, mails and babies. Each
// input is cut into messages whose ids come from this table, and the id decides whether the baby,
// certificate or mail dialog reads the body; the baby store reads first where it applies. Missing
// mails are put back after an input, while other changes to the kept screen carry over to the
// next. The seeds look their ids up here, so an id used by a seed has to stay in the table.
const uint16_t kItemFuzzIds[] = {6001,  6003,  6005,  6007,  6009,  6013,  7009,  7521,  5019, 2032,
                                 11501, 11503, 11505, 11507, 11509, 11511, 11513, 11515, 6519, 6521};

struct ItemFuzzScreen {
    CPlayerMgr players;
    CMailStore mails;
    CBabyData babies;
    CNameList names;
    UiSession ui;
    CMailDlg* mail = new CMailDlg();
    CBabyInfoDlg* baby = nullptr;
    CCertificateDlg* certificate = new CCertificateDlg();
    // The member initialisers have already run, so the mail and certificate dialogs exist by now,
    // but their Process and Create calls wait until the own player, the mails and the baby are in
    // place.
    ItemFuzzScreen() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "fuzz");
        players.AddPlayer(own, true, true);
        for (int32_t id = 1; id <= 3; ++id) {
            CMailHeader header;
            header.mailId = id;
            mails.Put(header);
        }
        // The baby record is filled in before its dialog is constructed, which is why that pointer
        // starts as null instead of being set by a member initialiser.
        babies.babies[0].state = 2;
        babies.babies[0].id = 1;
        baby = new CBabyInfoDlg();
        mail->Process();
        baby->Create();
        certificate->Create();
    }
    ~ItemFuzzScreen() {
        // A destructor's body runs before the members are destroyed, so the dialogs go while the
        // UI session and the stores still exist.
        delete certificate;
        delete baby;
        delete mail;
    }
};

void FuzzItemDialogsRun(const uint8_t* data, size_t size) {
    ItemFuzzScreen& screen = FuzzKeep<ItemFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kItemFuzzIds, [&](plat::CMsg& msg) {
        const uint16_t id = msg.GetID();
        // The table's ids 11501 to 11515 fall in this range. Whatever neither test takes, such as
        // 2032 or 7521, ends up at the mail dialog.
        if (id >= 11500 && id <= 11515) {
            // The store reads the records first, as the router does.
            screen.babies.OnMessage(msg);
            // Takes reading back to the start of the body; without it the dialog would go on from
            // where the store stopped.
            msg.Clear();
            screen.baby->OnMessage(msg);
        } else if (id == 6519 || id == 6521) {
            screen.certificate->OnMessage(msg);
        } else {
            screen.mail->OnMessage(msg);
        }
    });
    // A mail the answers deleted comes back for the next input.
    for (int32_t mailId = 1; mailId <= 3; ++mailId)
        if (!screen.mails.Find(mailId)) {
            CMailHeader header;
            header.mailId = mailId;
            screen.mails.Put(header);
        }
}

FuzzSeeds FuzzItemDialogsSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kItemFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(6001, plat::CMsg() << uint32_t{3} << uint8_t{0}));
    seeds.push_back(one(6003, plat::CMsg() << uint32_t{2} << int32_t{0} << std::string("你好") << int32_t{1000005}
                                           << uint16_t{1} << std::string("x") << uint8_t{0} << std::string("兔子")
                                           << uint16_t{10} << uint8_t{200}));
    seeds.push_back(one(6007, plat::CMsg() << uint32_t{1} << int32_t{0}));
    seeds.push_back(one(6013, plat::CMsg() << uint32_t{2} << int32_t{-2}));
    seeds.push_back(one(7009, plat::CMsg() << uint32_t{400} << int32_t{0} << uint32_t{100} << uint32_t{60}));
    seeds.push_back(one(5019, plat::CMsg() << int32_t{0} << int32_t{30}));
    seeds.push_back(one(11501, plat::CMsg() << int32_t{0} << uint8_t{0}));
    seeds.push_back(one(11507, plat::CMsg() << uint16_t{5} << uint8_t{40} << uint8_t{71} << uint8_t{1}));
    seeds.push_back(one(11515, plat::CMsg() << int32_t{0} << uint8_t{1}));
    plat::CMsg certificate;
    certificate << uint32_t{0} << uint32_t{8848} << uint32_t{101297} << uint8_t{3} << std::string("甜蜜")
                << std::string("永远");
    // Both partners get the same fields; only the name and the byte after it are set apart, the
    // latter being 0 and then 1. The 2 after the four zeros is followed by two values.
    for (int partner = 0; partner < 2; ++partner) {
        certificate << std::string("甲") << uint8_t(partner) << uint8_t{2} << uint8_t{1};
        for (int k = 0; k < 4; ++k) certificate << uint32_t{0};
        certificate << uint32_t{2} << uint32_t{1421} << uint32_t{13001};
    }
    seeds.push_back(one(6519, certificate));
    seeds.push_back(one(6521, plat::CMsg() << uint32_t{2}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzItemDialogsRun, FuzzItemDialogsSeeds);

}  // namespace
