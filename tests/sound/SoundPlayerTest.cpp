/*
 * Checks the sound system from single channels up to the player's effects, background music, game
 * music and ambient sounds. Each test writes small sound files into the folder of its SoundWorld,
 * starts them through CSysMusic or CSoundPlayer, and then moves time by hand. MixMs plays sound
 * out and returns interleaved stereo samples, while the world's clock drives Update, the music's
 * start time and the ambient wait. Files have to exist before the call that loads them, and the
 * flags m_bgmOff and m_bgmRestart decide whether PlayBgm starts anything.
 */
#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "system/InstanceMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// A constant level: the output then shows the volume applied exactly.
std::vector<uint8_t> Level(uint32_t ms, int16_t level = 16384) {
    // Two samples per frame: 20 ms is 44100 * 20 / 1000 = 882 frames, or 1764 samples. The product
    // is taken in 32 bits, which holds up to 97,391 ms. The default level plays as 0.5 at full
    // volume.
    return MakeWav(std::vector<int16_t>(44100u * ms / 1000 * 2, level), 2, 44100);
}

TEST(SoundSystem, ChannelsAreNumberedByTheLiveCountAndFreedChannelsLowerIt) {
    SoundWorld world(false);
    CSoundChannel* a = world.music->NewChannel();
    CSoundChannel* b = world.music->NewChannel();
    EXPECT_EQ(a->m_number, 0);
    EXPECT_EQ(b->m_number, 1);
    // Freeing a lowers the live count from 2 to 1, and the next channel takes that count as its
    // number. Numbers therefore don't identify a channel.
    CSysMusic::FreeChannel(a);
    CSoundChannel* c = world.music->NewChannel();
    EXPECT_EQ(c->m_number, 1);  // the same number as b, which is still alive
    EXPECT_EQ(world.music->ChannelCount(), 2);
    CSysMusic::FreeChannel(b);
    CSysMusic::FreeChannel(c);
    // Freeing null is accepted and must not lower the count, which is already 0 here.
    CSysMusic::FreeChannel(nullptr);
    EXPECT_EQ(world.music->ChannelCount(), 0);
}

TEST(SoundSystem, ChannelQueriesWithoutSoundOrChannelLeaveTheirDefaults) {
    SoundWorld world(false);
    // 77 is a marker: play calls without a channel must return before they touch the shared
    // creation info.
    world.music->m_creationInfo.length = 77;
    world.music->PlaySampleFromMemory(nullptr, nullptr, 0, false);
    world.music->PlayStream("SE\\x.wav", nullptr, 1, false);
    EXPECT_EQ(world.music->m_creationInfo.length, 77u);

    CSoundChannel* channel = world.music->NewChannel();
    // 42 is a marker too. Without a sound the length query writes 0, while the position query
    // leaves the caller's variable alone, so a caller has to set it beforehand.
    int32_t seconds = 42;
    channel->GetLengthSeconds(&seconds);
    EXPECT_EQ(seconds, 0);
    seconds = 42;
    channel->GetPositionSeconds(&seconds);
    EXPECT_EQ(seconds, 42);
    EXPECT_FALSE(channel->IsPlaying());
    world.music->PlayStream("SE\\missing.wav", channel, 0, false);  // silent, no error
    EXPECT_EQ(channel->m_sound, nullptr);
    EXPECT_FALSE(channel->IsPlaying());
    CSysMusic::FreeChannel(channel);
}

TEST(SoundSystem, LengthInWholeSecondsAndStopKeepsAnEndedChannel) {
    SoundWorld world(false);
    // 59,999 ms at 1,000 frames a second.
    world.WriteGameFile("BGM\\long.wav", MakeWav(std::vector<int16_t>(59999, 100), 1, 1000, 8));
    world.WriteGameFile("SE\\short.wav", Level(20));
    CSoundChannel* channel = world.music->NewChannel();
    world.music->PlayStream("BGM\\long.wav", channel, 0, true);
    int32_t seconds = 0;
    channel->GetLengthSeconds(&seconds);
    // 59,999 ms is cut to 59 whole seconds, not rounded to 60.
    EXPECT_EQ(seconds, 59);
    uint32_t ms = 0;
    channel->GetLengthMs(&ms);
    EXPECT_EQ(ms, 59999u);
    // The channel is used again for another sound below, so the long one is let go first.
    channel->Release();

    world.music->PlaySample("SE\\short.wav", channel, 0, false);
    EXPECT_TRUE(channel->IsPlaying());
    world.MixMs(50);
    EXPECT_FALSE(channel->IsPlaying());  // the sound ended
    // Stop has two outcomes. On a channel whose sound has already ended it only changes the state
    // and keeps the handle, so Replay can start the sound again; on a channel still playing it
    // drops the handle.
    channel->Stop();
    EXPECT_TRUE(channel->m_channel.IsSet());  // kept: it still holds a sound
    EXPECT_EQ(channel->m_state, CSoundChannel::STATE_STOPPED);
    world.music->Replay(channel);
    EXPECT_TRUE(channel->IsPlaying());
    channel->Stop();
    EXPECT_FALSE(channel->m_channel.IsSet());  // a playing channel is dropped
    CSysMusic::FreeChannel(channel);
}

// Nothing is mixed here: the position follows the clock's advance between calls to Update. That is
// why each Advance is followed by an Update before the position is read.
TEST(SoundSystem, UpdateMovesMusicWithTheGameClock) {
    SoundWorld world(false);
    world.WriteGameFile("BGM\\song.ogg", EncodeOgg(SynthTone(330, 44100 * 2, 44100, 2), 2, 44100));
    CSoundChannel* channel = world.music->NewChannel();
    world.music->PlayStream("BGM\\song.ogg", channel, 0, false);
    world.music->Update();
    world.clock.Advance(1500);
    world.music->Update();
    uint32_t ms = 0;
    channel->GetPositionMs(&ms);
    EXPECT_EQ(ms, 1500u);
    channel->Pause();
    EXPECT_EQ(channel->m_state, CSoundChannel::STATE_PAUSED);
    // Time that passes during a pause must not be added, neither now nor after Resume.
    world.clock.Advance(400);
    world.music->Update();
    channel->GetPositionMs(&ms);
    EXPECT_EQ(ms, 1500u);
    // A seek during the pause holds: 200 ms plus the 100 ms after Resume gives the 300 below, with
    // nothing of the paused 400 ms caught up.
    channel->SetPositionMs(200);
    channel->Resume();
    world.clock.Advance(100);
    world.music->Update();
    channel->GetPositionMs(&ms);
    EXPECT_EQ(ms, 300u);
    CSysMusic::FreeChannel(channel);
}

// Gives each test a fresh world holding just two effect files. Table indexes start at 0 and these
// file names at 1, so effect 0 is SE_0001. Other effects have no file unless a test writes one.
class SoundPlayerEffects : public ::testing::Test {
protected:
    void SetUp() override {
        world.WriteGameFile("SE\\SE_0001.wav", Level(2000));  // effect 0, long enough to be cut off
        world.WriteGameFile("SE\\SE_0002.wav", Level(20));    // effect 1, short
    }
    SoundWorld world;
};

TEST_F(SoundPlayerEffects, AnEffectPlaysAtTheEffectVolumeAndEnds) {
    CSoundPlayer& player = *world.player;
    player.SetEffectVolume(255);
    EXPECT_TRUE(player.PlayEffect(1, 0, 0));
    EXPECT_EQ(player.RingPosition(), 0);
    CSoundChannel* ring0 = player.RingChannel(0);
    EXPECT_TRUE(ring0->IsPlaying());
    std::vector<float> out = world.MixMs(40);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // Index 2 * n is the left sample of frame n. Frame 881 is the last of the 882 and still
    // sounds; frame 882 must be silent.
    EXPECT_FLOAT_EQ(out[2 * 881], 0.5f);  // 20 ms = 882 frames
    EXPECT_FLOAT_EQ(out[2 * 882], 0.0f);
    EXPECT_FALSE(ring0->IsPlaying());

    player.SetEffectVolume(51);  // applies to the next effect
    player.PlayEffect(1, 0, 0);
    out = world.MixMs(10);
    // The volume scales linearly: 51 / 255 is 0.2, so the level 0.5 comes out as 0.1.
    EXPECT_NEAR(out[0], 0.5f * 51 / 255, 1e-6);
    // The effect volume doubles as the volume of the first key sound bank.
    EXPECT_EQ(player.GetKeySoundVolume1(), 51);
}

// The ring has ten channels and its position starts at -1. The first play moves it to 0, the tenth
// to 9, and the eleventh wraps to 0 whatever is still sounding there.
TEST_F(SoundPlayerEffects, TheEleventhEffectReusesRingChannelZeroAndCutsItOff) {
    CSoundPlayer& player = *world.player;
    player.PlayEffect(0, 0, 0);
    // The length is kept in whole seconds: 2 for the 2000 ms file, and 0 for the 20 ms file
    // further down.
    EXPECT_EQ(player.GetLastEffectLength(), 2);
    CSoundChannel* ring0 = player.RingChannel(0);
    for (int i = 1; i < 10; ++i) player.PlayEffect(1, 0, 0);
    world.MixMs(100);
    EXPECT_TRUE(ring0->IsPlaying());  // the long first effect still sounds
    uint32_t before = 0;
    ring0->GetPositionMs(&before);
    EXPECT_EQ(before, 100u);

    player.PlayEffect(1, 0, 0);
    EXPECT_EQ(player.RingPosition(), 0);
    EXPECT_EQ(player.GetLastEffectLength(), 0);
    // Starts at 1 so that a 0 shows the position was really written.
    uint32_t after = 1;
    ring0->GetPositionMs(&after);
    EXPECT_EQ(after, 0u);  // the short effect took its place
    world.MixMs(100);
    // Had the 2000 ms effect kept the channel, it would still be playing here.
    EXPECT_FALSE(ring0->IsPlaying());
}

TEST_F(SoundPlayerEffects, StopEffectsModes) {
    CSoundPlayer& player = *world.player;
    EXPECT_TRUE(player.StopEffects(0));  // nothing played yet: nothing to stop
    player.PlayEffect(0, 0, 0);
    player.PlayEffect(0, 0, 0);
    player.PlayLoopEffect(0);
    // With two effects in the ring, mode 0 stops the later one, on channel 1, and leaves the
    // earlier one running. Mode 1 below ends that one and the loop effect too.
    player.StopEffects(0);
    EXPECT_TRUE(player.RingChannel(0)->IsPlaying());
    EXPECT_FALSE(player.RingChannel(1)->IsPlaying());
    player.StopEffects(1);
    EXPECT_FALSE(player.RingChannel(0)->IsPlaying());
    EXPECT_FALSE(player.LoopEffectChannel()->IsPlaying());
}

TEST_F(SoundPlayerEffects, EffectFilesHeldInMemoryPlayWithoutTheirFile) {
    CSoundPlayer& player = *world.player;
    world.WriteGameFile("SE\\effect_m.wav", Level(30));  // entry 216
    // Has to run after the file is written, since it reads the files that exist at this moment.
    player.LoadPlayEffectFiles();
    EXPECT_TRUE(player.IsEffectFileHeld(216));
    EXPECT_FALSE(player.IsEffectFileHeld(217));  // missing: plays from its path
    // With the file gone, the play below can only come from memory. Once the held files are freed
    // the same index stays silent.
    std::remove((world.folder / "SE/effect_m.wav").c_str());
    player.PlayEffect(216, 0, 0);
    EXPECT_TRUE(player.RingChannel(0)->IsPlaying());
    player.FreeEffectFiles();
    EXPECT_FALSE(player.IsEffectFileHeld(216));
    player.PlayEffect(216, 0, 0);
    EXPECT_FALSE(player.RingChannel(1)->IsPlaying());
}

TEST_F(SoundPlayerEffects, IndexesOutsideTheTablePlayNothing) {
    CSoundPlayer& player = *world.player;
    // The table runs from 0 to 354, so 355 is the first index past it. A refused index must not
    // use up a ring channel, hence the position still at -1.
    EXPECT_FALSE(player.PlayEffect(355, 0, 0));
    EXPECT_FALSE(player.PlayEffect(-1, 0, 0));
    EXPECT_EQ(player.RingPosition(), -1);
    // Pet 1000122 with variant 1000 names effect 1000, which does not exist.
    EXPECT_FALSE(player.PlayPetSound(1000122, 1000));
    EXPECT_FALSE(player.PlayEmoteVoice(2, 1000000, 1));  // no emote voices for this pet
}

TEST(SoundTables, EffectPathsAndPetVoices) {
    EXPECT_STREQ(EffectPath(0), "SE\\SE_0001.wav");
    EXPECT_STREQ(EffectPath(15), "SE\\VOICE_0001.wav");
    EXPECT_STREQ(EffectPath(64), "SE\\VOICE_0029.wav");
    EXPECT_STREQ(EffectPath(216), "SE\\effect_m.wav");
    EXPECT_STREQ(EffectPath(272), "SE\\m-miss.wav");
    EXPECT_STREQ(EffectPath(347), "SE\\Update.wav");
    EXPECT_STREQ(EffectPath(354), "SE\\RefineOK.ogg");
    EXPECT_EQ(EffectPath(355), nullptr);

    // Pet 1000123 with variant 7 expects 7: a variant without a voice for that pet comes back
    // unchanged as the effect index. A large variant can thus name an effect that does not exist,
    // which the caller has to refuse.
    struct Pet {
        uint32_t id;
        int variant;
        int effect;
    } pets[] = {{1000000, 0, 121}, {1000004, 0, 122}, {1000201, 0, 124}, {1000009, 0, 130}, {1000018, 0, 139},
                {1000122, 2, 148}, {1000123, 3, 146}, {1000123, 7, 7},   {1000145, 0, 298}, {1000167, 0, 320},
                {1000168, 0, 0},   {5, 0, 0}};
    for (const Pet& p : pets) EXPECT_EQ(PetVoiceEffect(p.id, p.variant), p.effect) << p.id << " " << p.variant;

    // Here too a pair without a voice gives back the variant, as in {4, 1000123, 9}, while a pet
    // without emote voices gives -1. The case 0x106 with 0x103 carries extra high bits over 6 and
    // 3 and must still find voice 177 instead of falling back to 0x103, which is 259.
    struct Emote {
        int kind;
        uint32_t pet;
        int variant;
        int effect;
    } emotes[] = {{0, 1000122, 2, 152}, {0, 1000123, 1, 151}, {1, 1000122, 1, 1},   {1, 1000122, 3, 155},
                  {2, 1000123, 2, 159}, {6, 1000122, 1, 181}, {7, 1000122, 2, 2},   {4, 1000123, 9, 9},
                  {0x106, 1000123, 0x103, 177}, {3, 1000000, 1, -1}};
    for (const Emote& e : emotes)
        EXPECT_EQ(EmoteVoiceEffect(e.kind, e.pet, e.variant), e.effect) << e.kind << " " << e.pet << " " << e.variant;
}

// Gives every music entry a 50 ms file, so that any pick can play. SetUp then opens both gates of
// PlayBgm: music is not switched off, and a restart is asked for.
class SoundPlayerBgm : public ::testing::Test {
protected:
    void SetUp() override {
        for (int entry = 0; entry < BGM_COUNT; ++entry) world.WriteGameFile(BgmPath(entry), Level(50));
        world.player->m_bgmOff = false;
        world.player->m_bgmRestart = true;
    }
    SoundWorld world;
};

// Kinds from 100 on name their entry directly, as kind - 100: 105 gives 5 and 119 gives 19. The
// kinds -7, 1 and 14 have fixed entries, and the other kinds tried here draw one of the entries 15
// to 19.
TEST_F(SoundPlayerBgm, KindsMapToTheirEntries) {
    struct Case {
        int kind;
        int entry;
    } cases[] = {{105, 5}, {-7, 12}, {1, 13}, {14, 14}, {100, 0}, {119, 19}};
    for (const Case& c : cases) {
        // PlayBgm clears the flag when it starts a piece, so each round has to set it again;
        // otherwise the piece already playing would just go on.
        world.player->m_bgmRestart = true;
        ASSERT_TRUE(world.player->PlayBgm(c.kind));
        EXPECT_EQ(world.music->m_bgmKind, c.entry) << c.kind;
        EXPECT_TRUE(world.player->BgmChannel()->IsPlaying());
    }
    for (int kind : {0, 2, 13, 15, 99}) {
        world.player->m_bgmRestart = true;
        world.player->PlayBgm(kind);
        EXPECT_GE(world.music->m_bgmKind, 15) << kind;
        EXPECT_LE(world.music->m_bgmKind, 19) << kind;
    }
    // Past the table's end there is no music to name.
    world.player->m_bgmRestart = true;
    // 120 - 100 is 20, one past the last entry, 19.
    EXPECT_FALSE(world.player->PlayBgm(120));
    EXPECT_FALSE(world.player->SwitchBgm(200, 0));
}

TEST_F(SoundPlayerBgm, PublishesTheChangeAndSetsTheAmbientWait) {
    // Cleared first, so that the two flags found set below must come from PlayBgm.
    world.music->m_bgmChanged = world.music->m_bgmTitlePending = false;
    world.clock.Set(123456);
    // Replaces the fixture's 50 ms file for entry 13, the one kind 1 plays. Its 3200 ms give the
    // ambient wait of 3 whole seconds, so it must be written before PlayBgm.
    world.WriteGameFile(BgmPath(13), Level(3200));
    ASSERT_TRUE(world.player->PlayBgm(1));
    EXPECT_TRUE(world.music->m_bgmChanged);
    EXPECT_TRUE(world.music->m_bgmTitlePending);
    EXPECT_EQ(world.music->m_bgmStartTime, 123456u);
    EXPECT_FALSE(world.player->m_bgmRestart);
    EXPECT_EQ(world.player->AmbientWait(), 3);
}

TEST_F(SoundPlayerBgm, SwitchedOffMusicStaysOffAndPlayingMusicGoesOn) {
    CSoundPlayer& player = *world.player;
    player.m_bgmOff = true;
    EXPECT_FALSE(player.PlayBgm(1));
    EXPECT_FALSE(player.BgmChannel()->IsPlaying());
    EXPECT_TRUE(player.m_bgmRestart);  // nothing changed

    player.m_bgmOff = false;
    ASSERT_TRUE(player.PlayBgm(1));
    world.music->m_bgmChanged = false;
    // The call succeeds although kind 14 is ignored: the entry stays 13 and no change is
    // published.
    EXPECT_TRUE(player.PlayBgm(14));  // still playing, no restart asked: the music goes on
    EXPECT_FALSE(world.music->m_bgmChanged);
    EXPECT_EQ(world.music->m_bgmKind, 13);

    player.SetBgmVolume(51);
    // Nothing was mixed before this, so the 10 ms lie well inside the 50 ms piece.
    std::vector<float> out = world.MixMs(10);
    EXPECT_NEAR(out[0], 0.5f * 51 / 255, 1e-6);  // applied at once

    // Pausing works through m_bgmOff: while it is set PlayBgm refuses, and unpausing clears it
    // again. StopBgm leaves it set.
    player.PauseBgm(true);
    EXPECT_TRUE(player.m_bgmOff);
    EXPECT_FALSE(player.PlayBgm(1));
    player.PauseBgm(false);
    EXPECT_FALSE(player.m_bgmOff);
    EXPECT_TRUE(player.StopBgm());
    EXPECT_TRUE(player.m_bgmOff);
    EXPECT_FALSE(player.BgmChannel()->IsPlaying());
}

TEST_F(SoundPlayerBgm, RandomRestartsNeverRepeatTheLastPick) {
    CSoundPlayer& player = *world.player;
    int last = -1;
    std::set<int> seen;
    // After the first draw four entries remain each time. If they are drawn evenly, a given entry
    // misses all 60 draws with a chance of about 0.75 to the 59th, so the check for all five can
    // be relied on.
    for (int i = 0; i < 60; ++i) {
        player.m_bgmRestart = true;
        player.PlayBgm(0);
        EXPECT_NE(world.music->m_bgmKind, last);
        EXPECT_EQ(player.LastRandomPick(), world.music->m_bgmKind);
        last = world.music->m_bgmKind;
        seen.insert(last);
    }
    EXPECT_EQ(seen, (std::set<int>{15, 16, 17, 18, 19}));
    // SwitchBgm draws without the rule and leaves the last pick alone.
    for (int i = 0; i < 20; ++i) player.SwitchBgm(0, 1);
    EXPECT_EQ(player.LastRandomPick(), last);
}

TEST_F(SoundPlayerBgm, MusicThatEndsIsFollowedByANewPieceAtTheNextCall) {
    CSoundPlayer& player = *world.player;
    player.PlayBgm(1);
    // No restart is asked for in this test: that the piece has ended is enough for the next
    // PlayBgm to start one.
    world.MixMs(80);  // the 50 ms piece has ended
    EXPECT_FALSE(player.BgmChannel()->IsPlaying());
    world.music->m_bgmChanged = false;
    EXPECT_TRUE(player.PlayBgm(1));
    EXPECT_TRUE(world.music->m_bgmChanged);
    EXPECT_TRUE(player.BgmChannel()->IsPlaying());
}

TEST(SoundPlayerGameMusic, OpensPausedAndReportsPositionAndRemainingTime) {
    SoundWorld world;
    world.WriteGameFile("music\\song.ogg", EncodeOgg(SynthTone(262, 44100 * 3, 44100, 2), 2, 44100));
    CSoundPlayer& player = *world.player;
    player.SetGameMusicVolume(200);
    // The game music volume also serves the second key sound bank.
    EXPECT_EQ(player.GetKeySoundVolume2(), 200);
    ASSERT_TRUE(player.OpenMusic("music\\song.ogg"));
    EXPECT_EQ(player.GetMusicLength(), 3000u);
    world.MixMs(500);
    EXPECT_EQ(player.GetMusicPositionMs(), 0u);  // opened paused
    player.StartMusic();
    EXPECT_EQ(player.m_gameMusicRunning, 1);
    world.MixMs(1200);
    EXPECT_EQ(player.GetMusicPositionMs(), 1200u);
    // 1800 ms are left and reported as 2; after the seek to 2500, 500 ms are left and reported as
    // 1. A part of a second is not cut off.
    EXPECT_EQ(player.GetMusicRemaining(), 2);
    player.SetMusicPositionMs(2500);
    EXPECT_EQ(player.GetMusicRemaining(), 1);
    player.StopMusic();
    EXPECT_EQ(player.m_gameMusicRunning, 0);
    EXPECT_FALSE(player.GameMusicChannel()->IsPlaying());
}

TEST(SoundPlayerAmbient, WaitsItsTimeThenPlaysAndRearms) {
    SoundWorld world;
    world.WriteGameFile("SE\\cow.wav", Level(4000));  // entry 257
    CSoundPlayer& player = *world.player;
    const int firstWait = player.AmbientWait();
    EXPECT_GE(firstWait, 0);
    EXPECT_LT(firstWait, 20);
    // The wait counts as over only when more whole seconds than it have passed. With a wait of 5,
    // 5999 ms is still 5 seconds and stays silent; the further 1000 ms make it 6.
    world.clock.Advance(static_cast<uint32_t>(firstWait) * 1000 + 999);
    player.UpdateAmbientEffect(257);
    EXPECT_FALSE(player.LoopEffectChannel()->IsPlaying());  // not yet past the wait
    world.clock.Advance(1000);
    player.UpdateAmbientEffect(257);
    EXPECT_TRUE(player.LoopEffectChannel()->IsPlaying());
    // The new wait starts at the 4 seconds the sound itself lasts and stays below 34, so the next
    // one can't come before this one has ended.
    EXPECT_GE(player.AmbientWait(), 4);
    EXPECT_LT(player.AmbientWait(), 34);
}

// The ambient wait and the music's start time follow the local clock, which a video recording
// steps by itself: moving the millisecond clock alone changes nothing.
TEST(SoundPlayerAmbient, TimersRunOnTheLocalClock) {
    SoundWorld world(false);
    world.WriteGameFile("SE\\cow.wav", Level(4000));  // entry 257
    for (int entry = 0; entry < BGM_COUNT; ++entry) world.WriteGameFile(BgmPath(entry), Level(50));
    CInstanceMgr instances;
    ILocalTime& local = *instances.GetLocalTime();
    // Set before the player is made, so that its ambient timer starts from this local time.
    local.SetTime(7000000);
    world.player = std::make_unique<CSoundPlayer>();
    CSoundPlayer& player = *world.player;
    player.InitDirectSound(0, nullptr);
    player.CreateChannels();

    const int wait = player.AmbientWait();
    // A minute more than the wait, on the wrong clock: the effect must stay silent.
    world.clock.Advance(static_cast<uint32_t>(wait) * 1000 + 60000);  // the millisecond clock only
    player.UpdateAmbientEffect(257);
    EXPECT_FALSE(player.LoopEffectChannel()->IsPlaying());
    local.SetTime(7000000 + static_cast<uint32_t>(wait) * 1000 + 1000);
    player.UpdateAmbientEffect(257);
    EXPECT_TRUE(player.LoopEffectChannel()->IsPlaying());

    player.m_bgmOff = false;
    player.m_bgmRestart = true;
    local.SetTime(7654321);
    ASSERT_TRUE(player.PlayBgm(1));
    EXPECT_EQ(world.music->m_bgmStartTime, 7654321u);
    // Locals are destroyed in reverse order, so instances would go before world and the player it
    // holds. Dropping the player here keeps it from outliving the instance manager.
    world.player.reset();
}

}  // namespace
