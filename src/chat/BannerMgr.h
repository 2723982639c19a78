// The server's broadcast banners: a picture strip in the upper-left corner through which one
// composed line (confession, marriage, summons, gift) scrolls three times from right to left,
// with an animated ornament at the strip's right end. The client that posted a banner tells the
// server when the next banner has run its passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/TextureMgr.h"

namespace plat {
class CMsg;
}

class CBannerMgr {
public:
    static constexpr uint16_t MSG_BANNER_QUEUE_NTF = 2055;
    static constexpr uint16_t MSG_BANNER_NEXT_REQ = 2056;
    static constexpr int kKinds = 11;
    static constexpr int kPasses = 3;
    // The strip's right edge, where the line comes in.
    static constexpr int32_t kStripRight = 336;
    static constexpr uint32_t kMsPerPixel = 20;
    static constexpr uint32_t kFrameMs = 200;
    // The server's fields are cut to what the line was ever meant to carry.
    static constexpr size_t kNameBytes = 19;
    static constexpr size_t kTextBytes = 259;

    CBannerMgr();
    ~CBannerMgr();
    CBannerMgr(const CBannerMgr&) = delete;
    CBannerMgr& operator=(const CBannerMgr&) = delete;
    static CBannerMgr* Instance();

    void InitFont();
    // 2055 only; other ids are ignored.
    void OnMessage(plat::CMsg& msg);
    void OnBannerNtf(plat::CMsg& msg);
    // Starts a banner with the line (the current kind's pictures and colours).
    void SetText(const char* text);
    // Timing, drawing and the end of passes; nothing is drawn on the dance and replay screens.
    void Render();
    // The per-frame step of the game manager: all timing runs in Render.
    void Update() {}
    void FetchPics();
    void ReleasePics();

    bool IsShowing() const { return m_bShowing != 0; }
    // The posting dialogs raise it right after they ask the server for a banner.
    void SetOwnBanner() { m_bOwnBanner = 1; }
    bool IsOwnBanner() const { return m_bOwnBanner != 0; }

    // The line of a kind (1 to 11) from the two names and the sender's text; empty for another kind.
    static std::string ComposeLine(int32_t kind, const std::string& first, const std::string& second,
                                   const std::string& text);

    const std::string& GetText() const { return m_strText; }
    uint32_t GetTextWidth() const { return m_nTextWidth; }
    uint32_t GetScrollOffset() const { return m_nScrollOffset; }
    int32_t GetPassCount() const { return m_nPassCount; }
    int32_t GetKindIndex() const { return m_nBackKind; }
    uint32_t GetBackFrame() const { return m_nBackFrame; }
    uint32_t GetScrollFrame() const { return m_nScrollFrame; }

private:
    void SetKind(int32_t kind);
    void Draw();
    void DrawQuad(const std::vector<PicRecord>& frames, uint32_t frame, float left, float top, float right,
                  float bottom, float u1, float v1, bool fullRightU);
    void DrawLine();
    void EndPassIfDue();

    std::string m_strText;
    uint32_t m_nTextWidth = 0xFFFF;
    uint32_t m_nStartTime = 0xFFFFFFFF;
    uint8_t m_bShowing = 0;
    uint32_t m_nScrollOffset = 0xFFFF;
    uint32_t m_hFont = 0;
    int32_t m_nPassCount = 0;
    uint32_t m_nFrameStamp = 0;
    std::vector<PicRecord> m_backPics[kKinds];
    std::vector<PicRecord> m_scrollPics[kKinds];
    int32_t m_nBackKind = 0;
    int32_t m_nScrollKind = 0;
    uint32_t m_nBackFrame = 0;
    uint32_t m_nScrollFrame = 0;
    uint8_t m_bOwnBanner = 0;
};
