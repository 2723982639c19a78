// The item battle of a contest (play mode 5): the items of marked notes, their use against the
// players ranked next to the own player or on the own player, the relayed notices, the attack
// that waits two seconds for a defence, the item timers and the battle's banner.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteItemSlots.h"
#include "note/NoteMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "sound/SoundPlayer.h"
#include "state/play/ItemBattleLooks.h"
#include "state/match/MatchItemBattle.h"
#include "state/match/StateGameplayMatch.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Runs the item battle for the local player. Marked notes put items in the note slots, UseItem
// spends them and reports them to the server, and the server's notices bring in what the other
// players do. An attack on the own seat is parked in the pending fields of m_items until a defence
// answers it or StepItemTimers lets it act. What is in force lives on the dancers: itemStatus[0]
// is an attack item, itemStatus[1] a self item, and RefreshRowItem turns the pair into a picture.
// Seats, player indices and rank rows are three separate numberings, so a seat is translated
// before it is used as either of the others.
void ItemBattleSound(int id, int flag = 0) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(id, flag);
}

void ItemBattleShow(Ctl2D::CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

// A missing control counts as not hidden. StepItemIntro therefore passes over its step; otherwise
// it would retry that step each frame and never reach the later ones.
bool ItemBattleHidden(const Ctl2D::CCtlBase* control) { return control && !control->IsShown(); }

std::string ItemBattleName(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

Ctl2D::CCtlBase* ItemBattleFind(const std::string& name) { return FindControl(name); }

CUIEffect* ItemBattleEffect(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui ? ui->FindAnimation(name) : nullptr;
}

void ItemBattleRestart(const std::string& name) {
    if (CUIEffect* effect = ItemBattleEffect(name)) effect->Restart();
}

// Both bars are driven alike because the view mode hides one of them. A range of 0 leaves the
// scale alone, so the calls made each frame move only the position.
void ItemBattleBars(const MatchItemBattle& items, int32_t range, int32_t pos) {
    for (Ctl2D::CCtlProgressBar* bar : items.timerBars)
        if (bar) {
            if (range > 0) bar->SetRange(0, range);
            bar->SetPos(pos);
        }
}

// The dancing dancer of a seat's player (null for a seat without one).
CDancer* ItemBattleDancerOf(const CStateGameplayMatch& match, uint8_t seat) { return match.GetDancer(match.SeatToPlayer(seat)); }

// {user seat, target seat, kind, reflected} of 4049 and 4053: both seats must hold a player and
// the kind be an item; otherwise the notice is dropped.
bool ItemBattleReadNotice(CMsg& msg, const CStateGameplayMatch& match, std::array<uint8_t, 4>& f) {
    for (uint8_t& field : f) CMsgReadU8(msg, field);
    // The four reads are checked together here. After a true result both seats are known to have a
    // dancer, which is why the notice handlers use ItemBattleDancerOf without a null test.
    if (msg.IsBad() || !ItemBattleDancerOf(match, f[0]) || !ItemBattleDancerOf(match, f[1]) || !MatchItem::IsKind(f[2])) {
        LOG_WARNING("CStateGameplayMatch::OnMessage", "item notice with a bad seat or kind dropped");
        return false;
    }
    return true;
}

// The stars of the banner in the order they appear, with their times.
struct ItemBattleStar {
    // Counted from 1 like the control names, so star 5 is stars[4].
    int star;
    // Milliseconds on the elapsed time given to StepItemIntro.
    uint32_t at;
};
// Kept in rising order of time: StepItemIntro takes the first hidden star that is due, so an entry
// out of order could hold up an earlier one.
constexpr ItemBattleStar kItemBattleStars[] = {{5, 1800}, {4, 2000}, {6, 2150}, {2, 2200}, {1, 2350}, {3, 2600}};

}  // namespace

// Rows are compared as int, so adding 1 cannot wrap. With own row 2, up finds the seat in row 1 (1
// + 1 == 2) and down the seat in row 3. From row 0, up finds nobody, since row + 1 is at least 1.
// If two seats had the same row, the lower seat would win.
uint8_t MatchItemTarget(const std::array<uint8_t, 6>& rowOfSeat, uint8_t ownRow, bool up) {
    if (ownRow == MatchItem::NONE) return MatchItem::NONE;
    for (size_t seat = 0; seat < rowOfSeat.size(); ++seat) {
        const uint8_t row = rowOfSeat[seat];
        if (row == MatchItem::NONE) continue;
        if (up ? row + 1 == ownRow : row == ownRow + 1) return static_cast<uint8_t>(seat);
    }
    return MatchItem::NONE;
}

// The product is taken in 64 bits so that large counts cannot overflow, and the division drops the
// fraction: 7 hits of 9 notes give 77. The cap at 100 keeps the result within a byte even if hits
// exceed notes.
uint8_t MatchItemHitPercent(int32_t notes, int32_t hits) {
    if (notes <= 0 || hits <= 0) return 0;
    return static_cast<uint8_t>(std::min<int64_t>(100, int64_t(hits) * 100 / notes));
}

// Goes from seat to player index to displayed row, since m_displayRow is indexed by player. NONE
// covers a seat out of range, an empty seat and a player whose dancer is gone.
uint8_t CStateGameplayMatch::RankRowOfSeat(uint8_t seat) const {
    if (seat >= SEATS) return NONE;
    const uint8_t p = m_seatToPlayer[seat];
    return p < SEATS && m_dancers[p] ? m_displayRow[p] : NONE;
}

// Leaves the banners and stars hidden, and that is more than looks: StepItemIntro keeps no counter
// and reads its progress from which of them are still hidden.
void CStateGameplayMatch::FindItemControls() {
    if (m_nPlayMode != 5 || m_bStage) return;
    MatchItemBattle& items = m_items;
    const char* bannerNames[] = {"ItemBattle", "ItemBattle1", "ItemBattle2", "ItemBattle3"};
    for (size_t i = 0; i < items.banner.size(); ++i) ItemBattleShow(items.banner[i] = ItemBattleFind(bannerNames[i]), false);
    for (int i = 0; i < 6; ++i) {
        const size_t k = static_cast<size_t>(i);
        ItemBattleShow(items.stars[k] = ItemBattleFind(ItemBattleName("ItemStar%d", i + 1)), false);
        ItemBattleShow(items.targets[k] = ItemBattleFind(ItemBattleName("avttarget%d", i)), false);
        items.rowItems[k] = ItemBattleFind(ItemBattleName("item%d", i));
        items.rowPicture[k] = 0;
    }
    // The cast gives null both for a missing control and for one of another class; ItemBattleBars
    // skips null entries.
    items.timerBars[0] = dynamic_cast<Ctl2D::CCtlProgressBar*>(ItemBattleFind("itemtimer_progress"));
    items.timerBars[1] = dynamic_cast<Ctl2D::CCtlProgressBar*>(ItemBattleFind("itemtimer_progress1"));
    ItemBattleBars(items, 1, 0);
    // ItemBattleBars ignores a range of 0, so the empty scale has to be set on the bars directly.
    for (Ctl2D::CCtlProgressBar* bar : items.timerBars)
        if (bar) bar->SetRange(0, 0);
    ItemBattleShow(ItemBattleFind("winitem"), false);
    items.itemTimer = ItemBattleFind("itemtimer");
    ItemBattleShow(items.itemAvatar = ItemBattleFind("itemavtar"), false);
    items.roundWindow = ItemBattleFind("winitemgame");
    items.timeBack1 = ItemBattleFind("TimeBack1");
    // The view mode chooses one of the two timer frames.
    const CUserSettings* settings = CUserSettings::Instance();
    // Without settings the view counts as 0, which keeps the ItemTimer frame together with
    // itemtimer_progress.
    const int view = settings ? settings->GetViewMode() : 0;
    const std::vector<const char*> hidden = view == 1 ? std::vector<const char*>{"ItemTimer1", "ItemTimer2", "itemtimer_progress"}
                                                      : std::vector<const char*>{"TimeBack1", "TimeBack2", "itemtimer_progress1"};
    for (const char* name : hidden) ItemBattleShow(ItemBattleFind(name), false);
    // The banner's effects chain each other; their ends come back here.
    std::vector<std::string> effects = {"TransItemBattle1", "TransItemBattle2", "CirItem1", "CirItem2", "CirItem3"};
    for (int i = 1; i <= 4; ++i) effects.push_back(ItemBattleName("ScaleItem%d", i));
    // Each star has three effects: star 3 gives ScaleItemStar3, ScaleItemStar13 and
    // ScaleItemStar23. With stars 1 to 6 no two of these names are equal, so OnItemEffectFinished
    // can tell them apart by name alone.
    for (int i = 1; i <= 6; ++i)
        for (const char* format : {"ScaleItemStar%d", "ScaleItemStar1%d", "ScaleItemStar2%d"}) effects.push_back(ItemBattleName(format, i));
    for (const std::string& name : effects)
        if (CUIEffect* effect = ItemBattleEffect(name))
            effect->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateGameplayMatch::OnItemEffectFinished));
    // The item pictures, 0 the empty one.
    if (g_pUIPicMgr)
        for (int kind = 0; kind <= 15; ++kind) g_pUIPicMgr->GetPicF(nullptr, "gameplay\\PlayItem\\item\\Item%d.png", kind);
}

// The countdown's banner: one picture step a frame during the first five seconds. True while the
// banner holds the round back.
bool CStateGameplayMatch::StepItemIntro(uint32_t elapsed) {
    if (m_nPlayMode != 5 || m_bStage || elapsed >= MatchItem::INTRO_MS) return false;
    MatchItemBattle& items = m_items;
    // The test is on banner 1 because banner 0 is hidden again when TransItemBattle2 ends; testing
    // banner 0 would start the intro over.
    if (ItemBattleHidden(items.banner[1])) {
        ItemBattleShow(items.banner[0], true);
        ItemBattleShow(items.banner[1], true);
        ItemBattleRestart("TransItemBattle1");
        ItemBattleRestart("CirItem2");
        ItemBattleRestart("CirItem3");
        ItemBattleSound(95);
        return true;
    }
    // Every step returns, so one call shows at most one new picture even after a stall. If the
    // first call comes at 2300 ms, successive calls show banner 1, banner 2, banner 3 and then
    // stars 5, 4, 6 and 2.
    if (ItemBattleHidden(items.banner[2]) && elapsed >= 1100) {
        ItemBattleShow(items.banner[2], true);
        ItemBattleRestart("ScaleItem1");
        ItemBattleSound(96);
        return true;
    }
    if (ItemBattleHidden(items.banner[3]) && elapsed >= 1400) {
        ItemBattleShow(items.banner[3], true);
        ItemBattleRestart("ScaleItem2");
        ItemBattleRestart("CirItem1");
        return true;
    }
    for (const ItemBattleStar& star : kItemBattleStars) {
        Ctl2D::CCtlBase* control = items.stars[static_cast<size_t>(star.star - 1)];
        if (ItemBattleHidden(control) && elapsed >= star.at) {
            ItemBattleShow(control, true);
            ItemBattleRestart(ItemBattleName("ScaleItemStar%d", star.star));
            return true;
        }
    }
    // Still true when nothing is due or left to show: the round is held for the full five seconds,
    // not just until the last star.
    return true;
}

void CStateGameplayMatch::OnItemEffectFinished(CUIEffect* effect) {
    if (m_nPlayMode != 5 || !effect) return;
    // This stands before the time test, so an effect that ends later in the round still turns the
    // item slots on.
    if (CNoteMgr* notes = GetRoundNoteMgr())
        for (int slot = 0; slot < CNoteItemSlots::SLOTS; ++slot) notes->Note()->Items().SetShown(slot, true);
    // Only the banner of the round's first seconds chains on; the start time is the game clock's,
    // so it is compared with the game clock.
    if (GameTimeNow() - m_dwPlayStartTime > MatchItem::INTRO_MS) return;
    const std::string& name = effect->GetName();
    // StepItemIntro starts ScaleItem2 with banner 3; from there ScaleItem3 and ScaleItem4 follow
    // one another through this method.
    if (name == "ScaleItem2") ItemBattleRestart("ScaleItem3");
    else if (name == "ScaleItem3") ItemBattleRestart("ScaleItem4");
    else if (name == "TransItemBattle2") ItemBattleShow(m_items.banner[0], false);
    // A star plays its first effect once and then swings between the other two. For star 3 that is
    // ScaleItemStar3, then 13, 23, 13 and so on, until an effect ends after the five seconds and
    // the return above breaks the chain.
    for (int i = 1; i <= 6; ++i) {
        if (name == ItemBattleName("ScaleItemStar%d", i) || name == ItemBattleName("ScaleItemStar2%d", i))
            ItemBattleRestart(ItemBattleName("ScaleItemStar1%d", i));
        else if (name == ItemBattleName("ScaleItemStar1%d", i))
            ItemBattleRestart(ItemBattleName("ScaleItemStar2%d", i));
    }
}

void CStateGameplayMatch::OnItemNoteHit(uint32_t mark) {
    CNoteMgr* notes = GetRoundNoteMgr();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (m_nPlayMode != 5 || !notes || !room || m_bIsSpectator) return;
    // The row at the moment of the hit counts, so the same mark can give a different item when the
    // player's rank has changed.
    const uint8_t row = RankRowOfSeat(m_byOwnSeat);
    uint8_t entry = 0;
    // Only an entry inside the round's table gives an item: a mark past the row's columns would
    // read the next row.
    const RoomStartData::RoundItemTables& tables = room->startData.roundItems;
    // The round is tested first because it indexes columns in the next operand. The entry read
    // here serves only as a check; the grant below gets the same round, row and mark.
    if (m_byCurrentRound >= ROUNDS || mark >= tables.columns[m_byCurrentRound] ||
        !room->startData.ItemEntry(m_byCurrentRound, row, static_cast<int32_t>(mark), entry)) {
        LOG_WARNING("CStateGameplayMatch::OnItemNoteHit", "item mark outside the round's item table dropped");
        return;
    }
    notes->Note()->GrantItemByGroup(m_byCurrentRound, row, static_cast<int32_t>(mark));
}

// The fields go out in the order in which ItemBattleReadNotice reads them from the notices: user,
// target, kind, reflected.
void CStateGameplayMatch::SendItemUse(uint8_t target, uint8_t kind, uint8_t reflected) {
    CMsg use(MSG_ITEM_USE_REQ);
    CMsgWriteU8(use, m_byOwnSeat);
    CMsgWriteU8(use, target);
    CMsgWriteU8(use, kind);
    CMsgWriteU8(use, reflected);
    SendToServer(use, 0);
}

// Slot 0 strikes the player above, slot 2 the one below, and slot 1 is used on oneself. True means
// that an item was spent, even if it struck nobody.
bool CStateGameplayMatch::UseItem(int slot) {
    CNoteMgr* notes = GetRoundNoteMgr();
    if (m_nPhase != 5 || m_nPlayMode != 5 || m_bStage || !notes || !m_pOwnDancer || slot < 0 || slot > 2) return false;
    CNoteItemSlots& slots = notes->Note()->Items();
    std::array<uint8_t, SEATS> rows{};
    for (uint8_t seat = 0; seat < SEATS; ++seat) rows[seat] = RankRowOfSeat(seat);
    if (slot != 1) {
        const uint8_t target = MatchItemTarget(rows, RankRowOfSeat(m_byOwnSeat), slot == 0);
        const CDancer* victim = ItemBattleDancerOf(*this, target);
        // Tested before Take, because Take empties the slot: a player already under an attack item
        // cannot be struck again, and the item stays for later.
        if (victim && victim->itemStatus[0] != 0) {
            ItemBattleSound(MatchItem::SOUND_BLOCKED, 1);
            return false;
        }
        const int32_t kind = slots.Take(slot);
        if (kind == 0) return false;
        if (target == NONE) return true;  // nobody there: the item is spent
        SendItemUse(target, static_cast<uint8_t>(kind), 0);
        ItemBattleSound(slot == 0 ? 91 : 93);
        return true;
    }
    // One self item at a time, so the slot keeps its item until StepItemTimers has ended the
    // running one.
    if (m_pOwnDancer->itemStatus[1] != 0) {
        ItemBattleSound(MatchItem::SOUND_BLOCKED, 1);
        return false;
    }
    const int32_t taken = slots.Take(1);
    if (taken == 0) return false;
    const uint8_t kind = static_cast<uint8_t>(taken);
    SendItemUse(m_byOwnSeat, kind, 0);
    ItemBattleSound(92);
    ShowItemTarget(m_byOwnSeat, kind);
    // The self item's effects take the release effects' handles and follow the own dancer.
    for (C3DEft& effect : m_releaseEffects) effect.Stop();
    // A negative entry is an unused place. The index also picks the handle, so m_releaseEffects
    // needs at least as many handles as this array has entries.
    const std::array<int32_t, 4> effects = ItemSelfEffects(kind);
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i] >= 0 && m_pOwnDancer->avatar)
            m_releaseEffects[i].Play(effects[i], 0, 2, 0, nullptr, nullptr, m_pOwnDancer->avatar);
    // Set before RefreshRowItem, which reads the status to choose the picture.
    m_pOwnDancer->itemStatus[1] = kind;
    RefreshRowItem(m_byOwnSeat);
    ItemBattleBars(m_items, static_cast<int32_t>(MatchItem::SECOND_ITEM_MS), static_cast<int32_t>(MatchItem::SECOND_ITEM_MS));
    // Has to go with the status above: against an old start time StepItemTimers would find the
    // twenty seconds already over and end the item at once.
    m_items.item2Time = LocalTimeNow();
    if (m_items.pendingKind != 0 && MatchItem::IsDefence(kind)) {
        // Copied first, since the fields are cleared before AnswerAttack needs them. With
        // pendingKind at 0 StepItemTimers no longer lets the attack act on the own dancer.
        const uint8_t attack = m_items.pendingKind, attacker = m_items.pendingFrom;
        notes->StopNoteBlink();
        m_items.pendingKind = 0;
        m_items.pendingTime = 0;
        m_items.pendingFrom = NONE;
        m_items.pendingReflected = 0;
        AnswerAttack(kind, attacker, attack);
    }
    // Of the self items only 15 works on the notes; StepItemTimers ends that effect when the item
    // runs out.
    if (kind == 15) notes->BeginItemEffect(15);
    return true;
}

// A defence answers an attack: the server hears of it, and 13 passes the attack to the player
// directly above, 14 sends it back to its sender; 12 keeps it.
void CStateGameplayMatch::AnswerAttack(uint8_t defence, uint8_t attacker, uint8_t kind) {
    SendToServer(CMsg(MSG_ITEM_ANSWER_REQ), 0);
    // Stays NONE for defence 12, and for 13 when nobody is ranked above: the attack then ends here
    // and only the answer is sent.
    uint8_t target = NONE;
    if (defence == 13) {
        std::array<uint8_t, SEATS> rows{};
        for (uint8_t seat = 0; seat < SEATS; ++seat) rows[seat] = RankRowOfSeat(seat);
        target = MatchItemTarget(rows, RankRowOfSeat(m_byOwnSeat), true);
    } else if (defence == 14) {
        target = attacker;
    }
    // The 1 marks the attack as passed on. A defence already in use lets such an attack through in
    // OnItemUseNtf, so two defenders cannot send it back and forth by themselves.
    if (target != NONE) SendItemUse(target, kind, 1);
}

// The seat's view takes the item's face and plays the item's motion once.
void CStateGameplayMatch::ShowItemTarget(uint8_t seat, uint8_t kind) {
    // Only the given seat's view stays visible. targetShown keeps the same choice for
    // StepItemTimers, which shows itemAvatar as long as one entry is set.
    for (size_t i = 0; i < m_items.targets.size(); ++i) {
        ItemBattleShow(m_items.targets[i], i == seat);
        m_items.targetShown[i] = i == seat ? 1 : 0;
    }
    ItemBattleShow(m_items.itemAvatar, true);
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
    auto* view = seat < SEATS ? dynamic_cast<Ctl2D::CCtlAvtShow*>(m_items.targets[seat]) : nullptr;
    CAvatar* body = view ? view->GetAvatar() : nullptr;
    if (!player || !body) return;
    SelectPack("Datas\\Avatar.bin");
    body->SetFace(player->skinTone, kind, player->gender);
    body->ApplyMakeup(*player, kind);
    CDancerMotionPort& port = DancerMotions();
    if (CMotionResource* motion = port.Motion(MatchItem::TARGET_MOTION_GROUP, kind, player->gender))
        port.Play(body, motion, 0, 1, 0, 0, -1, -1);
}

// The views' figures go with the dancers, before the resources they were made of.
void CStateGameplayMatch::ReleaseItemTargetViews() {
    for (Ctl2D::CCtlBase* control : m_items.targets)
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(control)) view->SetModel(nullptr, 0);
}

// The seat's item-target view: the player in its own face, not blinking, idling, hidden.
void CStateGameplayMatch::BuildItemTargetView(const PlayerRecordFields& player, uint8_t seat) {
    auto* view = seat < SEATS ? dynamic_cast<Ctl2D::CCtlAvtShow*>(m_items.targets[seat]) : nullptr;
    if (!view) return;
    SelectPack("Datas\\Avatar.bin");
    CAvatar* avatar = CreateAvatarFromPlayer(player, false, false, false);
    if (!avatar) return;
    DressItemTargetView(*view, *avatar, player.skinTone, player.gender);
    CDancerMotionPort& port = DancerMotions();
    if (CMotionResource* idle = port.RandomMotion(MatchItem::TARGET_IDLE_GROUP, player.gender)) port.Play(avatar, idle, 1, 1, 0, 0, -1, -1);
    // Hidden until ShowItemTarget brings it up, which puts the item's face on the view's existing
    // figure and builds none of its own.
    view->Show(false);
}

// The rank row of a seat shows the item its player holds.
void CStateGameplayMatch::RefreshRowItem(uint8_t seat) {
    const CDancer* dancer = ItemBattleDancerOf(*this, seat);
    const uint8_t row = RankRowOfSeat(seat);
    if (!dancer || row >= SEATS) return;
    // With attack item 4 and self item 13 the row shows 13, and 4 again once the self item has
    // ended. With neither, kind 0 selects the empty picture.
    const uint8_t kind = MatchItemShown(dancer->itemStatus[0], dancer->itemStatus[1]);
    m_items.rowPicture[row] = kind;
    auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(m_items.rowItems[row]);
    if (!picture || !g_pUIPicMgr) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPicF(&frames, "gameplay\\PlayItem\\item\\Item%d.png", kind);
    if (!frames.empty()) picture->SetFrame(frames.front());
}

// 4049: an item was used. Self items of others only show; an attack on the own seat is answered
// at once by a defence in use, else it waits.
void CStateGameplayMatch::OnItemUseNtf(CMsg& msg) {
    std::array<uint8_t, 4> f{};
    if (m_nPhase != 5 || m_nPlayMode != 5 || !ItemBattleReadNotice(msg, *this, f)) return;
    const uint8_t user = f[0], target = f[1], kind = f[2], reflected = f[3];
    if (MatchItem::IsSelf(kind)) {
        // The own seat is left out because UseItem has already set its status together with the
        // start time.
        if (target != m_byOwnSeat) ItemBattleDancerOf(*this, target)->itemStatus[1] = kind;
        return;
    }
    if (target != m_byOwnSeat || !m_pOwnDancer) return;
    // A defence stays in force for its whole twenty seconds and answers each fresh attack in that
    // time. An attack that was already passed on falls through and waits like one without a
    // defence.
    if (MatchItem::IsDefence(m_pOwnDancer->itemStatus[1]) && reflected == 0) {
        AnswerAttack(m_pOwnDancer->itemStatus[1], user, kind);
        return;
    }
    if (CNoteMgr* notes = GetRoundNoteMgr()) notes->StartNoteBlink();
    // There is one waiting place: a further attack within the two seconds replaces the earlier one
    // and starts the wait again.
    m_items.pendingKind = kind;
    m_items.pendingTime = LocalTimeNow();
    m_items.pendingFrom = user;
    m_items.pendingReflected = reflected;
    ItemBattleSound(MatchItem::SOUND_ATTACKED);
}

// 4053: an attack acts now.
void CStateGameplayMatch::OnItemActsNtf(CMsg& msg) {
    std::array<uint8_t, 4> f{};
    if (m_nPhase != 5 || m_nPlayMode != 5 || !ItemBattleReadNotice(msg, *this, f)) return;
    const uint8_t user = f[0], target = f[1], kind = f[2], reflected = f[3];
    if (user == m_byOwnSeat && reflected == 0) ShowItemTarget(target, kind);
    // For the own seat StepItemTimers set the status and its start time when it sent the request,
    // so the notice must not set it again.
    if (target == m_byOwnSeat) return;
    if (MatchItem::IsAttack(kind)) ItemBattleDancerOf(*this, target)->itemStatus[0] = kind;
    RefreshRowItem(target);
}

// 4051: another player's item has ended.
void CStateGameplayMatch::OnItemEndNtf(CMsg& msg) {
    uint8_t seat = 0, kind = 0;
    CMsgReadU8(msg, seat);
    CMsgReadU8(msg, kind);
    if (m_nPhase != 5 || m_nPlayMode != 5) return;
    if (msg.IsBad() || !ItemBattleDancerOf(*this, seat) || !MatchItem::IsKind(kind)) {
        LOG_WARNING("CStateGameplayMatch::OnMessage", "item end with a bad seat or kind dropped");
        return;
    }
    // The own items are ended by StepItemTimers, which clears the status itself when it reports
    // the end.
    if (seat == m_byOwnSeat) return;
    ItemBattleDancerOf(*this, seat)->itemStatus[MatchItem::IsAttack(kind) ? 0 : 1] = 0;
    RefreshRowItem(seat);
}

// The item timers of the frame: a waiting attack acts after two seconds, the attack item ends
// after eight with its hit share, the self item after twenty.
void CStateGameplayMatch::StepItemTimers() {
    if (m_nPlayMode != 5 || m_nPhase != 5 || !m_pOwnDancer) return;
    MatchItemBattle& items = m_items;
    CNoteMgr* notes = GetRoundNoteMgr();
    bool anyTarget = false;
    for (uint8_t shown : items.targetShown) anyTarget = anyTarget || shown != 0;
    ItemBattleShow(items.itemAvatar, anyTarget);
    // One reading serves all the timers below, so an attack that starts to act in this frame has
    // an elapsed time of exactly 0 further down.
    const uint32_t now = LocalTimeNow();
    // The unsigned difference stays right when the clock wraps: from 4294967000 to 1704 it is 296
    // + 1704 = 2000, and the attack acts.
    if (items.pendingKind != 0 && now - items.pendingTime >= MatchItem::ATTACK_WAIT_MS) {
        if (notes) notes->StopNoteBlink();
        items.itemTime = now;
        m_pOwnDancer->itemStatus[0] = items.pendingKind;
        CMsg acts(MSG_ITEM_ACTS_REQ);
        CMsgWriteU8(acts, items.pendingFrom);
        CMsgWriteU8(acts, m_byOwnSeat);
        CMsgWriteU8(acts, items.pendingKind);
        CMsgWriteU8(acts, items.pendingReflected);
        SendToServer(acts, 0);
        if (notes) notes->BeginItemEffect(items.pendingKind);
        ItemBattleBars(items, static_cast<int32_t>(MatchItem::FIRST_ITEM_MS), static_cast<int32_t>(MatchItem::FIRST_ITEM_MS));
        // Cleared only after the request and BeginItemEffect have used the fields.
        items.pendingKind = 0;
        items.pendingTime = 0;
        items.pendingFrom = NONE;
        items.pendingReflected = 0;
        // ReactNormal counts into these while the attack item is in force, so they start from 0
        // for each one.
        items.itemNotes = items.itemHits = 0;
    }
    const auto endItem = [&](size_t which, uint8_t percent) {
        // Read before the status is cleared, since the message carries it. The clearing comes
        // before RefreshRowItem so that the row falls back to the other item or to the empty
        // picture.
        const uint8_t kind = m_pOwnDancer->itemStatus[which];
        CMsg end(MSG_ITEM_END_REQ);
        CMsgWriteU8(end, m_byOwnSeat);
        CMsgWriteU8(end, kind);
        CMsgWriteU8(end, percent);
        SendToServer(end, 0);
        m_pOwnDancer->itemStatus[which] = 0;
        RefreshRowItem(m_byOwnSeat);
    };
    // The own items are set only here and by UseItem, each with its start time.
    if (m_pOwnDancer->itemStatus[0] != 0) {
        const uint32_t elapsed = now - items.itemTime;
        if (elapsed < MatchItem::FIRST_ITEM_MS) {
            // The bars are shared and a self item has them first; the attack's remaining time,
            // 5000 after three seconds, shows only while no self item runs.
            if (m_pOwnDancer->itemStatus[1] == 0) ItemBattleBars(items, 0, static_cast<int32_t>(MatchItem::FIRST_ITEM_MS - elapsed));
        } else {
            // Has to come before endItem, which sets this status to 0.
            if (notes) notes->EndItemEffect(m_pOwnDancer->itemStatus[0]);
            // With 20 notes judged while the item acted and 15 of them hit, 75 is reported.
            endItem(0, MatchItemHitPercent(items.itemNotes, items.itemHits));
            items.itemTime = 0;
        }
    }
    if (m_pOwnDancer->itemStatus[1] != 0) {
        const uint32_t elapsed = now - items.item2Time;
        if (elapsed < MatchItem::SECOND_ITEM_MS) {
            ItemBattleBars(items, 0, static_cast<int32_t>(MatchItem::SECOND_ITEM_MS - elapsed));
        } else {
            if (notes && m_pOwnDancer->itemStatus[1] == 15) notes->EndItemEffect(15);
            endItem(1, 0);
            items.item2Time = 0;
        }
    }
}
