// The star record opened from the agency screen against a scripted server: the wardrobe eight to a
// page and by part, wearing, taking off and renewing, the level-up with its answers and the end of
// a contract down to the last star.
#include "AgencyScreenFixture.h"

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlProgressBar.h"
#include "CatalogFixture.h"
#include "state/agency/RecordDlg.h"
#include "scene/StarDressTable.h"

namespace {

// Star experience: level n needs 50 n.
std::string RecordStarLevels() {
    std::string text;
    for (int level = 0; level <= 20; ++level) text += std::to_string(level) + " " + std::to_string(level * 50) + "\n";
    return text;
}

struct RecordStar {
    uint32_t id;
    const char* name;
    uint32_t level, experience;
};

struct RecordItem {
    const char* star;
    uint32_t kind, itemId, worn;
    int32_t remaining;
};

// The renewable skirt (goods 9107) and a hair the mall does not sell.
constexpr uint32_t kRenewableSkirt = 1130107, kUnsoldHair = 1130105, kCoat = 1130102;
constexpr uint32_t kSkirtGoods = 9107;

class RecordDlgTest : public StateDodozStarTest {
protected:
    RecordDlgTest() : StateDodozStarTest({{"MingXingExpLst.txt", RecordStarLevels()}}) {
        m_savedStars = GetStarDressCatalog();
        for (const char* line : {"1130102 1130102_womanstar_coat.msh", "1130105 1130105_womanstar_hair.msh",
                                 "1130107 1130107_womanstar_pant.msh"})
            GetStarDressCatalog().AddLine(line);
        catalog.Feed({{.recordId = kSkirtGoods, .itemId = kRenewableSkirt, .name = "明星长裙", .price = 300},
                      {.recordId = 9102, .itemId = kCoat, .name = "明星上衣", .price = 250}});
    }
    ~RecordDlgTest() override { GetStarDressCatalog() = m_savedStars; }

    static CMsg StarList(std::initializer_list<RecordStar> list) {
        CMsg msg(63004);
        msg << uint32_t{0} << static_cast<uint32_t>(list.size());
        for (const RecordStar& s : list) {
            msg << s.id << std::string(s.name);
            for (float v : {1.5f, 1.25f, 0.75f, 0.5f, 0.25f, 0.5f}) msg << std::bit_cast<uint32_t>(v);
            msg << uint32_t{0} << s.level << s.experience << int32_t{0};
        }
        return msg;
    }
    static CMsg Wardrobe(const std::vector<RecordItem>& items) {
        CMsg msg(63006);
        msg << uint32_t{0};
        for (int i = 0; i < 8; ++i) msg << uint32_t{0};
        msg << static_cast<uint32_t>(items.size());
        for (const RecordItem& it : items) msg << std::string(it.star) << it.kind << it.itemId << it.worn << it.remaining;
        return msg;
    }
    // The own agency with these stars and items, then the record opened from its button.
    void OpenRecord(std::initializer_list<RecordStar> list, const std::vector<RecordItem>& items) {
        EnterOwn(12, 0);
        peer.Send(StarList(list));
        peer.Expect(63005);
        peer.Send(Wardrobe(items));
        // Expired items are taken off at once.
        for (const RecordItem& it : items)
            if (it.remaining < 1) peer.Expect(63015).Text(it.star).U32(it.itemId).U32(it.kind);
        ASSERT_TRUE(PeerDone());
        ui.Frames(3);
        ClickName(AgencyVisible("RecordUp_btn") ? "RecordUp_btn" : "Record_btn");
        ASSERT_TRUE(RunUntil([&] { return Dialog() && Dialog()->IsOpened(); }));
    }
    CRecordDlg* Dialog() { return Agency() ? dynamic_cast<CRecordDlg*>(Agency()->GetDialog()) : nullptr; }
    bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    void ClickName(const std::string& name) {
        ui.Click(name);
        ui.Frame();
    }
    int ShownPicks() {
        int n = 0;
        for (int j = 0; j < CRecordDlg::BAG_SLOTS; ++j) n += AgencyVisible("Btn_RecordXuanZhong_" + std::to_string(j)) ? 1 : 0;
        return n;
    }

    FakeCatalogTables catalogTables;
    RecordingCatalog catalog;
    CStarDressCatalog m_savedStars;
};

// Seventeen unworn items of "甲" over four parts and two worn ones: three pages under "all", the
// third with one item; each part tab starts at its first page with its own count.
TEST_F(RecordDlgTest, TheWardrobePagesByEightAndFiltersByPart) {
    std::vector<RecordItem> items;
    for (uint32_t i = 0; i < 17; ++i) items.push_back({"甲", 100 + i % 4, 1130200 + i, 0, 5});
    items.push_back({"甲", 101, kCoat, 1, 30});
    items.push_back({"甲", 100, 1130300, 1, 7});
    ASSERT_NO_FATAL_FAILURE(OpenRecord({{7, "甲", 3, 60}}, items));
    EXPECT_EQ(AgencyLabel("Lab_RecordStarNickname"), "甲");
    EXPECT_EQ(AgencyLabel("Lab_RecordStarLevel"), "3");
    EXPECT_EQ(AgencyLabel("Lab_RecordGeYi"), "1.5");
    EXPECT_EQ(AgencyLabel("Lab_RecordChengZhang"), "1.2");  // 0.5 + 0.25 + 0.5, rounded as printed
    struct Step {
        const char* click;
        int32_t kind, page;
        const char* label;
        int picks;
        bool left, right;
    };
    const Step steps[] = {{nullptr, 255, 0, "1 / 3", 8, false, true},
                          {"Btn_RecordPageRight", 255, 1, "2 / 3", 8, true, true},
                          {"Btn_RecordPageRight", 255, 2, "3 / 3", 1, true, false},
                          {"Btn_RecordLabelTouBu", 0, 0, "1 / 1", 5, false, false},
                          {"Btn_RecordLabelShangZhuang", 1, 0, "1 / 1", 4, false, false},
                          {"Btn_RecordLabelChiBang", 7, 0, "1 / 1", 0, false, false},
                          {"Btn_RecordLabelAll", 255, 0, "1 / 3", 8, false, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click ? s.click : "opened");
        if (s.click) {
            ASSERT_NO_FATAL_FAILURE(ClickName(s.click));
        }
        EXPECT_EQ(Dialog()->GetKindFilter(), s.kind);
        EXPECT_EQ(Dialog()->GetPage(), s.page);
        EXPECT_EQ(AgencyLabel("Lab_RecordPageNum"), s.label);
        EXPECT_EQ(ShownPicks(), s.picks);
        EXPECT_EQ(Enabled("Btn_RecordPageLeft"), s.left);
        EXPECT_EQ(Enabled("Btn_RecordPageRight"), s.right);
        // A page button at its end takes no click.
        EXPECT_EQ(ui.CanClick("Btn_RecordPageLeft"), s.left);
        EXPECT_EQ(ui.CanClick("Btn_RecordPageRight"), s.right);
    }
    // The worn coat and hair stand on their take-off buttons (parts 1 and 0), with the figure.
    EXPECT_TRUE(AgencyVisible("Btn_RecordDress_0"));
    EXPECT_TRUE(AgencyVisible("Btn_RecordDress_1"));
    EXPECT_FALSE(AgencyVisible("Btn_RecordDress_2"));
    const auto* star = dynamic_cast<const Ctl2D::CCtlAvtShow*>(FindControl("Avt_RecordDodozStar"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetModelOffset()[2], 50.0f);
    EXPECT_EQ(star->GetRootScale(), 3.0f);
}

// Picking a wardrobe item: a usable one is worn (63013), and its answer refreshes the take-off
// buttons; an expired one is renewed by its shop item after the question, or sends the player to the
// mall when the shop has none. The take-off button sends 63015.
TEST_F(RecordDlgTest, PickingWearsOrRenewsAndTheDressButtonsTakeOff) {
    ASSERT_NO_FATAL_FAILURE(OpenRecord({{7, "甲", 3, 60}}, {{"甲", 100, kUnsoldHair, 0, 0},
                                                              {"甲", 102, kRenewableSkirt, 0, 0},
                                                              {"甲", 101, kCoat, 0, 12}}));
    // The wardrobe in the order it came.
    ASSERT_EQ(Dialog()->GetEntries().size(), 3u);
    EXPECT_EQ(Dialog()->GetEntries()[0].itemId, kUnsoldHair);
    EXPECT_TRUE(AgencyVisible("Lab_RecordQingXuFei_0"));
    EXPECT_TRUE(AgencyVisible("Lab_RecordQingXuFei_1"));
    EXPECT_FALSE(AgencyVisible("Lab_RecordQingXuFei_2"));
    EXPECT_FALSE(AgencyVisible("Btn_RecordDress_1"));

    ASSERT_NO_FATAL_FAILURE(ClickName("Btn_RecordXuanZhong_2"));
    peer.Expect(63013).Text("甲").U32(kCoat).U32(101);
    ASSERT_TRUE(PeerDone());
    EXPECT_EQ(Dialog()->GetPickedItem(), kCoat);
    peer.Send(CMsg(63014) << uint32_t{0});
    ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Btn_RecordDress_1"); }));
    EXPECT_EQ(Dialog()->GetEntries().size(), 2u);
    EXPECT_EQ(ShownPicks(), 2);

    struct Renewal {
        const char* button;
        const char* text;
        bool asks;
    };
    const Renewal renewals[] = {{"Btn_RecordXuanZhong_0", "请去商城获得商品信息", false},
                                {"Btn_RecordXuanZhong_1", "要续费该物品 ?", true}};
    for (const Renewal& r : renewals) {
        SCOPED_TRACE(r.button);
        ASSERT_NO_FATAL_FAILURE(ClickName(r.button));
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), r.text);
        if (!r.asks) {
            ui.TakeBoxText();
            continue;
        }
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        peer.Expect(63019).Text("甲").U32(kSkirtGoods);
        ASSERT_TRUE(PeerDone());
    }
    // Only the renewal went out; the worn coat comes off by its button.
    ASSERT_NO_FATAL_FAILURE(ClickName("Btn_RecordDress_1"));
    peer.Expect(63015).Text("甲").U32(kCoat).U32(101);
    ASSERT_TRUE(PeerDone());
    peer.Send(CMsg(63016) << uint32_t{0});
    ASSERT_TRUE(RunUntil([&] { return !AgencyVisible("Btn_RecordDress_1"); }));
    EXPECT_EQ(ShownPicks(), 3);
}

// A star with the experience for its next level can be raised: the bar is full and the button
// enabled. Each answer of the level-up shows its own text; only result 0 changes the star.
TEST_F(RecordDlgTest, TheLevelUpAndItsAnswers) {
    ASSERT_NO_FATAL_FAILURE(OpenRecord({{7, "甲", 8, 450}, {8, "乙", 3, 60}}, {}));
    // By name (GBK bytes) "甲" comes first; "乙" is not yet ready.
    struct Shown {
        const char* click;
        const char* name;
        bool upgrade, previous, next;
    };
    const Shown shown[] = {{nullptr, "甲", true, false, true},
                           {"Btn_RecordNext", "乙", false, true, false},
                           {"Btn_RecordPre", "甲", true, false, true}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.click ? s.click : "opened");
        if (s.click) {
            ASSERT_NO_FATAL_FAILURE(ClickName(s.click));
        }
        EXPECT_EQ(AgencyLabel("Lab_RecordStarNickname"), s.name);
        EXPECT_EQ(Enabled("Btn_RecordUpgrade"), s.upgrade);
        EXPECT_EQ(Enabled("Btn_RecordPre"), s.previous);
        EXPECT_EQ(Enabled("Btn_RecordNext"), s.next);
        // The first and the last star take no step past them.
        EXPECT_EQ(ui.CanClick("Btn_RecordPre"), s.previous);
        EXPECT_EQ(ui.CanClick("Btn_RecordNext"), s.next);
    }
    const auto* bar = dynamic_cast<const Ctl2D::CCtlProgressBar*>(FindControl("Pro_RecordLevelUp"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMaximum(), 450);
    EXPECT_EQ(bar->GetPos(), 450);

    ASSERT_NO_FATAL_FAILURE(ClickName("Btn_RecordUpgrade"));
    peer.Expect(63082).Text("甲");
    ASSERT_TRUE(PeerDone());
    CMsg raised(63083);
    raised << uint32_t{0} << std::string("甲") << uint32_t{9};
    for (float v : {2.0f, 1.75f, 1.25f}) raised << std::bit_cast<uint32_t>(v);
    struct Answer {
        const char* what;
        CMsg msg;
        const char* text;  // null: no box
        const char* level;
    };
    const Answer answers[] = {{"not held", CMsg(63083) << uint32_t{1}, "明星不存在", "8"},
                              {"too little experience", CMsg(63083) << uint32_t{2}, "经验不够", "8"},
                              {"unknown result", CMsg(63083) << uint32_t{7}, nullptr, "8"},
                              {"cut short", CMsg(63083) << uint32_t{0} << std::string("甲") << uint32_t{9}, nullptr, "8"},
                              {"another agency's star", CMsg(63083) << uint32_t{0} << std::string("丙") << uint32_t{9} << 0u << 0u << 0u,
                               nullptr, "8"},
                              {"an attribute out of range", CMsg(63083) << uint32_t{0} << std::string("甲") << uint32_t{9}
                                                                        << std::bit_cast<uint32_t>(2.0f) << 0x7FC00000u << 0u,
                               nullptr, "8"},
                              {"raised", raised, "明星甲, 升级成功,当前等级为:9 级", "9"}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        peer.Send(a.msg);
        ASSERT_TRUE(PeerDone());
        ui.Frames(3);
        if (a.text) {
            ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
            EXPECT_EQ(ui.TakeBoxText(), a.text);
        } else {
            EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
        }
        EXPECT_EQ(AgencyLabel("Lab_RecordStarLevel"), a.level);
    }
    EXPECT_EQ(AgencyLabel("Lab_RecordGeYi"), "2.0");
    // Level 9 with 450: the next needs 500.
    EXPECT_FALSE(Enabled("Btn_RecordUpgrade"));
    EXPECT_EQ(bar->GetMaximum(), 500);
}

// Ending contracts: a refusal keeps the star; after the last star's contract ends the view is
// empty at star 0 and nothing can be chosen. Every answer asks for the shelves again.
TEST_F(RecordDlgTest, DismissingTheLastStarEmptiesTheView) {
    ASSERT_NO_FATAL_FAILURE(OpenRecord({{7, "甲", 3, 60}}, {{"甲", 101, kCoat, 1, 30}}));
    struct Round {
        uint32_t result;
        const char* text;
        int32_t starsLeft;
    };
    const Round rounds[] = {{1, "名字错误", 1}, {2, "明星状态错误", 1}, {0, "明星甲, 解约成功", 0}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.result);
        ASSERT_NO_FATAL_FAILURE(ClickName("Btn_RecordJieYue"));
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "明星解约后其道具将全部删除，并且无法恢复。是否确定将明星删除？");
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        peer.Expect(63080).Text("甲");
        ASSERT_TRUE(PeerDone());
        // Out: the button waits for the answer.
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
        EXPECT_FALSE(ui.CanClick("Btn_RecordJieYue"));
        peer.Send(CMsg(63081) << r.result);
        peer.Expect(63035);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
        EXPECT_EQ(ui.TakeBoxText(), r.text);
        EXPECT_EQ(stars.GetStarCount(CDodozStarMgr::OwnName()), r.starsLeft);
    }
    EXPECT_EQ(Dialog()->GetStarIndex(), 0);
    EXPECT_EQ(Dialog()->GetStarCount(), 0);
    EXPECT_EQ(AgencyLabel("Lab_RecordStarNickname"), "");
    EXPECT_FALSE(AgencyVisible("Btn_RecordDress_1"));
    for (const char* name : {"Btn_RecordUpgrade", "Btn_RecordJieYue", "Btn_RecordNext", "Btn_RecordPageRight"}) EXPECT_FALSE(Enabled(name)) << name;
    // With no star, the buttons send nothing.
    ASSERT_NO_FATAL_FAILURE(ClickName("Btn_RecordLabelTouBu"));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    // A late answer, with no dismissal out, changes nothing and asks for nothing.
    peer.Send(CMsg(63081) << uint32_t{0});
    ASSERT_TRUE(PeerDone());
    ui.Frames(3);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
}

// The close button rebuilds the street's stars and closes the dialog.
TEST_F(RecordDlgTest, CloseLeavesTheScreenWithoutDialog) {
    ASSERT_NO_FATAL_FAILURE(OpenRecord({{7, "甲", 3, 60}}, {}));
    ASSERT_NO_FATAL_FAILURE(ClickName("Btn_RecordClose"));
    ASSERT_TRUE(RunUntil([&] { return Agency()->GetDialog() == nullptr; }));
}

}  // namespace
