// The match's per-frame displays over the stage: the song-title intro, the players' name tags in
// depth order, the expression bubbles, the own player's turning arrow and the camera's follow
// point.
#include <algorithm>
#include <cstring>
#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "2DControl/XMLInterfacePharse.h"
#include "data/PlayerInfo.h"
#include "scene/Dancer.h"
#include "state/play/GameplayReplies.h"
#include "state/match/StateGameplayMatch.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/UIPicMngr.h"

using namespace Ctl2D;

namespace {

constexpr uint32_t kMatchTagColours[6] = {0xfffffecf, 0xffffa500, 0xff4fe400, 0xff53c8ff, 0xff505050, 0xff5f3d00};
constexpr uint32_t kMatchArrowStepMs = 100;
constexpr uint32_t kMatchBubbleStepMs = 200;
constexpr uint32_t kMatchIntroStart2Ms = 4000;

// Returns a heap object even when Create fails, so callers need no null check.
template <class T>
T* MatchTagMake(const std::string& picture, const plat::RECT& rect, CCtlBase* parent) {
    auto* control = new T();
    // Without its picture set the control still joins its parent, to be shown and moved.
    if (!control->Create(picture.c_str(), &rect, parent, -1) && parent && !control->GetParent()) parent->AddChild(control);
    return control;
}

// A missing animation counts as finished, as does a paused one, so an effect absent from the
// layout cannot hold up the intro.
bool MatchEffectDone(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    return !effect || effect->IsPaused() || !effect->IsRunning();
}

}  // namespace

// Teams 0 to 5 have their own colour; a team of 7, say, gets that of team 0.
uint32_t CStateGameplayMatch::TagColour(uint8_t team) { return kMatchTagColours[team < 6 ? team : 0]; }

void CStateGameplayMatch::MakeNameTags() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The first tag stands for the whole set: once it exists, further calls do nothing until
    // ReleaseNameTags has cleared it.
    if (!ui || m_nameTags[0]) return;
    // Taken before the folder is swapped, since empty.an is looked for in the folder current at
    // the call.
    const std::string empty = GetCurrentPicFolder() + "empty.an";
    const std::string folder = SwapPicFolder("Arrow\\");
    const std::string arrow = GetCurrentPicFolder() + "arrow.an";
    // Puts back the folder that SwapPicFolder returned; otherwise later picture lookups would go
    // to the arrow folder.
    SwapPicFolder(folder);
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic("Arrow\\arrow.an", &m_arrowFrames);
    for (size_t i = 0; i < SEATS; ++i) {
        // The rectangle is 100 wide and 50 high, centred on x = 0 with its lower edge at y = 0.
        // StepNameTags later moves the tag to its dancer.
        CCtlBase* tag = MatchTagMake<CCtlStatic>(empty, {-50, -50, 50, 0}, ui->GetSlotWindow(static_cast<int>(i)));
        tag->Show(false);
        m_nameTags[i] = tag;
        // Label and marker are children of the tag, and only the tag is positioned and deleted by
        // the code below.
        auto* label = MatchTagMake<CCtlLabel>(empty, {-50, -50, 50, 0}, tag);
        label->SetFontHeight(12);
        label->SetText("");
        label->SetShadowMode(3);
        label->m_dwShadowColor = 0xFF2B2B2B;
        m_nameLabels[i] = label;
        auto* marker = MatchTagMake<CCtlLabel>(arrow, {-10, -65, 10, -45}, tag);
        marker->Show(false);
        marker->m_bStretch = 1;
        m_arrows[i] = marker;
    }
}

// The slot windows outlive the state: the tags go with it.
void CStateGameplayMatch::ReleaseNameTags() {
    for (CCtlBase*& tag : m_nameTags) {
        if (!tag) continue;
        // Detached first, so that the slot window keeps no pointer to a deleted tag.
        tag->Detach();
        delete tag;
        tag = nullptr;
    }
    // These pointed at children of the deleted tags, so they are cleared without a delete of their
    // own.
    m_nameLabels.fill(nullptr);
    m_arrows.fill(nullptr);
}

void CStateGameplayMatch::ShowNameTag(int player, const char* name, uint8_t team, bool own) {
    if (player < 0 || player >= SEATS) return;
    const size_t p = static_cast<size_t>(player);
    if (CCtlLabel* label = m_nameLabels[p]) {
        // The length is bounded by the size of the name field, because a name that fills it has no
        // terminator.
        label->SetText(std::string(name, strnlen(name, sizeof(CPlayerInfo::name))));
        label->SetColor(TagColour(team));
    }
    if (m_nameTags[p]) m_nameTags[p]->Show(true);
    if (m_arrows[p]) m_arrows[p]->Show(own);
}

void CStateGameplayMatch::HideNameTag(int player) {
    if (player < 0 || player >= SEATS) return;
    const size_t p = static_cast<size_t>(player);
    if (m_nameTags[p]) m_nameTags[p]->Show(false);
    if (m_arrows[p]) m_arrows[p]->Show(false);
}

void CStateGameplayMatch::StepSongIntro() {
    GameplayScreen& s = m_screen;
    bool reveal = false;
    // Each mode has its own condition for the reveal, and each clears its pending flag when it is
    // met, so the reveal happens on a single frame.
    if (m_byShowTime == 1) {
        reveal = m_bShowTimeIntroPending && MatchEffectDone("TransShowTime2") && MatchEffectDone("Cirwin1") &&
                 MatchEffectDone("Cirwin2");
        if (reveal) m_bShowTimeIntroPending = 0;
    } else if (m_nPlayMode == 5) {
        reveal = s.s_musiclevel && !s.s_musiclevel->IsShown() && m_bIntroPending && MatchEffectDone("TransItemBattle2");
        if (reveal) m_bIntroPending = 0;
    } else {
        // Without an opening animation to wait for, the title appears as soon as the intro is
        // pending and the level label exists but is hidden.
        reveal = s.s_musiclevel && !s.s_musiclevel->IsShown() && m_bIntroPending;
        if (reveal) m_bIntroPending = 0;
    }
    const uint32_t now = LocalTimeNow();
    if (reveal) {
        for (CCtlBase* label : {s.s_musicname, s.s_musiclevel, s.s_musicbpm})
            if (label) label->Show(true);
        if (s.Start1) s.Start1->Restart();
        m_bStart2Pending = 1;
        m_dwIntroStart = now;
    }
    // Start2 waits for both the end of Start1 and more than 4000 ms since the reveal. If Start1
    // ends after 2500 ms, Start2 still waits for the time.
    if (m_bStart2Pending && MatchEffectDone("Start1") && now - m_dwIntroStart > kMatchIntroStart2Ms) {
        if (s.Start2) s.Start2->Restart();
        m_bStart2Pending = 0;
    }
}

// Each round after the first shows its title again.
void CStateGameplayMatch::RestartSongIntro() {
    // Start2 may still be running from the round before. The wait is armed again for
    // StepSongIntro, which restarts Start2 later.
    if (m_screen.Start2) m_screen.Start2->Stop();
    if (m_screen.Start1) m_screen.Start1->Restart();
    m_bStart2Pending = 1;
    m_dwIntroStart = LocalTimeNow();
}

void CStateGameplayMatch::StepNameTags() {
    for (size_t p = 0; p < SEATS; ++p) {
        // The dancer by player comes first; the one by seat stands in where that entry is empty.
        // With neither, the tag keeps its last position.
        CDancer* dancer = m_dancers[p] ? m_dancers[p] : m_dancersBySeat[p];
        if (!dancer || !m_nameTags[p]) continue;
        float at[2] = {0, 0};
        dancer->GetNameTagScreenPos(at);
        m_nameTags[p]->m_fX = at[0];
        m_nameTags[p]->m_fY = at[1];
    }
    SortNameTags();
}

// Insertion order: dancers ahead of empty slots, the farthest first, so nearer tags draw over them.
void CStateGameplayMatch::SortNameTags() {
    auto dancerOf = [this](uint8_t p) { return p < SEATS ? m_dancers[p] : nullptr; };
    // Starts from the order of the last frame, so few swaps are needed, and equal depths keep
    // their places. With depths 5, 9 and 7 for players 0, 1 and 2, the order 0, 1, 2 becomes 1, 0,
    // 2 and then 1, 2, 0.
    for (size_t i = 1; i < m_nameTagOrder.size(); ++i)
        for (size_t j = i; j > 0; --j) {
            const CDancer* a = dancerOf(m_nameTagOrder[j]);
            const CDancer* ahead = dancerOf(m_nameTagOrder[j - 1]);
            const bool before = a && (!ahead || a->viewDepth > ahead->viewDepth);
            if (!before) break;
            std::swap(m_nameTagOrder[j], m_nameTagOrder[j - 1]);
        }
    // The slot windows 6 to 15 hold nothing of the match and keep their places first.
    int32_t order[16];
    // Entries 0 to 9 become windows 15 down to 6; the six sorted windows follow in entries 10 to
    // 15.
    for (int i = 0; i < 10; ++i) order[i] = 15 - i;
    for (size_t k = 0; k < SEATS; ++k) order[10 + k] = m_nameTagOrder[k];
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OrderSlotWindows(order);
}

void CStateGameplayMatch::StepExpressionBubbles() {
    // The dialog is tested first, so while it is open the timer is not touched and the bubbles
    // stand still.
    if (m_resultOwner.Dialog() || !LocalIntervalPassed(&m_dwExpressionTimer, kMatchBubbleStepMs)) return;
    const uint32_t now = LocalTimeNow();
    for (size_t p = 0; p < SEATS; ++p)
        if (CDancer* dancer = m_dancers[p]) StepGameplayEmote(m_emotes[p], *dancer, now);
}

void CStateGameplayMatch::StepArrowMarker() {
    // UINT32_MAX marks a timer not yet started; the first interval is counted from this call.
    if (m_dwArrowTimer == UINT32_MAX) m_dwArrowTimer = LocalTimeNow();
    if (m_bIsSpectator || m_nPhase == 6 || !LocalIntervalPassed(&m_dwArrowTimer, kMatchArrowStepMs)) return;
    // An empty frame list has to stop here, since the next line divides by its size.
    if (m_arrowFrames.empty() || m_byOwnPlayer >= SEATS) return;
    m_nArrowFrame = (m_nArrowFrame + 1) % static_cast<int>(m_arrowFrames.size());
    if (CCtlLabel* marker = m_arrows[m_byOwnPlayer]) marker->SetFrame(m_arrowFrames[static_cast<size_t>(m_nArrowFrame)]);
}

// The camera centres on the own dancer; a spectator or a player who is out follows the leader.
void CStateGameplayMatch::StepFollowCamera() {
    if (!g_pCameraMgr) return;
    const CDancer* own = m_pOwnDancer;
    // A player whose life has fallen to LIFE_OUT no longer holds the camera, even though the own
    // dancer still exists.
    if (own && !m_bIsSpectator && own->life > LIFE_OUT) {
        g_pCameraMgr->SetFollowPoint(own->stageOffset);
        return;
    }
    // The leader is known by seat, while the dancers are stored by player, hence the mapping. When
    // it leads to no dancer, no new follow point is set.
    const uint8_t leader = m_leaders[0].seat;
    const uint8_t p = leader < SEATS ? m_seatToPlayer[leader] : NONE;
    if (const CDancer* leader = p < SEATS ? m_dancers[p] : nullptr) g_pCameraMgr->SetFollowPoint(leader->stageOffset);
}
