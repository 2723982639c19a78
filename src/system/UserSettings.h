// The player's settings: window mode and help-window flags kept in "config.dat", the options the
// game server keeps (keys, volumes, display and effect options) exchanged as messages 2039/2042,
// and the key layouts each play mode applies to the input action map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class CMsg;
}

class CRoomInfo;

class CUserSettings {
public:
    // Payload of the settings message (2039 sent; 2042 received after a u32 result).
    static constexpr size_t kSettingsPayloadSize = 44;
    static constexpr size_t kConfigFileSize = 10;

    CUserSettings();
    virtual ~CUserSettings();
    CUserSettings(const CUserSettings&) = delete;
    CUserSettings& operator=(const CUserSettings&) = delete;

    static CUserSettings* Instance();

    void LoadConfig();
    void SaveConfig();
    void ResetToDefaults();

    // The settings message, field by field (no result word).
    std::vector<uint8_t> BuildSettingsPayload() const;
    // Message 2042: u32 result, then the payload. False when it was ignored (a refusal, or an
    // answer shorter than the payload). When the server's full-screen byte differs from ours,
    // our settings go back to it.
    bool OnSettingsMessage(plat::CMsg& msg);
    // Sends the settings as message 2039 through the instance manager's network handler.
    void UploadSettings();

    const uint8_t* GetSixKeyCodes() const { return m_bySixKeys.data(); }
    const uint8_t* GetFourKeyCodes() const { return m_byFourKeys.data(); }
    const uint8_t* GetSevenKeyCodes() const { return m_bySevenKeys.data(); }
    const uint8_t* GetDrumKeyCodes() const { return m_byDrumKeys.data(); }
    void SetDrumKeyCodes(const uint8_t codes[4]);

    uint8_t GetBGVolume() const { return m_byBGVolume; }
    uint8_t GetSEVolume() const { return m_bySEVolume; }
    uint8_t GetGameMusicVolume() const { return m_byGameMusicVolume; }
    void SetBGVolume(uint8_t v);
    void SetSEVolume(uint8_t v);
    void SetGameMusicVolume(uint8_t v);
    uint8_t GetTransparency() const { return m_byTransparency; }
    void SetTransparency(uint8_t v) { m_byTransparency = v; }
    uint8_t GetViewMode() const { return m_byViewMode; }
    void SetViewMode(uint8_t v) { m_byViewMode = v; }
    uint8_t GetNotesPadPos() const { return m_byNotesPadPos; }
    void SetNotesPadPos(uint8_t v) { m_byNotesPadPos = v; }
    uint8_t GetSceneEffects() const { return m_bySceneEffects; }
    void SetSceneEffects(uint8_t v) { m_bySceneEffects = v; }
    uint8_t GetPlayerEffects() const { return m_byPlayerEffects; }
    void SetPlayerEffects(uint8_t v) { m_byPlayerEffects = v; }
    uint8_t GetViewFixation() const { return m_byViewFixation; }
    void SetViewFixation(uint8_t v) { m_byViewFixation = v; }
    // The key mode's note shape chosen in the room (0 round, 1 square); kept for the session.
    int32_t GetZantuNoteShape() const { return m_nZantuNoteShape; }
    void SetZantuNoteShape(int32_t shape) { m_nZantuNoteShape = shape; }
    uint8_t GetCallCardsOff() const { return m_byCallCardsOff; }
    void SetCallCardsOff(uint8_t v) { m_byCallCardsOff = v; }
    void SetKeyboardChosen(uint8_t v) { m_byKeyboardChosen = v; }
    uint8_t GetKeyboardChosen() const { return m_byKeyboardChosen; }
    uint8_t GetScreenLight() const { return m_byScreenLight; }
    void SetScreenLight(uint8_t v) { m_byScreenLight = v; }

    // The replay the house screens chose ("record\\" + name is read) and the wish to record it
    // as a video; the dance replay clears the wish once the video is written.
    const std::string& GetReplayFileName() const { return m_strReplayFileName; }
    void SetReplayFileName(const std::string& name) { m_strReplayFileName = name; }
    uint8_t GetRecordVideo() const { return m_bRecordVideo; }
    void SetRecordVideo(uint8_t v) { m_bRecordVideo = v; }

    // Key-code setters: unbind the old codes, bind the mat defaults and the new codes.
    void SetKeyBindings(const uint8_t codes[8]);
    void SetSixKeyCodes(const uint8_t codes[6]);
    void SetSevenKeyCodes(const uint8_t codes[7]);

    // Layout appliers: each clears the action map's bindings first.
    void ApplyKeyBindings();
    void ApplySixKeyLayout();
    void ApplySevenKeyLayout();
    void ApplyFixedSevenKeyLayout();
    void ApplyDrumLayout();
    void ApplyNumpadLayout();
    void ApplyArrowSequenceLayout();

    // The system-wide sticky-keys hot key is a Windows feature; nothing to switch here.
    void SetStickyKeysOff(bool off);

    // config.dat's bytes by file offset (2..9 are the help flags); other offsets read 0.
    uint8_t GetConfigByte(size_t offset) const;
    void SetConfigByte(size_t offset, uint8_t value);

    // Help flags by the room's mode, as config.dat offsets; -1 for none. The room screen opens
    // the help by itself while RoomHelpFlagOffset's flag is 1; the help dialog's check box
    // shows and changes HelpDialogFlagOffset's (the community hall has a flag of its own).
    static int RoomHelpFlagOffset(const CRoomInfo& room);
    static int HelpDialogFlagOffset(const CRoomInfo& room, bool inCommunityHall);
    bool IsRoomHelpOn(const CRoomInfo& room) const;

    // config.dat's bytes.
    uint8_t m_bFullScreen = 0;
    uint8_t m_byConfig1 = 0;
    std::array<uint8_t, 8> m_byHelpFlags{};

    uint8_t m_bWindowedDevice = 1;
    int32_t m_nScreenWidth = 800;
    int32_t m_nScreenHeight = 600;
    std::string m_strStartFolder;

    // The launcher's command line: login server, its port, the movie flag and the area number.
    std::string m_strLoginServer;
    int32_t m_nLoginPort = 0;
    uint8_t m_bMovie = 0;
    uint8_t m_byArea = 0;
    // The account name the player logged in with (the login screen copies it here).
    std::string m_strAccountName;
    // From the login reply: the first-entry options flag, whether the avatar was made, the
    // nickname (at most 16 bytes) and the gender (1 male, 0 female).
    uint8_t m_byFirstEntry = 0;
    uint8_t m_bAvatarCreated = 1;
    std::string m_strNickName;
    uint8_t m_byGender = 1;
    // Which page the web screen opens (0 the account registration, 10 the ranking boards).
    uint8_t m_byWebPageKind = 0;
    // The advert page of the server selection (http or https; empty shows a blank page).
    std::string m_strAdvertPage;
    // The query the web screen adds to the page's address (the lobby's page 7 names the account).
    std::string m_strWebQuery;
    // How far the tutorial got (1012); 255 until the server has said.
    uint8_t m_byTutorialProgress = 255;
    // The server selection's help opens on its first visit of each run.
    uint8_t m_bShowSelectionHelp = 1;
    // The stage mode (0-3) chosen last when naming or creating a room; kept for this run only.
    uint8_t m_byLastStageMode = 0;
    // The hall's event theme: 1 red envelopes, 2 and 3 lovers' gifts, others none. The hall's
    // notice (2118) sets it to 3, which also turns the rooms' item drops on; the notice's two
    // texts (at most 259 bytes each) are kept for their readers.
    int32_t m_nEventTheme = 0;
    std::string m_strHallNotice1;
    std::string m_strHallNotice2;

private:
    void Rebind(uint8_t* stored, const uint8_t* codes, const uint8_t* actions, size_t n);

    std::array<uint8_t, 4> m_byDrumKeys{};
    std::array<uint8_t, 7> m_byFixedSevenKeys{};
    std::array<uint8_t, 7> m_bySevenKeys{};
    std::array<uint8_t, 6> m_bySixKeys{};
    std::array<uint8_t, 8> m_byFourKeys{};
    uint8_t m_byBGVolume = 127;
    uint8_t m_bySEVolume = 127;
    uint8_t m_byGameMusicVolume = 127;
    uint8_t m_byVolume4 = 127;
    uint8_t m_byKeyboardChosen = 0;
    uint8_t m_byTransparency = 255;
    uint8_t m_byViewMode = 0;
    uint8_t m_byNotesPadPos = 0;
    uint8_t m_byScreenLight = 1;
    std::string m_strReplayFileName;
    uint8_t m_bRecordVideo = 0;
    uint8_t m_bySceneEffects = 1;
    uint8_t m_byPlayerEffects = 1;
    uint8_t m_byViewFixation = 0;
    uint8_t m_byCallCardsOff = 0;
    int32_t m_nZantuNoteShape = 0;
};
