// The demo server's answers around the result screen: the song result of the six seats, the
// activity counts and the activity list flags.
#pragma once

#include <vector>

#include "ResultMsgWriter.h"

// The form the demo rooms play in (free dance, play mode 0, in an ordinary room).
SongResultForm DemoSongResultForm();
// Six rows, seat 0 the winner (the client names rows by the seats of its room).
std::vector<SongResultBlock> DemoSongResultRows();
plat::CMsg DemoSongResult();
// The red-packet list without records: no ceremony follows the result.
plat::CMsg DemoNoPrizes();
plat::CMsg DemoActivityAck();
plat::CMsg DemoActivityList();
