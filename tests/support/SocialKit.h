// The shared social replies on a chat screen of the UI test kit, linked to a scripted server: a
// host screen whose form and selected tab a test sets, the generated player lists, own panel and
// menus, and helpers that deliver a message the way the router does (the data managers first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ChatKit.h"
#include "state/social/PlayerListCells.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialReplies.h"
#include "data/GardenStore.h"
#include "store/FamilyShopData.h"
#include "store/MonsterHuntMgr.h"
#include "store/SmallStores.h"

namespace Ctl2D {
class CCtlReportList;
}

class SocialTestHost : public ISocialHost {
public:
    SocialForm Form() const override { return form; }
    int SelectedListTab() const override { return tab; }
    bool AnyDialogOpen() const override { return dialogOpen; }
    bool InfoDialogOpen() const override { return infoOpen; }
    void OpenPlayerInfo(const std::string& name, uint8_t gender) override {
        opened.push_back("info:" + name + ":" + std::to_string(gender));
    }
    void OpenMail(const std::string& receiver) override { opened.push_back("mail:" + receiver); }
    void OpenHaulResult(int32_t count, const uint32_t (&items)[5]) override {
        std::string text = "haul:" + std::to_string(count);
        for (uint32_t item : items) text += ":" + std::to_string(item);
        opened.push_back(text);
    }
    void SetSpeakerTip(const std::string& text) override { speakerTip = text; }
    int SubScreen() const override { return subScreen; }
    void LeaveForLoveHouse(bool asked) override { opened.push_back(asked ? "house:asked" : "house"); }

    SocialForm form = SocialForm::Hall;
    int tab = kSocialAllUsers;
    bool dialogOpen = false;
    bool infoOpen = false;
    int subScreen = 4;
    std::vector<std::string> opened;
    std::string speakerTip;
};

struct SocialCell {
    std::string text;
    std::string picture;
    uint32_t colour = 0;
};

class SocialKit {
public:
    explicit SocialKit(SocialForm form = SocialForm::Hall);

    // The router's order: the player manager and the family data read first, then the screen.
    void Deliver(plat::CMsg msg);
    // A player record the manager knows (device 0 is the dance mat; location 255 the hall).
    CPlayerInfo& Player(const char* name, uint16_t level, uint8_t gender = 1, uint8_t device = 1,
                        bool inChannel = true, uint8_t location = 255);
    Ctl2D::CCtlReportList* List(SocialList which) const { return host.PlayerList(which); }
    // The column 0 keys of the list's rows.
    std::vector<std::string> Names(SocialList which) const;
    SocialCell Cell(SocialList which, const std::string& name, int column) const;
    std::string BoxText();
    // Presses the message box's button ("Dialog-OK", "Dialog-Yes", ...) and lets the answer go.
    void Answer(const char* button);
    // Answers the server's lookup that a new record in the channel list sends.
    void ExpectLookup(const std::string& name) { kit.peer.Expect(14000).Text(name); }

    ChatKit kit;
    CFamilyShopData family;
    CGardenStore garden;
    CRecruitPostList posts;
    CMonsterHuntMgr hunt;
    CFriendNoticeQueue notices;
    SocialTestHost host;
    CSocialReplies replies{host};
};

plat::CMsg SocialUserList(const std::vector<std::string>& names, uint8_t more, uint16_t level = 10);
plat::CMsg SocialArrival(const std::string& name, uint16_t level, uint8_t device, uint32_t fame = 0,
                         uint32_t icon = 0, uint8_t gender = 1);
