// The scene viewer (state 32): the stage model of scene 1 with the 3D effects, turned with the
// left mouse button, zoomed with M, moved with the arrow keys, reset with Q; E starts the test
// effect.
#pragma once

#include <cstdint>

#include "state/StateBase.h"

class CCamera;
class CEntityNode;
class CFreeCamera;

class CStateSceneViewer : public IState {
public:
    ~CStateSceneViewer() override;
    void Initialize() override;
    void Leave() override {}
    void MainStep() override;
    void Render() override;
    void RenderOverlay() override {}

    CEntityNode* GetModel() const { return m_pModel; }
    CFreeCamera* GetCamera() const { return m_pCamera; }

    // The viewer's turn (degrees), zoom and offsets; they stay when the viewer is left.
    static float s_fAngle;
    static float s_fZoom;
    static float s_fOffset1;
    static float s_fOffset2;

private:
    void ApplyView();

    uint32_t m_nTickTime = 0;
    CFreeCamera* m_pCamera = nullptr;
    CCamera* m_pPreviousCamera = nullptr;
    CEntityNode* m_pModel = nullptr;
    bool m_bLeftHeld = false;
};
