// An arrow-sequence play's mode object on a hand-driven clock: the demo judge script and step
// table, a music channel whose position follows the clock (or sticks, or strays), stamped key
// presses into the input action map, and the messages the mode sends kept in order.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoArrowTables.h"
#include "DemoJudgeScript.h"
#include "GameFolder.h"
#include "QkStepFixture.h"
#include "data/RoomInfo.h"
#include "modes/JudgeScript.h"
#include "modes/QkMode.h"
#include "modes/QkModeVariants.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "platform/net/Msg.h"
#include "platform/timer/Timer.h"
#include "system/ByteFields.h"
#include "system/InputActionMap.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

// The game music as the mode sees it: the clock since the start, unless stuck or skewed.
class QkFakeSound : public IQkModeSound {
public:
    explicit QkFakeSound(plat::ManualClock& clock) : m_clock(clock) {}
    bool OpenMusic(const std::string& path) override {
        opened = path;
        return true;
    }
    bool StartMusic() override {
        startAt = m_clock.Now();
        return true;
    }
    uint32_t MusicPosition() override {
        if (stuck) return *stuck;
        return m_clock.Now() - startAt + skew;
    }
    void SetMusicPosition(uint32_t ms) override {
        moves.push_back(ms);
        startAt = m_clock.Now() - ms;
        skew = 0;
        stuck.reset();
    }
    uint32_t MusicLength() override { return length; }
    void PlayEffect(int32_t index, bool loop) override { effects.push_back(loop ? -index : index); }

    std::string opened;
    uint32_t startAt = 0;
    uint32_t skew = 0;
    std::optional<uint32_t> stuck;
    uint32_t length = 600000;
    std::vector<uint32_t> moves;
    std::vector<int32_t> effects;  // negative when looped

private:
    plat::ManualClock& m_clock;
};

// The fields of a report (4080) in order.
struct QkReport {
    uint8_t seat, zero, kindB, finish, freeStyle, points, levelAfter;
    int16_t code, shown;
    uint32_t reserved;
    uint8_t levelBefore, grade;
    uint16_t halfBar;
    uint8_t combo, dirFlag, markFlag;
    float weight;
};

inline QkReport QkReadReport(plat::CMsg msg) {
    QkReport r{};
    msg.Clear();
    uint32_t bits = 0;
    msg >> r.seat >> r.zero >> r.kindB >> r.finish >> r.freeStyle >> r.points >> r.levelAfter >> r.code >> r.shown >>
        r.reserved >> r.levelBefore >> r.grade >> r.halfBar >> r.combo >> r.dirFlag >> r.markFlag >> bits;
    r.weight = std::bit_cast<float>(bits);
    return r;
}

inline std::vector<uint8_t> QkPayload(const plat::CMsg& msg) {
    return std::vector<uint8_t>(msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize());
}

// The demo song: 120 BPM (2000 ms bars), offset 0, bars 4 to 40.
inline CArrowSongEntry QkDemoSong(float bpm = DemoArrowSong::BPM) {
    CArrowSongEntry song = QkSongWithSection(DemoArrowSong::FIRST_BAR, DemoArrowSong::LAST_BAR);
    song.SetSongNumber(DemoArrowSong::NUMBER);
    song.SetTempo(bpm);
    std::memcpy(&song.m_bytes[MusicRow::NAME], DemoArrowSong::NAME, std::strlen(DemoArrowSong::NAME));
    return song;
}

class QkModeRig {
public:
    static constexpr uint32_t kStart = 100000;

    static constexpr uint32_t kSeed = 20260101;

    // `make` stands in for the factory (a probe of the same class).
    using Maker = std::function<std::unique_ptr<CQkMode>()>;
    explicit QkModeRig(uint8_t subMode, uint8_t ownSeat = 0, const Maker& make = {}, bool judgeScript = true)
        : clock(kStart), local(plat::CreateLocalTime()), sound(clock), subMode(subMode) {
        const uint32_t seed = kSeed;
        plat::SetTimeSource(clock.AsSource());
        local->SetTime(kStart);
        if (judgeScript)
            for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript())) config.ReceiveJudgeScriptPiece(piece);
        room.ownSeat = ownSeat;
        room.qkSubMode = subMode;
        QkLoadDom(demo, DemoStepInfoDom());
        const CArrowSongEntry song = QkDemoSong();
        selection = std::make_unique<CQkStepSelection>(&demo, &song, subMode, seed, rand);
        mode = make ? make() : CreateQkMode(subMode);
        mode->SetSound(&sound);
        mode->SetLocalClock(local.get());
        mode->SetSender([this](const plat::CMsg& msg) { sent.push_back(msg); });
        mode->SetBoardLoader([](const std::string&) { return 0u; });
        gen = mode->Start(subMode, seed, QkDealing{&selection->GetSelectedSteps(), &rand});
    }
    ~QkModeRig() {
        mode.reset();
        plat::SetTimeSource({});
    }
    QkModeRig(const QkModeRig&) = delete;
    QkModeRig& operator=(const QkModeRig&) = delete;

    void StartSong(float bpm = DemoArrowSong::BPM) { ASSERT_TRUE(mode->StartSong(QkDemoSong(bpm))); }
    // Time of the music position `ms` (the song started at the clock's start).
    uint32_t At(uint32_t ms) const { return sound.startAt + ms; }
    // Runs frames of `step` ms until the clock reaches `t`.
    void RunTo(uint32_t t, uint32_t step = 20) {
        while (clock.Now() < t) Frame(std::min(step, t - clock.Now()));
    }
    void Frame(uint32_t ms = 20) {
        clock.Advance(ms);
        local->SetTime(clock.Now());
        mode->Update();
    }
    void Key(uint32_t code, uint32_t time) { input.AppendEvent(InputEvent{INPUT_KEY_DOWN, code, 0, time}); }
    // Types the sequence the generator would play, stamped from `time` on, 10 ms apart.
    void TypeTarget(uint32_t time) {
        QkSeqRecord in, target;
        in.Init();
        target.Init();
        if (!gen->GetAutoPlayTarget(in, target)) return;
        for (int32_t i = 0; i < target.count; ++i) Key(JudgeScanCodeOfDirection(target.keys[i]), time + 10u * uint32_t(i));
    }
    // The judge script sees the fraction, then the class judges.
    void JudgeAt(float fraction) {
        QkSeqRecord in, target;
        in.Init();
        target.Init();
        if (gen->GetAutoPlayTarget(in, target)) {
            QkKeyEvents keys;
            for (int32_t i = 0; i < target.count; ++i)
                keys[1000u + 10u * uint32_t(i)] = JudgeScanCodeOfDirection(target.keys[i]);
            gen->FeedKeys(keys);
        }
        mode->ReportFraction(fraction, 1);
        Judged();
    }
    void Judged();
    std::vector<uint16_t> SentIds() const {
        std::vector<uint16_t> ids;
        for (const plat::CMsg& m : sent) ids.push_back(m.GetID());
        return ids;
    }

    GameFolder folder;
    CRuntimeLog log;
    CServerConfig config;
    CScriptMgr scripts;
    CInputActionMap input;
    CRoomInfo room;
    plat::ManualClock clock;
    std::unique_ptr<plat::ILocalTime> local;
    QkFakeSound sound;
    CDomTable demo;
    plat::CRandState rand;
    std::unique_ptr<CQkStepSelection> selection;
    uint8_t subMode;
    std::unique_ptr<CQkMode> mode;
    CQkSeqGen* gen = nullptr;
    std::vector<plat::CMsg> sent;
};

// The class's own judgement, as its frame step calls it.
inline void QkModeRig::Judged() {
    if (auto* sync = dynamic_cast<CQkModeSync*>(mode.get())) {
        if (QkPlainSubMode(subMode) == 4)
            sync->JudgeHigh(0);
        else
            sync->JudgeTurn(0);
    } else if (auto* pet = dynamic_cast<CQkModePet*>(mode.get())) {
        pet->JudgeTurn(0);
    } else if (auto* family = dynamic_cast<CQkModeFamily*>(mode.get())) {
        family->JudgeTurn(0);
    } else {
        mode->Judge(0);
    }
}
