// The room information dialog: one room of the room list before the player joins it (name,
// state, mode, song, seats, and its players with gender, level and name), with a pop-up menu on a
// player. Its owner (the hall or the lobby) polls it every frame for a whisper, a mail, a profile
// or a join request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlLabel;
class CCtlReportList;
}  // namespace Ctl2D

// The answer 2085 as read, texts cut on a character boundary into their fields.
struct RoomInfoRecord {
    static constexpr int MAX_PLAYERS = 6;
    static constexpr size_t NAME_BYTES = 24, ALT_NAME_BYTES = 50, PLAYER_NAME_BYTES = 259;
    static constexpr uint16_t NO_LEVEL = 65535;

    struct Player {
        std::string name;
        uint8_t gender = 255;  // 1 male, 0 female
        uint16_t level = NO_LEVEL;
    };

    int32_t result = -1;
    std::string roomName;
    uint8_t state = 0;   // 1 waiting, 2 playing
    uint8_t family = 0;  // 0 standard, 1 天舞, 2 怪物狩猎, 3 炫彩
    uint8_t altNameFlag = 0;
    uint8_t altNameByte = 0;
    std::string altName;
    uint8_t playMode = 0;
    uint8_t noteMode = 0;
    uint8_t players = 0;
    uint8_t places = 0;
    uint8_t spectators = 0;
    uint8_t spectatorPlaces = 0;
    uint32_t musicId = 0;
    uint8_t difficulty = 0;
    uint8_t songFlag = 0;  // 255 a song is set, else a random one
    int playerCount = 0;   // entries of `list` in use, at most six
    Player list[MAX_PLAYERS];
};

// Reads 2085 after its id: false (and `record` unusable) for a short or damaged answer. A result
// other than 0 ends the answer; more than six players keep the first six.
bool ReadRoomInfoAck(plat::CMsg& msg, RoomInfoRecord& record);
// The mode label of the standard family; false leaves the label as it is (play mode 4 with a note
// mode other than 0 and 1).
bool RoomInfoModeName(uint8_t playMode, uint8_t noteMode, std::string& name);
// "???" for no level, "%d" to 190, "S%d" from 196; empty for 191-195, which show a picture.
std::string RoomInfoLevelText(uint16_t level);

class CRoomInFormationDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "StateCommunityHall\\RoomInFormationDlg.xml";
    static constexpr const char* kPopLayout = "StateCommunityHall\\RoomInFormationPop.xml";
    static constexpr uint16_t MSG_ROOM_INFO_REQ = 2084;
    static constexpr uint16_t MSG_ROOM_INFO_ACK = 2085;
    static constexpr uint16_t MSG_FRIEND_ADD_REQ = 2033;
    static constexpr uint16_t MSG_BLACK_ADD_REQ = 2061;
    static constexpr int POP_BUTTONS = 5;
    static constexpr uint32_t ORANGE_NAME = 0xFFFF7600;

    explicit CRoomInFormationDlg(uint8_t room);
    ~CRoomInFormationDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    void OnPlayerClick(Ctl2D::CCtlElement* list, int32_t row);
    void OnButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPopButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBlacklistConfirm(int answer);

    // What the owner polls.
    // "[" name "] " once after "玩家私聊".
    bool GetWhisperPrefix(std::string& prefix);
    // The receiver after "发送短信" (the flag stays).
    bool GetMailTarget(std::string& target) const;
    bool GetEnterFlag() const { return m_bEnter != 0; }
    uint8_t GetRoomNumber() const { return m_byRoom; }
    // The player whose profile "玩家信息" asked for, once; the owner opens its information dialog.
    bool TakeProfileRequest(std::string& name);

    const RoomInfoRecord& GetRecord() const { return m_record; }
    const std::string& GetSelectedName() const { return m_strSelected; }

private:
    void ShowRoomInfo();
    void SetLevelCell(int32_t row, uint16_t level);
    void BuildPopMenu();
    // Null once another pop-up menu took the layer.
    Ctl2D::CCtlBase* PopMenu() const;

    Ctl2D::CCtlReportList* m_pPlayers = nullptr;
    Ctl2D::CCtlBase* m_pPopMenu = nullptr;
    RoomInfoRecord m_record;
    std::string m_strSelected;
    std::string m_strProfile;
    uint8_t m_bWhisper = 0;
    uint8_t m_bMail = 0;
    uint8_t m_bEnter = 0;
    uint8_t m_byRoom;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
