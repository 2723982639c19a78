// State 31, a developer screen for trying the lane playfield: `LoadButton` lists the charts of the
// music folder, a chosen one is loaded, `PlayButton` starts it, and the playfield runs every
// frame. Escape goes back to the developer menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/StateBase.h"

class CNoteMgr;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlListCtrl;
}

class CStateNote : public IState {
public:
    static constexpr int STATE_ID = 31;
    static constexpr int MENU_STATE = 29;
    static constexpr size_t FOLDER_CHARS = 260;

    // The chart files (".gn") right in the music folder, as "<folder>\<name>", sorted; nothing
    // outside it is listed.
    static std::vector<std::string> ListCharts();

    CStateNote() = default;
    ~CStateNote() override;

    void Initialize() override;
    void Leave() override {}
    void MainStep() override;
    void OnBack() override;
    void Render() override;
    void RenderOverlay() override {}

    void OnLoadClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlayClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChartChosen(Ctl2D::CCtlElement* source, int32_t row);
    // Loads a listed chart; false (with a message) for anything else or a file that is no chart.
    bool LoadChart(const std::string& name);

    CNoteMgr* GetNoteMgr() const { return m_pNoteMgr; }
    const std::string& GetFolder() const { return m_strFolder; }
    const std::string& GetLoadedChart() const { return m_strChart; }
    const std::vector<std::string>& GetListed() const { return m_listed; }

private:
    Ctl2D::CCtlBase* m_pLoadButton = nullptr;
    Ctl2D::CCtlBase* m_pPlayButton = nullptr;
    Ctl2D::CCtlListCtrl* m_pList = nullptr;
    CNoteMgr* m_pNoteMgr = nullptr;
    // The current folder when the list was opened; the screen never changes it.
    std::string m_strFolder;
    std::string m_strChart;
    std::vector<std::string> m_listed;
};
