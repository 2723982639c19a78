// The game on top of the engine: its managers, the frame's update and render order, the lost
// link notice and screenshots.
#pragma once
#include <cstdint>
#include <string>

class CBackgroundMgr;
class CScriptMgr;
class CStateMgr;
class CSceneMgr;
class CGaussianBlur;
class CWebRadio;
class CMotionLib;
class CActPrizeCache;

// What the engine reaches the game through.
class IGameMgr {
public:
    IGameMgr();
    virtual ~IGameMgr();
    IGameMgr(const IGameMgr&) = delete;
    IGameMgr& operator=(const IGameMgr&) = delete;
    static IGameMgr* Instance();

    virtual void Initialize() = 0;
    virtual void Release() = 0;
    virtual void Frame() = 0;
    virtual void SaveScreenshot(const char* folder, const char* extension) = 0;
    virtual void SetRecording(uint8_t recording) = 0;
};

class CVogGameMgr : public IGameMgr {
public:
    static constexpr const char* LINK_LOST_TEXT = "与服务器连接中断!";

    CVogGameMgr() = default;
    // After a fatal error the run skipped Release; its managers go with the game manager then.
    ~CVogGameMgr() override;

    void Initialize() override;
    void Release() override;
    void Frame() override;
    void SaveScreenshot(const char* folder, const char* extension) override;
    void SetRecording(uint8_t recording) override { m_bRecording = recording; }

    // The screens that need the server link: a lost link is shown in them (2 to 27 but the web
    // pages, 17), never at the login, on the web pages or on the developer screens.
    static bool NeedsLink(int stateId) { return stateId >= 2 && stateId <= 27 && stateId != 17; }

    // The player confirmed the lost-link notice (any answer): back to the login.
    void OnLinkLostConfirm(int answer);

    bool IsLinkLostShown() const { return m_bLinkLostShown != 0; }
    // How often the lost-link notice opened (it opens once until confirmed).
    int GetLinkLostNotices() const { return m_nLinkLostNotices; }
    // The file the last screenshot went to.
    const std::string& GetLastScreenshot() const { return m_lastScreenshot; }

private:
    void Update();
    void CheckLinkLost();
    // The camera manager's view and projection onto the device, before each 3D pass.
    void ApplyCamera();
    void RenderInterfaceEffects();
    void Render();
    void TakeScreenshotOnKey();

    CScriptMgr* m_pScriptMgr = nullptr;
    CBackgroundMgr* m_pBackgroundMgr = nullptr;
    CStateMgr* m_pStateMgr = nullptr;
    CSceneMgr* m_pSceneMgr = nullptr;
    CMotionLib* m_pMotionLib = nullptr;
    CGaussianBlur* m_pBlur = nullptr;
    CWebRadio* m_pWebRadio = nullptr;
    CActPrizeCache* m_pActPrizeCache = nullptr;
    uint8_t m_bLinkLostShown = 0;
    uint8_t m_bRecording = 0;
    int m_nLinkLostNotices = 0;
    std::string m_lastScreenshot;
};
