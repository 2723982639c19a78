// A page of the profile dialog that lives in an object of its own: the dialog creates it, drives
// it every frame, hands it every server message after its own routing, and opens it from a
// frame button.
#pragma once

namespace plat {
class CMsg;
}

class CPlayerInformationDlg;

class CPlayerInfoPage {
public:
    virtual ~CPlayerInfoPage() = default;
    virtual void Create() = 0;
    virtual void Update() = 0;
    virtual void Release() = 0;
    virtual void OnMessage(plat::CMsg& msg) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    void ActivateOwner();
    void DeactivateOwner();
    void SetOwner(CPlayerInformationDlg* owner) { m_pOwner = owner; }

protected:
    CPlayerInformationDlg* m_pOwner = nullptr;  // not owned
};
