// Songs for the note engine's tests: a chart built in code, written as the music folder's chart
// container beside its music container, with the two check records the server would send.
#pragma once

#include <string>
#include <vector>

#include "ChartWriter.h"
#include "TempFolder.h"
#include "note/NewNote.h"

struct NoteSong {
    NoteInfo chartInfo;
    NoteInfo musicInfo;
};

// A chart of measures 0..last at 120 BPM: a plain note on each lane 0..3 in turn, one note a
// measure, and a background sound at the start of every measure.
ChartIn NoteChart(int32_t lastMeasure, int lanes = 4);

// Writes "Music/<stem><chartEnding>" and "Music/<stem>.gm"; the keysounds are first-bank samples
// 0..3 and second-bank samples 0..1.
NoteSong WriteNoteSong(const TempFolder& folder, const std::string& stem, const ChartIn& chart,
                       const std::string& chartEnding = ".gn");

// The engine's view of a plain four-key room, up view, pad at the left.
NoteRoomView NoteRoom(int32_t keyType = 0);
