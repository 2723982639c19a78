// The lobby panel's pet chatter: the first cycle after the build says nothing, the restart arms
// the steps, and the pet's satiety and mood pick the words at their edges.
#include "state/hall/HallPetChatter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Act = CHallPetChatter::Act;

// The texts a run of frames every 100 ms sets, from `from` to `to` ms after the build.
std::vector<std::string> Texts(CHallPetChatter& chatter, uint32_t from, uint32_t to, bool pet, int satiety, int mood) {
    std::vector<std::string> texts;
    for (uint32_t t = from; t <= to; t += 100)
        for (const CHallPetChatter::Action& a : chatter.Step(t, pet, satiety, mood))
            if (a.act == Act::SET_TEXT && !a.text.empty()) texts.push_back(a.text);
    return texts;
}

TEST(HallPetChatter, TheFirstCycleIsSilentAndTheRestartArmsIt) {
    CHallPetChatter chatter;
    chatter.Reset(1000);
    EXPECT_TRUE(Texts(chatter, 1000, 69000, true, 10, 10).empty());
    // The restart came at 69.1 s; the next cycle speaks.
    EXPECT_EQ(Texts(chatter, 69100, 69100 + 68000, true, 10, 10),
              (std::vector<std::string>{"主人，我好饿啊!\n去商城给我买点吃的好吗~ ", "不开心！\n我要跳宠舞模式啦~ "}));
}

TEST(HallPetChatter, SatietyAndMoodEdges) {
    struct Case {
        int satiety, mood;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {40, 29, {"主人，我好饿啊!\n去商城给我买点吃的好吗~ ", "不开心！\n我要跳宠舞模式啦~ "}},
        {41, 30, {}},
        {90, 70, {}},
        {91, 71, {"吃的好撑，好满足啊！\n主人你真好~", "心情真好，\n亲爱的主人，么么~"}},
        {-1, -1, {}},
    };
    for (const Case& c : cases) {
        CHallPetChatter chatter;
        chatter.Reset(0);
        chatter.Step(68001, true, c.satiety, c.mood);  // the restart
        EXPECT_EQ(Texts(chatter, 68100, 68001 + 68000, true, c.satiety, c.mood), c.texts) << c.satiety << "/" << c.mood;
    }
}

TEST(HallPetChatter, WithoutAPetTheStepsOnlyDisarm) {
    CHallPetChatter chatter;
    chatter.Reset(0);
    chatter.Step(68001, true, 10, 10);
    EXPECT_TRUE(Texts(chatter, 68100, 68001 + 67000, false, 10, 10).empty());
    // A face, its sound and a text of the mood, once each per cycle.
    CHallPetChatter happy;
    happy.Reset(0);
    happy.Step(68001, true, 50, 80);
    int faces = 0, sounds = 0;
    for (uint32_t t = 68100; t <= 68001 + 67000; t += 100)
        for (const CHallPetChatter::Action& a : happy.Step(t, true, 50, 80)) {
            if (a.act == Act::SHOW_EXPRESSION) {
                ++faces;
                EXPECT_EQ(a.text, "PetExpr\\expr4.an");
            }
            if (a.act == Act::PLAY_SOUND) {
                ++sounds;
                EXPECT_EQ(a.sound, 140);
            }
        }
    EXPECT_EQ(faces, 1);
    EXPECT_EQ(sounds, 1);
}

}  // namespace
