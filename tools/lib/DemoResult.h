// The demo server's answers around the result screen: the song result of the six seats, the
// activity counts and the activity list flags.
#pragma once

#include <string>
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
// The answer to the activity prize list request (2088) carrying the stamp of the list the client
// holds: nothing new (one 2089 with status 0) when it holds the demo's list, else the list of two
// activities with three prizes each, in two pieces.
std::vector<plat::CMsg> DemoActivityPrizeAnswer(const std::string& stamp);
// The list those pieces carry, as the client writes it to its cache file.
std::string DemoActivityPrizeFile();
