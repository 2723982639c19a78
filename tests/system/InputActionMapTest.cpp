/*
 * Checks how the action map turns raw key codes into the action codes that play logic reads. The
 * first two tests bind keys and feed events to a map of their own. The others build an InputRig,
 * change layouts through its CUserSettings and read the shared map from
 * CInputActionMap::Instance(). The last sends key presses through a rig frame, so input and
 * translation run together.
 */
#include "system/InputActionMap.h"

#include "system/UserSettings.h"

#include "InputRig.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Bindings = std::vector<std::pair<uint32_t, uint32_t>>;

// Sorts the bindings by key so that layouts compare without regard to binding order. A key listed
// twice would show up once, with its first action.
std::map<uint32_t, uint32_t> AsMap(const CInputActionMap& map) {
    return std::map<uint32_t, uint32_t>(map.GetBindings().begin(), map.GetBindings().end());
}

TEST(InputActionMap, BindAppendsReplacesAndRemoves) {
    CInputActionMap map;
    map.Bind(31, 0);  // removing an unbound key changes nothing
    EXPECT_TRUE(map.GetBindings().empty());
    map.Bind(31, 31);
    map.Bind(32, 32);
    map.Bind(31, 32);  // replaced in place, not appended
    EXPECT_EQ(map.GetBindings(), (Bindings{{31, 32}, {32, 32}}));
    map.Bind(31, 0);
    EXPECT_EQ(map.GetBindings(), (Bindings{{32, 32}}));
    // The mat codes are appended after what is already bound, so 32 stays in front.
    map.BindMatDefaults();
    EXPECT_EQ(map.GetBindings(),
              (Bindings{{32, 32}, {0x8002, 31}, {0x8005, 32}, {0x8008, 33}, {0x800A, 57}, {0x8007, 36}, {0x8004, 37}}));
}

TEST(InputActionMap, TranslatesOnlyBoundKeysOfTheFilteredDeviceAndPassesLeftClicks) {
    CInputActionMap map;
    map.BindMatDefaults();
    map.Bind(31, 31);
    const std::vector<InputEvent> frame = {
        {INPUT_KEY_DOWN, 31, 0x20, 100},      // keyboard S
        {INPUT_KEY_DOWN, 0x8002, 0, 101},     // mat arrow
        {INPUT_KEY_UP, 0x8003, 0, 102},       // unbound mat code
        {INPUT_LBUTTON_DOWN, 0, 0x00140010, 0},
        {INPUT_RBUTTON_DOWN, 0, 0, 0},
        {INPUT_LBUTTON_UP, 0, 0, 0},
        {INPUT_RBUTTON_UP, 0, 0, 0},
        {INPUT_LBUTTON_DBLCLK, 0, 0, 0},
        {INPUT_MOUSE_MOVE, 0, 0, 0},
        {INPUT_WHEEL, 0, 120, 0},
    };
    for (const InputEvent& e : frame) map.OnInputEvent(e);
    // With no filter set, the mat arrow is left out although 0x8002 is bound. Key 31 keeps its
    // stamp of 100, but its 0x20 flag comes out as 0. Of the mouse events, right press, move and
    // wheel are dropped, while right release passes along with the left button.
    EXPECT_EQ(map.GetEvents(), (std::vector<InputEvent>{{INPUT_KEY_DOWN, 31, 0, 100},
                                                        {INPUT_LBUTTON_DOWN, 0, 0x00140010, 0},
                                                        {INPUT_LBUTTON_UP, 0, 0, 0},
                                                        {INPUT_RBUTTON_UP, 0, 0, 0},
                                                        {INPUT_LBUTTON_DBLCLK, 0, 0, 0}}));
    map.ClearEvents();
    // The filter now admits the mat instead of the keyboard: 0x8002 becomes action 31 with stamp
    // 101, key 31 is dropped, and so are the mouse buttons.
    map.SetDeviceFilter(0x8000);
    for (const InputEvent& e : frame) map.OnInputEvent(e);
    EXPECT_EQ(map.GetEvents(), (std::vector<InputEvent>{{INPUT_KEY_DOWN, 31, 0, 101}}));
}

// Each play mode's layout, as the settings apply it with their default codes.
TEST(InputActionMap, LayoutsOfEachPlayMode) {
    InputRig rig;
    CUserSettings& s = rig.Settings();
    CInputActionMap& map = *CInputActionMap::Instance();
    const std::map<uint32_t, uint32_t> mat = {{0x8002, 31}, {0x8005, 32}, {0x8008, 33},
                                              {0x800A, 57}, {0x8007, 36}, {0x8004, 37}};
    // Adds the six mat defaults to the expected keyboard keys. insert keeps existing entries, but
    // the mat codes all have 0x8000 set and cannot collide with the keys listed here.
    auto with = [&](std::map<uint32_t, uint32_t> keys) {
        keys.insert(mat.begin(), mat.end());
        return keys;
    };

    s.ApplyKeyBindings();  // A/Left 31, S/Down 32, W/Up 33, D/Right 57
    EXPECT_EQ(AsMap(map), with({{30, 31}, {31, 32}, {17, 33}, {32, 57}, {203, 31}, {208, 32}, {200, 33}, {205, 57}}));
    // Each layout replaces the one before it. Key 30 from the previous step must be gone, and key
    // 36 gives action 57 here but action 36 in the next layout.
    s.ApplySixKeyLayout();
    EXPECT_EQ(AsMap(map), with({{31, 31}, {32, 32}, {33, 33}, {36, 57}, {37, 36}, {38, 37}}));
    s.ApplySevenKeyLayout();
    EXPECT_EQ(AsMap(map), with({{31, 31}, {32, 32}, {33, 33}, {57, 57}, {36, 36}, {37, 37}, {38, 38}}));
    s.ApplyFixedSevenKeyLayout();  // no mat defaults
    EXPECT_EQ(AsMap(map), (std::map<uint32_t, uint32_t>{{31, 31}, {32, 32}, {33, 33}, {36, 57}, {37, 36}, {38, 37}, {57, 38}}));
    s.ApplyDrumLayout();  // Left and left Shift 42, Right and right Shift 54
    EXPECT_EQ(AsMap(map), (std::map<uint32_t, uint32_t>{{203, 42}, {205, 54}, {42, 42}, {54, 54}}));
    s.ApplyNumpadLayout();
    EXPECT_EQ(AsMap(map), (std::map<uint32_t, uint32_t>{{71, 71}, {75, 75}, {79, 79}, {73, 73}, {77, 77}, {81, 81}}));
    s.ApplyArrowSequenceLayout();
    const auto arrows = AsMap(map);
    EXPECT_EQ(arrows.size(), 23u);
    EXPECT_EQ(arrows.at(200), 72u);  // Up arrow acts as keypad 8
    EXPECT_EQ(arrows.at(157), 57u);  // right Ctrl acts as Space
    EXPECT_EQ(arrows.at(82), 210u);  // keypad 0 acts as Insert
    EXPECT_EQ(arrows.at(83), 211u);
}

TEST(InputActionMap, ChangingKeysUnbindsTheOldOnesAndKeepsTheOtherSets) {
    InputRig rig;
    CUserSettings& s = rig.Settings();
    CInputActionMap& map = *CInputActionMap::Instance();
    s.ApplyKeyBindings();
    // Two keys per action, in the order 31, 32, 33, 57 and then again: 36 at index 0 gives 31, and
    // 72 at index 6 gives 33.
    const uint8_t ijkl[8] = {36, 37, 23, 38, 75, 80, 72, 77};
    s.SetKeyBindings(ijkl);
    auto m = AsMap(map);
    EXPECT_EQ(m.count(30), 0u);  // A is free again
    EXPECT_EQ(m.at(36), 31u);
    EXPECT_EQ(m.at(72), 33u);
    // Copied by value, so the later comparison is against the codes as they were before the
    // seven-key set changed.
    const std::vector<uint8_t> six(s.GetSixKeyCodes(), s.GetSixKeyCodes() + 6);
    const uint8_t seven[7] = {16, 17, 18, 57, 22, 23, 24};
    s.SetSevenKeyCodes(seven);
    EXPECT_EQ(std::vector<uint8_t>(s.GetSixKeyCodes(), s.GetSixKeyCodes() + 6), six);
    // The setter rebinds the map at once, without a separate Apply call: 24, the last of the
    // seven, gives action 38.
    EXPECT_EQ(AsMap(map).at(24), 38u);
}

TEST(InputActionMap, PlayerKeysReachThePlayLogicAsActionsThroughTheInputThread) {
    InputRig rig;
    rig.Settings().ApplyKeyBindings();
    rig.Key(203, true);  // Left arrow
    rig.Key(75, true);   // keypad 4: a different key, unbound here
    rig.Frame();
    EXPECT_EQ(CInputActionMap::Instance()->GetEvents(), (std::vector<InputEvent>{{INPUT_KEY_DOWN, 31, 0, 10000}}));
}

}  // namespace
