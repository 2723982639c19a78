// The lobby panel's pet chatter: every 68 seconds the own pet says in a bubble whether it is
// hungry or full (at 29.5 to 38 s) and whether it is unhappy or happy (at 59.5 to 68 s), with an
// expression picture, a text and a sound. The cycle counts from the panel's build; each restart
// arms the six steps, which stay disarmed until the first restart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CHallPetChatter {
public:
    enum class Act { FLASH_BUBBLE, HIDE_BUBBLE, SHOW_EXPRESSION, HIDE_EXPRESSION, SET_TEXT, PLAY_SOUND };
    struct Action {
        Act act;
        std::string text;  // the expression's frame list, or the label's text
        int sound = -1;
    };

    // After the panel is built: every step disarmed (the hall) or armed (the lobby), the cycle
    // counted from `builtTime`.
    void Reset(uint32_t builtTime, bool armed = false);
    // One frame at `now` (ms); without a pet (`hasPet` false) the steps only disarm. Satiety
    // 0..40 is hungry and above 90 full; mood 0..29 unhappy and above 70 happy.
    std::vector<Action> Step(uint32_t now, bool hasPet, int satiety, int mood);
    // One frame for the own pet of the player manager, shown on the screen's "Bubble", "expre"
    // and "labeltext"; the pet's status is asked for every five minutes.
    void RunOnScreen(uint32_t now);

private:
    uint32_t m_nCycleStart = 0;
    bool m_armed[6] = {};
};
