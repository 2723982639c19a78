#include "dialog/DialogControls.h"

#include "2DControl/CtlLabel.h"
#include "system/InstanceMgr.h"

void SetLabelText(const std::string& name, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(text);
}

void SetControlShadow(const std::string& name, uint32_t colour) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) {
        control->SetShadowMode(2);
        control->m_dwShadowColor = colour;
    }
}

void SendToServer(const plat::CMsg& msg, int flag) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (plat::INetHandler* net = instances ? instances->GetNetHandler() : nullptr) net->Send(msg, flag);
}
