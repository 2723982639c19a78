#include "2DControl/UIEffect.h"

#include "system/Sprite2D.h"

CUIEffect::CUIEffect(CSprite2D* target) : m_pTarget(target) {
    if (target != nullptr) target->AddEffect(this);
}
