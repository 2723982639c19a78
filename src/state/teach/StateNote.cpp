/*
 * Lists chart files from the music folder, loads the chosen one into a note engine and plays it. A
 * click on the load button fills both m_listed and the list control, and a chosen row is an index
 * into m_listed. LoadChart then replaces the engine and records the chart's name, which the play
 * button requires before it starts anything. The engine exists from Initialize on, so the frame
 * calls update and draw it even with no chart loaded.
 */
#include "state/teach/StateNote.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "2DControl/CtlListCtrl.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Gbk.h"
#include "platform/core/Path.h"
#include "sound/SoundPlayer.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// At least one character must stand before the extension: "a.gn" passes and ".gn" does not.
// Separators and colons are refused, so a name can never lead into another folder or drive.
bool NoteTestIsChartName(const std::string& name) {
    if (name.size() < 4 || name.find_first_of("/\\:") != std::string::npos) return false;
    return plat::GbkUpper(name.substr(name.size() - 3)) == ".GN";
}

// "<folder>\<chart>" with the folder a spelling of "music" and the chart a plain ".gn" name.
bool NoteTestIsListedPath(const std::string& path) {
    // Splits at the first backslash only. "Music\a.gn" passes, while "music\sub\a.gn" fails
    // because the rest still holds a separator.
    const size_t slash = path.find('\\');
    return slash != std::string::npos && plat::GbkUpper(path.substr(0, slash)) == "MUSIC" &&
           NoteTestIsChartName(path.substr(slash + 1));
}

void NoteTestMessage(const std::string& text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

}  // namespace

std::vector<std::string> CStateNote::ListCharts() {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code ec;
    // Every spelling of the music folder in the game folder: the file system tells them apart.
    for (fs::directory_iterator top(".", ec), end; !ec && top != end; top.increment(ec)) {
        // Type checks use their own error code: a failure on one entry must not end the loops,
        // which stop on ec and inner.
        std::error_code typeError;
        const std::string folder = top->path().filename().string();
        if (plat::GbkUpper(folder) != "MUSIC" || !top->is_directory(typeError)) continue;
        std::error_code inner;
        for (fs::directory_iterator it(top->path(), inner); !inner && it != end; it.increment(inner)) {
            const std::string name = it->path().filename().string();
            if (it->is_regular_file(typeError) && NoteTestIsChartName(name)) paths.push_back(folder + "\\" + name);
        }
    }
    // Directory iteration has no defined order, so sorting is what gives the rows a stable one.
    std::sort(paths.begin(), paths.end());
    return paths;
}

CStateNote::~CStateNote() { delete m_pNoteMgr; }

void CStateNote::Initialize() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("VogGamePlay.xml");
    ResetPack();
    m_pLoadButton = BindClick("LoadButton", this, &CStateNote::OnLoadClick);
    m_pPlayButton = BindClick("PlayButton", this, &CStateNote::OnPlayClick);
    // Both buttons are required, but the screen also runs without the list control.
    if (!m_pLoadButton || !m_pPlayButton) THROW_ERROR("CStateNote::Initialize", "%s", "");
    m_pList = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("ChartList"));
    if (m_pList) {
        m_pList->Show(false);
        m_pList->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateNote::OnChartChosen));
    }
    m_pNoteMgr = new CNoteMgr();
}

void CStateNote::MainStep() {
    if (m_pNoteMgr) m_pNoteMgr->Update(1);
}

void CStateNote::Render() {
    if (m_pNoteMgr) m_pNoteMgr->Render(1);
}

void CStateNote::OnBack() {
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(MENU_STATE);
}

// The charts of the music folder in a list of the screen; the current folder stays as it is.
void CStateNote::OnLoadClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Cut to 259 characters, one less than FOLDER_CHARS.
    m_strFolder = plat::GetCurrentDirectory().substr(0, FOLDER_CHARS - 1);
    m_listed = ListCharts();
    if (!m_pList) return;
    m_pList->DeleteAllItems();
    // Rows are added in the order of m_listed, because OnChartChosen uses the row number as its
    // index.
    for (const std::string& name : m_listed) m_pList->AddItem(name.c_str());
    m_pList->Show(true);
}

void CStateNote::OnChartChosen(Ctl2D::CCtlElement*, int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= m_listed.size()) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    if (LoadChart(m_listed[static_cast<size_t>(row)]) && m_pList) m_pList->Show(false);
}

bool CStateNote::LoadChart(const std::string& name) {
    // Checked before the old engine is deleted, so a refused path leaves the loaded chart
    // playable.
    if (!m_pNoteMgr || !NoteTestIsListedPath(name)) {
        NoteTestMessage("不是谱面文件：" + name);
        return false;
    }
    // A fresh engine for each chart: a loaded chart cannot be swapped under a running one.
    delete m_pNoteMgr;
    m_pNoteMgr = new CNoteMgr();
    m_pNoteMgr->Note()->PlayClock().SetScrollSpeed(1);
    // Cleared before the load, so after a failed one OnPlayClick asks for a chart instead of
    // starting an empty engine.
    m_strChart.clear();
    if (!m_pNoteMgr->Note()->LoadNote(name)) {
        const std::string why = m_pNoteMgr->Note()->LastError();
        LOG_WARNING("CStateNote::LoadChart", name + " is not a chart: " + (why.empty() ? "missing" : why));
        NoteTestMessage("不是谱面文件：" + name);
        return false;
    }
    m_strChart = name;
    return true;
}

void CStateNote::OnPlayClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    if (!m_pNoteMgr || m_strChart.empty()) {
        NoteTestMessage("请先选择谱面");
        return;
    }
    m_pNoteMgr->Note()->StartPlay(0, LocalTimeNow());
}
