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
#include "CatalogFixture.h"
#include "ControlLookup.h"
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

// The mall against a scripted server on the given layouts: the state factory, the link, and the
// helpers every mall test reads controls with.
class ShopSessionTest : public ::testing::Test {
protected:
    explicit ShopSessionTest(const std::vector<std::pair<std::string, std::string>>& layouts) : ui(layouts) {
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

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CPlayerMgr> players;
    FakeCatalogTables tables;
    RecordingCatalog catalog;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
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
