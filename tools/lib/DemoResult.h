// The demo server's answers around the result screen: the song result of the six seats, the
// activity counts and the activity list flags.
#pragma once

#include <vector>

#include "ResultMsgWriter.h"

// The form the demo rooms play in (free dance, play mode 0, in an ordinary room).
SongResultForm DemoSongResultForm();
// Six rows, seat 0 the winner (the client names rows by the seats of its room).
std::vector<SongResultBlock> DemoSongResultRows();
// The rows with their notices (DemoResultNotices).
plat::CMsg DemoSongResult(bool contest);
// The own row's (seat 0) notices beside the result table. After a dance in an ordinary room: a
// prize for the draw and an open level task. After a contest, whose result closes by itself: the
// minutes online behind the play-time notice (the notice holds the screen while it runs). The
// other rows are exempt from the play-time notice.
void DemoResultNotices(std::vector<SongResultBlock>& rows, bool contest);
// The red-packet list without records: no ceremony follows the result.
plat::CMsg DemoNoPrizes();
plat::CMsg DemoActivityAck();
plat::CMsg DemoActivityList();
