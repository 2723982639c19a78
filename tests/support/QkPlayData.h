// What an arrow-sequence play needs on disk and in its tables: the play's layouts and picture
// folders, the demo step and song tables with a server configuration listing the demo arrow song,
// shared by the play's tests, its on-screen goldens and its frame benchmark.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ChatLayouts.h"
#include "DemoArrowTables.h"
#include "DemoJudgeScript.h"
#include "HallLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "QkPlayLayouts.h"
#include "ResultLayouts.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "modes/DomTable.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"

inline void QkTestWrite(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::current_path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string QkRowName(const uint8_t* row) { return reinterpret_cast<const char*>(row + StepRow::NAME2); }

// Every picture folder the play loads, each with one picture.
inline std::vector<std::pair<std::string, std::string>> QkTestUiFiles() {
    std::set<std::string> sets{"GamePlay_QK\\Hongbao\\", "arrow\\"};
    for (uint8_t sub = 0; sub <= 9; ++sub)
        for (const std::string& set : CStateGamePlay_QK::PictureFolders(sub)) sets.insert(set);
    sets.erase("PlayingExp\\");
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& set : sets)
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    // The expressions run three frames each, so that a test sees one run to its last frame.
    const std::string expression = "PlayingExp\\plain.png";
    std::vector<PicSetAnimation> expressions{{"playingexp\\plain.an", {PicSetFrame{}}}};
    for (const char* name : {"laugh", "cry", "happy", "surprise"})
        expressions.push_back({std::string("playingexp\\") + name + ".an", std::vector<PicSetFrame>(3)});
    const PicSetTables expressionSet = WritePicSet({expression}, expressions);
    files.emplace_back(expression, EncodePng(SolidPixels(8, 8, 0xFF808080u), 8, 8));
    files.emplace_back("PlayingExp\\pid.dat", expressionSet.pid);
    files.emplace_back("PlayingExp\\ani.dat", expressionSet.ani);
    files.emplace_back("PlayingExp\\ann.dat", expressionSet.ann);
    for (auto& layout : QkPlayLayouts()) files.push_back(std::move(layout));
    files.push_back(QkResultLayout(false));
    for (auto& menu : ChatPopMenuLayouts()) files.push_back(std::move(menu));
    return files;
}

// The demo step and song tables loaded, and a server configuration listing the demo arrow song
// with the judge script received.
inline std::unique_ptr<CServerConfig> QkTestTables() {
    QkTestWrite("Datas/Step_Info.dom", DemoStepInfoDom());
    QkTestWrite("Datas/music.dom", DemoMusicDom());
    LoadDomTables();
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_ARROW] = {MakeRecord(DemoArrowSong::NUMBER, {1, 0, 0, 0})};
    const std::vector<uint8_t> image = BuildServerConfigImage(body, ServerConfigKey());
    QkTestWrite("serverconfig.dat", std::string(image.begin(), image.end()));
    auto config = std::make_unique<CServerConfig>();
    config->SetArrowSongTable(&MusicTableSongs);
    config->Load();
    for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript())) config->ReceiveJudgeScriptPiece(piece);
    return config;
}

inline uint32_t QkTestGameNow() { return CInstanceMgr::Instance()->GetNormalTimer()->GetTime(); }

