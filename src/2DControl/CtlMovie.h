// A screen area reserved for a movie: the first frame of a picture set as a still, every input
// swallowed, and a worker thread for the movie file when the user settings allow movies. The
// worker plays nothing of its own; it only has to stop when asked.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "2DControl/CtlBase.h"

namespace Ctl2D {

// What the worker shares with its control; it outlives a control whose worker did not stop.
struct MovieWorkerState {
    std::mutex lock;  // held by the worker while it changes the picture
    std::mutex signal;
    std::condition_variable wake;
    bool stop = false;
    bool done = false;
    std::string file;
};

class CCtlMovie : public CCtlBase {
public:
    static constexpr size_t kMaxMovieFile = 259;
    static constexpr uint32_t kStopWaitMs = 1000;
    // What a worker does with its movie; the default ends at once.
    using WorkerBody = std::function<void(MovieWorkerState&)>;

    CCtlMovie();
    ~CCtlMovie() override;

    int32_t GetType() const override { return 0; }
    bool HandleInput(const InputEvent&) override { return true; }
    void UpdateElement() override;

    bool Create(const char* picture, const char* movieFile, const plat::RECT* rect, CCtlBase* parent);

    bool HasWorker() const { return m_worker.joinable(); }
    const std::string& GetMovieFile() const { return m_pShared->file; }
    static bool AreMovieThreadsAllowed();
    static void SetWorkerBody(WorkerBody body);

private:
    std::shared_ptr<MovieWorkerState> m_pShared;
    std::thread m_worker;
};

}  // namespace Ctl2D
