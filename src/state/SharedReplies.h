// Replies that several states answer alike from their OnMessage: the server's time sample (2030),
// the activity prize list arriving in pieces (2089) and the challenge task (14005). None uses the
// calling state.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"

class IState;

constexpr uint16_t MSG_TIME_SAMPLE_ACK = 2030;
constexpr uint16_t MSG_ACTIVITY_PRIZE_ACK = 2089;
constexpr uint16_t MSG_CHALLENGE_TASK_NTF = 14005;

// Hands the sample (the echoed client value, then the server time) to the game clock; its
// answer, 1 when the sample was taken.
uint32_t OnTimeSampleAck(IState* state, plat::CMsg& msg);
// Joins the piece into the prize cache's transfer; the last piece writes the list file and reads
// it back.
void OnActivityPrizeAck(IState* state, plat::CMsg& msg);
// The challenge task of 14005 (1 to 5) in the message box; other numbers show nothing.
void ShowChallengeTaskText(plat::CMsg& msg);
