/*
 * Keeps the one background that belongs to the current screen id and swaps it when another id is
 * asked for. Request only notes the id; Apply does the swap, destroying the old background before
 * it creates the new one, and then updates whatever is current. Most visible backgrounds are a
 * picture set plus a layout, loaded in the constructor and taken down in the destructor, so an
 * object's lifetime is the time its screen is shown. They share the UI manager's single back
 * screen, which is why two must not overlap.
 */
#include "BackgroundMgr.h"

#include <string>

#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

namespace {

CBackgroundMgr* g_pBackgroundMgr = nullptr;

// True only if the instance manager and its net handler both exist and the handler is connected.
bool LinkUp() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetNetHandler() && instances->GetNetHandler()->IsConnected();
}

// A background of one picture set and one layout on the UI manager's background layer. The
// set unloaded at the end need not be the one loaded (the match lobby always unloads the lobby's).
class CPicSetBackground : public IBackground {
public:
    // A null loadSet shows nothing, and only the set to unload is remembered. Otherwise the
    // pictures are loaded and the pack is selected before the layout is built. unloadSet must not
    // be null, since a string is made from it.
    CPicSetBackground(const char* loadSet, const char* layout, const char* unloadSet) : m_unloadSet(unloadSet) {
        if (!loadSet) return;
        if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(loadSet, 0);
        SelectPack("Datas\\UI.bin");
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateBackScreen(layout);
    }
    ~CPicSetBackground() override {
        // The screen is closed before its pictures are unloaded, the reverse of the order in which
        // they were set up.
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseBackScreen();
        if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(m_unloadSet.c_str());
    }

private:
    std::string m_unloadSet;
};

class CLobbyBackground : public CPicSetBackground {
public:
    CLobbyBackground() : CPicSetBackground(kLobbySet, kLobbyLayout, kLobbySet) {}
    static constexpr const char* kLobbySet = "BG\\BG_Lobby\\";
    static constexpr const char* kLobbyLayout = "BG\\BG_Lobby\\BG_Lobby.xml";
};

// The contest lobby's look follows the room's mode: the match set for the contests of modes 5
// and 7, the lobby's own for mode 6, nothing otherwise.
class CMatchLobbyBackground : public CPicSetBackground {
public:
    // Mode, SetFor and LayoutFor are static because they run before the base class is constructed.
    CMatchLobbyBackground() : CPicSetBackground(SetFor(Mode()), LayoutFor(Mode()), CLobbyBackground::kLobbySet) {}

private:
    static constexpr const char* kMatchSet = "BG\\BG_MatchLobby\\";
    static constexpr const char* kMatchLayout = "BG\\BG_MatchLobby\\BG_Match.xml";

    static int Mode() {
        const CRoomInfo* room = CRoomInfo::Instance();
        // Without a room the mode is 0, for which both names are null and nothing is loaded.
        return room ? room->channelGroup : 0;
    }
    static const char* SetFor(int mode) {
        if (mode == 5 || mode == 7) return kMatchSet;
        return mode == 6 ? CLobbyBackground::kLobbySet : nullptr;
    }
    static const char* LayoutFor(int mode) {
        if (mode == 5 || mode == 7) return kMatchLayout;
        return mode == 6 ? CLobbyBackground::kLobbyLayout : nullptr;
    }
};

class CTeachingBackground : public CPicSetBackground {
public:
    CTeachingBackground()
        : CPicSetBackground("BG\\BG_Teaching\\", "BG\\BG_Teaching\\BG_Teaching.xml", "BG\\BG_Teaching\\") {}
};

class CShopBackground : public CPicSetBackground {
public:
    CShopBackground() : CPicSetBackground("BG\\BG_Shop\\", "BG\\BG_Shop\\BG_Shop.xml", "BG\\BG_Shop\\") {}
};

class CEmptyBackground : public IBackground {};

}  // namespace

// The newest manager becomes the one Instance returns.
CBackgroundMgr::CBackgroundMgr() { g_pBackgroundMgr = this; }

CBackgroundMgr::~CBackgroundMgr() {
    Release();
    // Cleared only if it still points here, so that destroying an older manager does not
    // unregister a newer one.
    if (g_pBackgroundMgr == this) g_pBackgroundMgr = nullptr;
}

CBackgroundMgr* CBackgroundMgr::Instance() { return g_pBackgroundMgr; }

// The caller owns the result. An id not listed gives null, which Apply accepts and simply does not
// update.
IBackground* CBackgroundMgr::CreateBackground(int id) {
    switch (id) {
        case 2:  // the server selection: nothing visible
        case 6:
        case 7:
        case 23:
        case 24:
            return new CEmptyBackground;
        case 3:
            return new CLobbyBackground;
        case 4:
            return new CMatchLobbyBackground;
        case 9:
            return new CTeachingBackground;
        case 14:
            return new CShopBackground;
        default:
            return nullptr;
    }
}

void CBackgroundMgr::Initialize() {
    (void)LinkUp();
    // Takes effect at the next Apply. Id 1 has no case in CreateBackground, so it means no
    // background.
    m_nRequestedId = 1;
}

// Without a connection only id 1 is accepted, plus 17 while 1 is current. A later request replaces
// one not yet applied, and 0 stands for none pending.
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
        // The old background must be gone before the new one is built, because its destructor
        // closes the shared back screen and would otherwise close the new one. m_pBackground is
        // already null while that destructor runs.
        delete m_pLeaving;
        m_pLeaving = nullptr;
        m_pBackground = CreateBackground(m_nCurId);
    }
    if (m_pBackground) m_pBackground->Update();
}

// Clearing the pointers makes a second call harmless, as when the destructor follows an explicit
// Release. The ids are left alone.
void CBackgroundMgr::Release() {
    delete m_pLeaving;
    m_pLeaving = nullptr;
    delete m_pBackground;
    m_pBackground = nullptr;
}
