// The places of the waiting room as the screen shows them: which player each place was built
// for, and the bindings of the seat controls.
#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlElement.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "state/room/StateRoom.h"

void CStateRoom::BindSeatControls() {
    auto bind = [this](const std::string& name, void (CStateRoom::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
        if (Ctl2D::CCtlBase* control = Control(name))
            control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
    };
    bind("look", &CStateRoom::OnLookPlayButton);
    bind("play", &CStateRoom::OnLookPlayButton);
    for (int n = 1; n <= SEATS; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "AvatarCtl%d", n);
        bind(name, &CStateRoom::OnAvatarCtlClick);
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
            BuildPlace(p);
        }
    }
}

void CStateRoom::BuildPlace(uint8_t place) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES || !room->seatPlayers[place]) return;
    m_placeNames[place] = room->seatPlayers[place]->name;
}

void CStateRoom::ClearPlace(uint8_t place) {
    if (place >= PLACES) return;
    m_placeNames[place].clear();
}
