// The base of every game screen: loading on a loader thread, running, leaving.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/net/Msg.h"

using plat::CMsg;

class IState {
public:
    enum SubState { SUB_LOADING = 0, SUB_LOADED = 1, SUB_RUNNING = 2, SUB_LEAVING = 3, SUB_LEFT = 4 };

    IState();
    // Empties the UI manager's name maps (the screen's controls go with it) and releases the
    // loading pictures. Waits for a loader thread that still runs: the derived part is gone by
    // now, so the owner should have called WaitForLoader already; this only keeps the thread from
    // outliving us.
    virtual ~IState();
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;

    virtual void Prepare() {}
    virtual void Load2DInterface() {}
    virtual void Initialize() = 0;
    virtual void Leave() = 0;
    virtual void MainStep() = 0;
    virtual void OnBack() {}
    virtual void OnMessage(CMsg& msg) { (void)msg; }
    virtual void Render() = 0;
    virtual void RenderOverlay() = 0;
    virtual bool IsLoading();
    virtual bool IsBusy() { return IsLoading(); }
    virtual void LoadingStep() {}

    // Once per frame while current, once more when leaving.
    void Update();
    // Blocks until a running loader thread has ended (before the state is deleted).
    void WaitForLoader();

    // Draws loading picture `index` in the 800 x 600 space and presents it at once: horizontal 0
    // left, 2 right, otherwise centred; vertical 0 top, 8 bottom, otherwise centred.
    void ShowLoadingPicture(uint32_t index, int32_t horizontal, int32_t vertical);
    // One of the small loading pictures ("LoadingS_1.png" to 4 of "Datas\\Loading.bin", drawn by
    // the plain generator) kept as picture 0 and shown at once at the right bottom.
    void ShowSmallLoadingPicture();
    // The state owns the pictures: they are released when it goes.
    void AddLoadingPicture(uint32_t picture) { m_loadingPictures.push_back(picture); }
    const std::vector<uint32_t>& GetLoadingPictures() const { return m_loadingPictures; }

    int GetSubState() const { return m_nSubState; }
    void SetSubState(int subState) { m_nSubState = subState; }

    friend void IStateLoaderThread(IState* state);

protected:
    int m_nSubState = SUB_LOADING;

private:
    void RunLoadingSequence();
    // False while the picture preloader still loads this state's pictures.
    bool PreloadAllowsLoading();

    std::thread m_loaderThread;
    bool m_bLoaderRunning = false;  // the handle is "not -1"
    plat::Event m_loaderDone{true, false};
    std::vector<uint32_t> m_loadingPictures;
};

void IStateLoaderThread(IState* state);
// Keeps an error of the loader thread for the main thread (cut to 127 characters).
void SetLoaderError(const char* text);
const char* GetLoaderError();

// Where a picture of that size goes in the 800 x 600 space by the loading-picture alignment:
// left, top, right, bottom.
struct LoadingPicturePlace {
    float left, top, right, bottom;
};
LoadingPicturePlace PlaceLoadingPicture(float width, float height, int32_t horizontal, int32_t vertical);
