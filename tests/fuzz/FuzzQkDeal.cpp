// Arrow-sequence dealing over a damaged or hostile "Step_Info.dom" and song section: the step
// selection of a sub-mode, the generator of a kind with its step table (and tree), and a few
// rounds of deals, keys and finish sequences.
#include <iterator>
#include <memory>
#include <string>

#include "DemoArrowTables.h"
#include "FuzzTarget.h"
#include "modes/DomTable.h"
#include "modes/QkSeqGen.h"
#include "modes/QkStepSelection.h"
#include "system/LittleEndian.h"
#include "system/SongEntry.h"

namespace {

// Builds a step table and a song section from the input, lets a selection choose steps for a
// sub-mode, and runs twelve rounds of dealing on the generator made from them. Head fields are
// read in a fixed order (sub-mode, kind, seed, first and last bar), then the key bytes, then the
// table file; the seeds follow the same order. Each round may toggle direction and mark states,
// sets a level, deals, feeds keys and asks for the finish sequence.
void FuzzQkDealRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    static constexpr int32_t kSubModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101, 102, 103, 104, 105, 107, 108};
    const int32_t subMode = kSubModes[in.Byte() % std::size(kSubModes)];
    const int32_t kind = in.Byte() % 10;  // 9: no generator
    const uint32_t seed = in.U32();
    CArrowSongEntry song;
    // The bars are taken as they come, so the first may lie beyond the last or outside the song.
    StoreLe32(&song.m_bytes[MusicRow::FIRST_BAR], in.U32());
    StoreLe32(&song.m_bytes[MusicRow::LAST_BAR], in.U32());
    const std::string keys = in.Part();
    const std::string file = in.Rest();
    CDomTable steps;
    // The minimum row size is set before loading so that it is in force when the image is read.
    steps.SetMinRowSize(StepRow::SIZE);
    steps.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), true);

    plat::CRandState rand;
    // The selection and the generator share one random state by reference, so draws made by the
    // first affect the second. The generator is declared last and therefore destroyed before
    // everything it was built from.
    CQkStepSelection selection(&steps, &song, subMode, seed, rand);
    std::unique_ptr<CQkSeqGen> gen = CreateQkSeqGen(kind, seed, selection.GetSelectedSteps(), rand);
    if (!gen) return;
    gen->Prepare(seed);
    size_t at = 0;
    for (int round = 0; round < 12; ++round) {
        // Picks and keys come from the same string. The seeds' eight bytes cover round 0 (one
        // pick, four keys) and round 1 (one pick, two keys); from round 2 on, the round number is
        // the pick.
        const uint8_t pick = at < keys.size() ? static_cast<uint8_t>(keys[at++]) : static_cast<uint8_t>(round);
        const int32_t level = pick % 13;
        if (pick & 0x10) gen->SetDirState(CQkSeqGen::ToggleRequest(gen->GetDirState()));
        if (pick & 0x20) gen->SetMarkState(CQkSeqGen::ToggleRequest(gen->GetMarkState()));
        gen->SetLevel(level);
        // The top two bits give CODE_FIRST for 0 and -3, -2 or -1 for 1 to 3. Pick 0x9b, for
        // example, means level 12, a direction toggle, code -2 and a marked deal.
        const int32_t code = (pick >> 6) == 0 ? CQkSeqGen::CODE_FIRST : (pick >> 6) - 4;
        // The code counts only while there are no candidates; otherwise the first candidate is
        // reported as the completed one.
        const int32_t completed = gen->GetCandidates().empty() ? code : gen->GetCandidates().front().id;
        if (pick & 0x08)
            gen->GenerateMarked(completed, level, (pick & 1) != 0);
        else
            gen->Generate(completed, level);
        QkKeyEvents events;
        // Up to four keys, placed at 0, 7, 14 and 21.
        for (uint32_t k = 0; k < 4 && at < keys.size(); ++k) events[k * 7u] = static_cast<uint8_t>(keys[at++]);
        gen->FeedKeys(events);
        gen->GetCompletedId();
        QkSeqRecord input, target;
        gen->GetAutoPlayTarget(input, target);
    }
}

FuzzSeeds FuzzQkDealSeeds() {
    FuzzSeeds seeds;
    const std::string steps = DemoStepInfoDom();
    for (uint8_t kind = 0; kind < 9; ++kind) {
        // One sub-mode for each of the nine kinds that have a generator. The values work as table
        // positions because the first ten entries of kSubModes equal their index.
        const uint8_t subModes[] = {2, 3, 5, 6, 1, 6, 0, 7, 8};
        std::string head;
        head += static_cast<char>(subModes[kind]);
        head += static_cast<char>(kind);
        for (uint32_t value : {20260101u, 4u, 40u}) head.append(reinterpret_cast<const char*>(&value), 4);
        seeds.push_back(head + FuzzJoin({std::string("\x01\x12\x46\x9b\x3f\xc6\x07\x88", 8), steps}));
    }
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzQkDealRun, FuzzQkDealSeeds);

}  // namespace
