// The own house entered in a test session: its layouts with the global dialogs it opens, and a
// state factory that makes the own house and a recording stand-in for every other state.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DialogLayouts.h"
#include "HouseLayouts.h"
#include "RoomSessionTest.h"
#include "StateMgr.h"
#include "state/house/StateMyHouse.h"

inline std::vector<std::pair<std::string, std::string>> OwnHouseAndDialogLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts;
    for (auto& file : MyHouseLayouts()) layouts.push_back(std::move(file));
    for (auto& file : GlobalDialogLayouts()) {
        bool known = false;
        for (const auto& have : layouts) known = known || have.first == file.first;
        if (!known) layouts.push_back(std::move(file));
    }
    return layouts;
}

inline void OwnHouseOnlyFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == CStateMyHouse::STATE_ID) return new CStateMyHouse();
        return new RecordingState();
    });
}
