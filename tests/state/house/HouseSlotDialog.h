// A dialog in one of the houses' slots, for tests about what a house does while some dialog fills
// a slot (the pet's finds waiting, a profile's result code): what the real dialog asks and shows is
// beside the point there. It is a small window on the dialog layer, in a corner clear of the
// residents, with a close button, which the player clicks to close it.
#pragma once

#include <string>
#include <utility>

#include "ChatLayouts.h"
#include "DlgBase.h"
#include "LayoutFixture.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "platform/net/Msg.h"
#include "system/PackTable.h"

class HouseSlotDialog : public CDlgBase {
public:
    static constexpr const char* kLayout = "Test\\HouseSlotDialog.xml";
    static constexpr const char* kClose = "HouseSlotClose";

    // Its layout, for the session's layouts.
    static std::pair<std::string, std::string> Layout() {
        return {kLayout, ScreenXml(WindowElement("WinHouseSlot", 620, 460, 160, 60,
                                                 LayoutElement("Button", kClose, 60, 20, 40, 20,
                                                               "bgnormal=\"button.an\" color=\"FFFFFFFF\"")))};
    }

    void Create() override {
        SelectPack("Datas\\UI.bin");
        CVogUIMgr::Instance()->CreateDialogScreen(kLayout, false);
        m_pCloseControl = BindClick(kClose, static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    }
    void OnMessage(plat::CMsg&) override {}
};

// Clicks the slot dialog's close button (once its window is up) and lets the house see it gone;
// false (the test failing, saying why) when the click cannot land.
inline bool CloseHouseSlotDialog(UiSession& ui) {
    ui.Frames(2);
    if (!ui.Click(HouseSlotDialog::kClose)) return false;
    ui.Frames(3);
    return true;
}
