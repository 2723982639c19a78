/*
 * Shows one banner line at a time and runs its clock. A notice passes through OnMessage to
 * OnBannerNtf, which sets the kind, composes the line and calls SetText to start the scroll,
 * replacing a banner still running. From then on Render does the work: it derives the offset from
 * elapsed time, draws, and lets EndPassIfDue count the passes. InitFont has to come before the
 * first SetText, because the text width measured with that font decides when a pass ends.
 */
#include "chat/BannerMgr.h"

#include <cstdio>

#include "MsgHelpers.h"
#include "StateMgr.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Gbk.h"
#include "platform/d3dx/D3DX.h"
#include "platform/net/Msg.h"
#include "system/FontMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/SpriteBatch.h"
#include "system/UIPicMngr.h"

namespace {

CBannerMgr* g_pBannerMgr = nullptr;

constexpr uint32_t kBannerWhite = 0xFFFFFFFF;

// Line colours of one kind, indexed by kind minus one: kind 4 takes entry 3, the one whose text is
// not white.
struct BannerKindLook {
    uint32_t textColour;
    uint32_t shadowColour;
};

// Kinds 1 to 11.
constexpr BannerKindLook kBannerLooks[CBannerMgr::kKinds] = {
    {kBannerWhite, 0xFF8E0072}, {kBannerWhite, 0xFF900000}, {kBannerWhite, 0xFF000000}, {0xFFFFFC0A, 0xFFFF0042},
    {kBannerWhite, 0xFF43004D}, {kBannerWhite, 0xFF900000}, {kBannerWhite, 0xFF900000}, {kBannerWhite, 0xFF900000},
    {kBannerWhite, 0xFFFFE539}, {kBannerWhite, 0xFF777777}, {kBannerWhite, 0xFF777777},
};

// The dance and replay screens: the banner runs on there unseen.
bool BannerHiddenInState(int state) {
    return (state >= 10 && state <= 13) || state == 18 || state == 19;
}

// Returns 0 for a missing font manager, an empty text and a failed measurement alike. SetText then
// does not start a banner, and the trimming loop in DrawLine stops.
int32_t BannerMeasure(uint32_t font, const std::string& text) {
    CFontMgr* fonts = CFontMgr::Instance();
    if (fonts == nullptr || text.empty()) return 0;
    int32_t width = 0;
    int32_t height = 0;
    if (fonts->MeasureText(font, text.c_str(), static_cast<int32_t>(text.size()), DT_SINGLELINE | DT_VCENTER, &width,
                           &height) < 0)
        return 0;
    return width;
}

}  // namespace

// The posting dialogs reach the banner manager through this link while it exists.
CBannerMgr::CBannerMgr() {
    g_pBannerMgr = this;
    // The callbacks capture nothing and test the global on each call, so they follow whichever
    // manager is current, not the one that installed them.
    SetBannerLink({[] { return g_pBannerMgr && g_pBannerMgr->IsShowing(); },
                   [] {
                       if (g_pBannerMgr) g_pBannerMgr->SetOwnBanner();
                   }});
}

CBannerMgr::~CBannerMgr() {
    // A manager that has been replaced leaves both the pointer and the link to its successor.
    if (g_pBannerMgr != this) return;
    g_pBannerMgr = nullptr;
    SetBannerLink({});
}

CBannerMgr* CBannerMgr::Instance() { return g_pBannerMgr; }

void CBannerMgr::InitFont() {
    if (CFontMgr* fonts = CFontMgr::Instance()) m_hFont = fonts->GetFont("SimSun", 0, 14, 400, false);
    m_nBackKind = m_nScrollKind = 0;
}

void CBannerMgr::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_BANNER_QUEUE_NTF) OnBannerNtf(msg);
}

std::string CBannerMgr::ComposeLine(int32_t kind, const std::string& a, const std::string& b, const std::string& c) {
    switch (kind) {
    case 1:
    case 6:
    case 7:
    case 8:
    case 9: return "玩家" + a + "对玩家" + b + "告白说：" + c;
    case 2: return "玩家" + a + "和玩家" + b + "喜结连理：" + c;
    case 3:
    case 4: return "玩家" + a + "对玩家" + b + "说：" + c;
    case 5: return "玩家" + a + "召唤玩家" + b + "：" + c;
    // Here b is not introduced as a player: it is joined directly to c, and the two together name
    // what a gave.
    case 10:
    case 11: return "玩家" + a + "赠送了" + b + c + "，大家快来一起见证他们的情谊！";
    default: return std::string();
    }
}

void CBannerMgr::OnBannerNtf(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;  // the posting dialog shows a refusal
    int32_t kind = 0;
    std::string first, second, text;
    msg >> kind >> first >> second >> text;
    if (msg.IsBad()) {
        LOG_WARNING("CBannerMgr::OnBannerNtf", "damaged banner ignored");
        return;
    }
    // Kind minus one indexes the colour table and both picture arrays, so the range is checked
    // before SetKind: 0 would give index -1, and 12 would give 11, one past the end.
    if (kind < 1 || kind > kKinds) {
        LOG_WARNING("CBannerMgr::OnBannerNtf", "banner of unknown kind " + std::to_string(kind) + " ignored");
        return;
    }
    SetKind(kind);
    // Each field is cut by itself before joining, so an overlong name cannot push out the text
    // behind it. The cut respects GBK characters: of two-byte characters, nine fit into 19 bytes
    // and the tenth is dropped whole.
    const std::string line = ComposeLine(kind, plat::CutGbk(first, kNameBytes), plat::CutGbk(second, kNameBytes),
                                         plat::CutGbk(text, kTextBytes));
    SetText(line.c_str());
}

void CBannerMgr::SetKind(int32_t kind) { m_nBackKind = m_nScrollKind = kind - 1; }

void CBannerMgr::SetText(const char* text) {
    if (text == nullptr) return;
    m_strText = text;
    const int32_t width = BannerMeasure(m_hFont, m_strText);
    if (width <= 0) return;
    m_nTextWidth = static_cast<uint16_t>(width);
    // Scroll clock, animation clock and pass count all restart here, so a banner that arrives in
    // the middle of another gets its full three passes.
    m_nStartTime = m_nFrameStamp = LocalTimeNow();
    m_nScrollOffset = 0;
    m_nPassCount = 0;
    m_bShowing = 1;
    m_nBackFrame = m_nScrollFrame = 0;
}

// The offset is computed from the start time of the pass, not stepped per frame, so the speed does
// not depend on the frame rate: 1000 ms into a pass gives 1000 / 20 = 50 pixels. EndPassIfDue runs
// last because it may reset the offset that Draw uses.
void CBannerMgr::Render() {
    if (!m_bShowing) return;
    // Counted in 32 bits: a 16-bit clock would wrap every 65.5 s and never end a long line.
    m_nScrollOffset = (LocalTimeNow() - m_nStartTime) / kMsPerPixel;
    CStateMgr* states = CStateMgr::Instance();
    if (!(states && BannerHiddenInState(states->GetCurStateId()))) Draw();
    EndPassIfDue();
}

void CBannerMgr::EndPassIfDue() {
    // The line starts at the strip's right edge and must travel that distance plus its own width
    // to leave at x = 0. A 200 pixel line ends its pass at offset 537, the first above 336 + 200,
    // after 10740 ms.
    if (m_nScrollOffset <= m_nTextWidth + static_cast<uint32_t>(kStripRight)) return;
    ++m_nPassCount;
    m_nScrollOffset = 0;
    m_nStartTime = LocalTimeNow();
    if (m_nPassCount < kPasses) return;
    m_bShowing = 0;
    m_nBackFrame = m_nScrollFrame = 0;
    m_nPassCount = 0;
    // The flag belongs to no particular banner: the first one to finish after it was raised sends
    // the request. Clearing it keeps later banners from sending another.
    if (m_bOwnBanner) {
        SendToServer(plat::CMsg(MSG_BANNER_NEXT_REQ), 1);
        m_bOwnBanner = 0;
    }
}

void CBannerMgr::FetchPics() {
    if (g_pUIPicMgr == nullptr) return;
    SelectPack("Datas\\UI.bin");
    char name[64];
    // File numbers start at 1 and the arrays at 0, so BannerBack7.an fills m_backPics[6].
    for (int n = 1; n <= kKinds; ++n) {
        std::snprintf(name, sizeof name, "Item2D_Pack\\BannerBack%d.an", n);
        g_pUIPicMgr->GetPic(name, &m_backPics[n - 1]);
        std::snprintf(name, sizeof name, "Item2D_Pack\\BannerScroll%d.an", n);
        g_pUIPicMgr->GetPic(name, &m_scrollPics[n - 1]);
    }
}

void CBannerMgr::ReleasePics() {
    for (int n = 0; n < kKinds; ++n) {
        for (std::vector<PicRecord>* list : {&m_backPics[n], &m_scrollPics[n]}) {
            if (g_pTextureMgr)
                for (const PicRecord& pic : *list) g_pTextureMgr->Release(pic.handle);
            // Cleared even without a texture manager, so that a second call finds no handle to
            // release again.
            list->clear();
        }
    }
}

void CBannerMgr::Draw() {
    // Testing the one index covers m_nScrollKind too, since SetKind and InitFont give both the
    // same value.
    if (m_nBackKind < 0 || m_nBackKind >= kKinds) {
        LOG_WARNING("CBannerMgr::Render", "banner kind index " + std::to_string(m_nBackKind) + " has no pictures");
        return;
    }
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    if (g_pRenderSys) g_pRenderSys->SetWorldTransform(&identity);
    const std::vector<PicRecord>& backs = m_backPics[m_nBackKind];
    const std::vector<PicRecord>& scrolls = m_scrollPics[m_nScrollKind];
    const uint32_t now = LocalTimeNow();
    // Moves at most one frame per call and stamps the current time, so a long gap is not caught
    // up. Both counters step together but wrap at their own list's length; if either list is
    // empty, neither moves.
    if (!backs.empty() && !scrolls.empty() && now - m_nFrameStamp >= kFrameMs) {
        m_nBackFrame = static_cast<uint32_t>((m_nBackFrame + 1) % backs.size());
        m_nScrollFrame = static_cast<uint32_t>((m_nScrollFrame + 1) % scrolls.size());
        m_nFrameStamp = now;
    }
    // The lists are refreshed once per drawn frame; the frames above advance on the lists as
    // they were, so an index is checked again before it is drawn.
    FetchPics();
    DrawQuad(m_backPics[m_nBackKind], m_nBackFrame, 0, 20, 336, 58, 0.65625f, 0.59375f, false);
    // Drawn between the two pictures: over the strip, but under the ornament, which begins left of
    // x = 336 and so covers the place where the line comes in.
    DrawLine();
    const int32_t kind = m_nScrollKind + 1;
    if (kind == 7)
        DrawQuad(m_scrollPics[m_nScrollKind], m_nScrollFrame, 282, 4, 423, 81, 0.53125f, 0.9375f, false);
    else if (kind == 6)
        DrawQuad(m_scrollPics[m_nScrollKind], m_nScrollFrame, 302, 9, 362, 86, 0.53125f, 0.9375f, true);
    else
        DrawQuad(m_scrollPics[m_nScrollKind], m_nScrollFrame, 302, 9, 370, 69, 0.53125f, 0.9375f, false);
}

// The u1 and v1 passed in serve pictures without a rectangle or with an unknown texture size.
// Otherwise the pixel rectangle is divided by the texture size: 64 to 128 in a texture 256 wide
// gives u 0.25 to 0.5.
void CBannerMgr::DrawQuad(const std::vector<PicRecord>& frames, uint32_t frame, float left, float top, float right,
                          float bottom, float u1, float v1, bool fullRightU) {
    if (frames.empty()) return;  // a kind without its animation draws no picture
    if (frame >= frames.size()) {
        LOG_WARNING("CBannerMgr::Render", "banner frame " + std::to_string(frame) + " outside its animation");
        return;
    }
    const PicRecord& pic = frames[frame];
    float u0 = 0, v0 = 0;
    if (pic.rectSet && g_pTextureMgr) {
        const uint32_t tw = g_pTextureMgr->GetTextureWidth(pic.handle);
        const uint32_t th = g_pTextureMgr->GetTextureHeight(pic.handle);
        // A zero size would divide by zero; the passed coordinates stay in use instead.
        if (tw && th) {
            u0 = static_cast<float>(pic.left) / static_cast<float>(tw);
            u1 = static_cast<float>(pic.right) / static_cast<float>(tw);
            v0 = static_cast<float>(pic.top) / static_cast<float>(th);
            v1 = static_cast<float>(pic.bottom) / static_cast<float>(th);
        }
    }
    // Comes after the rectangle so that it overrides the right edge from either source.
    if (fullRightU) u1 = 1.0f;
    CSpriteBatch* batch = GetSpriteBatch();
    if (batch == nullptr) return;
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    const float corners[4][3] = {{left, top, 0}, {right, top, 0}, {left, bottom, 0}, {right, bottom, 0}};
    batch->DrawFreeQuad(corners, u0, v0, u1, v1, pic.handle, kBannerWhite, kBannerWhite, kBannerWhite, kBannerWhite,
                        &identity);
}

void CBannerMgr::DrawLine() {
    CFontMgr* fonts = CFontMgr::Instance();
    if (fonts == nullptr) return;
    plat::RECT rect{kStripRight - static_cast<int32_t>(m_nScrollOffset), 21, kStripRight, 57};
    // The visible part grows out of the strip's right edge as the line scrolls in; it is cut on
    // a character boundary so no half character is drawn.
    std::string shown = m_strText;
    // The room equals the scroll offset: at offset 100 the rectangle runs from 236 to 336 and the
    // text is trimmed to 100 pixels. Once the offset reaches the text width nothing is trimmed,
    // and the line moves on to the left.
    const int32_t room = rect.right - rect.left;
    while (!shown.empty() && BannerMeasure(m_hFont, shown) > room) shown = plat::CutGbk(shown, shown.size() - 1);
    // Shifted only after the room was taken, so kind 8 moves left without showing more text.
    if (m_nScrollKind + 1 == 8) rect.left -= 29;
    if (shown.empty()) return;
    const BannerKindLook& look = kBannerLooks[m_nScrollKind];
    fonts->DrawText(m_hFont, shown.c_str(), static_cast<int32_t>(shown.size()), &rect, DT_SINGLELINE | DT_VCENTER,
                    look.textColour, look.shadowColour, 1);
}
