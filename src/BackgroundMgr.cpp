#include "BackgroundMgr.h"

#include <string>

#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

namespace {

CBackgroundMgr* g_pBackgroundMgr = nullptr;

bool LinkUp() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetNetHandler() && instances->GetNetHandler()->IsConnected();
}

// A background of one picture set on the background layer. Its layout joins the layer once the
// UI manager exists; the pictures are loaded and unloaded here.
class CPicSetBackground : public IBackground {
public:
    CPicSetBackground(const char* loadSet, const char* unloadSet) : m_unloadSet(unloadSet) {
        if (!loadSet || !g_pUIPicMgr) return;
        g_pUIPicMgr->LoadPics(loadSet, 0);
        SelectPack("Datas\\UI.bin");
    }
    ~CPicSetBackground() override {
        if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(m_unloadSet);
    }

private:
    std::string m_unloadSet;
};

class CEmptyBackground : public IBackground {};

}  // namespace

CBackgroundMgr::CBackgroundMgr() { g_pBackgroundMgr = this; }

CBackgroundMgr::~CBackgroundMgr() {
    Release();
    if (g_pBackgroundMgr == this) g_pBackgroundMgr = nullptr;
}

CBackgroundMgr* CBackgroundMgr::Instance() { return g_pBackgroundMgr; }

IBackground* CBackgroundMgr::CreateBackground(int id) {
    switch (id) {
        case 2:  // the server selection: nothing visible
        case 6:
        case 7:
        case 23:
        case 24:
            return new CEmptyBackground;
        case 3:
            return new CPicSetBackground("BG\\BG_Lobby\\", "BG\\BG_Lobby\\");
        case 4:
            // The match sets depend on the room's mode; without a room object none is chosen.
            return new CPicSetBackground(nullptr, "BG\\BG_Lobby\\");
        case 9:
            return new CPicSetBackground("BG\\BG_Teaching\\", "BG\\BG_Teaching\\");
        case 14:
            return new CPicSetBackground("BG\\BG_Shop\\", "BG\\BG_Shop\\");
        default:
            return nullptr;
    }
}

void CBackgroundMgr::Initialize() {
    (void)LinkUp();
    m_nRequestedId = 1;
}

void CBackgroundMgr::Request(int id) {
    if (LinkUp() || id == 1) m_nRequestedId = id;
    if (id == 17 && m_nCurId == 1) m_nRequestedId = id;
}

void CBackgroundMgr::Apply() {
    if (m_nRequestedId != 0 && m_nRequestedId != m_nCurId) {
        m_nPrevId = m_nCurId;
        m_nCurId = m_nRequestedId;
        m_nRequestedId = 0;
        m_pLeaving = m_pBackground;
        m_pBackground = nullptr;
        delete m_pLeaving;
        m_pLeaving = nullptr;
        m_pBackground = CreateBackground(m_nCurId);
    }
    if (m_pBackground) m_pBackground->Update();
}

void CBackgroundMgr::Release() {
    delete m_pLeaving;
    m_pLeaving = nullptr;
    delete m_pBackground;
    m_pBackground = nullptr;
}
