/*
 * Turns the cursor kind that game code last requested into the cursor on screen. A request only
 * stores a number; ApplyCursor compares it with the kind applied before, switches the cursor when
 * they differ, and then sets the request for the next frame. The hardware kind draws on the first
 * frame that LoadCursorFrames loaded, while the bitmap kinds are decoded from the pack on first
 * use and cached by kind. A picture that cannot be had ends in the arrow cursor.
 */
#include "system/CursorMgr.h"

#include <cstdlib>

#include "platform/d3d9/D3D9.h"
#include "system/FrameList.h"
#include "system/LittleEndian.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

CCursorMgr* g_pCursorMgr = nullptr;

namespace {

constexpr const char* kCursorPack = "Datas.bin";
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr int32_t kMaxCursorSide = 256;

bool IsBmpKind(uint8_t kind) { return kind >= CURSOR_FIRST_BMP && kind <= CURSOR_LAST_BMP; }

}  // namespace

CCursorMgr::CCursorMgr() { g_pCursorMgr = this; }

CCursorMgr::~CCursorMgr() {
    for (plat::HCURSOR& cursor : m_bmpCursors) {
        // The arrow replaces a cursor still on screen before its handle is destroyed, so the
        // screen is not left with a dead handle.
        if (cursor && plat::GetCursor() == cursor)
            plat::SetCursor(plat::LoadArrowCursor());
        plat::DestroyCursor(cursor);
        cursor = nullptr;
    }
    // Cleared only while it still points here, so a manager created later keeps its registration.
    if (g_pCursorMgr == this)
        g_pCursorMgr = nullptr;
}

const char* CCursorMgr::BmpFileOfKind(uint8_t kind) {
    static const char* const kFiles[] = {
        "Cursor\\humer.bmp",   "Cursor\\wipe.bmp",    "Cursor\\chucao1.bmp", "Cursor\\chucao2.bmp",
        "Cursor\\quchong1.bmp", "Cursor\\quchong2.bmp", "Cursor\\huafei1.bmp", "Cursor\\huafei2.bmp",
        "Cursor\\huafei3.bmp", "Cursor\\shuihu.bmp",  "Cursor\\shouhuo.bmp", "Cursor\\fuhuo.bmp",
        "Cursor\\seed.bmp",
    };
    // The table follows the order of the kinds without gaps: kind 2 takes entry 0 and kind 14
    // takes entry 12. A new kind needs its file at the matching place.
    return IsBmpKind(kind) ? kFiles[kind - CURSOR_FIRST_BMP] : nullptr;
}

void CCursorMgr::LoadCursorFrames() {
    // Without a texture manager both frame lists stay empty, and the hardware kind then shows the
    // arrow.
    if (!g_pTextureMgr)
        return;
    SelectPack(kCursorPack);
    g_pTextureMgr->LoadAnimation("Cursor\\cs.an", &m_otherFrames, 1, true);
    g_pTextureMgr->LoadAnimation("Cursor\\humer.an", &m_frames, 1, true);
}

void CCursorMgr::ApplyCursor() {
    uint8_t requested = m_nRequestedKind;
    if (requested == m_nAppliedKind) {
        if (requested == CURSOR_WINDOW)
            ShowWindowCursor();
        // A bitmap kind asked for again stays requested without further calls. The hardware kind
        // falls back to the window kind, so its users must request it every frame to keep it.
        m_nRequestedKind = IsBmpKind(requested) ? requested : CURSOR_WINDOW;
        return;
    }
    // The device cursor goes first, since it is drawn apart from the window cursor and both would
    // otherwise show.
    if (m_nAppliedKind == CURSOR_HARDWARE && requested != CURSOR_HARDWARE)
        HideHardwareCursor();
    if (requested == CURSOR_HARDWARE)
        ShowHardwareCursor();
    else if (IsBmpKind(requested))
        ShowBmpCursor(requested);
    else
        ShowWindowCursor();
    m_nAppliedKind = requested;
    // After a switch only kind 2 stays requested. Kind 5, for example, is applied now, and with no
    // new request the next frame goes back to the window cursor.
    m_nRequestedKind = requested == CURSOR_FIRST_BMP ? CURSOR_FIRST_BMP : CURSOR_WINDOW;
}

// Hides the device cursor, so that the window cursor set after it is the only one on screen.
void CCursorMgr::HideHardwareCursor() {
    // The device is reached through the first frame's texture, the same way ShowHardwareCursor
    // reached it to show the cursor.
    if (g_pTextureMgr && !m_frames.empty())
        if (plat::CD3DTexture* texture = g_pTextureMgr->GetD3DTexture(m_frames[0]))
            texture->GetDevice()->ShowCursor(false);
}

void CCursorMgr::ShowWindowCursor() {
    plat::SetCursor(plat::LoadArrowCursor());
}

void CCursorMgr::ShowHardwareCursor() {
    plat::CD3DTexture* texture =
        g_pTextureMgr && !m_frames.empty() ? g_pTextureMgr->GetD3DTexture(m_frames[0]) : nullptr;
    plat::CD3DSurface* surface = nullptr;
    if (!texture || plat::FAILED(texture->GetSurfaceLevel(0, &surface))) {
        // ApplyCursor records the hardware kind as applied even here, so the picture is tried
        // again only after another kind has been applied.
        ShowWindowCursor();  // no cursor frame loaded
        return;
    }
    plat::CD3DDevice* device = texture->GetDevice();
    device->SetCursorProperties(0, 0, surface);
    device->ShowCursor(true);
    // GetSurfaceLevel added a reference, which must be given back once the device has taken the
    // picture.
    surface->Release();
}

void CCursorMgr::ShowBmpCursor(uint8_t kind) {
    // A failed load leaves the slot null, so the file is tried again the next time this kind is
    // switched to.
    if (!m_bmpCursors[kind])
        m_bmpCursors[kind] = LoadBmpCursor(BmpFileOfKind(kind));
    plat::SetCursor(m_bmpCursors[kind] ? m_bmpCursors[kind] : plat::LoadArrowCursor());
}

plat::HCURSOR CCursorMgr::LoadBmpCursor(const std::string& fileName) {
    SelectPack(kCursorPack);
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes(fileName, bytes)) {
        LOG_ERROR("CCursorMgr::LoadBmpCursor", "cursor file " + fileName + " is missing");
        return nullptr;
    }
    auto refuse = [&](const char* why) -> plat::HCURSOR {
        LOG_ERROR("CCursorMgr::LoadBmpCursor", "cursor file " + fileName + " is damaged: " + why);
        return nullptr;
    };
    // Both headers, 54 bytes together, must be present before any field below is read.
    if (bytes.size() < kFileHeaderBytes + kInfoHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return refuse("no bitmap header");
    const uint8_t* info = bytes.data() + kFileHeaderBytes;
    uint32_t dataOffset = LoadLe32(bytes.data() + 10);
    int32_t width = static_cast<int32_t>(LoadLe32(info + 4));
    int32_t height = static_cast<int32_t>(LoadLe32(info + 8));
    uint32_t bitCount = LoadLe16(info + 14);
    uint32_t compression = LoadLe32(info + 16);
    if (LoadLe32(info) < kInfoHeaderBytes || compression != 0 || (bitCount != 24 && bitCount != 32))
        return refuse("only uncompressed 24 and 32-bit bitmaps make cursors");
    // A negative height marks a bitmap whose rows are stored top first; otherwise the bottom row
    // comes first.
    bool topDown = height < 0;
    int32_t rows = topDown ? -height : height;
    if (width <= 0 || width > kMaxCursorSide || rows <= 0 || rows > kMaxCursorSide)
        return refuse("size out of range");
    // Rows are padded to four bytes, as every bitmap writer stores them.
    size_t bytesPerPixel = bitCount / 8;
    // A 24-bit row 3 pixels wide has 9 bytes of colour and takes 12 in the file.
    size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
    // The offset is checked first, so the subtraction cannot wrap below zero.
    if (dataOffset > bytes.size() || stride * size_t(rows) > bytes.size() - dataOffset)
        return refuse("pixel data shorter than the header says");

    // The colour bitmap is its own mask there: pure white lets the screen through. A 32-bit
    // bitmap that carries alpha uses it instead.
    std::vector<uint32_t> argb(size_t(width) * size_t(rows));
    bool hasAlpha = false;
    for (int32_t y = 0; y < rows; ++y) {
        // The output is always top row first: in a bottom-up bitmap of 32 rows, y = 0 reads stored
        // row 31.
        const uint8_t* row = bytes.data() + dataOffset + stride * size_t(topDown ? y : rows - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * bytesPerPixel;
            uint32_t alpha = bitCount == 32 ? p[3] : 0;
            hasAlpha = hasAlpha || alpha != 0;
            argb[size_t(y) * size_t(width) + size_t(x)] =
                alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    // With no alpha anywhere, 0xFFFFFF becomes 0 (transparent) and 0x102030 becomes 0xFF102030
    // (opaque). One nonzero alpha byte in the whole picture is enough to skip this step.
    if (!hasAlpha)
        for (uint32_t& pixel : argb)
            pixel = (pixel & 0xFFFFFFu) == 0xFFFFFFu ? 0u : (pixel | 0xFF000000u);
    return plat::CreateColorCursor(argb.data(), uint32_t(width), uint32_t(rows), 0, 0);
}
