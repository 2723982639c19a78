// The house TV's readers: the heads of the replays in "record" (tag and game information, of any
// bytes and length) and the names (and pictures) of the screenshots in "screensave", listed,
// paged, selected, played, recorded and deleted through the dialog's buttons.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "FuzzPress.h"
#include "FuzzTarget.h"
#include "UiSession.h"
#include "dialog/house/HouseTvDlg.h"
#include "replay/ReplayTypes.h"
#include "system/UserSettings.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTvFuzzMostFiles = 24;
constexpr int kTvFuzzMostActions = 64;
constexpr const char* kTvFuzzButtons[] = {"Movie", "Photo", "PageLeft", "PageRight", "Play", "Avi", "Delete", "CloseDlg"};
constexpr const char* kTvFuzzExtensions[] = {".rec", ".bmp", ".REC", ""};

struct HouseTvFuzzScreen {
    CUserSettings settings;
    UiSession ui;
    // The session's game folder (made the current folder by the session): the TV lists below it.
    const fs::path here = fs::current_path();
};

// A file name made of the input's bytes: one name inside the folder, whatever the bytes.
std::string TvFuzzName(std::string name, uint8_t extension) {
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    if (name.size() > 100) name.resize(100);
    if (name.empty() || name == "." || name == "..") name = "f";
    return name + kTvFuzzExtensions[extension % std::size(kTvFuzzExtensions)];
}

void TvFuzzSelect(int32_t row) {
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("TvList"))) {
        list->SetCurSel(row);
        list->ChoiceListeners().Fire(list, row);
    }
}

void FuzzHouseTvRun(const uint8_t* data, size_t size) {
    HouseTvFuzzScreen& screen = FuzzKeep<HouseTvFuzzScreen>();
    FuzzInput in(data, size);
    const fs::path& here = screen.here;
    std::error_code ignored;
    for (const char* folder : {CHouseTvDlg::kReplayFolder, CHouseTvDlg::kScreenshotFolder}) {
        fs::remove_all(here / folder, ignored);
        fs::create_directories(here / folder, ignored);
    }
    const int files = in.Byte() % (kTvFuzzMostFiles + 1);
    for (int i = 0; i < files; ++i) {
        const uint8_t flags = in.Byte();
        const std::string name = TvFuzzName(in.Part(), static_cast<uint8_t>(flags >> 1));
        const std::string bytes = in.Part();
        const char* folder = (flags & 1) ? CHouseTvDlg::kScreenshotFolder : CHouseTvDlg::kReplayFolder;
        std::ofstream(here / folder / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    auto dialog = std::make_unique<CHouseTvDlg>();
    dialog->Process();
    const std::string actions = in.Rest();
    for (size_t a = 0; a < actions.size() && a < kTvFuzzMostActions && !dialog->IsClosed(); ++a) {
        const auto op = static_cast<uint8_t>(actions[a]);
        const size_t buttons = std::size(kTvFuzzButtons);
        if (op % 12 < buttons) {
            FuzzPress(kTvFuzzButtons[op % 12]);
        } else if (op % 12 == buttons) {
            TvFuzzSelect(op / 12 % 11 - 1);
        } else if (op % 12 == buttons + 1) {
            screen.ui.AnswerBox(op & 0x80 ? "Dialog-OK" : "Dialog-Cancel");
        } else {
            screen.ui.Frame();
        }
        dialog->Process();
    }
    screen.ui.Mgr().CloseMessageBox();
    dialog.reset();
}

// A replay as the recorder writes its head: the tag and the game information (date, mode, song table).
std::string TvFuzzReplay(const char* tag, int32_t second, uint8_t mode, uint8_t songTable) {
    ReplayGameInfo info;
    const int32_t date[6] = {16, 1, 2, 3, 4, second};
    for (int k = 0; k < 6; ++k) info.SetDate(k, date[k]);
    info.SetU8(42, mode);
    info.SetU8(144, songTable);
    return std::string(tag) + std::string(reinterpret_cast<const char*>(info.bytes.data()), info.bytes.size());
}

// One file of a seed: the flags byte (folder, extension), the name and the bytes.
std::string TvFuzzFile(bool screenshot, uint8_t extension, const std::string& name, const std::string& bytes) {
    return std::string(1, static_cast<char>((screenshot ? 1 : 0) | extension << 1)) + FuzzU16(static_cast<uint16_t>(name.size())) +
           name + FuzzU16(static_cast<uint16_t>(bytes.size())) + bytes;
}

// Action bytes as the run reads them: a button by its place, a row, the box's OK.
std::string TvFuzzPressOf(int button) { return std::string(1, static_cast<char>(button)); }
std::string TvFuzzSelectOf(int row) { return std::string(1, static_cast<char>(8 + 12 * (row + 1))); }
std::string TvFuzzAnswerOk() { return std::string(1, static_cast<char>(9 + 12 * 11)); }

FuzzSeeds FuzzHouseTvSeeds() {
    FuzzSeeds seeds;
    // Three replays (one of a mode that cannot be replayed, one of the arrow songs) and a screenshot:
    // select, play, the photo tab, delete and confirm.
    seeds.push_back(std::string(1, 4) + TvFuzzFile(false, 0, "a", TvFuzzReplay("REPLAY000013", 1, 3, 3)) +
                    TvFuzzFile(false, 0, "b", TvFuzzReplay("REPLAY000013", 2, 0, 1)) +
                    TvFuzzFile(false, 2, "c", TvFuzzReplay("REPLAY000004", 3, 0, 3)) +
                    TvFuzzFile(true, 1, "20160102_030405", "BM") + TvFuzzSelectOf(1) + TvFuzzPressOf(5) +
                    TvFuzzPressOf(4) + TvFuzzSelectOf(2) + TvFuzzPressOf(6) + TvFuzzAnswerOk() + TvFuzzPressOf(1) +
                    TvFuzzSelectOf(0) + TvFuzzPressOf(6) + TvFuzzAnswerOk() + TvFuzzPressOf(0));
    // Two pages of replays, short and untagged heads among them: page right and left, select, record.
    std::string pages(1, 13);
    for (int i = 0; i < 13; ++i) {
        const std::string replay = TvFuzzReplay("REPLAY000013", i, 0, 0);
        pages += TvFuzzFile(false, 0, "r" + std::to_string(i), i % 4 == 1 ? replay.substr(0, 30) : i % 4 == 2 ? replay.substr(12) : replay);
    }
    seeds.push_back(pages + TvFuzzPressOf(3) + TvFuzzSelectOf(2) + TvFuzzPressOf(5) + TvFuzzPressOf(2) + TvFuzzPressOf(3) +
                    TvFuzzPressOf(7));
    // Screenshot names the date scan stops in, and a file of no known kind.
    seeds.push_back(std::string(1, 4) + TvFuzzFile(true, 1, "2015x", "BM") + TvFuzzFile(true, 1, "20151231_2359", "") +
                    TvFuzzFile(true, 1, "shot", "BMxxxx") + TvFuzzFile(false, 3, "notes.txt", "text") + TvFuzzPressOf(1) +
                    TvFuzzSelectOf(1) + TvFuzzSelectOf(2) + TvFuzzPressOf(3) + TvFuzzPressOf(6) + TvFuzzAnswerOk());
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzHouseTvRun, FuzzHouseTvSeeds);
