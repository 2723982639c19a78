/*
 * Drives a screen through its substates: Update runs the loading sequence, spends one call in
 * SUB_LOADED to tell the preload gate, then calls MainStep until the substate is set to
 * SUB_LEAVING, which calls Leave once. Loading is split between two threads: Prepare and
 * Initialize run on the thread that calls Update, Load2DInterface on a worker. The worker reports
 * through g_loaderError and m_loaderDone, and the loading sequence reads the error only after
 * joining it.
 */
#include "state/StateBase.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "VogUIMgr.h"
#include "platform/core/Rand.h"
#include "state/UIPreloadGate.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ScreenPicture.h"
#include "system/TextureMgr.h"

namespace {

// One loader thread runs at a time, so one buffer serves every state.
char g_loaderError[128];

IUIPreloadGate* g_pUIPreloadGate = nullptr;

}  // namespace

void SetUIPreloadGate(IUIPreloadGate* gate) { g_pUIPreloadGate = gate; }
IUIPreloadGate* GetUIPreloadGate() { return g_pUIPreloadGate; }

void SetLoaderError(const char* text) {
    if (!text) text = "";
    // strncpy writes no terminator when the text fills all 127 bytes, so the last byte is set by
    // hand.
    std::strncpy(g_loaderError, text, sizeof(g_loaderError) - 1);
    g_loaderError[sizeof(g_loaderError) - 1] = '\0';
}

const char* GetLoaderError() { return g_loaderError; }

void IStateLoaderThread(IState* state) {
    g_loaderError[0] = '\0';
    // Anything thrown here would end the process from a worker thread; carry every error over to
    // the main thread instead, where it ends the run the normal way.
    try {
        state->Load2DInterface();
    } catch (const CVogException& e) {
        SetLoaderError(e.what());
    } catch (const std::exception& e) {
        SetLoaderError(e.what());
    } catch (...) {
        SetLoaderError("unknown error in the loader thread");
    }
    // Set last, after any error is stored, because RunLoadingSequence joins the thread and reads
    // the error once this fires.
    state->m_loaderDone.Set();
}

IState::IState() = default;

IState::~IState() {
    // Joined before anything is torn down: the thread uses this object up to its last step,
    // m_loaderDone.Set().
    if (m_loaderThread.joinable()) m_loaderThread.join();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearNameMaps();
    if (g_pTextureMgr)
        for (uint32_t picture : m_loadingPictures) g_pTextureMgr->Release(picture);
}

bool IState::IsLoading() { return m_bLoaderRunning; }

void IState::WaitForLoader() {
    if (m_loaderThread.joinable()) m_loaderThread.join();
}

void IState::Update() {
    switch (m_nSubState) {
        case SUB_LOADING:
            if (PreloadAllowsLoading()) RunLoadingSequence();
            break;
        case SUB_LOADED:
            if (g_pUIPreloadGate) g_pUIPreloadGate->OnStateLoaded();
            m_nSubState = SUB_RUNNING;
            break;
        case SUB_RUNNING:
            MainStep();
            break;
        case SUB_LEAVING:
            Leave();
            m_nSubState = SUB_LEFT;
            break;
        default:
            break;
    }
}

bool IState::PreloadAllowsLoading() {
    IUIPreloadGate* gate = g_pUIPreloadGate;
    if (!gate) return true;
    const int32_t id = gate->GetCurrentState();
    const int32_t status = gate->GetStatus(id);
    if (status == IUIPreloadGate::LOADING) {
        // A worker that has ended will never serve the request: stop waiting for it.
        if (gate->IsFinished()) gate->SetStatus(id, IUIPreloadGate::GIVEN_UP);
        // Also false in the call that gives up; the new status lets the next Update through.
        return false;
    }
    return status == IUIPreloadGate::IDLE || status == IUIPreloadGate::GIVEN_UP || status == IUIPreloadGate::LOADED;
}

LoadingPicturePlace PlaceLoadingPicture(float width, float height, int32_t horizontal, int32_t vertical) {
    // A 200 x 100 picture aligned (2, 8) gets left 600 and top 500 and so ends at 800, 600;
    // aligned (1, 1) it starts at 300, 250.
    const float left = horizontal == 0 ? 0.0f : horizontal == 2 ? 800.0f - width : (800.0f - width) / 2;
    const float top = vertical == 0 ? 0.0f : vertical == 8 ? 600.0f - height : (600.0f - height) / 2;
    return {left, top, left + width, top + height};
}

void IState::ShowLoadingPicture(uint32_t index, int32_t horizontal, int32_t vertical) {
    if (index >= m_loadingPictures.size()) return;
    const uint32_t picture = m_loadingPictures[index];
    const float width = g_pTextureMgr ? static_cast<float>(g_pTextureMgr->GetImageWidth(picture)) : 0.0f;
    const float height = g_pTextureMgr ? static_cast<float>(g_pTextureMgr->GetImageHeight(picture)) : 0.0f;
    const LoadingPicturePlace place = PlaceLoadingPicture(width, height, horizontal, vertical);
    PresentPictureAtOnce(picture, place.left, place.top, place.right, place.bottom);
}

void IState::ShowSmallLoadingPicture() {
    SelectPack("Datas\\Loading.bin");
    if (g_pTextureMgr) {
        char name[32];
        std::snprintf(name, sizeof name, "LoadingS_%d.png", 1 + static_cast<int>(plat::rand() % 4));
        AddLoadingPicture(g_pTextureMgr->Load(name, 1, true, false));
        // Index 0 is the picture just added only if the list was empty, so call this before any
        // other AddLoadingPicture.
        ShowLoadingPicture(0, 2, 8);
    }
    ResetPack();
}

void IState::RunLoadingSequence() {
    LoadingStep();
    // The first pass starts the worker and returns; later passes only poll it. Prepare finishes
    // before the thread exists, so it never overlaps Load2DInterface.
    if (!m_bLoaderRunning) {
        Prepare();
        m_loaderDone.Reset();
        m_bLoaderRunning = true;
        m_loaderThread = std::thread(IStateLoaderThread, this);
        return;
    }
    // Waiting on the thread's end, bounded by the frame's 50 ms, instead of a blind sleep.
    if (!m_loaderDone.Wait(50)) return;
    // A finished std::thread stays joinable until joined, and destroying it in that state would
    // terminate the process.
    m_loaderThread.join();
    m_bLoaderRunning = false;
    // A loader error ends the sequence here, so Initialize never runs on a half-loaded screen.
    if (g_loaderError[0] != '\0') THROW_ERROR("IState::Update", "%s", g_loaderError);
    Initialize();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->Refresh();
    m_nSubState = SUB_LOADED;
}
