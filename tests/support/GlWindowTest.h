// A test suite drawing on a hidden OpenGL test window of a fixed size: the window is made before
// each test and destroyed after it, the back-end choice a test made is cleared, and the windows'
// shared context goes at the end of the suite. Fails, never skips, when no GL context can be made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"

template <uint32_t Width, uint32_t Height>
class GlWindowTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { plat::ShutdownGlTestWindows(); }
    // Suites with more to set up call this first and stop on HasFatalFailure().
    void SetUp() override {
        m_window = plat::CreateGlTestWindow(Width, Height, true);
        ASSERT_NE(m_window, nullptr) << plat::GlWindowError();
    }
    void TearDown() override {
        plat::DestroyGlTestWindow(m_window);
        plat::ClearVideoBackendOverride();
    }
    void* m_window = nullptr;
};
