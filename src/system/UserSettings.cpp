/*
 * Keeps one registered settings object whose fields feed three outlets: a ten-byte file, a 44-byte
 * network payload and the key bindings of the shared input action map. Construction fills in
 * defaults and then lays the file's bytes over them; a server message later replaces keys, volumes
 * and effects, but not the window mode. Key sets are stored as scan codes, and a code's position
 * in its array selects the action it gets from a parallel table. Setters for the four-, six- and
 * seven-key sets rebind at once, while the layout appliers rebuild the map from the stored codes.
 */
#include "system/UserSettings.h"

#include <algorithm>

#include "data/RoomInfo.h"
#include "platform/core/Path.h"
#include "platform/net/Msg.h"
#include "platform/net/NetHandler.h"
#include "sound/SoundPlayer.h"
#include "system/DiskFile.h"
#include "system/InstanceMgr.h"
#include "system/InputActionMap.h"
#include "system/PostEffects.h"
#include "system/RuntimeLog.h"

namespace {

// Not owned: the constructor registers the object here and the destructor withdraws it, so
// Instance() is null outside that span.
CUserSettings* g_pUserSettings = nullptr;

constexpr const char* kConfigFile = "config.dat";

// Lane actions: the scan codes of S, D, F, Space, J, K, L; the drum's are the two Shift keys.
constexpr uint8_t kFourKeyActions[8] = {31, 32, 33, 57, 31, 32, 33, 57};
// Entry i is the action for the code at position i, so reordering either array moves lanes. With
// the default six keys, code 36 at position 3 gives action 57 and code 38 at position 5 gives 37.
constexpr uint8_t kSixKeyActions[6] = {31, 32, 33, 57, 36, 37};
constexpr uint8_t kSevenKeyActions[7] = {31, 32, 33, 57, 36, 37, 38};
constexpr uint8_t kDrumActions[4] = {42, 54, 42, 54};

constexpr std::array<uint8_t, 4> kDefaultDrumKeys = {203, 205, 42, 54};          // Left, Right, both Shifts
// The order differs from the default seven keys although the actions are shared: here code 36
// gives action 57, and code 57, being last, gives 38.
constexpr std::array<uint8_t, 7> kDefaultFixedSevenKeys = {31, 32, 33, 36, 37, 38, 57};
constexpr std::array<uint8_t, 7> kDefaultSevenKeys = {31, 32, 33, 57, 36, 37, 38};
constexpr std::array<uint8_t, 6> kDefaultSixKeys = {31, 32, 33, 36, 37, 38};
constexpr std::array<uint8_t, 8> kDefaultFourKeys = {30, 31, 17, 32, 203, 208, 200, 205};  // ASWD, arrows

// Keypad 7, 4, 1, 9, 6, 3 of the worm mini-game, each its own action.
constexpr uint8_t kNumpadKeys[6] = {71, 75, 79, 73, 77, 81};

// Each pair is a scan code and its action. Several codes may share one action: 29, 57 and 157 all
// give 57, and 208 gives the same 80 as code 80 itself.
constexpr uint8_t kArrowSequencePairs[][2] = {
    {57, 57},   {29, 57},   {157, 57},  {79, 79},   {80, 80},  {81, 81},   {75, 75},  {77, 77},
    {71, 71},   {72, 72},   {73, 73},   {208, 80},  {203, 75}, {205, 77},  {200, 72}, {210, 210},
    {82, 210},  {211, 211}, {83, 211},  {30, 30},   {31, 31},  {17, 17},   {32, 32},
};

// Binding to action 0 is how a code is released. A null map is accepted, so key codes can still be
// stored when no action map exists.
void Unbind(CInputActionMap* map, const uint8_t* codes, size_t n) {
    if (!map) return;
    for (size_t i = 0; i < n; ++i) map->Bind(codes[i], 0);
}

// Both arrays need at least n entries. The null check lets callers pass ClearedMap() straight in.
void BindAll(CInputActionMap* map, const uint8_t* codes, const uint8_t* actions, size_t n) {
    if (!map) return;
    for (size_t i = 0; i < n; ++i) map->Bind(codes[i], actions[i]);
}

CInputActionMap* ClearedMap() {
    CInputActionMap* map = CInputActionMap::Instance();
    if (map) map->ClearBindings();
    return map;
}

// Offsets whose byte is a 0/1 flag; anything else there means the file is damaged.
bool IsFlagOffset(size_t offset) { return offset != 1; }

}  // namespace

// The defaults must be in place before LoadConfig(), which overwrites only the bytes it finds and
// accepts. With no file, every help flag therefore stays 1.
CUserSettings::CUserSettings() {
    g_pUserSettings = this;
    m_byHelpFlags.fill(1);
    m_byDrumKeys = kDefaultDrumKeys;
    m_byFixedSevenKeys = kDefaultFixedSevenKeys;
    m_bySevenKeys = kDefaultSevenKeys;
    m_bySixKeys = kDefaultSixKeys;
    m_byFourKeys = kDefaultFourKeys;
    m_strStartFolder = plat::GetCurrentDirectory();
    LoadConfig();
}

// The check keeps a dying object from unregistering another one that was constructed after it.
CUserSettings::~CUserSettings() {
    if (g_pUserSettings == this) g_pUserSettings = nullptr;
}

CUserSettings* CUserSettings::Instance() { return g_pUserSettings; }

// Offsets 2 to 9 map to help flags 0 to 7, so offset 9 reads m_byHelpFlags[7].
uint8_t CUserSettings::GetConfigByte(size_t offset) const {
    if (offset == 0) return m_bFullScreen;
    if (offset == 1) return m_byConfig1;
    if (offset < kConfigFileSize) return m_byHelpFlags[offset - 2];
    return 0;
}

// Changes memory only; SaveConfig() puts it on disk. Offsets of 10 and above are ignored, and the
// value is not checked here.
void CUserSettings::SetConfigByte(size_t offset, uint8_t value) {
    if (offset == 0) m_bFullScreen = value;
    else if (offset == 1) m_byConfig1 = value;
    else if (offset < kConfigFileSize) m_byHelpFlags[offset - 2] = value;
}

// The room's mode group is its kind byte (1 arrow sequence, 2 no help), the mode variant its
// class, the mode type its game mode and the play-mode kind its key mode.
int CUserSettings::RoomHelpFlagOffset(const CRoomInfo& room) {
    // The first match wins, so the order is part of the rule: a room with key mode 4 and class 2
    // gives 3, not 8.
    if (room.roomKind == 1) return 4;
    if (room.roomKind == 2) return -1;
    if (room.GetKeyMode() == 4) return 3;
    if (room.gameMode == 8) return 6;
    if (room.GetKeyMode() == 3) return 2;
    switch (room.roomClass) {
        case 1: return 2;
        case 2: return 8;
        case 4: return 9;
        default: return -1;
    }
}

// Here the room class is tested before the key mode, so key mode 4 with class 2 gives 8. Rooms
// that match nothing fall back to 2 instead of -1.
int CUserSettings::HelpDialogFlagOffset(const CRoomInfo& room, bool inCommunityHall) {
    if (inCommunityHall) return 5;
    if (room.roomKind == 1) return 4;
    if (room.roomKind == 2) return -1;
    if (room.roomClass == 2) return 8;
    if (room.roomClass == 4) return 9;
    if (room.GetKeyMode() == 4) return 3;
    if (room.gameMode == 8) return 6;
    return 2;
}

bool CUserSettings::IsRoomHelpOn(const CRoomInfo& room) const {
    const int offset = RoomHelpFlagOffset(room);
    return offset >= 0 && GetConfigByte(static_cast<size_t>(offset)) == 1;
}

// A file shorter than ten bytes is accepted: offsets past its end keep their current values.
void CUserSettings::LoadConfig() {
    CDiskFile file;
    if (!file.Open(kConfigFile)) return;  // first start: the defaults stay
    uint8_t bytes[kConfigFileSize];
    const size_t got = file.Read(bytes, kConfigFileSize);
    bool damaged = false;
    for (size_t i = 0; i < got; ++i) {
        const uint8_t value = bytes[i];
        // Offset 1 may hold any value. A 7 at offset 3, for example, is skipped and leaves help
        // flag 1 as it was, while the bytes after it are still read.
        if (IsFlagOffset(i) && value > 1) {
            damaged = true;  // keep this byte's default
            continue;
        }
        SetConfigByte(i, value);
    }
    if (damaged) LOG_ERROR("CUserSettings::LoadConfig", "config.dat damaged; defaults kept for bad bytes");
}

// Writes all ten bytes every time. A failed open and a short write are both only logged, so the
// caller is not told.
void CUserSettings::SaveConfig() {
    uint8_t bytes[kConfigFileSize];
    for (size_t i = 0; i < kConfigFileSize; ++i) bytes[i] = GetConfigByte(i);
    CDiskFile file;
    if (!file.OpenWrite(kConfigFile, 1) || file.Write(bytes, kConfigFileSize) != kConfigFileSize)
        LOG_ERROR("CUserSettings::SaveConfig", "can't write config.dat");
}

// The order is the wire format and must match OnSettingsMessage(): 6 + 8 key codes, 12 single
// bytes, 6 zeros, 4 + 7 key codes and 1 last byte make 44. The full-screen byte thus lies at
// offset 25 and the drum keys start at 32.
std::vector<uint8_t> CUserSettings::BuildSettingsPayload() const {
    std::vector<uint8_t> p;
    p.reserve(kSettingsPayloadSize);
    p.insert(p.end(), m_bySixKeys.begin(), m_bySixKeys.end());
    p.insert(p.end(), m_byFourKeys.begin(), m_byFourKeys.end());
    for (uint8_t b : {m_byBGVolume, m_bySEVolume, m_byGameMusicVolume, m_byVolume4, m_byKeyboardChosen,
                      m_byNotesPadPos, m_byTransparency, m_byScreenLight, m_bySceneEffects, m_byPlayerEffects,
                      m_byViewFixation, m_bFullScreen})
        p.push_back(b);
    p.insert(p.end(), 6, 0);
    p.insert(p.end(), m_byDrumKeys.begin(), m_byDrumKeys.end());
    p.insert(p.end(), m_bySevenKeys.begin(), m_bySevenKeys.end());
    p.push_back(m_byCallCardsOff);
    return p;
}

bool CUserSettings::OnSettingsMessage(plat::CMsg& msg) {
    uint32_t result = 1;
    msg >> result;
    if (msg.IsBad()) {
        LOG_ERROR("CUserSettings::OnSettingsMessage", "settings message too short; ignored");
        return false;
    }
    if (result != 0) return false;
    uint8_t payload[kSettingsPayloadSize];
    // The whole payload is read into a local buffer before any field changes, so a short message
    // leaves the settings untouched.
    if (!msg.ReadData(payload, sizeof payload)) {
        LOG_ERROR("CUserSettings::OnSettingsMessage", "settings message too short; ignored");
        return false;
    }
    const uint8_t* p = payload;
    // Copies the next n bytes and moves p on, so the calls below must keep the payload's order.
    auto take = [&p](uint8_t* out, size_t n) {
        std::copy(p, p + n, out);
        p += n;
    };
    take(m_bySixKeys.data(), m_bySixKeys.size());
    // The old four-key codes must still be known to unbind them.
    uint8_t fourKeys[8];
    take(fourKeys, 8);
    for (uint8_t* field : {&m_byBGVolume, &m_bySEVolume, &m_byGameMusicVolume, &m_byVolume4, &m_byKeyboardChosen,
                           &m_byNotesPadPos, &m_byTransparency, &m_byScreenLight, &m_bySceneEffects,
                           &m_byPlayerEffects, &m_byViewFixation})
        *field = *p++;
    // Kept apart from m_bFullScreen because the local window mode wins; it is only compared at the
    // end.
    const uint8_t serverFullScreen = *p++;
    p += 6;
    take(m_byDrumKeys.data(), m_byDrumKeys.size());
    take(m_bySevenKeys.data(), m_bySevenKeys.size());
    m_byCallCardsOff = *p++;

    // Rebind() releases the codes still in m_byFourKeys and then stores the received ones. The
    // six- and seven-key codes were only stored above and reach the map when their layout is
    // applied.
    SetKeyBindings(fourKeys);
    // The volumes were written straight to the fields, bypassing the setters, so the player has to
    // be told here.
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        sound->SetBgmVolume(m_byBGVolume);
        sound->SetEffectVolume(m_bySEVolume);
        sound->SetMusicVolume(m_byGameMusicVolume);
    }
    if (g_pGaussianBlur) g_pGaussianBlur->m_bEnabled = m_byScreenLight != 0 ? 1 : 0;
    // Comes last so that the upload carries the values just received together with the local
    // full-screen byte.
    if (serverFullScreen != m_bFullScreen) UploadSettings();
    return true;
}

// Does nothing, without logging, when there is no instance manager or network handler.
void CUserSettings::UploadSettings() {
    CInstanceMgr* instance = CInstanceMgr::Instance();
    plat::INetHandler* net = instance ? instance->GetNetHandler() : nullptr;
    if (!net) return;
    const std::vector<uint8_t> payload = BuildSettingsPayload();
    plat::CMsg msg(2039);
    msg.WriteData(payload.data(), payload.size());
    net->Send(msg, 0);
}

// Changes memory and the action map only: nothing is uploaded or saved, and the window mode and
// help flags stay as they are.
void CUserSettings::ResetToDefaults() {
    CInputActionMap* map = CInputActionMap::Instance();
    // The player's codes must be released before the arrays are overwritten, since the setters
    // below would then find only the default codes to unbind.
    Unbind(map, m_byFourKeys.data(), m_byFourKeys.size());
    Unbind(map, m_bySixKeys.data(), m_bySixKeys.size());
    Unbind(map, m_bySevenKeys.data(), m_bySevenKeys.size());
    m_byFourKeys = kDefaultFourKeys;
    m_byDrumKeys = kDefaultDrumKeys;
    m_bySixKeys = kDefaultSixKeys;
    m_bySevenKeys = kDefaultSevenKeys;
    SetKeyBindings(kDefaultFourKeys.data());
    SetSixKeyCodes(kDefaultSixKeys.data());
    SetSevenKeyCodes(kDefaultSevenKeys.data());
    m_byBGVolume = m_bySEVolume = m_byGameMusicVolume = m_byVolume4 = 127;
    m_byNotesPadPos = 0;
    m_byScreenLight = m_bySceneEffects = m_byPlayerEffects = 1;
    m_byViewFixation = 0;
    m_byTransparency = 255;
    m_byCallCardsOff = 0;
}

// Stores the codes without touching the action map; ApplyDrumLayout() binds them.
void CUserSettings::SetDrumKeyCodes(const uint8_t codes[4]) { std::copy(codes, codes + 4, m_byDrumKeys.begin()); }

// The value is stored even without a sound player, so it still goes into the next upload. The
// other two volume setters work alike.
void CUserSettings::SetBGVolume(uint8_t v) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SetBgmVolume(v);
    m_byBGVolume = v;
}

void CUserSettings::SetSEVolume(uint8_t v) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SetEffectVolume(v);
    m_bySEVolume = v;
}

void CUserSettings::SetGameMusicVolume(uint8_t v) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SetMusicVolume(v);
    m_byGameMusicVolume = v;
}

// Codes i and i + 4 share an action, giving each lane two keys: with the defaults, 30 and 203 both
// give 31.
void CUserSettings::SetKeyBindings(const uint8_t codes[8]) { Rebind(m_byFourKeys.data(), codes, kFourKeyActions, 8); }

void CUserSettings::SetSixKeyCodes(const uint8_t codes[6]) { Rebind(m_bySixKeys.data(), codes, kSixKeyActions, 6); }

void CUserSettings::SetSevenKeyCodes(const uint8_t codes[7]) {
    Rebind(m_bySevenKeys.data(), codes, kSevenKeyActions, 7);
}

// The stored codes lose their bindings, the mat defaults come back, the new codes take the
// lane actions and are stored.
void CUserSettings::Rebind(uint8_t* stored, const uint8_t* codes, const uint8_t* actions, size_t n) {
    // The order matters. Unbinding comes first, because a code present in both the old and the new
    // set would otherwise end up unbound; the lane codes follow the mat defaults so that they win
    // where both use a code. The stored array is overwritten last, as it names the codes to
    // release.
    CInputActionMap* map = CInputActionMap::Instance();
    Unbind(map, stored, n);
    if (map) map->BindMatDefaults();
    BindAll(map, codes, actions, n);
    std::copy(codes, codes + n, stored);
}

void CUserSettings::ApplyKeyBindings() {
    CInputActionMap* map = ClearedMap();
    if (!map) return;
    Unbind(map, m_byDrumKeys.data(), m_byDrumKeys.size());
    map->BindMatDefaults();
    BindAll(map, m_byFourKeys.data(), kFourKeyActions, 8);
}

void CUserSettings::ApplySixKeyLayout() {
    CInputActionMap* map = ClearedMap();
    if (!map) return;
    map->BindMatDefaults();
    BindAll(map, m_bySixKeys.data(), kSixKeyActions, 6);
}

void CUserSettings::ApplySevenKeyLayout() {
    CInputActionMap* map = ClearedMap();
    if (!map) return;
    map->BindMatDefaults();
    BindAll(map, m_bySevenKeys.data(), kSevenKeyActions, 7);
}

// Unlike the six- and seven-key layouts, this one does not bring back the mat defaults; the drum
// and numpad layouts leave them out too.
void CUserSettings::ApplyFixedSevenKeyLayout() {
    BindAll(ClearedMap(), m_byFixedSevenKeys.data(), kSevenKeyActions, 7);
}

// With the default codes 203, 205, 42 and 54, the first and third both give action 42 and the
// second and fourth give 54.
void CUserSettings::ApplyDrumLayout() { BindAll(ClearedMap(), m_byDrumKeys.data(), kDrumActions, 4); }

void CUserSettings::ApplyNumpadLayout() { BindAll(ClearedMap(), kNumpadKeys, kNumpadKeys, 6); }

void CUserSettings::ApplyArrowSequenceLayout() {
    CInputActionMap* map = ClearedMap();
    if (!map) return;
    for (const auto& pair : kArrowSequencePairs) map->Bind(pair[0], pair[1]);
}

void CUserSettings::SetStickyKeysOff(bool) {}
