// The controls of the play screen that the play's steps use, each under its layout name; a
// control a layout does not have stays null.
#pragma once

#include <array>
#include <cstdint>
#include <map>

class CUIEffect;

namespace Ctl2D {
class CCtlBase;
class CCtlEdit;
class CCtlLabel;
class CCtlNumLabel;
class CCtlProgressBar;
class CCtlTextList;
}  // namespace Ctl2D

struct GameplayScreen {
    static constexpr int RINGS = 6;
    static constexpr int LOOKERS = 10;
    static constexpr int SEATS = 6;

    Ctl2D::CCtlBase* winFriendStart = nullptr;
    CUIEffect* AlphaTranFriendStart = nullptr;
    Ctl2D::CCtlBase* winFriendEnd = nullptr;
    CUIEffect* AlphaTranFriendEnd = nullptr;
    Ctl2D::CCtlNumLabel* FriendPercent = nullptr;
    Ctl2D::CCtlBase* ZTM_RING = nullptr;
    std::array<Ctl2D::CCtlBase*, RINGS> ztm_ring{};
    std::map<uint32_t, Ctl2D::CCtlBase*> ringControls;
    Ctl2D::CCtlBase* ring1 = nullptr;
    Ctl2D::CCtlBase* ring2 = nullptr;
    Ctl2D::CCtlBase* musicName_degree = nullptr;
    Ctl2D::CCtlBase* musicLvTime_degree = nullptr;
    Ctl2D::CCtlBase* musicName_Monster = nullptr;
    Ctl2D::CCtlBase* musicLvTime_Monster = nullptr;
    CUIEffect* Start1 = nullptr;
    CUIEffect* Start2 = nullptr;
    Ctl2D::CCtlLabel* s_musicname = nullptr;
    Ctl2D::CCtlLabel* s_musiclevel = nullptr;
    Ctl2D::CCtlLabel* s_musicbpm = nullptr;
    Ctl2D::CCtlBase* expression1 = nullptr;
    Ctl2D::CCtlBase* chatmode = nullptr;
    Ctl2D::CCtlBase* friendchatmode = nullptr;
    Ctl2D::CCtlBase* Familychatmode = nullptr;
    Ctl2D::CCtlBase* win2 = nullptr;
    Ctl2D::CCtlBase* normalgame = nullptr;
    Ctl2D::CCtlBase* PKgame = nullptr;
    std::array<Ctl2D::CCtlBase*, SEATS> nick{};
    std::array<Ctl2D::CCtlBase*, SEATS> score{};
    std::array<Ctl2D::CCtlBase*, SEATS> hp_progress{};
    Ctl2D::CCtlBase* Playersandlookers = nullptr;
    std::array<Ctl2D::CCtlLabel*, LOOKERS> looker{};
    Ctl2D::CCtlBase* lookerTitle = nullptr;
    Ctl2D::CCtlBase* MusicAttr = nullptr;
    Ctl2D::CCtlLabel* musicname = nullptr;
    Ctl2D::CCtlLabel* musiclev = nullptr;
    Ctl2D::CCtlLabel* musictime = nullptr;
    Ctl2D::CCtlBase* winchat2 = nullptr;
    Ctl2D::CCtlBase* ChatSendButton = nullptr;
    Ctl2D::CCtlEdit* ChatEdit = nullptr;
    Ctl2D::CCtlTextList* ChatList = nullptr;
    Ctl2D::CCtlTextList* FriendChatList = nullptr;
    Ctl2D::CCtlTextList* FamilyChatList = nullptr;
    Ctl2D::CCtlProgressBar* magic_progress = nullptr;
    Ctl2D::CCtlBase* winchat = nullptr;
    Ctl2D::CCtlBase* winmusicname = nullptr;
    Ctl2D::CCtlBase* WinRank = nullptr;
    Ctl2D::CCtlProgressBar* myhp_progress = nullptr;
    Ctl2D::CCtlProgressBar* HpEft_Progress = nullptr;
    Ctl2D::CCtlBase* MyFullHp = nullptr;
    Ctl2D::CCtlBase* MyHpBack = nullptr;
    Ctl2D::CCtlNumLabel* myscore = nullptr;
    Ctl2D::CCtlBase* MyCurRank = nullptr;
    Ctl2D::CCtlBase* PlayerCount = nullptr;
    Ctl2D::CCtlBase* WinMyHp = nullptr;
    Ctl2D::CCtlBase* PetShow = nullptr;
    Ctl2D::CCtlBase* winAngelDA = nullptr;
    Ctl2D::CCtlProgressBar* monster_progress1 = nullptr;
    Ctl2D::CCtlProgressBar* monster_progress2 = nullptr;
    int songLevel = 0;
};

// The look of a play's chat list: emote pictures and a text shadow; hidden and disabled when asked.
void GameplayChatListLook(Ctl2D::CCtlTextList* list, bool hide);
// The selected line of the first of the two chat lists that is not disabled: its sender's name,
// unless it is the own one, goes into the edit as "[name] " with the focus (a whisper to come).
void GameplayWhisperToSelected(Ctl2D::CCtlTextList* mainList, Ctl2D::CCtlTextList* friendList, Ctl2D::CCtlEdit* edit);
// A click on a chat line of the play screen: the edit box whispers to that line's sender.
void GameplayChatListPick(GameplayScreen& s);
// What a play does first on its screen: the chat manager takes the screen's chat panel, the scene
// is emptied for the play's own, and the message box and fade of the screen before are gone.
void GameplayOpenScreen(const GameplayScreen& s);

// A screen-space pass of the UI manager for what a play draws over its stage (the playfield, the
// game-over frame): the frame's camera is still the stage's when the play renders.
class GameplayScreenSpacePass {
public:
    GameplayScreenSpacePass();
    ~GameplayScreenSpacePass();
    GameplayScreenSpacePass(const GameplayScreenSpacePass&) = delete;
    GameplayScreenSpacePass& operator=(const GameplayScreenSpacePass&) = delete;
};
