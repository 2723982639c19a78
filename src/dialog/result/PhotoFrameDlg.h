// One of three decorative frames laid over the screen while a couple's photo is shown. It has no
// buttons and never closes itself: its owner deletes it when the photo moment is over.
#pragma once

#include <array>
#include <cstdint>

#include "DlgBase.h"

class CPhotoFrameDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "PhotoFrameDlg\\PhotoFrameDlg.xml";
    static constexpr int FRAMES = 3;

    explicit CPhotoFrameDlg(int32_t frame);
    ~CPhotoFrameDlg() override;

    void Create() override;
    // Escape leaves the frame up.
    void RequestClose() override {}

    int32_t GetFrame() const { return m_nFrame; }
    Ctl2D::CCtlBase* GetFrameWindow(int index) const {
        return index >= 0 && index < FRAMES ? m_frames[static_cast<size_t>(index)] : nullptr;
    }

private:
    int32_t m_nFrame;
    std::array<Ctl2D::CCtlBase*, FRAMES> m_frames{};
};
