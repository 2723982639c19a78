// One emote command found in a text: which picture it shows, where its bytes lie, and the
// picture control that the text control lays out in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "2DControl/CtlStatic.h"

struct EmoteMatch {
    static constexpr size_t kMaxFile = 250;
    static constexpr int32_t kDefaultInterval = 50;

    std::string file;    // picture set name inside the emote folder, at most kMaxFile bytes
    int32_t first = 0;   // byte positions of the command, both inclusive
    int32_t last = 0;
    // Made by CreatePicture when a control lays the match out, so finding emotes needs no sprites.
    std::unique_ptr<Ctl2D::CCtlStatic> picture;
    int32_t interval = kDefaultInterval;         // frame interval, ms
    int32_t line = 0;    // the line of a label it sits on

    // Makes the picture control showing the file of the emote picture set in a width x height
    // rectangle, with the match's frame interval. False when it cannot be built.
    bool CreatePicture(int32_t width, int32_t height);
};
