// The play screen: the layout of the play's sub-mode, built on the loader thread of the state.
#include "VogUIMgr.h"
#include "state/play/StateGameplay.h"
#include "system/PackTable.h"

// The first match wins, so the order is the rule: room type beats key type, and key type beats
// play mode and sub-mode. Room type 2 with key type 5 therefore loads the hunt's layout, not the
// six-key one. The result is a string literal, so the pointer kept in m_pszLayout stays valid.
const char* CStateGameplay::ChooseLayout(const PlayModes& m) {
    if (m.roomType == 1 || m.roomType == 3) return "gameplay\\PlayAngle\\GamePlayAngle.xml";
    if (m.roomType == 4) return "gameplay\\PlayRavAdiz\\GamePlayRavAdiz.xml";
    if (m.roomType == 2) return "gameplay\\PlayMonsterHunter\\GamePlayMosterHunter.xml";
    switch (m.keyType) {
        case 3: return "gameplay\\PlayMoveUp\\GamePlayMoveUp.xml";
        case 4: return "gameplay\\PlayDrum\\GamePlayDrum.xml";
        case 5: return "gameplay\\PlaySixKey\\GamePlaySixKey.xml";
        case 6: return "gameplay\\PlayVrm\\GamePlayVrm.xml";
        // Returning here keeps key type 2 on the normal layout even when its play mode or sub-mode
        // has a layout below.
        case 2: return "gameplay\\PlayNormal\\GamePlayNormal.xml";
        default: break;
    }
    if (m.playMode == 5) return "gameplay\\PlayItem\\GamePlayItem.xml";
    if (m.subMode == 1) return "gameplay\\PlayShowTime\\GamePlayShowTime.xml";
    if (m.playMode == 8) return "gameplay\\PlayBubble\\GamePlayBubble.xml";
    if (m.playMode == 6) return "gameplay\\PlayPet\\GamePlayPet.xml";
    if (m.playMode == 1) return "gameplay\\PlayPK\\GamePlayPK.xml";
    if (m.playMode == 7 && !m.familyBattle) return "gameplay\\PlayFamily\\GamePlayFamily.xml";
    if (m.familyBattle) return "gameplay\\PlayFamilyBattle\\GamePlayFamilyBattle.xml";
    if (m.playMode == 2 || m.playMode == 12) return "gameplay\\PlayLove\\GamePlayLove.xml";
    return "gameplay\\PlayNormal\\GamePlayNormal.xml";
}

// The screen has to be created before the Find steps look for its controls, and the Ui pack stays
// selected until the seat overlays are made.
void CStateGameplay::Load2DInterface() {
    m_pszLayout = ChooseLayout(m_modes);
    SelectPack("Datas\\Ui.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen(m_pszLayout);
    FindScreenControls();
    BindShortcutKeys();
    SetUpRings();
    ShowSongInfo();
    FindDuelPanel();
    FindOwnBars();
    FindRoomTypePanels();
    PlacePetShow();
    SetUpPetView();
    FindModePanels();
    MakeSeatOverlays();
    ResetPack();
    RelayoutForView();
    FinishModePanels();
}
