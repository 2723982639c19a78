// The result ceremonies that hold the players on the stage after the song: the red-packet
// ceremony (the packets rise, open and show what they hold) and the angel ceremony (the players
// line up, receive their gifts and stand face to face in pairs). A step a frame on the local
// clock; the last step fades out and requests the next state.
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "store/AngelBadgeMgr.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"
#include "system/RuntimeLog.h"

namespace {

// Both ceremonies restart this effect in step 0 and stay in that step until CeremonyEffectEnded
// reports that it no longer runs.
constexpr const char* kCeremonyIntro = "TransHongbao1";
// Gap between two reveal ticks. The check is now - tick < 1500, so a tick is due at exactly 1500
// ms, while CeremonyAfter wants strictly more than its limit.
constexpr uint32_t kCeremonyTickMs = 1500;
// Counted from the entry into the closing step, so the 1000 ms fade that starts with that step is
// part of these ten seconds.
constexpr uint32_t kCeremonyLeaveWaitMs = 10000;
constexpr int kCeremonyRevealGroup = 64;
constexpr int kCeremonyEndWithPrize = 65;
constexpr int kCeremonyEndWithout = 63;
constexpr int kCeremonyTakeGroup = 103;
constexpr int kCeremonyUnpairedGroup = 36;
// The props go into avatar part 4, the same part that ResetLineUp fills again from the player's
// wornItems[4]. The two must stay on one part, or the reset would leave the prop on the dancer.
constexpr int32_t kCeremonyFemaleProp = 20455;
constexpr int32_t kCeremonyMaleProp = 20457;

// The stage places of the angel ceremony (chosen for this client: two rows facing the camera).
constexpr CeremonyPlace kCeremonyHome[6] = {{-50, 0}, {-30, 0}, {-10, 0}, {10, 0}, {30, 0}, {50, 0}};
// The first index is the side: LineUp(false) fills row 0, while LineUp(true) and PlaceInLine use
// row 1. Places are 20 apart except for the gap of 40 between the third and the fourth.
constexpr CeremonyPlace kCeremonyLine[2][6] = {{{-60, 40}, {-40, 40}, {-20, 40}, {20, 40}, {40, 40}, {60, 40}},
                                               {{-60, -10}, {-40, -10}, {-20, -10}, {20, -10}, {40, -10}, {60, -10}}};
// Walk directions of a dancer turned to the stage's right (+x) and left.
constexpr int32_t kCeremonyFaceRight = 3;
constexpr int32_t kCeremonyFaceLeft = 1;
constexpr CeremonyPlace kCeremonyPairs[3][2] = {{{-45, 10}, {-35, 10}}, {{-5, 10}, {5, 10}}, {{35, 10}, {45, 10}}};

void CeremonySound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

// A missing UI manager or an unknown effect counts as ended, so a step waiting on the effect moves
// on instead of hanging.
bool CeremonyEffectEnded(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    return !effect || !effect->IsRunning();
}

// With random set, the group alone picks the motion and index is ignored. A dancer without an
// avatar, or a group without a fitting motion, keeps whatever it was doing.
void CeremonyPlay(CDancer* d, int group, uint32_t index, bool random, int32_t loop) {
    if (!d || !d->avatar) return;
    CDancerMotionPort& port = DancerMotions();
    CMotionResource* motion = random ? port.RandomMotion(group, d->male) : port.Motion(group, index, d->male);
    if (motion) port.Play(d->avatar, motion, loop, 1, 0, 0, -1, -1);
}

// The last step of both ceremonies: the camera lets go and the screen fades to black, locked.
void CeremonyFadeOut() {
    if (g_pCameraMgr) g_pCameraMgr->ClearCurrentCamera();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        // CloseCeremony polls this fade in the following step and does nothing until it has fully
        // covered the screen.
        ui->FadeOut(1000);
        ui->EnableMainScreen(false);
        ui->EnableDialogScreen(false);
    }
}

// Moves the dancer on the floor only: the height in stageOffset.y is kept. The facing is reset to
// 2, so a caller that wants another direction has to set it after this call.
void CeremonyStand(CDancer* d, const CeremonyPlace& place) {
    if (!d) return;
    d->stageOffset = {place.x, d->stageOffset.y, place.z};
    d->SetFacing(2);
}

// The red packets' two kinds: the first (100965, or 202102 in the lovers' event) is the small
// packet, the second (100966, 202103) the big one; any other item has no picture.
enum class CeremonyPacket { None, Small, Big };

CeremonyPacket CeremonyPacketKind(uint32_t item) {
    if (item == 100965 || item == 202102) return CeremonyPacket::Small;
    if (item == 100966 || item == 202103) return CeremonyPacket::Big;
    return CeremonyPacket::None;
}

void CeremonyShow(Ctl2D::CCtlBase* control, bool on = true) {
    if (control) control->Show(on);
}

// A gift picture or glow comes up with its animation from its first frame.
void CeremonyShowAnimated(Ctl2D::CCtlLabel* picture) {
    if (!picture) return;
    picture->Show(true);
    picture->RestartAnimation();
}

// Digit controls are tried first, then plain labels. A control of another type is shown without a
// number, and a null one falls through both casts and is ignored by CeremonyShow.
void CeremonyNumber(Ctl2D::CCtlBase* control, int32_t value) {
    if (auto* digits = dynamic_cast<Ctl2D::CCtlNumLabel*>(control)) digits->SetNumber(value);
    else if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(control)) label->SetNumber(value);
    CeremonyShow(control);
}

void CeremonyRestart(CUIEffect* effect) {
    if (effect) effect->Restart();
}

}  // namespace

CeremonyPlace CeremonyHomePlace(int slot) { return slot >= 0 && slot < 6 ? kCeremonyHome[slot] : CeremonyPlace{}; }

// Side 1, place 2 gives (-20, -10), and the second dancer at that place stands at (-20, 2). A side
// or place out of range yields a default place, not a clamped one.
CeremonyPlace CeremonyLinePlace(int side, int place, bool second) {
    if (side < 0 || side > 1 || place < 0 || place >= 6) return {};
    CeremonyPlace p = kCeremonyLine[side][place];
    // The second of a pair stands a step behind the first.
    if (second) p.z += 12;
    return p;
}

CeremonyPlace CeremonyPairPlace(int pair, int side) {
    return pair >= 0 && pair < 3 && side >= 0 && side < 2 ? kCeremonyPairs[pair][side] : CeremonyPlace{};
}

// Returns a flat list in which entries 2k and 2k+1 form pair k; PlacePairs puts the first on the
// left. In a mixed pair the female slot comes first, otherwise the lower slot does. With slot 0
// male, slot 3 female and each naming the other, the result is {3, 0}.
std::vector<int> CeremonyBuildPairs(const std::array<int, 6>& partnerOf, const std::array<bool, 6>& male) {
    std::vector<int> pairs;
    std::array<bool, 6> used{};
    for (int a = 0; a < 6; ++a) {
        const int b = partnerOf[static_cast<size_t>(a)];
        // A slot that names itself or an index outside 0 to 5 has no partner. The used flags stop
        // a pair from being added again when the loop reaches its other half.
        if (b == a || b < 0 || b >= 6 || used[static_cast<size_t>(a)] || used[static_cast<size_t>(b)]) continue;
        // The link must be mutual. If slots 1 and 2 both name 4 but 4 names 2, slot 1 is dropped
        // here and the pair 2 and 4 is kept.
        if (partnerOf[static_cast<size_t>(b)] != a) continue;
        const bool aFirst = !male[static_cast<size_t>(a)] || male[static_cast<size_t>(b)];
        pairs.push_back(aFirst ? a : b);
        pairs.push_back(aFirst ? b : a);
        used[static_cast<size_t>(a)] = used[static_cast<size_t>(b)] = true;
    }
    return pairs;
}

bool CStateGameplay::CeremonyAfter(uint32_t ms) const { return LocalTimeNow() - m_prizes.stepTime > ms; }

// Every step change goes through here because CeremonyAfter measures from the stepTime set here;
// writing m_prizes.step directly would leave the old time and let the next wait end early. The
// steps list keeps the sequence of steps entered.
void CStateGameplay::CeremonyStep(int step) {
    m_prizes.step = step;
    m_prizes.stepTime = LocalTimeNow();
    m_prizes.steps.push_back(step);
}

// Looks at the seat's first byFirst record only and matches its secondName against the dancers'
// names. The result is a dancer slot, not a seat, and SEATS stands for no match, so callers must
// test it before indexing.
int CStateGameplay::FindPrizeOwner(int seat) const {
    if (seat < 0 || seat >= SEATS || m_prizes.byFirst[static_cast<size_t>(seat)].empty()) return SEATS;
    const std::string& owner = m_prizes.byFirst[static_cast<size_t>(seat)].front().secondName;
    for (int slot = 0; slot < SEATS; ++slot)
        if (const CDancer* d = m_dancers[static_cast<size_t>(slot)]; d && owner == d->name) return slot;
    return SEATS;
}

// Where a dancer goes home: where it stood when the ceremony began, else its home place.
CeremonyPlace CStateGameplay::CeremonyHome(int slot) const {
    return m_prizes.homeKept && slot >= 0 && slot < SEATS ? m_prizes.home[static_cast<size_t>(slot)] : CeremonyHomePlace(slot);
}

void CStateGameplay::PlaceDancersHome() {
    for (int slot = 0; slot < SEATS; ++slot) CeremonyStand(m_dancers[static_cast<size_t>(slot)], CeremonyHome(slot));
}

// Undoes a line-up: dancers return home, part 4 goes back to the worn item, and the places are
// cleared to -1. The partnerOf links are left alone, because BuildPairs needs them after the later
// resets.
void CStateGameplay::ResetLineUp() {
    // The pack stays selected for the whole loop, since the part changes below are made under it,
    // and is released once afterwards.
    SelectPack("Datas\\Avatar.bin");
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int slot = 0; slot < SEATS; ++slot) {
        CDancer* d = m_dancers[static_cast<size_t>(slot)];
        if (!d) continue;
        CeremonyStand(d, CeremonyHome(slot));
        const uint8_t seat = SeatOfDancer(d);
        const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
        if (d->avatar && player) d->avatar->SetPartByItem(4, player->wornItems[4], true);
    }
    ResetPack();
    m_prizes.lineUpPlace.fill(-1);
    m_prizes.lineUpCount = 0;
}

// Places one of two groups: the seats that have byFirst records (true, side 1) or those that have
// none (false, side 0). Places are handed out from 0 in seat order on every call, so skipped seats
// leave no gaps.
void CStateGameplay::LineUp(bool withPrize) {
    std::array<int, 2> next{};
    for (int seat = 0; seat < SEATS; ++seat) {
        const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
        CDancer* d = slot < SEATS ? m_dancers[slot] : nullptr;
        // The comparison skips the group not asked for: an empty list equals true when withPrize
        // is set, and a filled list equals false when it is not.
        if (!d || m_prizes.byFirst[static_cast<size_t>(seat)].empty() == withPrize) continue;
        const int side = withPrize ? 1 : 0;
        const int place = next[static_cast<size_t>(side)]++;
        CeremonyStand(d, CeremonyLinePlace(side, place, false));
        // Indexed by dancer slot, not by seat, because takePrizes looks the place up with the slot
        // that FindPrizeOwner returns.
        m_prizes.lineUpPlace[slot] = place;
        ++m_prizes.lineUpCount;
    }
}

void CStateGameplay::PlaceInLine(int slot, int place, bool second) {
    if (slot < 0 || slot >= SEATS) return;
    CeremonyStand(m_dancers[static_cast<size_t>(slot)], CeremonyLinePlace(1, place, second));
    m_prizes.lineUpPlace[static_cast<size_t>(slot)] = place;
}

void CStateGameplay::BuildPairs() {
    std::array<bool, 6> male{};
    for (int slot = 0; slot < SEATS; ++slot)
        if (const CDancer* d = m_dancers[static_cast<size_t>(slot)]) male[static_cast<size_t>(slot)] = d->male != 0;
    m_prizes.pairList = CeremonyBuildPairs(m_prizes.partnerOf, male);
}

// Works on the list BuildPairs left in pairList, so that must run first. Paired dancers move to
// their pair's two spots; the rest stay where they are and get one fixed motion, index 6 of the
// unpaired group.
void CStateGameplay::PlacePairs() {
    const std::vector<int>& pairs = m_prizes.pairList;
    const size_t count = std::min<size_t>(pairs.size() / 2, 3);
    std::array<bool, 6> paired{};
    if (count >= 1)
        for (size_t p = 0; p < count; ++p)
            for (int side = 0; side < 2; ++side) {
                const int slot = pairs[p * 2 + static_cast<size_t>(side)];
                CDancer* d = m_dancers[static_cast<size_t>(slot)];
                CeremonyStand(d, CeremonyPairPlace(static_cast<int>(p), side));
                // Face to face: the left partner turns right, the right one left.
                if (d) d->SetFacing(side == 0 ? kCeremonyFaceRight : kCeremonyFaceLeft);
                // Stored as 1 for the left partner and 2 for the right, not as the loop's 0 and 1.
                m_prizes.sideOf[static_cast<size_t>(slot)] = side + 1;
                paired[static_cast<size_t>(slot)] = true;
            }
    for (int slot = 0; slot < SEATS; ++slot)
        if (!paired[static_cast<size_t>(slot)]) CeremonyPlay(m_dancers[static_cast<size_t>(slot)], kCeremonyUnpairedGroup, 6, false, 1);
}

// The motion is chosen by bySecond, the records the own reveal and the other seats' summaries also
// read, not by the byFirst lists that drive the line-up.
void CStateGameplay::PlayCeremonyEndMotions() {
    for (int seat = 0; seat < SEATS; ++seat) {
        const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
        if (slot >= SEATS) continue;
        const bool prize = !m_prizes.bySecond[static_cast<size_t>(seat)].empty();
        CeremonyPlay(m_dancers[slot], prize ? kCeremonyEndWithPrize : kCeremonyEndWithout, 0, true, 1);
    }
}

// The own seat's next prize opens each tick, in the own gift rows of the seat's second tag; an
// own seat with none shows the crow. After the last every other seat shows what it got.
void CStateGameplay::RevealOwnPrizes(bool angel) {
    GameplayPrizeState& p = m_prizes;
    const GameplayGiftPieces& g = m_panels.gifts;
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t own = room ? room->ownSeat : NONE;
    const std::vector<PrizeRecord>* mine = own < SEATS ? &p.bySecond[own] : nullptr;
    // The hall's event theme: in the red-envelope event of theme 2 every own packet opens at once;
    // in the lovers' event of theme 3 the angel reveal also shows how many gifts the own seat took.
    const CUserSettings* settings = CUserSettings::Instance();
    const int32_t theme = settings ? settings->m_nEventTheme : 0;
    const bool allAtOnce = !angel && theme == 2;
    if (!mine || mine->empty()) {
        if (own < SEATS) {
            CeremonyShow(g.WinWuya[own]);
            CeremonyRestart(g.WuyaStart[own]);
        }
        CeremonySound(263);
        // With nothing to open, one tick ends the reveal, and the other seats' summaries appear in
        // this same call.
        p.round = p.openRounds;
    } else {
        do {
            // This is what ends the loop when all packets open at once, since its own condition
            // then stays true.
            if (p.round >= mine->size()) break;
            const PrizeRecord& prize = (*mine)[p.round];
            // Five rows of opened gifts: later ones sound and count without a row of their own.
            const size_t row = p.round;
            const bool shown = row < g.giftRowPictureA.size();
            // Angel gifts are drawn with the A pictures whatever their item id. For packets an id
            // without a kind shows no picture but still sounds and uses up a round.
            const CeremonyPacket kind = angel ? CeremonyPacket::Big : CeremonyPacketKind(prize.itemId);
            if (shown && kind != CeremonyPacket::None) {
                const bool big = kind == CeremonyPacket::Big;
                CeremonyShowAnimated(big ? g.giftRowPictureA[row][own] : g.giftRowPictureB[row][own]);
                CeremonyShowAnimated(g.packetSparkles[row][own]);
                if (!angel) CeremonyNumber(big ? g.giftRowNumberA[row][own] : g.giftRowNumberB[row][own], prize.count);
            }
            CeremonySound(260);
            if (angel && shown)
                if (Ctl2D::CCtlLabel* from = g.giftRowLabel[row][own]) {
                    from->SetTextF("%s", prize.firstName.c_str());
                    from->Show(true);
                }
            // Tests shown before indexing, as the row index goes on growing past the five rows.
            // The value is the size of the whole list, so the same total appears beside each
            // opened gift.
            if (angel && theme == 3 && shown) CeremonyNumber(g.giftRowNumberA[row][own], static_cast<int32_t>(mine->size()));
            ++p.round;
        } while (allAtOnce);
    }
    // When the own list runs out before the longest one, the remaining rounds are skipped. With
    // two own gifts and openRounds at 4, the first tick leaves round at 1; the second raises it to
    // 2, finds no more and sets it to 4, so the others are shown at once.
    if (allAtOnce || (p.round < p.openRounds && !(mine && p.round < mine->size()))) p.round = p.openRounds;
    if (p.round < p.openRounds) return;
    for (int seat = 0; seat < SEATS; ++seat) {
        if (seat == own || m_seatSlot[static_cast<size_t>(seat)] >= SEATS) continue;
        ShowOthersPrizes(seat, angel);
    }
}

// Another seat's summary: its big and its small packets with their counts (both: big above,
// small below; one kind: in the lower row), the angel gifts as one count, or the crow.
void CStateGameplay::ShowOthersPrizes(int seat, bool angel) {
    const GameplayGiftPieces& g = m_panels.gifts;
    const size_t n = static_cast<size_t>(seat);
    int32_t big = 0, small = 0;
    for (const PrizeRecord& prize : m_prizes.bySecond[n]) {
        const CeremonyPacket kind = angel ? CeremonyPacket::Big : CeremonyPacketKind(prize.itemId);
        big += kind == CeremonyPacket::Big ? 1 : 0;
        small += kind == CeremonyPacket::Small ? 1 : 0;
    }
    auto show = [&](bool isBig, size_t row, int32_t count) {
        CeremonyShowAnimated(isBig ? g.otherGiftPictureA[row][n] : g.otherGiftPictureB[row][n]);
        // Rows 0 to 4 of the sparkles belong to the own seat's opened gifts; the summaries use
        // rows 5 and 6.
        CeremonyShowAnimated(g.packetSparkles[5 + row][n]);
        CeremonyNumber(isBig ? g.otherGiftNumberA[row][n] : g.otherGiftNumberB[row][n], count);
    };
    if (big > 0 && small > 0) {
        show(true, 0, big);
        show(false, 1, small);
    } else if (big > 0) {
        show(true, 1, big);
    } else if (small > 0) {
        show(false, 1, small);
    } else {
        CeremonyShow(g.WinWuya[n]);
        CeremonyRestart(g.WuyaStart[n]);
    }
}

// Polled from the closing step until the fade is done and, in room type 3, until the leave answer
// or the timeout. The lines before that wait may run on many calls and must bear repeating; those
// after it run once, because the step is then set to -1.
void CStateGameplay::CloseCeremony() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui || !ui->IsFading() || !ui->IsFadedOut()) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (m_modes.roomType == 3) m_nNextState = HALL_STATE;
    // Replaces the ROOM_STATE set when the fade began. The flag is put back to 1 at once, but the
    // hall target survives later polls because m_nNextState is not reset here.
    if (room && room->inRoom == 0) {
        m_nNextState = HALL_STATE;
        room->inRoom = 1;
    }
    // The angel hall's room waits for the leave answer before it goes, but not for ever.
    if (m_modes.roomType == 3 && !m_replies.leaveAcked) {
        if (!CeremonyAfter(kCeremonyLeaveWaitMs)) return;
        LOG_WARNING("CStateGameplay::CloseCeremony", "no leave answer came: the ceremony ends without it");
    }
    // Back to the hall from the angel room: the angel gifts the own player took wait in the mailbox,
    // and the hall tells of them when its next flight lands.
    CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance();
    if (m_modes.roomType == 3 && m_prizes.angelCeremony && badges && room && room->ownSeat < SEATS) {
        const size_t taken = m_prizes.bySecond[room->ownSeat].size();
        if (taken > 0) {
            badges->m_bGiftFlag = 1;
            // Adds to the count already there, so this must stay below the early returns: above
            // them, each polled frame would add the gifts again.
            badges->m_nGiftCount += static_cast<int32_t>(taken);
        }
    }
    RequestNextState();
    m_bLeaveRequested = 1;
    m_prizes.packetCeremony = m_prizes.angelCeremony = 0;
    m_bPacketCeremony = 0;
    m_nAngelCeremony = 0;
    // Neither step function has a case for -1, so a further call does nothing.
    CeremonyStep(-1);
}

// Runs one step per call and returns early while a wait is open. The order is intro and raised
// packets (0), packets flying up (1), timed reveal (2), a 5 second look at the result (3), end
// motions (4) and closing (5).
void CStateGameplay::StepPacketCeremony() {
    GameplayPrizeState& p = m_prizes;
    const uint32_t now = LocalTimeNow();
    switch (p.step) {
        case 0:
            if (now - p.start <= 3000) return;
            // The flag lets the effect restart once. The return leaves the check for its end to a
            // later call.
            if (!p.introStarted) {
                p.introStarted = 1;
                lobby::RestartEffect(kCeremonyIntro);
                return;
            }
            if (!CeremonyEffectEnded(kCeremonyIntro)) return;
            // Each giver raises the packet of its first gift's kind with the number it gives.
            for (int seat = 0; seat < SEATS; ++seat) {
                const size_t n = static_cast<size_t>(seat);
                const uint8_t slot = m_seatSlot[n];
                if (slot >= SEATS || p.byFirst[n].empty()) continue;
                CeremonyPlay(m_dancers[slot], kCeremonyRevealGroup, 0, true, 0);
                const CeremonyPacket kind = CeremonyPacketKind(p.byFirst[n].front().itemId);
                if (kind == CeremonyPacket::None) continue;
                const GameplayGiftPieces& g = m_panels.gifts;
                const bool big = kind == CeremonyPacket::Big;
                CeremonyShow(big ? g.WinDaHongbaoup[n] : g.WinXiaoHongbaoup[n]);
                CeremonyNumber(big ? g.dahongbaonum[n] : g.xiaohongbaonum[n], static_cast<int32_t>(p.byFirst[n].size()));
                CeremonySound(258);
            }
            // The reveal in step 2 reads its list from this index, so it has to be 0 before that
            // step begins.
            p.round = 0;
            p.tick = now;
            CeremonyStep(1);
            return;
        case 1:
            if (!CeremonyAfter(1300)) return;
            // The packets fly up: the count beside each goes, its glow and its kind's rise start.
            for (int seat = 0; seat < SEATS; ++seat) {
                const size_t n = static_cast<size_t>(seat);
                if (p.byFirst[n].empty()) continue;
                const CeremonyPacket kind = CeremonyPacketKind(p.byFirst[n].front().itemId);
                if (kind == CeremonyPacket::None) continue;
                const GameplayGiftPieces& g = m_panels.gifts;
                const bool big = kind == CeremonyPacket::Big;
                CeremonyShow(big ? g.dahongbaonum[n] : g.xiaohongbaonum[n], false);
                CeremonyShowAnimated(g.packetRise[n]);
                CeremonySound(262);
                CeremonyRestart(big ? g.DahongbaoStart[n] : g.XiaohongbaoStart[n]);
            }
            // The longest bySecond list sets the number of rounds: sizes 2, 0 and 5 give 5. With
            // all lists empty it is 0, and the first reveal tick shows the crows and ends the
            // step.
            p.openRounds = 0;
            for (const auto& list : p.bySecond) p.openRounds = std::max<uint32_t>(p.openRounds, static_cast<uint32_t>(list.size()));
            // Starts the tick clock now, so the first packet opens 1500 ms into step 2.
            p.tick = now;
            CeremonyStep(2);
            return;
        case 2:
            if (now - p.tick < kCeremonyTickMs) return;
            p.tick = now;
            RevealOwnPrizes(false);
            if (p.round >= p.openRounds) CeremonyStep(3);
            return;
        case 3:
            if (!CeremonyAfter(5000)) return;
            PlayCeremonyEndMotions();
            CeremonyStep(4);
            return;
        case 4:
            if (!CeremonyAfter(5000)) return;
            CeremonyFadeOut();
            // The default target; CloseCeremony may still change it to HALL_STATE.
            m_nNextState = ROOM_STATE;
            CeremonyStep(5);
            return;
        case 5: CloseCeremony(); return;
        default: return;
    }
}

// Steps 0 to 3 play two rounds of lining up and taking, each ended by a fade. Step 4 reveals the
// gifts, step 5 brings the picture back and forms the pairs, and 6 and 7 close. The faded flag is
// shared by both fades: it keeps FadeOut from restarting each frame and must be cleared by
// ReverseFade before the next fade can start.
void CStateGameplay::StepAngelCeremony() {
    GameplayPrizeState& p = m_prizes;
    const uint32_t now = LocalTimeNow();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A prize's taker walks to its giver with the hand prop of its gender.
    auto takePrizes = [&](uint8_t gender, int32_t prop) {
        for (int seat = 0; seat < SEATS; ++seat) {
            const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
            CDancer* d = slot < SEATS ? m_dancers[slot] : nullptr;
            if (!d || p.byFirst[static_cast<size_t>(seat)].empty() || d->male != gender) continue;
            SelectPack("Datas\\avatar.bin");
            if (d->avatar) d->avatar->SetPartByItem(4, prop, true);
            ResetPack();
            const int owner = FindPrizeOwner(seat);
            if (owner < SEATS) {
                // An owner that has no place in the line is stored as -1 and is treated as place
                // 0.
                const int place = std::max(0, p.lineUpPlace[static_cast<size_t>(owner)]);
                PlaceInLine(slot, place, true);
                p.partnerOf[slot] = owner;
                // Overwrites an earlier link of the same owner. If slots 1 and 2 both go to slot
                // 4, slot 4 ends up naming 2, and BuildPairs leaves slot 1 unpaired.
                p.partnerOf[static_cast<size_t>(owner)] = slot;
            }
            d->Update();
            CeremonyPlay(d, kCeremonyTakeGroup, 0, false, 0);
            CeremonySound(258);
        }
    };
    switch (p.step) {
        case 0:
            if (now - p.start <= 3000) return;
            if (!p.introStarted) {
                p.introStarted = 1;
                lobby::RestartEffect(kCeremonyIntro);
                // Has to come before takePrizes, which reads the places written here. The intro's
                // running time keeps the two apart.
                LineUp(false);
                return;
            }
            if (!CeremonyEffectEnded(kCeremonyIntro)) return;
            takePrizes(1, kCeremonyFemaleProp);
            CeremonyStep(1);
            return;
        case 1:
            // The fade takes 1000 ms, so starting it at 2300 has the screen covered by 3300, when
            // ResetLineUp moves the dancers and changes their parts out of sight.
            if (CeremonyAfter(2300) && !p.faded) {
                p.faded = 1;
                if (ui) ui->FadeOut(1000);
            }
            if (!CeremonyAfter(3300)) return;
            ResetLineUp();
            CeremonyStep(2);
            return;
        case 2:
            // Waits until the screen is fully covered before turning the fade around. The first
            // window is shown at that same moment, once, because the flag is cleared with it.
            if (p.faded && ui && ui->IsFading() && ui->IsFadedOut()) {
                ui->ReverseFade();
                p.faded = 0;
                ShowControl("CeremonyWin1", true);
            }
            if (CeremonyAfter(2300) && !p.secondWindowShown) {
                p.secondWindowShown = 1;
                ShowControl("CeremonyWin2", true);
                // Fills side 1 some 600 ms before the second round of taking, which looks up its
                // places there.
                LineUp(true);
            }
            if (!CeremonyAfter(2900)) return;
            // The first round took the dancers whose male field is 1, this one those with 0. Links
            // from both rounds stay in partnerOf for BuildPairs.
            takePrizes(0, kCeremonyMaleProp);
            CeremonySound(262);
            p.openRounds = 0;
            for (const auto& list : p.bySecond) p.openRounds = std::max<uint32_t>(p.openRounds, static_cast<uint32_t>(list.size()));
            CeremonyStep(3);
            return;
        case 3:
            if (CeremonyAfter(1300) && !p.faded) {
                p.faded = 1;
                if (ui) ui->FadeOut(1000);
            }
            if (!CeremonyAfter(2300)) return;
            // Sets the tick one full interval back, so the first gift opens on the next call of
            // step 4 instead of 1500 ms later.
            p.tick = now - kCeremonyTickMs;
            p.round = 0;
            CeremonyStep(4);
            return;
        case 4:
            if (now - p.tick < kCeremonyTickMs) return;
            p.tick = now;
            // Runs on every tick. Repeating it is harmless, since it sets the same home places and
            // worn items and clears the line again.
            ResetLineUp();
            RevealOwnPrizes(true);
            if (p.round >= p.openRounds) CeremonyStep(5);
            return;
        case 5:
            if (p.faded && ui && ui->IsFading() && ui->IsFadedOut()) {
                ui->ReverseFade();
                p.faded = 0;
            }
            if (!CeremonyAfter(1000)) return;
            // The order matters. Everyone goes home first, so the unpaired are already in place;
            // the end motions come before PlacePairs, which then gives the unpaired their own
            // motion; and BuildPairs must fill the list PlacePairs reads.
            PlaceDancersHome();
            PlayCeremonyEndMotions();
            BuildPairs();
            PlacePairs();
            CeremonyStep(6);
            return;
        case 6:
            if (!CeremonyAfter(5000)) return;
            CeremonyFadeOut();
            m_nNextState = ROOM_STATE;
            CeremonyStep(7);
            return;
        case 7: CloseCeremony(); return;
        default: return;
    }
}
