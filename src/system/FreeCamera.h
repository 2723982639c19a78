// The developer viewers' free-flying camera: turned with I, K, J and L and moved with W, A, S and
// D, a third of a degree or one unit per frame.
#pragma once

#include "system/Camera.h"

class CFreeCamera : public CCamera {
public:
    CFreeCamera();
    void Update(uint32_t now) override;

    plat::D3DXMATRIX m_matView;
};
