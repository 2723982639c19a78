// Small lookups the chat manager's files share: the screen, the own record and the edit focus.
#pragma once

#include <cstdint>
#include <string>

class CPlayerInfo;

namespace Ctl2D {
class CCtlEdit;
}

namespace chatctx {

constexpr int32_t kSmallSpeaker = 100000;
constexpr int32_t kLargeSpeaker = 100140;

// The state manager's current state id (0 without one).
int CurrentState();
bool IsRoomState(int state);
bool IsPlayState(int state);
CPlayerInfo* OwnPlayer();
std::string OwnName();
// The edit box becomes the focused element and gets the typing.
void FocusEdit(Ctl2D::CCtlEdit* edit);

}  // namespace chatctx
