/*
 * Shows a still picture where a movie belongs and can run a replaceable body for the movie file on
 * a worker thread. Create lays out the still, stores the file name and starts the thread if the
 * settings and g_threadsAllowed permit. The thread owns a reference to the shared state, which
 * therefore stays valid after the control is gone. The destructor sets stop and waits for done
 * under the signal mutex.
 */
#include "2DControl/CtlMovie.h"

#include <atomic>
#include <chrono>
#include <utility>
#include <vector>

#include "2DControl/EftAnimation.h"
#include "system/UserSettings.h"

namespace Ctl2D {

namespace {

std::atomic<bool> g_threadsAllowed{true};
std::mutex g_bodyLock;
CCtlMovie::WorkerBody g_body;

void MovieWorker(std::shared_ptr<MovieWorkerState> shared, CCtlMovie::WorkerBody body) {
    if (body) body(*shared);
    // Setting done under signal keeps the notification from falling between the destructor's check
    // and its wait.
    std::lock_guard<std::mutex> guard(shared->signal);
    shared->done = true;
    shared->wake.notify_all();
}

}  // namespace

CCtlMovie::CCtlMovie() : m_pShared(std::make_shared<MovieWorkerState>()) {}

bool CCtlMovie::AreMovieThreadsAllowed() { return g_threadsAllowed; }

void CCtlMovie::SetWorkerBody(WorkerBody body) {
    std::lock_guard<std::mutex> guard(g_bodyLock);
    g_body = std::move(body);
}

bool CCtlMovie::Create(const char* picture, const char* movieFile, const plat::RECT* rect, CCtlBase* parent) {
    if (!SetPicture(nullptr, rect)) return false;
    const std::vector<PicRecord> frames = FindUiPicFrames(picture != nullptr ? picture : "", false);
    if (!frames.empty()) {
        const PicRecord& first = frames.front();
        SetPictureRect(first.handle, first.left, first.top, first.right, first.bottom, first.rectSet != 0);
    }
    m_bStretch = 1;
    const CUserSettings* settings = CUserSettings::Instance();
    if (settings != nullptr && settings->m_bMovie) {
        // Written before the thread starts, so the worker can read it without a lock. A
        // 300-character name keeps its first 259.
        m_pShared->file = std::string(movieFile != nullptr ? movieFile : "").substr(0, kMaxMovieFile);
        if (g_threadsAllowed) {
            WorkerBody body;
            {
                std::lock_guard<std::mutex> guard(g_bodyLock);
                body = g_body;
            }
            m_worker = std::thread(MovieWorker, m_pShared, std::move(body));
        }
    }
    if (parent != nullptr) parent->AddChild(this);
    return true;
}

void CCtlMovie::UpdateElement() {
    // A frame never runs while the worker changes the picture.
    std::lock_guard<std::mutex> guard(m_pShared->lock);
}

CCtlMovie::~CCtlMovie() {
    if (!m_worker.joinable()) return;
    std::unique_lock<std::mutex> guard(m_pShared->signal);
    m_pShared->stop = true;
    m_pShared->wake.notify_all();
    // The predicate also covers a worker that finished earlier: the wait then returns true at
    // once.
    const bool ended = m_pShared->wake.wait_for(guard, std::chrono::milliseconds(kStopWaitMs),
                                                [this] { return m_pShared->done; });
    guard.unlock();
    if (ended) {
        m_worker.join();
    } else {
        // A worker that ignores the request keeps only the shared state alive; no later movie
        // starts another.
        m_worker.detach();
        g_threadsAllowed = false;
    }
}

}  // namespace Ctl2D
