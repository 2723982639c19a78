// What the item battle shows of an item on its player, one rule for the dance play and the
// contest play: the 3D effects a self item plays on its user, and the figure in a seat's
// item-target view.
#pragma once

#include <array>
#include <cstdint>

#include "2DControl/CtlAvtShow.h"
#include "scene/Avatar.h"

// The effects a self item (12 to 15) plays on its user, one per effect handle; -1 for none, and
// none at all for the attack items.
inline std::array<int32_t, 4> ItemSelfEffects(uint8_t kind) {
    switch (kind) {
        case 12: return {47, 47, 50, 50};
        case 13: return {48, 48, -1, -1};
        case 14: return {49, 49, -1, -1};
        case 15: return {46, 46, -1, -1};
        default: return {-1, -1, -1, -1};
    }
}

// A seat's item-target view takes the player's figure: its plain face (an item sets another),
// not blinking, lifted and enlarged to fill the small frame.
inline void DressItemTargetView(Ctl2D::CCtlAvtShow& view, CAvatar& figure, uint8_t skinTone, uint8_t gender) {
    view.SetModel(&figure, gender);
    figure.SetFace(skinTone, 0, gender);
    figure.m_bBlinkOn = false;
    view.SetModelOffset(0, -40, 0);
    view.SetRootScale(1.5f);
}
