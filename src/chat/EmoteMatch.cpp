#include "chat/EmoteMatch.h"

namespace {

// The emote pictures are animations of the picture set that start-up loads.
constexpr const char* kEmoteFolder = "Expressions\\";

}  // namespace

bool EmoteMatch::CreatePicture(int32_t width, int32_t height) {
    if (!picture) picture = std::make_unique<Ctl2D::CCtlStatic>();
    const plat::RECT place{0, 0, width, height};
    if (!picture->Create((kEmoteFolder + file).c_str(), &place, nullptr, -1)) return false;
    picture->SetAnimationInterval(static_cast<uint32_t>(interval));
    return true;
}
