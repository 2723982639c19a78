// The built-in motion file names of the motion library: the action groups of both genders, the
// pets with their own motion lists, the pet children and the angels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A flat sequence of names in which "~" ends the current list; names carry no ".mot".
std::span<const char* const> MenGroupNames();
std::span<const char* const> WomenGroupNames();
// Boy's 7 lists, then the girl's 7.
std::span<const char* const> BabyMotionNames();
// The large angel's 3 lists, then the small angel's 3.
std::span<const char* const> AngelMotionNames();

constexpr int PET_SLOTS = 24;
constexpr int PET_ACTIONS = 8;
// The pet slot of a pet id, -1 for a pet without lists of its own. `withRabbits` also maps the
// rabbits 1000200 and 1000201 to the rabbit's slot (the random picks do, the indexed ones not).
int PetSlotOfId(uint32_t petId, bool withRabbits);
// The files (with ".mot") of one action list of a pet slot; empty for the slots never loaded
// (19, 20 and 23).
std::vector<std::string> PetActionFiles(int slot, int action);
