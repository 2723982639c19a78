// State 2, the server and channel selection: asks for the server list, the server names, the
// stored settings and the judge script, shows six servers and nine channels a page, and enters
// the chosen channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"

// Only pointers to these classes appear below, so their names are enough here. CNowPlayingLabel is
// held by value and therefore needs its header.
class CLobbyselHelpDlg;
class CNewPlayerDlg;
class CTeachingDlg;
class CUIEffect;

namespace Ctl2D {
class CCtlElement;
class CCtlWebBrowse;
}

class CStateLobbySel : public IState {
public:
    static constexpr uint16_t MSG_SERVER_LIST_REQ = 1002;
    static constexpr uint16_t MSG_SERVER_LIST_ACK = 1003;
    static constexpr uint16_t MSG_CHANNEL_ENTER_REQ = 1004;
    static constexpr uint16_t MSG_CHANNEL_ENTER_ACK = 1005;
    static constexpr uint16_t MSG_TEACH_INFO_REQ = 1011;
    static constexpr uint16_t MSG_TEACH_INFO_ACK = 1012;
    static constexpr uint16_t MSG_SERVER_INFO_REQ = 1018;
    static constexpr uint16_t MSG_SERVER_NAMES_ACK = 1019;
    static constexpr uint16_t MSG_SETTINGS_REQ = 2041;
    static constexpr uint16_t MSG_SETTINGS_ACK = 2042;
    // The login state handles the same id: there it carries one byte and arms the switch to state
    // 2.
    static constexpr uint16_t MSG_LOGIN_FLAG_NTF = 2067;
    static constexpr uint16_t MSG_JUDGE_SCRIPT_REQ = 2102;
    static constexpr uint16_t MSG_JUDGE_SCRIPT_NTF = 2103;
    static constexpr int SERVER_BUTTONS = 6;
    // Twenty channels, for example, fill two pages of nine and leave two rows on a third.
    static constexpr int CHANNEL_BUTTONS = 9;
    static constexpr int SERVER_NAMES = 50;
    static constexpr size_t SERVER_NAME_BYTES = 255;

    // The occupancy bar (0 to 9) and the crowded mark of a channel row; a row has passed the
    // channel list's check (capacity above 0, players not below 0).
    static int ChannelFill(int32_t players, int32_t capacity);
    static bool IsCrowded(int32_t players, int32_t capacity);

    CStateLobbySel();
    ~CStateLobbySel() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    // Going back takes the same way out as the quit button. The source passed is null, so
    // OnQuitClick must not rely on having a control.
    void OnBack() override { OnQuitClick(0, nullptr, 0); }
    void OnMessage(CMsg& msg) override;
    // Both drawing hooks are empty, so the state itself draws nothing in them.
    void Render() override {}
    void RenderOverlay() override {}

    void OnServerListAck(CMsg& msg);
    void OnServerNamesAck(CMsg& msg);
    void OnChannelEnterAck(CMsg& msg);
    void OnJudgeScriptNtf(CMsg& msg);
    void ShowServerPage(int page);
    void ShowChannelPage(int page);

    void OnServerClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChannelClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChannelDoubleClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChannelScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void OnNewerTeachClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTeachInfoAck(CMsg& msg);
    void OnOpenTransFormEnd(CUIEffect* effect);
    void OnEnterRoomClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnQuitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnInputModeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseTransFormEnd(CUIEffect* effect);

    bool IsListReady() const { return m_bListReady; }
    bool IsEntering() const { return m_bEntering; }
    // Gives -1 as long as no target has been set; read it together with IsSwitchPending.
    int GetTargetState() const { return m_nTargetState; }
    bool IsSwitchPending() const { return m_bSwitchPending; }
    bool IsOpeningFinished() const { return m_bOpeningFinished; }
    int GetChannelPages() const { return m_nChannelPages; }
    // A reference to the state's own list: it ends with the state, and references to single names
    // may break when the list is filled again.
    const std::vector<std::string>& GetServerNames() const { return m_serverNames; }
    // The dialog pointers start as null, so callers of these getters have to check before use.
    const CLobbyselHelpDlg* GetHelpDialog() const { return m_pHelpDlg; }
    CNewPlayerDlg* GetNewPlayerDialog() const { return m_pNewPlayerDlg; }
    CTeachingDlg* GetTeachingDialog() const { return m_pTeachDlg; }
    const CNowPlayingLabel& GetNowPlaying() const { return m_nowPlaying; }
    const Ctl2D::CCtlWebBrowse* GetWebPage() const { return m_pWebPage; }
    int GetChannelPage() const { return m_nChannelPage; }

    // Kept over the whole run: where the player last entered.
    static int s_rememberedServer;
    // Being static, these outlive the state object, while the selection members below start again
    // at 0 with each new one.
    static int s_rememberedChannel;
    static int s_rememberedPage;

private:
    int TickedPosition(const char* prefix, int count) const;
    void TickOnly(const char* prefix, int count, int position);
    void StartCloseTransition();
    void SetUpHallScene();
    void OpenAdvertPage();
    void UpdateAdvertPage();
    bool HasFirstTimeDialog() const;
    void OpenFirstTimeDialog();
    void DriveFirstTimeDialogs();
    void OpenTeachingDialog();
    void DriveTeachingDialog();
    void EnterChannel(uint16_t groupId, uint16_t channelId);
    void RestartCrowdedMarks();
    // Returns a copy, so the text stays valid when m_serverNames changes afterwards.
    std::string ServerName(int index) const;

    // Starts at 1 while the page count starts at 0: before any pages are counted the current page
    // lies beyond the last one, and code comparing the two has to allow for that.
    int m_nChannelPage = 1;
    int m_nChannelPages = 0;
    int m_nSelectedServer = 0;
    int m_nSelectedChannel = 0;
    uint8_t m_byInputMode = 1;
    int m_nTargetState = -1;
    bool m_bBackground = false;
    bool m_bSwitchPending = false;
    bool m_bOpeningStarted = false;
    bool m_bOpeningFinished = false;
    bool m_bRefreshPending = false;
    bool m_bListReady = false;
    bool m_bEntering = false;
    // The server took the player into a channel: the screen closes, the advert page stays off.
    bool m_bEntered = false;
    // Unlike the channel pages, the server pages start as page 1 of 1, so the pair is consistent
    // from the start.
    int m_nServerPage = 1;
    int m_nServerPages = 1;
    std::vector<std::string> m_serverNames;
    // The three dialog types are only declared in this header. Code that deletes them has to
    // include their full definitions, because deleting an incomplete type does not run its
    // destructor properly.
    CLobbyselHelpDlg* m_pHelpDlg = nullptr;
    CNewPlayerDlg* m_pNewPlayerDlg = nullptr;
    CTeachingDlg* m_pTeachDlg = nullptr;
    // Held by value, so it is built and destroyed together with the state.
    CNowPlayingLabel m_nowPlaying{true};
    // Made when the screen has opened, in "WebPos"; the layout owns it.
    Ctl2D::CCtlWebBrowse* m_pWebPage = nullptr;
};
