/*
 * Decides whether a room is in free mode, keeps the player's own difficulty choice in step with
 * the room, and drives the controls that show profits and the selector. CFreeModeState::Update
 * writes the flag and choice into the room object, and the panel's Refresh reads them back, so
 * Update has to run first for the panel to follow a change. The arrow handlers write a new choice
 * straight into the same room object, where the next Update finds it. Three flags live outside
 * both classes and are shared by the whole program.
 */
#include "state/room/FreeModePanel.h"

#include <algorithm>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "data/RoomInfo.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

namespace {

struct FreePanelFlags {
    bool firstActivation = false;
    bool toggle = false;
    bool info = false;
};

// The flags are created on first use and outlive any single room or panel, so a new panel object
// starts with the values the last one left.
FreePanelFlags& FreePanelGlobals() {
    static FreePanelFlags flags;
    return flags;
}

constexpr uint8_t kFreePanelPlayMode = 11;
constexpr uint16_t kFreePanelContestChannels = 5;
constexpr uint8_t kFreePanelWatcherSeat = 6;

void FreePanelShow(Ctl2D::CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

// PushBack adds a listener and replaces none, so binding the same control twice would run its
// handler twice per command.
template <class Method>
void FreePanelBind(Ctl2D::CCtlBase* control, CFreeModePanel* panel, Method method) {
    if (control) control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(panel, method));
}

}  // namespace

// --- the room's record -------------------------------------------------------------------------

void CFreeModeState::Init(CRoomInfo& room) {
    room.freeModeFlag = 0;
    room.freeModeValue = kNoChoice;
}

void CFreeModeState::Clear(CRoomInfo& room) { room.freeModeFlag = 0; }

bool CFreeModeState::IsOn(const CRoomInfo& room) { return room.freeModeFlag == 1; }

void CFreeModeState::ResetFirstActivation() { FreePanelGlobals().firstActivation = false; }

// Leaving the mode clears only the flag; the stored choice survives and applies again when the
// mode returns.
void CFreeModeState::Update(CRoomInfo& room) {
    if (room.gameMode != kFreePanelPlayMode || room.playRoomType != 0 || room.channelGroup >= kFreePanelContestChannels) {
        room.freeModeFlag = 0;
        return;
    }
    room.freeModeFlag = 1;
    FreePanelFlags& flags = FreePanelGlobals();
    if (!flags.firstActivation) {
        flags.firstActivation = true;
        room.freeModeValue = room.difficulty;
    } else if (room.ownSeat == room.masterSeat) {
        // The master's choice follows the room. For another player the copy goes the other way:
        // with a stored 2 and a reported 0, the room's difficulty becomes 2. A stored kNoChoice
        // (3) fails the range test and leaves the reported difficulty alone.
        room.freeModeValue = room.difficulty;
    } else if (room.freeModeValue >= 0 && room.freeModeValue < 3) {
        room.difficulty = static_cast<uint8_t>(room.freeModeValue);
    }
}

// --- the panel ---------------------------------------------------------------------------------

const CFreeModePanel::Profits& CFreeModePanel::ProfitTable() {
    // Rows go by player count, one to six, and columns match the five profit controls. The last
    // three columns stay zero until the fourth row.
    static const Profits profits = {{{0, 0, 0, 0, 0},
                                     {3, 5, 0, 0, 0},
                                     {10, 15, 0, 0, 0},
                                     {15, 20, 1, 4, 7},
                                     {20, 25, 2, 5, 8},
                                     {30, 30, 3, 6, 9}}};
    return profits;
}

const char* CFreeModePanel::DifficultyName(int difficulty) {
    static const char* const names[3] = {"EASY", "NORMAL", "HARD"};
    return difficulty >= 0 && difficulty < 3 ? names[difficulty] : nullptr;
}

bool CFreeModePanel::ToggleFlag() { return FreePanelGlobals().toggle; }
bool CFreeModePanel::InfoFlag() { return FreePanelGlobals().info; }

void CFreeModePanel::ResetFlags() {
    FreePanelGlobals().toggle = false;
    FreePanelGlobals().info = false;
}

void CFreeModePanel::Create() {
    m_pPanel = FindControl("FreeModePanel");
    m_pInfoHide = FindControl("FMinfoHide");
    m_pInfoShow = FindControl("FMinfoShow");
    m_pInfo = FindControl("FMinfo");
    // Control names count from 1 while the array counts from 0, so m_profits[0] holds FMprofit_1.
    for (size_t i = 0; i < m_profits.size(); ++i) m_profits[i] = FindControl("FMprofit_" + std::to_string(i + 1));
    m_pPercent1 = FindControl("FMpercent_1");
    m_pPercent2 = FindControl("FMpercent_2");
    m_pGameLevel = FindControl("FMGameLevel");
    m_pLevelLeft = FindControl("FMLvlSelL");
    m_pLevelRight = FindControl("FMLvlSelR");
    m_pLevelChoose = FindControl("FMLvlChoose");
    FreePanelBind(m_pInfoHide, this, &CFreeModePanel::OnInfoToggle);
    FreePanelBind(m_pInfoShow, this, &CFreeModePanel::OnInfoToggle);
    FreePanelShow(m_pInfoShow, false);
    FreePanelBind(m_pLevelLeft, this, &CFreeModePanel::OnLevelLeft);
    FreePanelBind(m_pLevelRight, this, &CFreeModePanel::OnLevelRight);
}

void CFreeModePanel::Refresh() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || !CFreeModeState::IsOn(*room)) {
        m_bActive = 0;
        FreePanelShow(m_pPanel, false);
        FreePanelShow(m_pGameLevel, false);
        return;
    }
    m_bActive = 1;
    FreePanelShow(m_pPanel, false);
    const int ready = room->CountOccupiedSeats();
    // Counts of 0 and 1 both use row 0, and counts above six stay on row 5. Four occupied seats
    // give row 3: 15, 20, 1, 4, 7.
    const auto& row = ProfitTable()[static_cast<size_t>(ready > 1 ? std::min(ready, 6) - 1 : 0)];
    for (size_t i = 0; i < m_profits.size(); ++i)
        if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(m_profits[i])) number->SetNumber(row[i]);
    // Seats from kFreePanelWatcherSeat up get no selector, and neither does the master.
    const bool chooses = room->ownSeat != room->masterSeat && room->ownSeat < kFreePanelWatcherSeat;
    FreePanelShow(m_pGameLevel, chooses);
    if (chooses) ShowLevel();
}

void CFreeModePanel::ShowLevel() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    const int difficulty = room->difficulty;
    const CServerConfig* config = CServerConfig::Instance();
    const CSongEntry* song =
        config ? CServerConfig::FindSongByNumber(static_cast<uint32_t>(room->songId), config->GetLists(SONG_MODE_DANCE).playable)
               : nullptr;
    // A random song (the room's random range set) has no level to show yet.
    if (room->levelBand == 255 && song && difficulty < 3 && m_levelShown) m_levelShown(song->GetLevel(difficulty), difficulty);
    const char* name = DifficultyName(difficulty);
    // A difficulty outside 0..2 has no name, so the label is emptied instead of keeping the
    // previous text.
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(m_pLevelChoose)) label->SetText(name ? name : "");
}

void CFreeModePanel::StepDifficulty(int by) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // Callers pass a positive step so the remainder never goes negative: 2 moves one down (0
    // becomes 2) and 4 moves one up (2 becomes 6 % 3 = 0).
    room->difficulty = static_cast<uint8_t>((room->difficulty + by) % 3);
    // Without this copy the next Update would put the older choice back over the new difficulty.
    room->freeModeValue = room->difficulty;
    ShowLevel();
}

void CFreeModePanel::OnLevelLeft(uint32_t, Ctl2D::CCtlElement*, uint32_t) { StepDifficulty(2); }

void CFreeModePanel::OnLevelRight(uint32_t, Ctl2D::CCtlElement*, uint32_t) { StepDifficulty(4); }

void CFreeModePanel::OnInfoToggle(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    bool& info = FreePanelGlobals().info;
    // The information box and its hide button appear together, and the show button takes their
    // place when the flag is off.
    info = !info;
    FreePanelShow(m_pInfo, info);
    FreePanelShow(m_pInfoHide, info);
    FreePanelShow(m_pInfoShow, !info);
}

void CFreeModePanel::Toggle() {
    // Refresh sets m_bActive, so the toggle flag cannot change before a Refresh has found free
    // mode on.
    if (!m_bActive) return;
    FreePanelGlobals().toggle = !FreePanelGlobals().toggle;
    FreePanelShow(m_pPanel, false);
}
