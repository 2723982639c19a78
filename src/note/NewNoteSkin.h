// Where a note skin puts the lanes: derived from the size of the skin's first picture, by key
// type, view and notes-pad position.
#pragma once

#include <array>
#include <cstdint>

#include "note/NoteLaneJudge.h"

struct NoteRoomView;

struct NoteSkinPlacement {
    int32_t lanes = 0;  // lanes placed in `xy`; 0 when the mode places none
    std::array<NoteXY, 7> xy{};
    bool moveUp = false;  // the move-up key type places its own six points instead
    std::array<NoteXY, 6> moveUpXY{};
};

// `showTimeSet` selects the ShowTime sets' table; `width` and `height` are the first picture's.
NoteSkinPlacement NoteSkinPositions(const NoteRoomView& room, bool showTimeSet, bool padCentred, int32_t judgeLineY,
                                    int32_t width, int32_t height);
