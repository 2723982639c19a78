// A chat panel on a screen of the UI test kit, linked to a scripted server: the managers the chat
// reads (players, room, love house, name list, input rules and the chat manager itself), the
// generated chat layouts, and helpers that type, press and receive the way a player's session does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/ChatActor.h"
#include "chat/ChatInputRules.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "system/NameList.h"

namespace Ctl2D {
class CCtlBase;
class CCtlEdit;
class CCtlTextList;
class CCtlChatBubble;
}  // namespace Ctl2D

// A character on a seat: notes what the chat asks of it.
class FakeChatActor : public IChatActor {
public:
    void ShowChatBubble(const std::string& text) override { bubbles.push_back(text); }
    void PlayMotionByWord(const std::string& text) override { motions.push_back(text); }
    void PlayEmoteByName(const std::string& text) override { emotes.push_back(text); }
    uint32_t GetLastActionTime() const override { return lastAction; }
    bool IsBusy() const override { return busy; }

    std::vector<std::string> bubbles, motions, emotes;
    uint32_t lastAction = 0;
    bool busy = false;
};

struct ChatRow {
    std::string text;
    uint32_t colour = 0;
    uint8_t flag = 0;
    std::string name;  // the sender of the row's data, empty without one
};

class ChatKit {
public:
    static constexpr uint16_t kMarker = 60000;

    // The own player "Me" (male, family "舞团"), friends "Amy" (known) and "Bob" (not known).
    explicit ChatKit(const std::vector<std::pair<std::string, std::string>>& extraLayouts = {},
                     void* glWindow = nullptr);
    ~ChatKit();

    // Runs the state, builds the chat screen and attaches the panel the way that screen does.
    void Enter(int state);
    void Frames(int count, uint32_t ms = UiSession::kFrameMs) { ui.Frames(count, ms); }

    Ctl2D::CCtlEdit* Edit() const;
    Ctl2D::CCtlTextList* List(const std::string& name) const;
    Ctl2D::CCtlBase* Control(const std::string& name) const;
    std::string EditText() const;
    // Types a line and confirms it with Enter.
    void Send(const std::string& line);
    void Click(const std::string& name);
    // The peer sends the message; returns once the current state has seen it.
    void Receive(const plat::CMsg& msg);
    // The client sends a marker; the peer expects it after the messages it was told to expect.
    void ExpectNothingMore();
    testing::AssertionResult Done() { return peer.WaitDone(); }

    std::vector<ChatRow> Rows(const std::string& list) const;
    ChatRow LastRow(const std::string& list) const;

    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    CPlayerInfo& Seat(int seat, const char* name);

    // Declared in the order the session needs them made and gone.
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    CPlayerMgr players;
    CNameList names;
    CRoomInfo room;
    CRoomMemberData house;
    CChatInputRules rules;
    CChatSysMgr chat;
    FakeChatActor actors[CChatSysMgr::kSeats];
    // What Enter attaches: the fake actors unless a test puts its own in.
    CChatSysMgr::SeatActors seatActors{};
    CChatSysMgr::SeatInputs maleInputs{};
    CChatSysMgr::SeatInputs femaleInputs{};

private:
    std::vector<CPlayerInfo> m_seatRecords;
};

// The layouts of the chat tests: the panel screen, the pop-up menus and the horn dialog.
std::vector<std::pair<std::string, std::string>> ChatTestLayouts();
plat::CMsg ChatLine(uint16_t id, const std::string& sender, int32_t grade, const std::string& text);
