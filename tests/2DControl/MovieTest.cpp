/*
 * Checks that a movie control takes all input, stretches its picture, and ties its worker thread
 * to its own lifetime. The worker body is static and shared by all movies, so the fixture puts the
 * default back after each test. The movie setting and the worker body must be in place before
 * Make, because Create decides there whether a worker starts.
 */
#include "2DControl/CtlButton.h"
#include "2DControl/CtlMovie.h"
#include "2DControl/CtlStatic.h"
#include "system/UserSettings.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Ctl2D;

namespace {

class Movies : public ::testing::Test {
protected:
    Movies() {
        plat::RECT whole{0, 0, 800, 600};
        m_screen.Create(nullptr, &whole, nullptr, -1);
    }
    ~Movies() override { CCtlMovie::SetWorkerBody({}); }
    CCtlMovie* Make() {
        auto* movie = new CCtlMovie();
        plat::RECT rect{0, 0, 200, 100};
        EXPECT_TRUE(movie->Create("intro", "Movie\\intro.avi", &rect, &m_screen));
        return movie;
    }

    Render2DEnv m_env;
    FakeCtlHost m_host;
    CUserSettings m_settings;
    CCtlStatic m_screen;
};

TEST_F(Movies, TheMovieTakesEveryInputAndShowsItsFirstFrameStretched) {
    CCtlMovie* movie = Make();
    for (const InputEvent& input : {PointerInput(INPUT_LBUTTON_DOWN, 700, 500), PointerInput(INPUT_MOUSE_MOVE, 5, 5),
                                    KeyInput(INPUT_KEY_DOWN, 30), WheelInput(120)})
        EXPECT_TRUE(movie->HandleInput(input));
    EXPECT_EQ(movie->m_bStretch, 1);
    EXPECT_EQ(movie->m_rcDisplay.right, 200);
}

TEST_F(Movies, NoWorkerStartsWithoutTheMovieFlag) {
    m_settings.m_bMovie = 0;
    CCtlMovie* movie = Make();
    EXPECT_FALSE(movie->HasWorker());
    // The movie is taken out of m_screen before it is deleted by hand, so the screen is not left
    // with a deleted child.
    movie->Detach();
    delete movie;
}

TEST_F(Movies, DestroyingAControlStopsItsWorkerByRequest) {
    m_settings.m_bMovie = 1;
    // A worker that plays until it is asked to stop, holding the lock while it changes the picture.
    bool sawStop = false;
    // The flag is captured by reference and written on the worker thread. It can be read after the
    // delete only because destroying the control waits for this body to return.
    CCtlMovie::SetWorkerBody([&sawStop](MovieWorkerState& state) {
        std::unique_lock<std::mutex> guard(state.signal);
        // The predicate covers a stop requested before the wait begins as well as a spurious
        // wake-up.
        state.wake.wait(guard, [&state] { return state.stop; });
        sawStop = true;
    });
    CCtlMovie* movie = Make();
    ASSERT_TRUE(movie->HasWorker());
    EXPECT_EQ(movie->GetMovieFile(), "Movie\\intro.avi");
    movie->UpdateElement();
    movie->Detach();
    delete movie;
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(CCtlMovie::AreMovieThreadsAllowed());

    // The default worker ends at once; destroying its control does not wait.
    CCtlMovie::SetWorkerBody({});
    CCtlMovie* quick = Make();
    EXPECT_TRUE(quick->HasWorker());
    quick->Detach();
    delete quick;
}

}  // namespace
