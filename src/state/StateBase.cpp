#include "state/StateBase.h"

#include <cstring>
#include <exception>

#include "system/RuntimeLog.h"

namespace {

// One loader thread runs at a time, so one buffer serves every state.
char g_loaderError[128];

}  // namespace

void SetLoaderError(const char* text) {
    if (!text) text = "";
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
    state->m_loaderDone.Set();
}

IState::IState() = default;

IState::~IState() {
    if (m_loaderThread.joinable()) m_loaderThread.join();
}

bool IState::IsLoading() { return m_bLoaderRunning; }

void IState::WaitForLoader() {
    if (m_loaderThread.joinable()) m_loaderThread.join();
}

void IState::Update() {
    switch (m_nSubState) {
        case SUB_LOADING:
            // No picture preloader runs yet, so nothing is ever pending for this state.
            RunLoadingSequence();
            break;
        case SUB_LOADED:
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

void IState::RunLoadingSequence() {
    LoadingStep();
    if (!m_bLoaderRunning) {
        Prepare();
        m_loaderDone.Reset();
        m_bLoaderRunning = true;
        m_loaderThread = std::thread(IStateLoaderThread, this);
        return;
    }
    // Waiting on the thread's end, bounded by the frame's 50 ms, instead of a blind sleep.
    if (!m_loaderDone.Wait(50)) return;
    m_loaderThread.join();
    m_bLoaderRunning = false;
    if (g_loaderError[0] != '\0') THROW_ERROR("IState::Update", "%s", g_loaderError);
    Initialize();
    m_nSubState = SUB_LOADED;
}
