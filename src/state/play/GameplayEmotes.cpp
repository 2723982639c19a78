// The expression bubbles over the dancers: a combo or a run of misses shows its animation above
// the dancer's head for at least three seconds, stepped on a 200 ms timer so that the bubble runs
// at the same pace on any frame rate.
#include <cstddef>

#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "state/play/GameplayReplies.h"
#include "state/play/StateGameplay.h"
#include "system/BillboardSet.h"
#include "system/LocalClock.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kEmoteStepMs = 200;
constexpr uint32_t kEmoteHoldMs = 3000;

PicRecord EmoteBlankFrame() { return g_pUIPicMgr ? g_pUIPicMgr->GetPic("Expressions\\empty.an", nullptr) : PicRecord{}; }

}  // namespace

void MakeGameplayEmoteBoard(CDancer& dancer, const plat::D3DXVECTOR3& at) {
    if (dancer.expressionBoard || !dancer.avatar) return;
    // Blended with the models; the offset runs along the camera's axes, so the bubble stays over
    // the head from every side.
    CBillboardSet* board = CreateBillboardSet();
    dancer.expressionBillboard = board->CreateBillboard(at, plat::D3DXVECTOR2(16, 16));
    board->SetFrame(EmoteBlankFrame());
    board->m_nQueueIndex = 2;
    board->m_eBlendSrc = RBF_SRCALPHA;
    board->m_eBlendDst = RBF_INVSRCALPHA;
    board->m_nMode = 1;
    dancer.expressionBoard = board;
}

void StepGameplayEmote(GameplayEmote& emote, CDancer& dancer, uint32_t now) {
    CBillboardSet* board = dancer.expressionBoard;
    if (!board || emote.frames.empty()) return;
    const int32_t last = static_cast<int32_t>(emote.frames.size()) - 1;
    if (now - emote.start >= kEmoteHoldMs && emote.frame >= last) {
        board->SetFrame(EmoteBlankFrame());
        emote.frames.clear();
        emote.frame = 0;
        if (board->m_pParent) board->m_pParent->RemoveChild(board);
        return;
    }
    emote.frame = emote.frame >= last ? 0 : emote.frame + 1;
    board->SetFrame(emote.frames[static_cast<size_t>(emote.frame)]);
    if (dancer.avatar && board->m_pParent != dancer.avatar) {
        if (board->m_pParent) board->m_pParent->RemoveChild(board);
        dancer.avatar->AttachChild(board);
    }
}

bool StartGameplayEmote(GameplayEmote& emote, int32_t expression) {
    const char* animation = GameplayEmoteAnimation(expression);
    if (!animation) return false;
    emote.expression = expression;
    emote.animation = animation;
    emote.start = LocalTimeNow();
    emote.frame = 0;
    emote.frames.clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(animation, &emote.frames);
    return true;
}

void CStateGameplay::ShowDancerExpression(int32_t slot, int32_t expression) {
    if (slot < 0 || slot >= SEATS) return;
    StartGameplayEmote(m_replies.emotes[static_cast<size_t>(slot)], expression);
}

// The duel's two contestants dance under the camera: their bubbles wait until they step back.
void CStateGameplay::StepExpressions() {
    if (m_pResultDlg || !LocalIntervalPassed(&m_replies.emoteTimer, kEmoteStepMs)) return;
    const bool duel = m_modes.playMode == 1 || m_modes.playMode == 7;
    const uint32_t now = LocalTimeNow();
    for (int slot = 0; slot < SEATS; ++slot) {
        CDancer* dancer = m_dancers[static_cast<size_t>(slot)];
        if (!dancer || (duel && (slot == m_pk.contestantA || slot == m_pk.contestantB))) continue;
        StepGameplayEmote(m_replies.emotes[static_cast<size_t>(slot)], *dancer, now);
    }
}
