// What the play does when the note engine reports: the first beat starts the music and the
// dance, bonus notes ask the server for their prize, the bubble board tells the server its rows,
// a friend duet shows its banner.
#include <array>
#include <cstring>
#include <utility>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteMgr.h"
#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "system/UserSettings.h"

namespace {

// A knocked-out own dancer earns no bonus.
bool NoteEventsKnockedOut(const CDancer* own) { return own && own->life <= CDancer::LIFE_FLOOR; }

// The duet's banners: two pairs (226 then 228) at two places over the playfield, drawn through an
// overlay camera of their own; the tilted view looks at them from below.
void NoteEventsPlayDuet(std::array<C3DEft, 4>& effects, bool padLeft, bool tilted) {
    for (C3DEft& effect : effects) effect.Stop();
    plat::D3DXMATRIX view, projection;
    GameplayOverlayView(tilted, view, projection);
    struct Place {
        float x, y, rz;
    };
    Place places[2] = {{-225, -400, 0}, {205, -400, 0}};
    if (tilted) {
        places[0] = {275, -500, 0};
        places[1] = {-305, -500, -1.2f};
    } else if (padLeft) {
        places[0] = {-520, -400, 0};
        places[1] = {-100, -400, 0};
    }
    const float rx = tilted ? 90.0f : 0.0f;
    const plat::D3DXVECTOR3 scale = tilted ? plat::D3DXVECTOR3(100, 210, 150) : plat::D3DXVECTOR3(70, 70, 70);
    for (size_t i = 0; i < effects.size(); ++i) {
        const Place& p = places[i % 2];
        const float rz = p.rz + (i == 2 ? 180.0f : 0.0f);
        effects[i].Play(i < 2 ? 226 : 228, 2, 2, 1, &view, &projection);
        effects[i].SetTransform(p.x, p.y, 0, rx, 0, rz, scale.x, scale.y, scale.z);
    }
}

}  // namespace

// The judge of the lanes is made when the notes start; its listeners are bound then.
void CStateGameplay::BindJudgeEvents() {
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    CNoteLaneJudge* judge = note ? note->LaneJudge() : nullptr;
    if (!judge) return;
    // The playfield shows the own seat's player.
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->ownSeat < SEATS && room->seatPlayers[room->ownSeat])
        note->SetPlayerName(room->seatPlayers[room->ownSeat]->name);
    judge->m_listeners.push_back([this](int32_t, int32_t grade) {
        const size_t k = grade >= 2 && grade <= 4 ? static_cast<size_t>(4 - grade) : 3;
        ++m_song.judgeTotals[k];
        OnJudgement(grade);
    });
    // Good judgements carrying a bonus: charges B, C and D reach bonuses A to C, F and G bonuses E
    // and F (the engine lets F and G through only while the room's feature switch is set). The
    // pet's bonus (charge A, pet dance) and bonus D have no handler in this play. A duel counts no
    // bonus F and sends the angel bonus E from its first bout only.
    CNoteJudgeBook& book = note->JudgeBook();
    const bool duel = m_modes.playMode == 1 || m_modes.playMode == 7;
    const bool firstBout = !m_pk.boutNotes.empty() && m_pNoteMgr == m_pk.boutNotes[0];
    const std::pair<size_t, void (CStateGameplay::*)(int32_t)> bonuses[] = {
        {1, &CStateGameplay::OnBonusA}, {2, &CStateGameplay::OnBonusB}, {3, &CStateGameplay::OnBonusC},
        {5, &CStateGameplay::OnBonusE}, {6, &CStateGameplay::OnBonusF}};
    for (const auto& bonus : bonuses) {
        const size_t list = bonus.first;
        if (duel && list > 3 && !(list == 5 && firstBout)) continue;
        const auto handler = bonus.second;
        book.m_chargeLists[list].push_back([this, handler](uint32_t* charge) {
            (this->*handler)(charge ? static_cast<int32_t>(*charge) : 0);
        });
    }
    // The item battle's item notes carry their mark in charge A.
    if (m_modes.playMode == 5)
        book.m_chargeLists[0].push_back([this](uint32_t* mark) {
            if (mark) OnItemMark(*mark);
        });
    // The pet dance counts the pet's bonus towards its cookies.
    if (m_modes.playMode == 6)
        book.m_chargeLists[0].push_back([this](uint32_t* charge) { OnPetCookieStep(charge ? static_cast<int32_t>(*charge) : 0); });
    // The step key's notes are the checkpoints of key type 3.
    if (m_modes.keyType == 3)
        judge->m_stepListeners.push_back([this, note](int32_t grade) {
            OnCheckpoint(note->m_position > 0 ? static_cast<uint32_t>(note->m_position / 192) : 0u, grade);
        });
}

void CStateGameplay::BindNoteEvents() {
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (!note) return;
    note->m_onMusicStart.push_back([this](int32_t, CNewNote*) { OnFirstBeat(); });
    if (m_modes.playMode == 8) note->Gems().m_listeners.push_back([this](int32_t value) { OnBubbleBoard(value); });
    BindLeanEvents();
}

// Five steps make a cookie: the bar shows the way to the next one, the digits the cookies (the
// last two digits), and each new cookie fills the bar for its effect and sound.
void CStateGameplay::OnPetCookieStep(int32_t) {
    GameplayCoupleState& c = m_couple;
    ++c.cookieSteps;
    c.cookies = static_cast<uint8_t>(c.cookieSteps >= 5 ? c.cookieSteps / 5 : 0);
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("PetCooky_Pro"));
    if (bar) bar->SetPos((c.cookieSteps % 5) * 20);  // the bar keeps it in its range
    if (auto* tens = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("PetCookyNum1"))) tens->SetNumber(c.cookies / 10 % 10);
    if (auto* units = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("PetCookyNum2"))) units->SetNumber(c.cookies % 10);
    if (c.cookieSteps == 0 || c.cookieSteps % 5 != 0) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(117);
    if (bar) bar->SetPos(100);
    lobby::RestartEffect("Cooky_EF");
    if (bar) bar->SetPos(0);
}

void CStateGameplay::OnFirstBeat() {
    if (m_song.musicBegun) return;
    m_song.musicBegun = 1;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (m_modes.keyType != 6 && sound) sound->StartMusic();
    if (m_modes.playMode == 6) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* own = room && room->ownSeat < SEATS ? room->seatPlayers[room->ownSeat] : nullptr;
    if (!m_bIsSpectator && own && (own->currentPet || own->petCount > 0)) {
        if (sound) sound->PlayEffect(142);
        if (m_screen.PetShow) m_screen.PetShow->Show(true);
    }
    for (CDancer* dancer : m_dancers) {
        if (!dancer || !dancer->companion) continue;
        dancer->HideSmoke();
        if (dancer->companion->m_pParent) dancer->companion->m_pParent->RemoveChild(dancer->companion);
        dancer->ShowSmoke();
    }
}

void CStateGameplay::OnBonusA(int32_t) {
    if (NoteEventsKnockedOut(m_pOwnDancer)) return;
    SendToServer(CMsg(MSG_PLAY_BONUS_REQ), 0);
}

void CStateGameplay::OnBonusB(int32_t) {
    if (NoteEventsKnockedOut(m_pOwnDancer)) return;
    SendToServer(CMsg(MSG_TREASURE_PLAY_REQ), 0);
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->treasureFound = 1;
        // A treasure bag of the room's drop item was hit: the result shows the bag won.
        if (room->dropFlag == 1 && (room->dropKind == 2 || room->dropKind == 3)) room->dropRewardFlag = 1;
    }
}

void CStateGameplay::OnBonusC(int32_t) {
    if (NoteEventsKnockedOut(m_pOwnDancer)) return;
    SendToServer(CMsg(MSG_EVENT_PLAY_REQ), 0);
    if (CRoomInfo* room = CRoomInfo::Instance()) room->eventItemFound = 1;
}

void CStateGameplay::OnBonusE(int32_t) {
    if (NoteEventsKnockedOut(m_pOwnDancer)) return;
    SendToServer(CMsg(MSG_ANGEL_PLAY_REQ), 0);
    CRoomInfo* room = CRoomInfo::Instance();
    // An angel bouquet of the room's drop item was hit: the result lets it be given away.
    if (room && room->dropFlag == 1 && room->dropKind == 1) room->dropHitValue = 1;
    const CUserSettings* settings = CUserSettings::Instance();
    if (!room || !settings || settings->m_nEventTheme != 3 || room->playEventValue != 1) return;
    const int mode = m_modes.playMode;
    const bool plain = m_modes.keyType == 0 && (mode == 0 || mode == 11) && m_modes.subMode == 0 &&
                       m_modes.roomType == 0 && !room->familyRoomFlag;
    if (!plain && mode != 2 && mode != 12) return;
    if (room->playEventKind == 1) room->playEventGoals[0] = 1;
    if (room->playEventKind == 2 || room->playEventKind == 3) room->playEventGoals[1] = 1;
}

void CStateGameplay::OnBonusF(int32_t value) {
    if (NoteEventsKnockedOut(m_pOwnDancer)) return;
    m_song.segmentBonus = static_cast<uint8_t>(m_song.segmentBonus + value);
    m_finish.bonusCount += static_cast<uint32_t>(value);
}

void CStateGameplay::OnBubbleBoard(int32_t value) {
    if (m_bIsSpectator || value == 0) return;
    if (value == -2) {
        if (m_pOwnDancer) m_pOwnDancer->life = CDancer::LIFE_FLOOR;
        return;
    }
    if (value > 0) {
        CMsg event(MSG_NOTE_EVENT_REQ);
        CMsgWriteU32(event, static_cast<uint32_t>(value));
        SendToServer(event, 0);
    }
    std::array<std::vector<uint8_t>, 4> columns;
    if (CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr)
        for (size_t r = 0; r < columns.size(); ++r)
            for (const NoteGem* gem : note->Gems().Display(static_cast<int>(r))) columns[r].push_back(gem->colour);
    const std::vector<uint8_t> body = GameplayPackBubbleColumns(columns);
    CMsg rows(MSG_NOTE_EVENT2_REQ);
    rows.WriteData(body.data(), body.size());
    SendToServer(rows, 0);
}

void CStateGameplay::OnFriendDuet(uint8_t flag) {
    if (!m_pNoteMgr) return;
    GameplayScreen& s = m_screen;
    const CUserSettings* settings = CUserSettings::Instance();
    const bool padLeft = settings && settings->GetNotesPadPos() == 0;
    if (flag) {
        if (s.winFriendStart) {
            if (padLeft) s.winFriendStart->m_fX -= 200;
            s.winFriendStart->Show(true);
        }
        lobby::RestartEffect("AlphaTranFriendStart");
        NoteEventsPlayDuet(m_song.itemEffects, padLeft, settings && settings->GetViewMode() == 1);
        return;
    }
    for (C3DEft& effect : m_song.itemEffects) effect.Stop();
    if (s.winFriendEnd) {
        if (padLeft) {
            s.winFriendEnd->m_fX -= 265;
            s.winFriendEnd->m_fY += 26;
        }
        s.winFriendEnd->Show(true);
    }
    const std::array<uint16_t, 4>& t = m_song.judgeTotals;
    const uint32_t sum = uint32_t{t[0]} + t[1] + t[2] + t[3];
    if (s.FriendPercent) s.FriendPercent->SetNumber(sum ? static_cast<int32_t>(uint32_t{t[0]} * 100u / sum) : 0);
    lobby::RestartEffect("AlphaTranFriendEnd");
}
