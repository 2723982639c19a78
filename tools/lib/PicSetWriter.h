// The three tables of a UI picture set: pid.dat (picture files, 260-byte records), ani.dat
// (animations, 268-byte records) and ann.dat (frames, 21-byte records). Used by the test fixtures
// and the demo-folder maker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PicSetFrame {
    uint32_t picture = 0;  // index into the set's pictures
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint8_t flag = 0;  // 0: the whole picture
};

struct PicSetAnimation {
    std::string name;  // stored lower case, as the game looks names up
    std::vector<PicSetFrame> frames;
};

struct PicSetTables {
    std::string pid, ani, ann;
};

// The tables for `pictures` (paths inside the pack) and `animations`, frames stored in order.
PicSetTables WritePicSet(const std::vector<std::string>& pictures, const std::vector<PicSetAnimation>& animations);
