// The item mall entered against a scripted server with an own player (a man) and a catalogue
// of the tests' rows, and the helpers the mall's tests read controls with.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "CatalogFixture.h"
#include "ControlLookup.h"
#include "HallLayouts.h"
#include "ScriptedPeer.h"
#include "ShopLayouts.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "scene/DressTable.h"
#include "state/StateIds.h"
#include "state/shop/StateShop.h"
#include "system/InstanceMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"
#include "CallRef.h"

// A dress record for a test; the test puts back an empty one for each id it stored.
inline void StoreShopDress(int32_t id, int32_t code, const std::string& model, bool skin = false) {
    ItemRecord record;
    record.model = model;
    record.slot = code;
    record.hasVariants = skin ? 1 : 0;
    GetDressTable().Store(id, record);
}

// The picture sets the mall and the dialogs it opens load, in the UI pack: a scroll bar's handle,
// for one, takes its size from its picture.
inline const std::vector<FixtureEntry>& ShopSessionPictures() {
    static const std::vector<FixtureEntry> files = [] {
        std::vector<FixtureEntry> entries;
        for (const auto& [name, bytes] : ShopPictureFiles()) entries.push_back({"UI\\" + name, bytes});
        for (const char* set : {"DodozCallDlg\\", "SecurityPassword\\", "EventInquires\\"})
            for (const auto& [name, bytes] : PlainPictureSetFiles(set)) entries.push_back({"UI\\" + name, bytes});
        return entries;
    }();
    return files;
}

// The mall against a scripted server on the given layouts, with its pictures: the state factory,
// the link, and the helpers every mall test reads controls with.
class ShopSessionTest : public ::testing::Test {
protected:
    explicit ShopSessionTest(const std::vector<std::pair<std::string, std::string>>& layouts)
        : ui(layouts, nullptr, ShopSessionPictures()), pictures(std::make_unique<CUIPicMgr>()) {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        if (CPlayerMgr::Instance() == nullptr) players = std::make_unique<CPlayerMgr>();
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateShop::STATE_ID || id == CStateShop::STATE_ID_PLAIN) return CreateStateById(id);
            return new RecordingState();
        });
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~ShopSessionTest() override { ui.States().Release(); }

    CStateShop* Shop() { return dynamic_cast<CStateShop*>(ui.States().GetState()); }
    // The own player, a man of that name with that many M coins.
    static void AddOwnMan(const char* name, int32_t mCoins = 0) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", name);
        own.gender = 1;
        own.mCoins = mCoins;
        CPlayerMgr::Instance()->AddPlayer(own, true, true);
    }
    bool RunUntil(CallRef<bool()> done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
        }
        return false;
    }
    // Into the mall (or the plain one) with its entry requests answered in order.
    void EnterState(int id) {
        ASSERT_TRUE(ui.StartState());
        for (uint16_t request : {5028, 59004, 5023, 63442}) peer.Expect(request);
        ui.States().RequestState(id);
        ASSERT_TRUE(RunUntil([&] { return Shop() && Shop()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    void Click(const std::string& name) { ui.Click(name); }
    // The player drags the scroll bar's handle to the position (a press on the track pages by a
    // whole page, and the mall's bars have no arrows): pressed on the handle, moved, let go.
    bool DragScroll(const std::string& name, int position) {
        std::string why;
        auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl(name));
        if (!bar || !bar->GetHandle() || !ui.CanClick(name, &why)) {
            ADD_FAILURE() << "drag on '" << name << "': " << (bar ? why : "no such scroll bar");
            return false;
        }
        const Ctl2D::CCtlBase& handle = *bar->GetHandle();
        const plat::D3DXVECTOR2 top = handle.ToScreen({0.0f, 0.0f});
        const int height = handle.m_rcDisplay.bottom - handle.m_rcDisplay.top;
        const int x = static_cast<int>(top.x) + (handle.m_rcDisplay.right - handle.m_rcDisplay.left) / 2;
        const int y = static_cast<int>(top.y) + height / 2;
        // The handle's top for the position, half a step on so that the position is reached.
        const plat::RECT track = bar->GetTrack();
        const float trackTop = bar->ToScreen({0.0f, static_cast<float>(track.top)}).y;
        const int span = bar->GetMax() - bar->GetMin();
        const float travel = static_cast<float>(track.bottom - track.top - height);
        const float steps = static_cast<float>(position - bar->GetMin()) + 0.5f;
        const float target = span > 0 ? trackTop + travel * steps / static_cast<float>(span) : trackTop;
        const int toY = y + static_cast<int>(target - top.y);
        hand::MovePointer(x, y);
        ui.Frame();
        hand::PressPointer(false, true, x, y);
        ui.Frame();
        hand::MovePointer(x, toY);
        ui.Frame();
        hand::PressPointer(false, false, x, toY);
        ui.Frame();
        return true;
    }
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    static bool Shown(const std::string& name) {
        Ctl2D::CCtlBase* control = FindControl(name);
        return control && control->IsShown();
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // The answered box has finished closing and given the screen back.
    bool BoxGone() { return RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }, 120); }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CPlayerMgr> players;
    FakeCatalogTables tables;
    RecordingCatalog catalog;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    std::unique_ptr<CUIPicMgr> pictures;  // goes before the session's archive
};

// The mall with an own player (a man) and dress records of the test's own.
class ShopFixture : public ShopSessionTest {
protected:
    ShopFixture() : ShopSessionTest({ShopScreenLayout()}) {
        CPlayerInfo own;
        std::strcpy(own.name, "Me");
        own.gender = 1;
        own.FillDefaultParts();
        CPlayerMgr::Instance()->AddPlayer(own, true, true);
    }
    ~ShopFixture() override {
        ui.States().Release();
        for (int32_t id : dressed) GetDressTable().Store(id, ItemRecord{});
    }

    CPlayerInfo& Own() { return *CPlayerMgr::Instance()->GetOwnPlayer(); }
    // A dress record of the test (put back to an empty record afterwards).
    void Dress(int32_t id, int32_t code, const std::string& model, bool skin = false) {
        StoreShopDress(id, code, model, skin);
        dressed.push_back(id);
    }
    // Enters with the catalogue built (one row when the test fed none); the flash sale's time and
    // the pet status requests that the clock brings are then let through unmatched.
    void Enter() {
        if (!catalog.listsBuilt) catalog.Feed({{.recordId = 1, .itemId = 3999, .name = "一", .currency = 1}});
        EnterState(CStateShop::STATE_ID);
        if (HasFatalFailure()) return;
        peer.Ignore(59004);
        peer.Ignore(11018);
    }
    // The message handed to the mall as the state manager hands it.
    void Deliver(plat::CMsg msg) { ui.States().GetState()->OnMessage(msg); }
    int BoxKind() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetKind() : -1;
    }

    std::vector<int32_t> dressed;
};
