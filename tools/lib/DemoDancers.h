// The demo's dances: routine files of every difficulty for the dancers' picks, each about 30 s at
// 120 beats a minute, and the step motions they name (both genders' variants). The demo folder,
// the dancer tests and the benchmark use the same files.
#pragma once

#include <cstdint>
#include <vector>

#include "AvatarWriter.h"
#include "DanceRoutine.h"

constexpr int DEMO_DANCE_SEGMENTS = 15;
constexpr float DEMO_DANCE_SEGMENT_SECONDS = 2.0f;
// The demo song's routine "demo.dps": its routine value and each segment's length in units.
constexpr uint32_t DEMO_SONG_ROUTINE_VALUE = 4;
constexpr uint32_t DEMO_SONG_SEGMENT_UNITS = 4;

// The routine of a difficulty (0 easy, 1 normal, 2 hard) and file number (from 1); its steps
// name the demo step motions.
std::vector<DanceSegment> DemoDanceRoutine(int difficulty, int fileNumber);
// The result pictures of the hunting play: the picture set "GamePlay\PlayMonsterHunter\" of the
// UI pack (names below "Datas\") with the animations "cr_empty.an", "cr_success.an",
// "cr_failed.an" and "cri_atk.an".
std::vector<PackEntry> DemoDancerUiFiles();
// "Dance\breaking_E_1.dps" to "breaking_E_6.dps", "breaking_N_1.dps" to "_8", "breaking_H_1.dps"
// to "_8", the demo song's "Dance\demo.dps", and the step motions in "Motion\".
std::vector<PackEntry> DemoDancerPackFiles();
