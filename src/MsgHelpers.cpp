/*
 * Packs integers into messages byte by byte, cuts incoming text to its field, and copies or sends
 * whole messages. The three integer writers share one helper and differ only in how many bytes
 * they append.
 */
#include "MsgHelpers.h"

#include "platform/core/Gbk.h"
#include "system/InstanceMgr.h"

namespace {
// The width must not exceed 4, the size of the array. With width 2 the value 0x12345 appends 45
// 23, and the higher part is dropped without notice.
CMsg& WriteLow(CMsg& msg, uint32_t value, size_t width) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return msg.WriteData(bytes, width);
}
}  // namespace

CMsg& CMsgWriteU8(CMsg& msg, uint32_t value) { return WriteLow(msg, value, 1); }
CMsg& CMsgWriteU16(CMsg& msg, uint32_t value) { return WriteLow(msg, value, 2); }
CMsg& CMsgWriteU32(CMsg& msg, uint32_t value) { return WriteLow(msg, value, 4); }

CMsg& CMsgReadU8(CMsg& msg, bool& dest) {
    uint8_t byte = 0;
    msg.ReadData(&byte, 1);
    dest = byte != 0;
    return msg;
}

// Reads into a local first, so a failed read leaves the caller's text untouched.
bool CMsgReadText(CMsg& msg, std::string& text, size_t capacity) {
    std::string raw;
    if (!msg.ReadString(raw)) return false;
    text = plat::CutGbk(raw, capacity);
    return true;
}

CMsg CopyMsg(const CMsg& source) {
    CMsg copy;
    copy.ID(source.GetID());
    // The payload starts after the 4-byte header and ends at the used size.
    copy.WriteData(source.GetBuff() + CMsg::HEADER_SIZE, source.GetSize() - CMsg::HEADER_SIZE);
    return copy;
}

void SendToServer(const CMsg& msg, int flag) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (plat::INetHandler* net = instances ? instances->GetNetHandler() : nullptr) net->Send(msg, flag);
}
