// The places of the waiting room as the screen shows them: which player each place was built
// for, and the bindings of the seat controls.
#include <cstdio>
#include <memory>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "data/PlayerInfo.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"

// Keeps each place's tag and actor in step with the seat records of the room object. m_placeNames
// ties it together: it holds the name a place was last built for and is empty once the place is
// cleared. RebuildPlaces compares it with the current record to choose between clearing, building
// anew and a light refresh, while BuildPlace and ClearPlace write it and handle tag and actor
// together. The seat values message also finds its place through that name, so a place that was
// never built ignores it.
void CStateRoom::BindSeatControls() {
    auto bind = [this](const std::string& name, void (CStateRoom::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
        if (Ctl2D::CCtlBase* control = Control(name))
            control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
    };
    bind("look", &CStateRoom::OnLookPlayButton);
    bind("play", &CStateRoom::OnLookPlayButton);
    for (int n = 1; n <= SEATS; ++n) bind("AvatarCtl" + std::to_string(n), &CStateRoom::OnAvatarCtlClick);
}

void CStateRoom::CreateSeatTags() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    for (int p = 0; p < PLACES; ++p) {
        // A null parent is passed when there is no UI manager. Seat 2 starts at x 100 + 120 * 2 =
        // 340, and the first watcher (p equal to SEATS) at x 80.
        auto tag = std::make_unique<CRoomSeatTag>(ui ? ui->GetSlotWindow(p) : nullptr);
        // Over the stage until the places' actors carry their tags: the play seats in a row,
        // the watchers in a row in front of them.
        if (p < SEATS)
            tag->SetOrigin(100 + 120 * p, 300);
        else
            tag->SetOrigin(80 + 70 * (p - SEATS), 400);
        m_seatTags[static_cast<size_t>(p)] = std::move(tag);
    }
}

void CStateRoom::RebuildPlaces() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (uint8_t p = 0; p < PLACES; ++p) {
        const CPlayerInfo* record = room->seatPlayers[p];
        if (!record) {
            ClearPlace(p);
        } else if (m_placeNames[p] != record->name) {
            // A place built for someone else is stale: build it anew.
            ClearPlace(p);
            BuildPlace(p, true);
        } else {
            // An equal name counts as the same player, so the tag and actor already built are
            // kept.
            RefreshPlaceEffects(p);
        }
    }
    PlaySeatIdleMotions();
}

// Does not clear the place first. Without a record it returns before touching the stored name, so
// whatever the place held stays.
void CStateRoom::BuildPlace(uint8_t place, bool rebuilt, bool entered) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES || !room->seatPlayers[place]) return;
    const CPlayerInfo& record = *room->seatPlayers[place];
    m_placeNames[place] = record.name;
    if (CRoomSeatTag* tag = m_seatTags[place].get()) {
        tag->Draw(record, place < SEATS, place == room->ownSeat);
        // Draw has just set up this tag's title and arrow, so they must be hidden again when a
        // showcase is up.
        if (tag->ShowcaseCount() != 0) HideTitlesForShowcase();
    }
    BuildPlaceActor(place, rebuilt, entered);
}

void CStateRoom::ClearPlace(uint8_t place) {
    if (place >= PLACES) return;
    // With the name emptied, the next RebuildPlaces builds the place again even if the same player
    // is still there.
    m_placeNames[place].clear();
    if (CRoomSeatTag* tag = m_seatTags[place].get()) tag->Show(false);
    ClearPlaceActor(place);
}

void CStateRoom::ShowPlaceShowcase(const CPlayerInfo* record, uint8_t place) {
    if (!record || place >= PLACES || !m_seatTags[place]) return;
    if (m_seatTags[place]->DrawShowcase(*record) != 0) HideTitlesForShowcase();
}

// One showcase affects the whole row: titles and arrows go on every tag, not just on the one that
// wears the honours.
void CStateRoom::HideTitlesForShowcase() {
    for (const auto& tag : m_seatTags) {
        if (!tag) continue;
        tag->Title()->Show(false);
        tag->Arrow()->Show(false);
    }
}

void CStateRoom::ShowHeadAchievements(const CPlayerInfo& record, uint8_t place) {
    if (place < PLACES && m_seatTags[place]) m_seatTags[place]->DrawHeads(record);
}

void CStateRoom::ShowPlaceLevel(const CPlayerInfo& record, uint8_t place) {
    if (place < PLACES && m_seatTags[place]) m_seatTags[place]->DrawLevel(record, false);
}

void CStateRoom::ShowPlaceLevelMasked(const CPlayerInfo& record, uint8_t place) {
    if (place < PLACES && m_seatTags[place]) m_seatTags[place]->DrawLevel(record, record.levelMask != 0);
}

void CStateRoom::OnSeatValuesNtf(CMsg& msg) {
    std::string name;
    int32_t mask = 0, valueB = 0, valueC = 0;
    msg >> name >> mask >> valueB >> valueC;
    // One check after the four reads is enough, and it comes before any record is changed.
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnMessage", "damaged seat values ignored");
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (uint8_t p = 0; p < PLACES; ++p) {
        CPlayerInfo* record = room->seatPlayers[p];
        // The place built for exactly that name (bytes compared, case counts).
        if (!record || m_placeNames[p].empty() || m_placeNames[p] != name) continue;
        record->levelMask = mask;
        record->seatValueB = valueB;
        record->seatValueC = valueC;
        ShowPlaceLevelMasked(*record, p);
    }
}
