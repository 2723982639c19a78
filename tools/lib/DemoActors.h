// Demo content of the room characters: the expression bubble and pictures over pets and pet
// children, the halo, item-use, angel-badge, constellation and hand effects, and the motions of
// the cheer, pose and emote words for the demo avatars.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PicSetWriter.h"

// Pictures and animations that join a picture set the demo folder writes: the files (names below
// "Datas\"), the set's picture names and the animations, whose frames count their pictures
// from `firstPicture`.
struct DemoPicSetPart {
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
};
// The expression bubble and the pet's and pet child's pictures of the "PetExpr" set.
DemoPicSetPart DemoPetExpressionPictures(uint32_t firstPicture);
// The dance play's expression bubbles of the "PlayingExp" set (misses and combos, three frames
// each).
DemoPicSetPart DemoPlayBubblePictures(uint32_t firstPicture);
// The punishment wheel's face, "GamePlayDlg\\wheel.an".
DemoPicSetPart DemoWheelPictures(uint32_t firstPicture);
// The "Room" set with "room\empty.an" (names below "Datas\").
std::vector<std::pair<std::string, std::string>> DemoActorPictureFiles();
// Effect files below "Datas\3DEft\": one small effect under the name of each effect id the
// characters play.
std::vector<std::pair<std::string, std::string>> DemoActorEffectFiles();
// Motion files below "Datas\" for the motions of the cheer (24), pose (36) and emote (37)
// groups of both genders, and the idle groups of the waiting room's watchers and seats.
std::vector<std::pair<std::string, std::string>> DemoActorMotionFiles();
