// An arrow-sequence play over a hostile song record and a hostile key timeline: tempo, bar offset
// and dance section straight from the song table's bytes, the sub-mode and own seat, a music
// channel that reports what the input says, and stamped key presses, run through the mode object's
// frame step with the demo judge script.
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "DemoArrowTables.h"
#include "DemoJudgeScript.h"
#include "FuzzTarget.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "modes/QkModeVariants.h"
#include "modes/QkStepSelection.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "platform/net/Msg.h"
#include "platform/timer/Timer.h"
#include "system/ByteFields.h"
#include "system/InputActionMap.h"
#include "system/LittleEndian.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

namespace {

struct FuzzArrowPlayWorld {
    plat::ManualClock clock{50000};
    CInputActionMap input;
    CDomTable steps;
    FuzzArrowPlayWorld() {
        plat::SetTimeSource(clock.AsSource());
        const std::string file = DemoStepInfoDom();
        steps.SetMinRowSize(StepRow::SIZE);
        steps.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), true);
    }
    ~FuzzArrowPlayWorld() { plat::SetTimeSource({}); }
};

// The channel reports the input's positions in turn, or the clock when they run out.
class FuzzQkSound : public IQkModeSound {
public:
    FuzzQkSound(plat::ManualClock& clock, std::string positions) : m_clock(clock), m_positions(std::move(positions)) {}
    bool OpenMusic(const std::string&) override { return true; }
    bool StartMusic() override {
        m_start = m_clock.Now();
        return true;
    }
    uint32_t MusicPosition() override {
        if (m_at + 4 <= m_positions.size()) {
            const uint32_t pos = LoadLe32(reinterpret_cast<const uint8_t*>(m_positions.data() + m_at));
            m_at += 4;
            return pos;
        }
        return m_clock.Now() - m_start;
    }
    void SetMusicPosition(uint32_t ms) override { m_start = m_clock.Now() - ms; }
    uint32_t MusicLength() override { return m_length; }
    void PlayEffect(int32_t, bool) override {}
    uint32_t m_length = 0;

private:
    plat::ManualClock& m_clock;
    std::string m_positions;
    size_t m_at = 0;
    uint32_t m_start = 0;
};

void FuzzArrowPlayRun(const uint8_t* data, size_t size) {
    FuzzArrowPlayWorld& world = FuzzKeep<FuzzArrowPlayWorld>();
    // The play's own configuration and script host: other targets make and drop theirs.
    CServerConfig config;
    CScriptMgr scripts;
    for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript())) config.ReceiveJudgeScriptPiece(piece);
    FuzzInput in(data, size);
    const uint8_t subMode = in.Byte();
    CRoomInfo room;
    room.ownSeat = in.Byte();
    for (uint8_t& place : room.startData.familyPlaces) place = in.Byte();
    CArrowSongEntry song;
    bytes::SetF32(&song.m_bytes[MusicRow::BPM], std::bit_cast<float>(in.U32()));
    bytes::SetF32(&song.m_bytes[MusicRow::BAR_OFFSET], std::bit_cast<float>(in.U32()));
    StoreLe32(&song.m_bytes[MusicRow::FIRST_BAR], in.U32());
    StoreLe32(&song.m_bytes[MusicRow::LAST_BAR], in.U32());
    const std::string name = in.Part();
    std::memcpy(&song.m_bytes[MusicRow::NAME], name.data(), std::min<size_t>(name.size(), 64));
    FuzzQkSound sound(world.clock, in.Part());
    sound.m_length = in.U32();
    const std::string keys = in.Rest();

    plat::CRandState rand;
    CQkStepSelection selection(&world.steps, &song, subMode, 7, rand);
    std::unique_ptr<CQkMode> mode = CreateQkMode(subMode);
    mode->SetSound(&sound);
    mode->SetSender([](const plat::CMsg&) {});
    mode->SetBoardLoader([](const std::string&) { return 0u; });
    if (mode->Start(subMode, 7, QkDealing{&selection.GetSelectedSteps(), &rand}) == nullptr) return;
    if (!mode->StartSong(song)) return;
    // Each key: a code, a delay to its stamp and the frame step after it.
    for (size_t at = 0; at + 3 <= keys.size() && at < 3 * 400; at += 3) {
        const uint8_t code = static_cast<uint8_t>(keys[at]);
        const uint32_t back = static_cast<uint8_t>(keys[at + 1]);
        world.input.AppendEvent(InputEvent{INPUT_KEY_DOWN, code, 0, world.clock.Now() - back});
        world.clock.Advance(static_cast<uint8_t>(keys[at + 2]) * 8u);
        mode->Update();
    }
    world.input.ClearEvents();
}

FuzzSeeds FuzzArrowPlaySeeds() {
    FuzzSeeds seeds;
    for (uint8_t subMode : {0, 1, 2, 4, 5, 7, 9}) {
        std::string head;
        head += static_cast<char>(subMode);
        head += '\x00';
        head += std::string("\x00\x02\x04\x01\x03\x05", 6);
        for (uint32_t value : {std::bit_cast<uint32_t>(120.0f), std::bit_cast<uint32_t>(0.0f), 4u, 40u})
            head.append(reinterpret_cast<const char*>(&value), 4);
        std::string keys;
        for (int i = 0; i < 300; ++i) {
            const char codes[] = {72, 80, 75, 77, 57, 57, 72, 0};
            keys += codes[i % 8];
            keys += static_cast<char>(i % 20);
            keys += static_cast<char>(2 + i % 5);
        }
        seeds.push_back(head + FuzzJoin({"qkdemo", "", FuzzU32(600000) + keys}));
    }
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzArrowPlayRun, FuzzArrowPlaySeeds);

}  // namespace
