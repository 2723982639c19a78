// Demo content of the room characters: the expression bubble and pictures over pets and pet
// children, the halo, item-use, angel-badge, constellation and hand effects, and the motions of
// the cheer, pose and emote words for the demo avatars.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Files of "Datas\UI.bin" (names below "Datas\"): the "PetExpr" and "room" picture sets.
std::vector<std::pair<std::string, std::string>> DemoActorPictureFiles();
// Effect files below "Datas\3DEft\": one small effect under the name of each effect id the
// characters play.
std::vector<std::pair<std::string, std::string>> DemoActorEffectFiles();
// Motion files below "Datas\" for the motions of the cheer (24), pose (36) and emote (37)
// groups of both genders.
std::vector<std::pair<std::string, std::string>> DemoActorMotionFiles();
