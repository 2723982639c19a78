/*
 * Plays a camera path as three key tracks, eye, up and look-at, that share one index. The
 * constructor parses a list entry, loads the keys through ReadPath and starts the clock. Update
 * then turns elapsed time into index steps, and the getters read the keys at that index. At the
 * last key, or once a motionless path's duration has passed, the listeners are called, and called
 * again by later updates until Restart.
 */
#include "system/Camera.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/Time.h"
#include "system/ByteReader.h"
#include "system/InstanceMgr.h"
#include "system/PackFile.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"

using plat::D3DXVECTOR3;

namespace {

int32_t LeadingNumber(const std::string& text) {
    int32_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
        // Stopping past 100000000 keeps the next multiplication from overflowing: the largest
        // possible result is 1000000009.
        if (value > 100000000) break;
    }
    return value;
}

D3DXVECTOR3 ReadKey(CByteReader& reader, uint32_t size) {
    D3DXVECTOR3 v;
    v.x = reader.F32();
    v.y = reader.F32();
    v.z = reader.F32();
    // Skips what the record holds beyond x, y and z: 4 bytes for size 16, none for 12. A smaller
    // size would wrap around.
    reader.Skip(size - 12);
    return v;
}

void ReadKeys(CByteReader& reader, std::vector<D3DXVECTOR3>& keys, uint32_t count, uint32_t size) {
    // Checked before the resize, so a damaged count cannot ask for a huge allocation.
    reader.Need(count, size);
    keys.resize(count);
    for (D3DXVECTOR3& key : keys) key = ReadKey(reader, size);
}

}  // namespace

// The mode is the number after the second colon if there is one, else after the first: "a.cdt:5:2"
// gives 2 and "a.cdt:5" gives 5. Without a colon the digits that lead the file name count, so
// "3.cdt" gives 3.
CameraSpec ParseCameraSpec(const std::string& text) {
    CameraSpec parsed;
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
        parsed.file = text;
        parsed.mode = LeadingNumber(text);
        return parsed;
    }
    parsed.file = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    size_t second = rest.find(':');
    parsed.mode = LeadingNumber(second == std::string::npos ? rest : rest.substr(second + 1));
    return parsed;
}

CCamera::CCamera(const std::string& description) {
    CameraSpec parsed = ParseCameraSpec(description);
    m_bOffsetEnabled = parsed.mode == 0 ? 0 : 1;
    std::vector<uint8_t> data;
    bool opened = false;
    try {
        opened = ReadPackFile(parsed.file, data);
        if (opened) ReadPath(data.data(), static_cast<uint32_t>(data.size()));
    } catch (const CVogException&) {
        THROW_ERROR("CCamera::CCamera", "Camera create fail! Damaged file %s", parsed.file.c_str());
    }
    if (!opened) THROW_ERROR("CCamera::CCamera", "Camera create fail! Can't open file %s", parsed.file.c_str());
    m_nStartTime = LocalTimeNow();
    m_nIndex = 0;
    m_vOffset = D3DXVECTOR3(0, 0, 0);
}

void CCamera::ReadPath(const uint8_t* data, uint32_t size) {
    CByteReader reader(data, size);
    const uint8_t* tag = reader.Take(12);
    int version = 0;
    for (int v = 2; v <= 4; ++v)
        if (std::memcmp(tag, ("CV000000000" + std::to_string(v)).c_str(), 12) == 0) version = v;
    if (version == 0) throw CVogException("unknown camera path kind");
    uint32_t duration = reader.U32();
    // Version 2 has no eye flag and its eye moves; m_nDuration is not stored, as Update needs it
    // only when eye and look-at are both fixed.
    if (version == 2) {
        m_bEyeFixed = 0;
        m_bAtFixed = reader.Take(1)[0] != 0;
    } else {
        m_bEyeFixed = reader.Take(1)[0] != 0;
        m_bAtFixed = reader.Take(1)[0] != 0;
        m_nDuration = duration;
    }
    m_bUpFixed = m_bEyeFixed && m_bAtFixed;
    uint32_t count = reader.U32();
    if (count == 0) throw CVogException("camera path without keys");
    // A fixed track stores a single key, whatever the count.
    ReadKeys(reader, m_eyeKeys, m_bEyeFixed ? 1 : count, 16);
    ReadKeys(reader, m_upKeys, m_bUpFixed ? 1 : count, 12);
    ReadKeys(reader, m_atKeys, m_bAtFixed ? 1 : count, 16);
    m_nKeyCount = count;
    // A zero duration plays every key at once rather than dividing by zero.
    m_fRate = duration ? static_cast<float>(count) / static_cast<float>(duration) : static_cast<float>(count);
}

void CCamera::InitLookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    m_eyeKeys.assign(1, eye);
    m_upKeys.assign(1, D3DXVECTOR3(0, 1, 0));
    m_atKeys.assign(1, at);
    m_nKeyCount = 1;
    m_bEyeFixed = m_bAtFixed = m_bUpFixed = 1;
    // A look-at camera stays where it is put: only list cameras with an offset mode follow.
    m_bOffsetEnabled = 0;
    m_nIndex = 0;
    m_nStartTime = LocalTimeNow();
}

void CCamera::Restart() {
    m_nIndex = 0;
    m_nStartTime = LocalTimeNow();
}

D3DXVECTOR3 CCamera::GetEye() const {
    if (m_eyeKeys.empty()) return D3DXVECTOR3(0, 0, 0);
    D3DXVECTOR3 eye = m_eyeKeys[m_bEyeFixed ? 0 : std::min<size_t>(m_nIndex, m_eyeKeys.size() - 1)];
    // GetAt adds the same offset, so the view direction is kept.
    return m_bOffsetEnabled ? eye + m_vOffset : eye;
}

D3DXVECTOR3 CCamera::GetAt() const {
    if (m_atKeys.empty()) return D3DXVECTOR3(0, 0, 1);
    D3DXVECTOR3 at = m_atKeys[m_bAtFixed ? 0 : std::min<size_t>(m_nIndex, m_atKeys.size() - 1)];
    return m_bOffsetEnabled ? at + m_vOffset : at;
}

D3DXVECTOR3 CCamera::GetUp() const {
    if (m_upKeys.empty()) return D3DXVECTOR3(0, 1, 0);
    return m_upKeys[m_bUpFixed ? 0 : std::min<size_t>(m_nIndex, m_upKeys.size() - 1)];
}

void CCamera::Update(uint32_t now) {
    uint32_t dt = now - m_nStartTime;
    if (m_bEyeFixed && m_bAtFixed) {
        if (dt >= m_nDuration) NotifyEnd();
        return;
    }
    float exact = m_fRate * static_cast<float>(dt);
    // Capped while still a float, since converting a value too large for the integer is undefined.
    uint32_t steps = exact >= static_cast<float>(m_nKeyCount) ? m_nKeyCount : static_cast<uint32_t>(exact);
    // The start time stays until a whole step is due, so short frames add up: at rate 0.025 a dt
    // of 16 gives 0.4 and no step, 48 gives 1.2 and one step.
    if (steps == 0) return;
    m_nIndex += steps;
    m_nStartTime = now;
    if (m_nIndex >= m_nKeyCount - 1) {
        m_nIndex = m_nKeyCount - 1;
        NotifyEnd();
    }
}

void CCamera::AddListener(const void* owner, std::function<void(CCamera*)> callback) {
    m_listeners.push_back({owner, std::move(callback)});
}

void CCamera::RemoveListeners(const void* owner) {
    std::erase_if(m_listeners, [owner](const CameraListener& l) { return l.owner == owner; });
}

void CCamera::NotifyEnd() {
    // A listener may switch cameras or change this list; call a copy.
    std::vector<CameraListener> listeners = m_listeners;
    for (const CameraListener& listener : listeners) listener.callback(this);
}
