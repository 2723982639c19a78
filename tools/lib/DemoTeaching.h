// The tutorial's demo files: the lesson dialog's and the lesson screen's layouts, their picture
// sets (the lesson captions of "Teaching\Black.an"), the four generated lessons "zemm0" to
// "zemm3" (chart, song, routine), the twelve narrations, the lesson dancers' motions and the
// tutorial's loading picture; and the chart test screen's layout.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ChartWriter.h"

using TeachingFile = std::pair<std::string, std::string>;

constexpr int TEACHING_CAPTION_FRAMES = 14;
constexpr int TEACHING_LESSON_MEASURES = 8;
constexpr int TEACHING_LESSON_SECONDS = 16;

// Layouts below the UI pack: "TeachingDlg\TeachingDlg.xml", "Teaching\VogGamePlay.xml" and the
// chart test's "VogGamePlay.xml".
std::vector<TeachingFile> TeachingLayouts();
// The picture sets "Teaching\" and "TeachingDlg\" (paths below the UI pack).
std::vector<TeachingFile> TeachingPictureFiles();
bool IsTeachingPictureSet(const std::string& set);
// Archive entries: the lesson routines ("Dance\zemm%d.dps"), the lesson motions ("Motion\..."),
// the loading picture ("Loading\Loading_1.png").
std::vector<TeachingFile> TeachingPackFiles();
// Files of the game folder: the lesson charts "Music\zemm%d.gn", songs "music\zemm%d.ogg" and the
// narrations "BGM\BGM_TEACHING%d%d%d.ogg".
std::vector<TeachingFile> TeachingLooseFiles();
// The lesson's chart before it is written: quarter notes on the four lanes from measure 1 on.
ChartIn TeachingLessonChart(int lesson);
