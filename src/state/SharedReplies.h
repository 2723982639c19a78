// Replies that several states answer alike from their OnMessage: the server's time sample (2030),
// the activity prize list arriving in pieces (2089), the challenge task (14005) and the rainbow
// task's data (63301). None uses the calling state.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"

class IState;

constexpr uint16_t MSG_TIME_SAMPLE_ACK = 2030;
constexpr uint16_t MSG_ACTIVITY_PRIZE_ACK = 2089;
constexpr uint16_t MSG_CHALLENGE_TASK_NTF = 14005;
constexpr uint16_t MSG_RAINBOW_TASK_ACK = 63301;

// Hands the sample (the echoed client value, then the server time) to the game clock; its
// answer, 1 when the sample was taken.
uint32_t OnTimeSampleAck(IState* state, plat::CMsg& msg);
// Joins the piece into the prize cache's transfer; the last piece writes the list file and reads
// it back.
void OnActivityPrizeAck(IState* state, plat::CMsg& msg);
// The challenge task of 14005 (1 to 5) in the message box; other numbers show nothing.
void ShowChallengeTaskText(plat::CMsg& msg);
// Stores the rainbow task's four bytes and three values in the player manager, stamped with the
// time; -1 says "数据库错误" in a notice. True only when the data was stored (the caller then opens
// the rainbow task dialog); a damaged message stores nothing.
bool StoreRainbowTask(plat::CMsg& msg);
