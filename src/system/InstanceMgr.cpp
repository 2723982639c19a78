/*
 * Builds the two timers and the network handler as one set, publishes that set through a single
 * global pointer, and offers free functions that read the clocks through it. The constructor sets
 * the pointer and registers the game timer with the timer library; the destructor undoes both. The
 * free functions look the instance up on each call and return a fallback when it or its clock is
 * missing, so they can be called before construction and after destruction.
 */
#include "system/InstanceMgr.h"

#include "MsgHelpers.h"
#include "platform/core/Time.h"
#include "system/LocalClock.h"

namespace {

CInstanceMgr* g_pInstanceMgr = nullptr;

// Messages whose content the network library is told to protect (logins, passwords, settings,
// time samples); every message travels inside TLS, so these do as well.
const uint32_t ENCRYPTED_MSG_IDS[] = {1000, 1002, 1009, 1004, 10001, 2041, 2039, 2066, 1011, 1013, 1015, 1006, 2029, 2155};

constexpr uint16_t XGTimeSampleReq = 2029;

}  // namespace

CInstanceMgr::CInstanceMgr() {
    g_pInstanceMgr = this;
    try {
        m_pNormalTimer = plat::CreateNormalTimer();
        m_pLocalTime = plat::CreateLocalTime();
        plat::SetNormalTime(m_pNormalTimer);
        m_pNetHandler = plat::CreateNC();
        plat::SetEncMsgId(ENCRYPTED_MSG_IDS, static_cast<int>(std::size(ENCRYPTED_MSG_IDS)));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the parts already created are
        // released here. Members not reached yet are still null, which delete accepts.
        plat::SetNormalTime(nullptr);
        delete m_pNetHandler;
        delete m_pLocalTime;
        delete m_pNormalTimer;
        g_pInstanceMgr = nullptr;
        throw;
    }
}

CInstanceMgr::~CInstanceMgr() {
    // Untie the clock first: the library must not keep a pointer to a deleted timer.
    if (plat::GetNormalTime() == m_pNormalTimer) plat::SetNormalTime(nullptr);
    delete m_pNormalTimer;
    delete m_pLocalTime;
    delete m_pNetHandler;
    m_pNormalTimer = nullptr;
    m_pLocalTime = nullptr;
    m_pNetHandler = nullptr;
    if (g_pInstanceMgr == this) g_pInstanceMgr = nullptr;
}

CInstanceMgr* CInstanceMgr::Instance() { return g_pInstanceMgr; }

void CInstanceMgr::SendTimeSample() {
    if (m_pNormalTimer == nullptr || m_pNetHandler == nullptr) return;
    const uint32_t value = m_pNormalTimer->GetDueSample();
    // A value of 0 is taken as no sample being due.
    if (value == 0) return;
    CMsg msg;
    msg.ID(XGTimeSampleReq);
    CMsgWriteU32(msg, value);
    // The timer hears of the sample only once Send has reported success; after a failed send it is
    // told nothing.
    if (m_pNetHandler->Send(msg, 0, nullptr)) m_pNormalTimer->OnSampleSent(value);
}

uint32_t LocalTimeNow() {
    CInstanceMgr* instance = CInstanceMgr::Instance();
    if (instance && instance->GetLocalTime()) return instance->GetLocalTime()->GetTime();
    return plat::timeGetTime();
}

uint32_t GameTimeNow() {
    CInstanceMgr* instance = CInstanceMgr::Instance();
    return instance && instance->GetNormalTimer() ? instance->GetNormalTimer()->GetTime() : 0;
}

bool LocalIntervalPassed(uint32_t* stamp, uint32_t intervalMs) {
    CInstanceMgr* instance = CInstanceMgr::Instance();
    return instance && instance->GetLocalTime() && instance->GetLocalTime()->CheckInterval(stamp, intervalMs, 1);
}

uint32_t LocalFrameTime() {
    CInstanceMgr* instance = CInstanceMgr::Instance();
    return instance && instance->GetLocalTime() ? instance->GetLocalTime()->GetFrameTime() : 0;
}
