// How a pet view frames a pet: most pets stand at the view's default, some kinds are moved down
// and scaled to fit (the two growing pets by their motion variant).
#pragma once

#include <cstdint>

struct PetViewLook {
    float offset[3] = {0, 0, 0};
    float zoom = 2.0f;
    float scale = 2.5f;
};

PetViewLook PetViewLookFor(int32_t petId, uint8_t variant);
