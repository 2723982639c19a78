// A dialog that talks to the server in request and reply pairs: replies are dispatched through a
// map from message id to handler, and a list of windows stays disabled while replies are awaited.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DlgBase.h"

class CMsgMapDlg : public CDlgBase {
public:
    using Handler = std::function<void(plat::CMsg&)>;

    CMsgMapDlg() = default;
    ~CMsgMapDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    virtual void RegisterHandlers() = 0;
    virtual void CreateLayout() = 0;

    // Awaits the reply (id + 1), disables the shown windows of the lock list and sends.
    bool SendRequest(const plat::CMsg& msg, int flag, const void* third = nullptr);

    const std::vector<uint16_t>& GetAwaitedIds() const { return m_awaited; }

protected:
    // Binds a member of the dialog to a reply id: MapMessage(1001, &CMyDlg::OnReply).
    template <class T>
    void MapMessage(uint16_t id, void (T::*method)(plat::CMsg&)) {
        T* self = static_cast<T*>(this);
        m_handlers[id] = [self, method](plat::CMsg& msg) { (self->*method)(msg); };
    }
    void AddLockControl(const std::string& name) { m_lockList.push_back(name); }

private:
    void AwaitReply(uint16_t id);
    void EnableLockList(bool enable);

    std::map<uint16_t, Handler> m_handlers;
    std::vector<std::string> m_lockList;
    std::vector<uint16_t> m_awaited;
};

// Reads the 32-bit result code that leads an answer; true when it is 0 (success).
bool ReadResultOk(plat::CMsg& msg);
// Makes `folder` the current UI picture folder and returns the one it replaces.
std::string SwapPicFolder(const std::string& folder);
