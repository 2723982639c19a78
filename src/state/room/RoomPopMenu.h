// What the rooms' characters offer when clicked (the waiting room and the contest room): the
// nearest of the clicked characters, the player menu's place on the screen, the named friend and
// blacklist requests, and the action menu of the own special pet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlPopMenu;
}  // namespace Ctl2D

namespace room_menu {

constexpr uint16_t MSG_FRIEND_ADD_REQ = 2033;
constexpr uint16_t MSG_FRIEND_DEL_REQ = 2035;
constexpr uint16_t MSG_BLACK_ADD_REQ = 2061;
constexpr uint16_t MSG_BLACK_DEL_REQ = 2063;
constexpr uint16_t MSG_KICK_REQ = 3008;
constexpr uint16_t MSG_PET_ACTION_REQ = 11028;
constexpr int PET_ACTIONS = 12;
constexpr int PLACES = 16;

// The queued place whose depth is smallest (the first listed on a tie); a place the caller has no
// depth for (`depthOf` false) comes after every other, one outside 0-15 is skipped. -1 for none.
int NearestQueued(const std::vector<int32_t>& queue, const std::function<bool(int, float&)>& depthOf);

// Moves the menu's corner (x, y) left and up so that its extent — the largest button position
// plus one button — ends inside 800 x 600.
void PlacePopMenu(float right, float bottom, uint32_t width, uint32_t height, int32_t& x, int32_t& y);

// Pops the player menu up at the cursor (x, y) and moves it onto the screen by the largest
// button position and the size of `measure` (no size without it).
void ShowPlayerMenuAt(Ctl2D::CCtlPopMenu& menu, const Ctl2D::CCtlBase* measure, float right, float bottom, int32_t x,
                      int32_t y);

// A request that carries only the target's name.
void SendNamed(uint16_t id, const std::string& name);

// The pet families with actions: 0 for kind 1000120, 1 for 1000121 to 1000123 (`anyLater`: every
// kind from 1000121 on, as the emote notices name them); -1 for others.
int PetFamily(uint32_t petKind, bool anyLater = false);
// The word of an action of the kind's family, null outside the table.
const char* PetActionWord(uint32_t petKind, uint32_t index);
// The learned actions of one row (0 single, 1 interactive), in table order.
std::vector<std::string> PetActionNames(uint32_t petKind, uint32_t learned, int row);
// The table index of a label, -1 when the family has no such action.
int PetActionIndex(uint32_t petKind, const std::string& label);

}  // namespace room_menu

// The pet's action menu ("Room\motionpop.xml"): the two rows of kinds, then the learned actions
// of the chosen kind, then 11028 with the action's table index.
class CRoomPetMenu {
public:
    // `waitingRoom`: a transformed player is refused the action lists and the rows are bold; the
    // contest room draws its rows shadowed.
    explicit CRoomPetMenu(bool waitingRoom) : m_bWaitingRoom(waitingRoom) {}
    // Whether the own player may open the menu on the pet of `placeName`'s place.
    static bool MayOpen(const char* placeName, bool placeHasPet);
    void Open();
    void OnKind(Ctl2D::CCtlElement* source, int32_t row);
    void OnAction(Ctl2D::CCtlElement* source, uint32_t index);

private:
    bool m_bWaitingRoom;
    uint8_t m_bActionBound = 0;
};
