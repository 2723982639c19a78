// The mouse cursor: game code requests a kind (a garden tool, a hardware cursor picture) and the
// manager applies the request once a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Cursor.h"

constexpr uint8_t CURSOR_WINDOW = 0;     // the main window's own cursor
constexpr uint8_t CURSOR_HARDWARE = 1;   // the device cursor made from the first cursor frame
constexpr uint8_t CURSOR_FIRST_BMP = 2;  // 2-14: the cursors of the ".bmp" files
constexpr uint8_t CURSOR_LAST_BMP = 14;

class CCursorMgr {
public:
    CCursorMgr();
    ~CCursorMgr();
    CCursorMgr(const CCursorMgr&) = delete;
    CCursorMgr& operator=(const CCursorMgr&) = delete;

    void SetCursorKind(uint8_t kind) { m_nRequestedKind = kind; }
    void LoadCursorFrames();
    void ApplyCursor();
    // A cursor from a ".bmp" file of the pack "Datas.bin"; null when the file is missing or damaged
    // (logged).
    plat::HCURSOR LoadBmpCursor(const std::string& fileName);

    // The ".bmp" file of kinds 2-14; null for the others.
    static const char* BmpFileOfKind(uint8_t kind);

    uint8_t GetRequestedKind() const { return m_nRequestedKind; }
    uint8_t GetAppliedKind() const { return m_nAppliedKind; }
    const std::vector<uint32_t>& GetFrames() const { return m_frames; }

private:
    void HideHardwareCursor();
    void ShowWindowCursor();
    void ShowHardwareCursor();
    void ShowBmpCursor(uint8_t kind);

    std::vector<uint32_t> m_frames;
    uint8_t m_nRequestedKind = CURSOR_WINDOW;
    uint8_t m_nAppliedKind = CURSOR_WINDOW;
    // One cursor per ".bmp" kind, made on first use and kept until the manager goes.
    plat::HCURSOR m_bmpCursors[CURSOR_LAST_BMP + 1] = {};
    // Frames of "Cursor\cs.an": loaded as the game always did, kept here so they are not lost.
    std::vector<uint32_t> m_otherFrames;
};

extern CCursorMgr* g_pCursorMgr;
