// Owns the game clock, the local clock and the network handler, and ties them together.
#pragma once

#include "platform/net/NetHandler.h"
#include "platform/timer/Timer.h"

using plat::CMsg;
using plat::ILocalTime;
using plat::INetHandler;
using plat::INormalTimer;

class CInstanceMgr {
public:
    CInstanceMgr();
    ~CInstanceMgr();
    CInstanceMgr(const CInstanceMgr&) = delete;
    CInstanceMgr& operator=(const CInstanceMgr&) = delete;

    static CInstanceMgr* Instance();

    INormalTimer* GetNormalTimer() const { return m_pNormalTimer; }
    ILocalTime* GetLocalTime() const { return m_pLocalTime; }
    INetHandler* GetNetHandler() const { return m_pNetHandler; }

    // The play states' per-frame time-sample step: sends the sample the game clock has due
    // (XGTimeSampleReq, 2029) and tells the clock when it went out.
    void SendTimeSample();

private:
    INormalTimer* m_pNormalTimer = nullptr;
    ILocalTime* m_pLocalTime = nullptr;
    INetHandler* m_pNetHandler = nullptr;
};
