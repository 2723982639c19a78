/*
 * Picks a pet's view by comparing its id with fixed ids and ranges; an id that matches none keeps
 * the struct's defaults.
 */
#include "state/PetViewLook.h"

namespace {

// Sets offset[1] only; the other two offsets stay 0.
PetViewLook PetViewLookOf(float y, float zoom, float scale) {
    PetViewLook look;
    look.offset[1] = y;
    look.zoom = zoom;
    look.scale = scale;
    return look;
}

}  // namespace

PetViewLook PetViewLookFor(int32_t petId, uint8_t variant) {
    PetViewLook look;
    if (petId == 1000122 || petId == 1000123) {
        static constexpr float kByVariant[3] = {2.5f, 1.5f, 1.0f};
        // Variants count from 1, so 2 reads entry 1 and gives 1.5; 0 or anything above 3 keeps the
        // default 2.5 and never indexes outside the table.
        if (variant >= 1 && variant <= 3) look.scale = kByVariant[variant - 1];
    } else if (petId == 1000125) {
        look.scale = 1.5f;
    } else if (petId == 1000137) {
        look = PetViewLookOf(-140, 2.0f, 2.0f);
    } else if (petId == 1000138 || petId == 1000139) {
        look = PetViewLookOf(-120, 2.0f, 2.0f);
    } else if (petId == 1000140) {
        look = PetViewLookOf(-160, 2.0f, 2.0f);
    } else if ((petId >= 1000145 && petId <= 1000157) || (petId >= 1000160 && petId <= 1000164)) {
        look = PetViewLookOf(-20, 1.0f, 4.0f);
    } else if (petId == 1000158 || petId == 1000159) {
        look = PetViewLookOf(-30, 1.0f, 2.4f);
    } else if (petId == 1000165 || petId == 1000166) {
        look = PetViewLookOf(-26, 1.0f, 3.6f);
    } else if (petId == 1000167) {
        look = PetViewLookOf(-20, 0.8f, 2.4f);
    }
    return look;
}
