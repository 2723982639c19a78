// The profile dialog: the detail answer read field by field (good, short, long, private, partner),
// the statistics and bag arithmetic, the frame's buttons and page tabs against a scripted server,
// the social replies, and what its owners do once it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoDialogTest.h"
#include "PlayerInfoLayouts.h"
#include "ScriptedPeer.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "dialog/global/SecurityPassword.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PlayerDetail.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/vip/VipSystemDlg.h"
#include "state/lobby/LobbyCommon.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

// Reads an answer as the dialog does: the result first, then the body.
bool ReadDetail(plat::CMsg msg, CPlayerInfo& r, PlayerDetailExtra& x, bool partner, const std::string& own = "",
                const PartTypeLookup& partType = {}) {
    static CPetInfo pets[16];
    msg.Clear();
    int32_t result = -1;
    msg >> result;
    return result == 0 && ReadPlayerDetailBody(msg, r, x, pets, partner, own, partType);
}

plat::CMsg Cut(const plat::CMsg& full, size_t payload) {
    plat::CMsg cut(full.GetID());
    cut.WriteData(full.GetPayload(), payload);
    return cut;
}

TEST(PlayerDetailReader, FieldsLandWhereTheRecordKeepsThemAndEveryShortAnswerFails) {
    PlayerDetailFields fields;
    fields.name = "小舞";
    fields.partner = "阿杰";
    fields.experience = 52000;
    fields.fame = 700;
    fields.family = "星空舞团";
    fields.worn = {101001, 165001};
    fields.pets = {PlayerDetailPet{9, "Pet", 1000001, 1, 4}};
    fields.babyId = 5;
    fields.angelLevel = 3;
    fields.loveHouse = 42;
    fields.statsHidden = 1;
    fields.slots = {{700, 2}, {800, 9}};
    const plat::CMsg full = PlayerDetailMsg(fields);
    // Part types: 165 modulo 100 is 65, the slot 18 kind; 101001 is an ordinary slot-3 item.
    const PartTypeLookup parts = [](int32_t id) { return id == 165001 ? 165 : id == 101001 ? 3 : -1; };
    CPlayerInfo r;
    PlayerDetailExtra x;
    ASSERT_TRUE(ReadDetail(full, r, x, false, "", parts));
    EXPECT_STREQ(r.name, "小舞");
    EXPECT_STREQ(r.partnerName, "阿杰");
    EXPECT_EQ(r.experience, 52000);
    EXPECT_STREQ(r.familyName, "星空舞团");
    EXPECT_EQ(r.wornItems[18], 165001);
    EXPECT_EQ(r.wornItems[3], 101001);
    EXPECT_EQ(x.petCount, 1);
    ASSERT_NE(r.petChild, nullptr);
    EXPECT_STREQ(r.petChild->childName, "Baby");
    EXPECT_EQ(r.angelLevel, 3);
    EXPECT_EQ(x.loveHouseId, 42u);
    EXPECT_EQ(x.statsHidden, 1u);
    EXPECT_EQ(r.kindIds[1], 700);  // slot 2; slot 9 is skipped
    EXPECT_EQ(r.hasKindIds, 1);
    EXPECT_EQ(std::string(r.city), "上海");

    // Bytes after the last field are left unread; every answer that ends early is refused.
    plat::CMsg longer = full;
    longer << uint32_t{99};
    CPlayerInfo again;
    EXPECT_TRUE(ReadDetail(longer, again, x, false));
    EXPECT_EQ(x.loveHouseId, 42u);
    for (size_t n = 0; n < full.GetPayloadSize(); ++n) {
        CPlayerInfo cut;
        PlayerDetailExtra cx;
        EXPECT_FALSE(ReadDetail(Cut(full, n), cut, cx, false)) << n << " of " << full.GetPayloadSize();
    }
}

TEST(PlayerDetailReader, PrivateProfilesPartnersAndOversizedPetListsKeepTheLaterFieldsInStep) {
    struct Case {
        const char* what;
        bool personal;     // fields 52-55 on the wire
        const char* own;   // the reader's own name
        bool partner;      // stops after field 78
        int pets;          // entries written
        int keptPets;
    };
    const Case cases[] = {{"private, another player", false, "别人", false, 0, 0},
                          {"private, own profile carries them", true, "小舞", false, 0, 0},
                          {"partner answer", true, "小舞", true, 2, 2},
                          {"seventeen pets", true, "小舞", false, 17, 16}};
    for (const Case& c : cases) {
        PlayerDetailFields fields;
        fields.name = "小舞";
        fields.infoPublic = 0;
        fields.personal = c.personal;
        fields.tail = !c.partner;
        fields.sendCount = 77;
        fields.loveHouse = 5;
        for (int i = 0; i < c.pets; ++i) fields.pets.push_back(PlayerDetailPet{uint32_t(i + 1), "P", 1000001, 0, 1});
        CPlayerInfo r;
        PlayerDetailExtra x;
        ASSERT_TRUE(ReadDetail(PlayerDetailMsg(fields), r, x, c.partner, c.own)) << c.what;
        EXPECT_EQ(x.sendCount, 77u) << c.what;
        EXPECT_EQ(x.loveHouseId, 5u) << c.what;
        EXPECT_EQ(x.petCount, c.keptPets) << c.what;
        EXPECT_EQ(std::string(r.city), c.personal ? "上海" : "") << c.what;
        EXPECT_EQ(r.age, c.personal ? 20 : 0) << c.what;
    }
    // A family name with the member flag 0 is no family.
    PlayerDetailFields left;
    left.name = "小舞";
    left.family = "旧团";
    left.familyMember = 0;
    CPlayerInfo r;
    PlayerDetailExtra x;
    ASSERT_TRUE(ReadDetail(PlayerDetailMsg(left), r, x, false));
    EXPECT_EQ(r.familyId, 0xFFFF);
    EXPECT_STREQ(r.familyName, "");
}

TEST(PlayerInfoArithmetic, ProfileSaveStatisticsAndBagFollowTheirRules) {
    struct AgeCase {
        const char* text;
        uint8_t sent;
    };
    for (const AgeCase& c : {AgeCase{"25", 25}, AgeCase{"300", 44}, AgeCase{"abc", 0}, AgeCase{"", 0}}) {
        plat::CMsg msg(2043);
        WriteProfileSave(msg, true, false, true, c.text, "城", "IM", "座");
        msg.Clear();
        uint8_t b[4] = {};
        for (uint8_t& v : b) msg >> v;
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(b[1], 0);
        EXPECT_EQ(b[2], 1);
        EXPECT_EQ(b[3], c.sent) << c.text;
    }
    // Charm 30: icons 25-30 with the half marks 25, 27 and 29 replaced.
    const std::vector<bool> charm = PlayerInfoCharmIcons(30);
    for (int i = 1; i <= 96; ++i) EXPECT_EQ(charm[size_t(i)], i == 26 || i == 28 || i == 30) << i;
    EXPECT_EQ(PlayerInfoLuckIcons(500), 12);
    EXPECT_EQ(PlayerInfoLuckIcons(0), 0);
    EXPECT_EQ(PlayerInfoLuckIcons(-5), 0);
    int suns = 0, moons = 0, stars = 0;
    PlayerInfoFameIcons(79, suns, moons, stars);
    EXPECT_EQ(suns * 100 + moons * 10 + stars, 433);
    PlayerInfoFameIcons(80, suns, moons, stars);
    EXPECT_EQ(suns * 100 + moons * 10 + stars, 500);
    EXPECT_EQ(PlayerInfoBodyBar(4, 0), 70);
    EXPECT_LT(PlayerInfoBodyBar(0, 1), 0);
    int32_t pos = 0;
    uint32_t upper = 0;
    PlayerInfoAngelBar(10, 30000, pos, upper);
    EXPECT_EQ(pos, 100);
    EXPECT_EQ(upper, 28800u);
    EXPECT_DOUBLE_EQ(PlayerInfoRate(40, 50), 80.0);
    EXPECT_DOUBLE_EQ(PlayerInfoRate(3, 0), 0.0);
    EXPECT_EQ(PlayerInfoLevelText(193), "");
    EXPECT_EQ(PlayerInfoLevelText(200), "Level:S5");
    EXPECT_EQ(PlayerInfoLevelText(50), "Level:50");
    EXPECT_EQ(PlayerInfoLevelText(65535), "Level:???");

    auto entry = [](uint8_t currency, std::vector<int32_t> prices) {
        BagEntry e;
        e.currency = currency;
        for (int32_t p : prices) e.options.push_back(BagOption{p + 1000, p, std::to_string(p)});
        return e;
    };
    std::vector<BagEntry> bag = {entry(1, {600}), entry(1, {500, 900}), entry(0, {15})};
    BagTotals t = ComputeBagTotals(bag, 100, 2000, 90, 1000);
    EXPECT_TRUE(t.discount);
    EXPECT_EQ(t.mTotal, 1100);
    EXPECT_EQ(t.mDiscounted, 990);
    EXPECT_EQ(t.mLeft, 2000 - 990);
    EXPECT_EQ(t.gDiscounted, 13);  // 15 at ninety percent, cut per item
    bag[1].ticked = 0;
    t = ComputeBagTotals(bag, 100, 2000, 90, 1000);
    EXPECT_FALSE(t.discount);
    EXPECT_EQ(t.mLeft, 2000 - 600);
    bag[0].chosen = 7;  // out of range: reset to the first option wherever it is read
    EXPECT_EQ(BagRequestList(bag), (std::vector<int32_t>{1600, 1015}));
    EXPECT_EQ(bag[0].chosen, 0u);
    plat::CMsg buy(5020);
    WriteBuyMulti(buy, {1600, 1015});
    ASSERT_EQ(buy.GetPayloadSize(), 12u);
    const uint8_t expected[12] = {2, 0, 0, 0, 0x40, 6, 0, 0, 0xF7, 3, 0, 0};
    EXPECT_EQ(std::memcmp(buy.GetPayload(), expected, 12), 0);
    EXPECT_EQ(BagBuyAnswerText(0, 0), "购买成功 请去我的小屋查收");
    EXPECT_EQ(BagBuyAnswerText(0, 8), "购买成功 请去我的小屋查收\n(本次购买使您获得8知名度)");
    EXPECT_EQ(BagBuyAnswerText(-13, 0), "已经有这样的物品");
}

class PlayerInformationDlgTest : public PlayerInfoDialogTest {
protected:
    // Closing runs the closing effects first.
    bool Closes() {
        for (int i = 0; i < 50 && slot && !slot->IsClosed(); ++i) Frame();
        return slot && slot->IsClosed();
    }
    static PlayerDetailFields Fields(const std::string& name) {
        PlayerDetailFields fields;
        fields.name = name;
        return fields;
    }
};

TEST_F(PlayerInformationDlgTest, TheOwnProfileSavesItsSwitchesAndTextsAndTheFifthTabHidesThem) {
    Open("星光", true);
    PlayerDetailFields own = Fields("星光");
    own.refuseBill = 1;
    own.age = 25;
    peer.Expect(CPlayerInformationDlg::MSG_BADGE_LIST_REQ).Text("星光");
    peer.Expect(CPlayerInformationDlg::MSG_CONSTELLATION_REQ).Text("星光");
    Answer(PlayerDetailMsg(own));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(dialog()->GetPrivacy(0));
    EXPECT_EQ(Text("couplename"), "星光");
    EXPECT_EQ(Text("couplelevel"), "Level:" + std::to_string(dialog()->Shown().level));
    EXPECT_EQ(Text("hitrate"), "80.00%");
    EXPECT_EQ(Text("perfectrate"), "60.00%");
    // The owner edits: the switches enabled, radar and mail hidden.
    EXPECT_TRUE(Enabled("OpenBill"));
    EXPECT_FALSE(Shown("Radar"));
    EXPECT_FALSE(Shown("SendMail"));
    EXPECT_TRUE(Enabled("hechengshu"));
    auto* age = dynamic_cast<CCtlEdit*>(FindControl("age_edit"));
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->GetText(), "25");
    ASSERT_TRUE(Retype(ui, "age_edit", "300"));

    Press("playerTabCheck4");
    for (const char* box : {"OpenBill", "OpenInvite", "OpenInfo"}) EXPECT_FALSE(Shown(box)) << box;
    EXPECT_TRUE(Shown("playerTabWindow4"));
    EXPECT_FALSE(Shown("playerTabWindow0"));
    Press("playerTabCheck1");
    for (const char* box : {"OpenBill", "OpenInvite", "OpenInfo"}) EXPECT_TRUE(Enabled(box)) << box;

    Press("OpenBill");  // refuses bills no longer
    Press("OpenInfo");  // no longer public
    peer.Expect(CPlayerInformationDlg::MSG_PROFILE_SAVE_REQ).U8(0).U8(0).U8(0).U8(44).Text("上海").Text("12345").Text("天秤");
    Press("Confirm");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Closes());
}

// The frame's closing and confirming buttons are silent; the others keep their click sound.
TEST_F(PlayerInformationDlgTest, TheFramesCloseConfirmAngelAndLoveHouseButtonsPlayNoClickSound) {
    Open("星光", true);
    const struct {
        const char* name;
        bool sound;
    } buttons[] = {{"close", false}, {"Confirm", false}, {"Angel", false}, {"CohabitInfo", false},
                   {"Radar", true},  {"hechengshu", true}};
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<CCtlButton*>(FindControl(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->m_bCommandSoundOn != 0, b.sound) << b.name;
    }
}

TEST_F(PlayerInformationDlgTest, AnotherPlayersProfileAsksForThePartnerAndKeepsTheShownRecord) {
    Open("小舞", false);
    PlayerDetailFields shown = Fields("小舞");
    shown.gender = 0;
    shown.partner2 = "阿杰";  // only the second partner: the request goes there
    shown.refuseInvite = 1;
    peer.Expect(CPlayerInformationDlg::MSG_DETAIL_REQ).Text("阿杰");
    peer.Expect(CPlayerInformationDlg::MSG_CONSTELLATION_REQ).Text("小舞");
    Answer(PlayerDetailMsg(shown));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog()->GetReplyCounter(), 1);
    EXPECT_TRUE(Enabled("checkcouple"));
    // An answer for a third player is dropped.
    PlayerDetailFields third = Fields("路人");
    third.tail = false;
    Answer(PlayerDetailMsg(third));
    EXPECT_STREQ(dialog()->Partner().name, "");
    PlayerDetailFields partner = Fields("阿杰");
    partner.tail = false;
    partner.experience = 9000;
    partner.refuseInvite = 0;
    peer.Expect(CPlayerInformationDlg::MSG_BADGE_LIST_REQ).Text("小舞");
    peer.Expect(CPlayerInformationDlg::MSG_CONSTELLATION_REQ).Text("阿杰");
    Answer(PlayerDetailMsg(partner));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_STREQ(dialog()->Partner().name, "阿杰");
    EXPECT_EQ(dialog()->Partner().experience, 9000);
    EXPECT_STREQ(dialog()->Shown().name, "小舞");
    EXPECT_TRUE(dialog()->GetPrivacy(1));  // the partner answer leaves the dialog's switches
    // Another player's profile offers radar, mail and the bag; its switches send nothing.
    EXPECT_TRUE(Shown("Radar"));
    EXPECT_TRUE(Shown("SendMail"));
    EXPECT_TRUE(Shown("BuyOtherEquipedButton"));
    EXPECT_FALSE(Enabled("hechengshu"));
    // Another player's switches are disabled: a click there goes nowhere.
    EXPECT_FALSE(ui.CanClick("OpenBill"));
    EXPECT_FALSE(dialog()->GetPrivacy(0));
    peer.Expect(CPlayerInformationDlg::MSG_SEARCH_REQ).Text("小舞");
    Press("Radar");
    EXPECT_TRUE(peer.WaitDone());
    Press("Confirm");
    EXPECT_TRUE(Closes());
    // Nothing was saved: the next message the server sees is this marker.
    peer.Expect(2031);
    SendToServer(plat::CMsg(2031), 0);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PlayerInformationDlgTest, ACostumeDropsTheSlotEightItemBeforeTheCoupleView) {
    // 777 is a slot-8 item, 888 a slot-18 item. The special costumes are the 22 id lists of the
    // worn-item flags 9 to 30: 26393 (the 15th) counts; 31653 (the 8th) and 23314 (the 22nd) do
    // not; 8448 raises flag 0, no costume. 23878 (the 4th) worn on a kind outside 0-20 takes its
    // slot but raises nothing.
    players.SetPartTypeLookup([](int32_t id) {
        switch (id) {
        case 777: return 8;
        case 888: return 18;
        case 23878: return 159;
        default: return 5;
        }
    });
    struct Case {
        const char* what;
        bool partner;
        int32_t costume;  // 0 none
        bool slot8Kept, slot18Kept;
    };
    const Case cases[] = {
        {"single player in a costume", false, 26393, true, true},
        {"couple, no costume", true, 0, true, false},
        {"couple in a costume", true, 26393, false, false},
        {"couple in the 8th costume", true, 31653, true, false},
        {"couple in the 22nd costume", true, 23314, true, false},
        {"couple in a flag-0 item", true, 8448, true, false},
        {"couple, costume id on a further kind", true, 23878, true, false},
    };
    for (const Case& c : cases) {
        Open("小舞", false);
        PlayerDetailFields shown = Fields("小舞");
        if (c.partner) shown.partner2 = "阿杰";
        shown.worn = {777, 888};
        if (c.costume) shown.worn.push_back(c.costume);
        if (c.partner) peer.Expect(CPlayerInformationDlg::MSG_DETAIL_REQ).Text("阿杰");
        else peer.Expect(CPlayerInformationDlg::MSG_BADGE_LIST_REQ).Text("小舞");
        peer.Expect(CPlayerInformationDlg::MSG_CONSTELLATION_REQ).Text("小舞");
        Answer(PlayerDetailMsg(shown));
        EXPECT_TRUE(peer.WaitDone()) << c.what;
        EXPECT_EQ(dialog()->Shown().wornItems[8] == 777, c.slot8Kept) << c.what;
        EXPECT_EQ(dialog()->Shown().wornItems[18] == 888, c.slot18Kept) << c.what;
        if (c.costume == 23878) {
            EXPECT_EQ(dialog()->Shown().wornItems[12], 23878) << c.what;
            EXPECT_EQ(dialog()->Shown().itemFlags[12], 0) << c.what;
        }
        delete slot;
        slot = nullptr;
    }
}

// Statistics steps 21 and 22: the couple background by the couple kind, drawn once, and the
// character background by its item; 23 (medals and fragments) is the collection pages' test.
TEST_F(PlayerInformationDlgTest, TheBackgroundsFollowTheCoupleKindAndTheBackgroundItem) {
    const std::vector<std::string> all = {"CharBack", "CoupleBack", "CoupleBack1", "CoupleBack2", "CoupleBack3", "CoupleFore",
                                          "CoupleBackBF1", "CoupleForeBF", "CoupleBackBFStar6"};
    struct Case {
        const char* what;
        const char* partner;
        uint8_t kind;
        uint32_t background;
        std::vector<std::string> shown;  // of `all`
    };
    const Case cases[] = {
        {"no partner, no background", "", 3, 0, {}},
        {"kind 3", "阿杰", 3, 0, {"CoupleBack", "CoupleFore"}},
        {"kind 7", "阿杰", 7, 0, {"CoupleBack", "CoupleBack1", "CoupleBack2", "CoupleBack3", "CoupleFore"}},
        {"kind 8 draws on the character background", "阿杰", 8, 0, {"CharBack"}},
        {"kind 10", "阿杰", 10, 0, {"CoupleBackBF1", "CoupleForeBF", "CoupleBackBFStar6"}},
        {"kind 11 draws nothing", "阿杰", 11, 0, {}},
        {"own background item", "", 0, 200500, {"CharBack"}},
        {"another background item", "", 0, 101102, {"CharBack"}},
        {"an item of no background", "", 0, 101001, {}},
        {"kind 9 keeps its background over an item of no background", "阿杰", 9, 101001, {"CharBack"}},
        {"any record's backgrounds show over kind 9", "阿杰", 9, 101309, {"CharBack"}},
    };
    // The requests the answers lead to are not this test's business.
    for (uint16_t id : {CPlayerInformationDlg::MSG_BADGE_LIST_REQ, CPlayerInformationDlg::MSG_CONSTELLATION_REQ}) peer.Ignore(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("小舞", false);
        for (const std::string& name : all) ShowControl(name, false);
        PlayerDetailFields shown = Fields("小舞");
        shown.partner = c.partner;
        shown.coupleKind = c.kind;
        shown.background = c.background;
        if (*c.partner) peer.Expect(CPlayerInformationDlg::MSG_DETAIL_REQ).Text(c.partner);
        Answer(PlayerDetailMsg(shown));
        EXPECT_TRUE(peer.WaitDone());
        if (*c.partner) {
            PlayerDetailFields partner = Fields(c.partner);
            partner.tail = false;
            Answer(PlayerDetailMsg(partner));
        }
        for (const std::string& name : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(Shown(name), expected) << name;
        }
        delete slot;
        slot = nullptr;
    }
}

// A second partner of the same gender: the pair's name and level labels change sides on every
// switch of the pet view; a second partner of the other gender keeps them.
TEST_F(PlayerInformationDlgTest, ASameGenderSecondPartnerSwapsThePairsLabelsOnEverySwitch) {
    for (uint16_t id : {CPlayerInformationDlg::MSG_BADGE_LIST_REQ, CPlayerInformationDlg::MSG_CONSTELLATION_REQ}) peer.Ignore(id);
    for (const uint8_t partnerGender : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(partnerGender));
        Open("小舞", false);
        PlayerDetailFields shown = Fields("小舞");
        shown.gender = 0;
        shown.partner2 = "阿杰";
        peer.Expect(CPlayerInformationDlg::MSG_DETAIL_REQ).Text("阿杰");
        Answer(PlayerDetailMsg(shown));
        EXPECT_TRUE(peer.WaitDone());
        PlayerDetailFields partner = Fields("阿杰");
        partner.gender = partnerGender;
        partner.tail = false;
        Answer(PlayerDetailMsg(partner));
        EXPECT_EQ(Text("couplename"), "阿杰");
        EXPECT_EQ(Text("name"), "小舞");
        const bool swaps = partnerGender == 0;
        Press("Showpet");
        EXPECT_EQ(Text("couplename"), swaps ? "小舞" : "阿杰");
        EXPECT_EQ(Text("name"), swaps ? "阿杰" : "小舞");
        Press("NoShowpet");
        EXPECT_EQ(Text("couplename"), "阿杰");
        EXPECT_EQ(Text("name"), "小舞");
        delete slot;
        slot = nullptr;
    }
}

TEST_F(PlayerInformationDlgTest, SocialRepliesMarkTheTickedSideAndTellThePlayer) {
    Open("小舞", false);
    struct Case {
        const char* what;
        plat::CMsg msg;
        const char* box;
    };
    const Case cases[] = {
        {"friend added", plat::CMsg(2034) << std::string("小舞") << int32_t{0}, "已将小舞添加到好友列表"},
        {"friend refused", plat::CMsg(2034) << std::string("小舞") << int32_t{1}, "添加好友失败或该用户已在好友列表中"},
        {"married partner", plat::CMsg(2062) << int32_t{-1}, "对不起，无法将结婚伴侣加入黑名单！"},
        {"blacklisted", plat::CMsg(2062) << int32_t{0} << std::string("小舞"), "已将玩家小舞添加至黑名单"},
        {"radar offline", plat::CMsg(2051) << std::string("小舞") << int32_t{1}, "超级雷达搜索到玩家小舞不在线"},
        {"no radar", plat::CMsg(2051) << std::string("小舞") << int32_t{3}, "请去商城购买超级雷达"},
    };
    for (const Case& c : cases) {
        Answer(c.msg);
        EXPECT_EQ(BoxText(), c.box) << c.what;
    }
    EXPECT_EQ(dialog()->Shown().isBlacklisted, 1);
    EXPECT_EQ(dialog()->Shown().isFriend, 0);
    // An unknown radar result says nothing; a photo card picks the background.
    Answer(plat::CMsg(2051) << std::string("小舞") << int32_t{7});
    EXPECT_EQ(BoxText(), "请去商城购买超级雷达");
    // A friend answer about another player tells the player but leaves the shown record alone;
    // one about the shown player marks it.
    Answer(plat::CMsg(2034) << std::string("阿杰") << int32_t{0});
    EXPECT_EQ(BoxText(), "已将阿杰添加到好友列表");
    EXPECT_EQ(dialog()->Shown().isFriend, 0);
    EXPECT_EQ(dialog()->Shown().isBlacklisted, 1);
    Answer(plat::CMsg(2034) << std::string("小舞") << int32_t{0});
    EXPECT_EQ(dialog()->Shown().isFriend, 1);
    EXPECT_EQ(dialog()->Shown().isBlacklisted, 0);
    Answer(plat::CMsg(2036) << std::string("阿杰") << int32_t{0});
    EXPECT_EQ(BoxText(), "已将阿杰从好友列表删除");
    EXPECT_EQ(dialog()->Shown().isFriend, 1);
    Answer(plat::CMsg(2036) << std::string("小舞") << int32_t{0});
    EXPECT_EQ(dialog()->Shown().isFriend, 0);
    Answer(plat::CMsg(2170) << int32_t{3});
    EXPECT_EQ(dialog()->GetBackgroundCard(), 3);
    // The servants page's game takes its messages; a short one is dropped whole.
    Answer(plat::CMsg(63402) << int32_t{0} << uint32_t{2});
    EXPECT_EQ(dialog()->ServantGame().GetInfo().role, 0u);
}

// A name past its 19 bytes is cut before the character that would not fit whole.
TEST_F(PlayerInformationDlgTest, SocialRepliesCutALongNameAtACharacter) {
    Open("小舞", false);
    const std::string ten = "一二三四五六七八九十";
    Answer(plat::CMsg(2051) << ten << int32_t{2});
    EXPECT_EQ(BoxText(), "超级雷达未搜索到玩家一二三四五六七八九");
    Answer(plat::CMsg(2036) << ten << int32_t{0});
    EXPECT_EQ(BoxText(), "已将一二三四五六七八九从好友列表删除");
}

TEST_F(PlayerInformationDlgTest, TheBagBuysTheTickedWornItemsInOneRequest) {
    CItemCatalog catalog;
    auto item = [&](uint32_t id, uint8_t currency, int32_t price, uint8_t gender, const char* name) {
        auto* row = new CItemInfo();
        row->itemId = id;
        row->currency = currency;
        row->gender = gender;
        std::snprintf(row->name, sizeof row->name, "%s", name);
        PriceOption option;
        option.recordId = id + 1;
        option.price = price;
        option.currency = currency;
        (currency == 0 ? row->optionsG : row->optionsM).push_back(option);
        catalog.items.push_back(row);
    };
    item(101001, 1, 600, 2, "帽子");
    item(101002, 0, 300, 2, "鞋子");
    Open("小舞", false);
    PlayerDetailFields shown = Fields("小舞");
    shown.worn = {101001, 101002, 555};
    // The dress table's part types put the worn ids into slots 3, 4 and 5.
    players.SetPartTypeLookup([](int32_t id) { return id == 101001 ? 3 : id == 101002 ? 4 : id == 555 ? 5 : -1; });
    peer.Expect(CPlayerInformationDlg::MSG_BADGE_LIST_REQ).Text("小舞");
    peer.Expect(CPlayerInformationDlg::MSG_CONSTELLATION_REQ).Text("小舞");
    Answer(PlayerDetailMsg(shown));
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_EQ(dialog()->Shown().wornItems[4], 101002);
    Answer(plat::CMsg(5024) << uint8_t{90} << int32_t{500} << std::string("九折"));
    Press("BuyOtherEquipedButton");
    EXPECT_TRUE(Shown("PlayerShoppingBag"));
    EXPECT_FALSE(Enabled("WinPlayerInfo"));
    ASSERT_EQ(dialog()->BagEntries().size(), 2u);
    EXPECT_TRUE(Shown("WinItem1"));
    EXPECT_FALSE(Shown("WinItem2"));
    EXPECT_EQ(Text("ItemName0"), "帽子");
    EXPECT_EQ(Text("M_Total"), "600");
    EXPECT_EQ(Text("lblDiscountM"), "540");
    EXPECT_EQ(Text("M_count"), "1460");
    EXPECT_EQ(Text("bulletin"), "九折");
    // The payment chooser never shows.
    for (const char* chooser : {"payment_list", "payment", "curpayment"}) EXPECT_FALSE(Shown(chooser)) << chooser;
    peer.Expect(CPlayerInformationDlg::MSG_BUY_MULTI_REQ).U32(2).U32(101002).U32(101003);
    Press("ok");
    EXPECT_TRUE(peer.WaitDone());
    // Bought once: the bag's buttons wait for the answer.
    for (const char* button : {"ok", "cancel", "bagClose"}) EXPECT_FALSE(ui.CanClick(button)) << button;
    peer.Expect(CPlayerInformationDlg::MSG_BALANCE_REQ);
    Answer(plat::CMsg(5021) << int32_t{0} << uint32_t{0});
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "购买成功 请去我的小屋查收");
    ui.Mgr().CloseMessageBox();
    // The same answer again answers nothing.
    Answer(plat::CMsg(5021) << int32_t{0} << uint32_t{0});
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    // Held by the password box and cancelled: the bag and the screen come back.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("ok");
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_FALSE(ui.CanClick("ok"));
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        dialog()->Process();
        return ui.CanClick("ok");
    }));
    EXPECT_TRUE(ui.CanClick("bagClose"));
    guard->Reset();
    guard->m_bPasswordSet = 0;
    Press("bagClose");
    EXPECT_FALSE(Shown("PlayerShoppingBag"));
    EXPECT_TRUE(Enabled("WinPlayerInfo"));
    // Opened again: a double click on a marked box unticks every row, on an unmarked one ticks
    // them all, as the box's tip tells.
    Press("BuyOtherEquipedButton");
    auto ticked = [&] {
        int n = 0;
        for (const BagEntry& e : dialog()->BagEntries()) n += e.ticked;
        return n;
    };
    auto Checked = [](const char* name) {
        auto* box = dynamic_cast<CCtl3StateButton*>(FindControl(name));
        return box && box->IsChecked();
    };
    ASSERT_EQ(ticked(), 2);
    ASSERT_TRUE(ui.DoubleClick("select0"));
    EXPECT_EQ(ticked(), 0);
    EXPECT_FALSE(Checked("select1"));
    ASSERT_TRUE(ui.DoubleClick("select1"));
    EXPECT_EQ(ticked(), 2);
    EXPECT_TRUE(Checked("select0"));
    ASSERT_TRUE(ui.DoubleClick("select0"));
    EXPECT_EQ(ticked(), 0);
    Press("ok");
    EXPECT_EQ(BoxText(), "请选择至少一件商品");
}

// A profile closed while its bag purchase is out (Escape, or the screen behind it leaving) gives
// the screen under it back.
TEST_F(PlayerInformationDlgTest, ClosedWithItsPurchaseOutTheProfileGivesTheScreenBack) {
    CItemCatalog catalog;
    auto* row = new CItemInfo();
    row->itemId = 101001;
    row->currency = 1;
    row->gender = 2;
    std::snprintf(row->name, sizeof row->name, "%s", "帽子");
    PriceOption option;
    option.recordId = 101002;
    option.price = 600;
    option.currency = 1;
    row->optionsM.push_back(option);
    catalog.items.push_back(row);
    Open("小舞", false);
    PlayerDetailFields shown = Fields("小舞");
    shown.worn = {101001};
    players.SetPartTypeLookup([](int32_t id) { return id == 101001 ? 3 : -1; });
    peer.Expect(CPlayerInformationDlg::MSG_BADGE_LIST_REQ).Text("小舞");
    peer.Expect(CPlayerInformationDlg::MSG_CONSTELLATION_REQ).Text("小舞");
    Answer(PlayerDetailMsg(shown));
    EXPECT_TRUE(peer.WaitDone());
    Press("BuyOtherEquipedButton");
    ASSERT_TRUE(Shown("PlayerShoppingBag"));
    const Ctl2D::CCtlStatic* main = ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerMain);
    ASSERT_NE(main, nullptr);
    peer.Expect(CPlayerInformationDlg::MSG_BUY_MULTI_REQ).U32(1).U32(101002);
    Press("ok");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(main->IsSelfDisabled());
    // The owner's close request, as the state's Escape or its leaving makes it: the profile's pop
    // menu screen lies over the dialog layer, so Escape goes to the state, which closes the profile
    // (its own OnBack); the owner deletes it once closed.
    slot->RequestClose();
    for (int i = 0; i < 100 && slot != nullptr; ++i) {
        DrivePlayerInfo(slot, nullptr);
        ui.Frame();
    }
    ASSERT_EQ(slot, nullptr);
    EXPECT_FALSE(main->IsSelfDisabled());
}

TEST_F(PlayerInformationDlgTest, OwnersFollowTheClosedDialogWithTheNextOne) {
    struct Case {
        const char* button;
        const char* tab;  // the page the button lies on, or nullptr
        bool own;         // synthesis is offered on the own profile only
        PlayerInfoNext next;
        std::string name;
    };
    const Case cases[] = {{"SendMail", nullptr, false, PlayerInfoNext::Mail, "小舞"},
                          {"hechengshu", nullptr, true, PlayerInfoNext::Synthesis, ""},
                          {"BtnVipSystem", "playerTabCheck1", false, PlayerInfoNext::Vip, "小舞"},
                          {"close", nullptr, false, PlayerInfoNext::None, ""}};
    for (uint16_t id : {CPlayerInformationDlg::MSG_BADGE_LIST_REQ, CPlayerInformationDlg::MSG_CONSTELLATION_REQ}) peer.Ignore(id);
    for (const Case& c : cases) {
        const std::string name = c.own ? "星光" : "小舞";
        Open(name, c.own);
        // Mail is offered once the profile has arrived.
        Answer(PlayerDetailMsg(Fields(name)));
        if (c.tab) Press(c.tab);
        Press(c.button);
        PlayerInfoOutcome out;
        for (int i = 0; i < 50 && slot; ++i) {
            out = DrivePlayerInfo(slot, nullptr);
            ui.Frame();
        }
        EXPECT_EQ(slot, nullptr) << c.button;
        EXPECT_EQ(out.next, c.next) << c.button;
        EXPECT_EQ(out.name, c.name) << c.button;
    }
    // Love house without a house: the dialog stays and says so.
    Open("小舞", false);
    Answer(PlayerDetailMsg(Fields("小舞")));
    Press("CohabitInfo");
    EXPECT_EQ(BoxText(), "尚未开启爱的小屋功能，可通过大厅-小屋-创建爱的小屋来购置");
    EXPECT_EQ(DrivePlayerInfo(slot, nullptr).next, PlayerInfoNext::None);
    EXPECT_NE(slot, nullptr);
    EXPECT_EQ(players.targetName, "小舞");
    std::string prefix = "x";
    EXPECT_FALSE(dialog()->GetWhisperPrefix(prefix));
    EXPECT_EQ(prefix, "");
}

// The lobby, the contest lobby and the room's player menu open it through the same slot hooks.
// Once it closes, its mail target opens the mail dialog addressed to the player in the mail slot,
// and its other ways out open their dialogs in the screen's slots: none is logged as missing.
TEST_F(PlayerInformationDlgTest, TheLobbyFormsOpenItAndEveryWayOutInTheirSlots) {
    LogCapture log;
    CPlayerInfo dancer;
    std::snprintf(dancer.name, sizeof dancer.name, "%s", "小舞");
    dancer.gender = 0;
    players.AddPlayer(dancer, false, true);
    enum { kItem, kInfo, kMail, kSynthesis, kCertificate, kVip, kBangles, kSlots };
    CDlgBase* slots[kSlots] = {};
    CLobbySocialHost::Hooks hooks = CLobbySocialHost::SlotHooks(slots, kSlots, kInfo, kItem, kMail, -1);
    CLobbySocialHost::AddFollowUps(
        hooks,
        [&](int which, CDlgBase* dialog) {
            delete slots[which];
            slots[which] = dialog;
        },
        {kSynthesis, kCertificate, kVip, kBangles});
    // The dialogs left in the slots go with the test, also when it stops early.
    struct SlotsGone {
        CDlgBase** slots;
        ~SlotsGone() {
            for (int i = 0; i < kSlots; ++i) delete slots[i];
        }
    } gone{slots};
    CLobbySocialHost host(SocialForm::Lobby, hooks);
    for (uint16_t id : {CPlayerInformationDlg::MSG_BADGE_LIST_REQ, CPlayerInformationDlg::MSG_CONSTELLATION_REQ}) peer.Ignore(id);
    // Opens the profile (another player's; synthesis is offered on the own one only), lets its
    // record arrive, turns to the button's page and clicks it.
    auto openAndPress = [&](const char* button, const char* tab = nullptr, bool own = false) {
        const std::string name = own ? "星光" : "小舞";
        peer.Expect(CPlayerInformationDlg::MSG_PHOTO_REQ).Text(name);
        peer.Expect(CPlayerInformationDlg::MSG_BAG_REQ);
        peer.Expect(CPlayerInformationDlg::MSG_ACHIEVE_LIST_REQ).Text(name);
        peer.Expect(CPlayerInformationDlg::MSG_ANGEL_INFO_REQ).Text(own ? "" : name);
        peer.Expect(CPlayerInformationDlg::MSG_VIP_LEVEL_REQ).Text(name);
        peer.Expect(CPlayerInformationDlg::MSG_DETAIL_REQ).Text(name);
        host.OpenPlayerInfo(name, 0);
        EXPECT_NE(dynamic_cast<CPlayerInformationDlg*>(slots[kInfo]), nullptr);
        EXPECT_TRUE(host.InfoDialogOpen());
        EXPECT_EQ(players.targetName, name);
        EXPECT_EQ(players.targetGender, 0);
        for (int i = 0; i < 50 && slots[kInfo] && !slots[kInfo]->IsOpened(); ++i) {
            lobby::DrivePlayerInfoSlot(slots[kInfo], &host, "test");
            ui.Frame();
        }
        EXPECT_TRUE(peer.WaitDone());
        ASSERT_NE(slots[kInfo], nullptr);
        plat::CMsg detail = PlayerDetailMsg(Fields(name));
        detail.Clear();
        slots[kInfo]->OnMessage(detail);
        if (tab) Press(tab);
        Press(button);
        for (int i = 0; i < 50 && slots[kInfo]; ++i) {
            lobby::DrivePlayerInfoSlot(slots[kInfo], &host, "test");
            ui.Frame();
        }
        EXPECT_EQ(slots[kInfo], nullptr) << button;
    };
    openAndPress("SendMail");
    auto* mail = dynamic_cast<CMailDlg*>(slots[kMail]);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetReceiver(), "小舞");
    EXPECT_TRUE(host.MailDialogOpen());

    const struct {
        const char* button;
        const char* tab;
        bool own;
        int slot;
    } ways[] = {{"hechengshu", nullptr, true, kSynthesis},
                {"BtnCertificateDlg", "playerTabCheck1", false, kCertificate},
                {"BtnVipSystem", "playerTabCheck1", false, kVip},
                {"BtnBangleDlg", "playerTabCheck1", false, kBangles}};
    for (const auto& way : ways) {
        openAndPress(way.button, way.tab, way.own);
        EXPECT_NE(slots[way.slot], nullptr) << way.button;
    }
    EXPECT_NE(dynamic_cast<CRefineExDlg*>(slots[kSynthesis]), nullptr);
    EXPECT_NE(dynamic_cast<CCertificateDlg*>(slots[kCertificate]), nullptr);
    EXPECT_EQ(players.certificateName, "小舞");
    EXPECT_NE(dynamic_cast<CVipSystemDlg*>(slots[kVip]), nullptr);
    EXPECT_NE(dynamic_cast<CBangleSystemShowDlg*>(slots[kBangles]), nullptr);
    for (const LogCapture::Entry& e : log.Entries()) EXPECT_EQ(e.message.find("there is no"), std::string::npos) << e.message;
}

}  // namespace
