// The game's screens by state id, in one table: each row names the state class and how to make
// it. A row whose class is not part of the program yet makes no state; ids without a row (5, 21,
// 22, 28 and above 32) make none either.
#pragma once

#include <cstdint>
#include <vector>

class IState;

struct StateIdEntry {
    int32_t id;
    const char* className;
    const char* screen;
    IState* (*create)();  // null while the class is not built
};

const std::vector<StateIdEntry>& StateIdTable();
// The state of an id, or null (an unbuilt class is logged).
IState* CreateStateById(int32_t id);
// True when the id makes a state in this program.
bool IsStateBuilt(int32_t id);
