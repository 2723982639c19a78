/*
 * Builds a chat panel on a real UI session and lets a test act as the player and, through the
 * scripted peer, as the server. The constructor fills the player and name lists and connects;
 * Enter must come next, since it creates the controls that the typing, clicking and row helpers
 * look up by name. Controls are searched afresh on each call, not cached. Seat and the seat tables
 * supply the characters the room states work with.
 */
#include "ChatKit.h"

#include <algorithm>
#include <cstring>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlTextList.h"
#include "ChatLayouts.h"
#include "LayoutFixture.h"
#include "VogUIMgr.h"
#include "MsgHelpers.h"
#include "system/PackTable.h"

using Ctl2D::CCtlBase;

namespace {

constexpr uint16_t kReceivedMarker = 60001;
constexpr const char* kPanelLayout = "Chat\\Panel.xml";

// The copy stops one byte short of the field, so a longer name is cut and the last byte stays as
// Clear() left it.
CPlayerInfo NamedRecord(const char* name, uint8_t gender) {
    CPlayerInfo record;
    record.Clear();
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.gender = gender;
    return record;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ChatTestLayouts() {
    // The hall and the room give the panel a second list beside it.
    const std::string second = "<TextList name=\"SecondChatList\" x=\"400\" y=\"20\" w=\"300\" h=\"120\" height=\"16\">"
                               "<Columns count=\"1\"><Column width=\"280\"/></Columns></TextList>";
    std::vector<std::pair<std::string, std::string>> layouts = {
        {kPanelLayout, ScreenXml(ChatPanelWindow(10, 390) + second)}};
    for (ChatFile& file : ChatPopMenuLayouts()) layouts.push_back(std::move(file));
    layouts.push_back(LoudSpeakerDlgLayout());
    return layouts;
}

plat::CMsg ChatLine(uint16_t id, const std::string& sender, int32_t grade, const std::string& text) {
    return plat::CMsg(id) << sender << grade << text;
}

ChatKit::ChatKit(const std::vector<std::pair<std::string, std::string>>& extraLayouts, void* glWindow)
    : ui(
          [&] {
              auto layouts = ChatTestLayouts();
              layouts.insert(layouts.end(), extraLayouts.begin(), extraLayouts.end());
              return layouts;
          }(),
          glWindow) {
    CPlayerInfo own = NamedRecord("Me", 1);
    std::strcpy(own.familyName, "舞团");
    own.familyByteB = 1;
    players.AddPlayer(own, true, true);
    players.AddPlayer(NamedRecord("Amy", 0), false, false);
    // Bob is in the name list but gets no player record, which gives tests a friend the player
    // manager does not know. m_nCount is set by hand below and has to match the number of names.
    names.m_names = {"Amy", "Bob"};
    // The table points into this object's own actors array, so the pointers hold as long as the
    // kit does. A test may replace entries before calling Enter.
    for (int i = 0; i < CChatSysMgr::kSeats; ++i) seatActors[static_cast<size_t>(i)] = &actors[i];
    names.m_nCount = 2;
    EXPECT_TRUE(ui.Connect(peer));
    EXPECT_TRUE(ui.StartState());
}

// Runs before any member is destroyed, so the chat lets go of the panel while the session that
// holds its controls is still alive.
ChatKit::~ChatKit() { chat.ReleasePanel(); }

// Reuses the record if the name is already known, so seating "Amy" adds no second player. The
// record is looked up again after adding because the seat must point at the manager's own entry,
// not at the temporary passed in. Changes through the returned reference therefore reach both the
// room and the player list.
CPlayerInfo& ChatKit::Seat(int seat, const char* name) {
    if (players.FindPlayer(name) == nullptr) players.AddPlayer(NamedRecord(name, 0), false, false);
    CPlayerInfo* record = players.FindPlayer(name);
    room.seatPlayers[seat] = record;
    return *record;
}

void ChatKit::Enter(int state) {
    // On failure the assertion returns from Enter, leaving the screen unbuilt and the panel
    // unattached.
    ASSERT_TRUE(ui.RunUntilState(state));
    SelectPack("Datas\\UI.bin");
    // The lookups below find their controls by name, so the screen has to exist first.
    ui.Mgr().CreateMainScreen(kPanelLayout);
    auto* edit = Edit();
    auto* main = List("AllChatList");
    auto* friends = List("FriendChatList");
    auto* family = List("FamilyChatList");
    auto* second = List("SecondChatList");
    CCtlBase* modes[3] = {Control("chatmode"), Control("friendchatmode"), Control("Familychatmode")};
    CCtlBase* expression = Control("expression");
    CCtlBase* speaker = Control("ChatSendButton");
    CCtlBase* panel = Control("win4");
    CCtlBase* banner = Control("BannerButton");
    // The same layout serves each state, and the state number picks which controls the chat is
    // told about. States 16 and 6 get the second list; 6, 7, 8 and 26 get the seat tables; 26 goes
    // without the friend and family lists and the mode buttons. Other states, such as 5, get the
    // plain panel without banner button or seats.
    if (state == 16) {
        chat.AttachPanelHall(edit, second, main, friends, family, modes[0], modes[1], modes[2], expression, speaker,
                             panel, banner);
    } else if (state == 6) {
        chat.AttachPanelRoom(edit, second, main, friends, family, modes[0], modes[1], modes[2], expression, speaker,
                             panel, &maleInputs, &femaleInputs, &seatActors, banner);
    } else if (state == 7 || state == 8) {
        chat.AttachPanelMatchRoom(edit, main, friends, family, modes[0], modes[1], modes[2], expression, speaker, panel,
                                  &maleInputs, &femaleInputs, &seatActors, banner);
    } else if (state == 26) {
        chat.AttachPanelCohabit(edit, main, expression, speaker, panel, &maleInputs, &femaleInputs, &seatActors, banner);
    } else {
        chat.AttachPanel(edit, main, friends, family, modes[0], modes[1], modes[2], expression, speaker, panel);
    }
}

CCtlBase* ChatKit::Control(const std::string& name) const {
    CVogUIMgr* mgr = CVogUIMgr::Instance();
    return mgr ? mgr->FindControl(name) : nullptr;
}

// The cast gives null both for a missing control and for one of another type; List behaves the
// same way.
Ctl2D::CCtlEdit* ChatKit::Edit() const { return dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit")); }

Ctl2D::CCtlTextList* ChatKit::List(const std::string& name) const {
    return dynamic_cast<Ctl2D::CCtlTextList*>(Control(name));
}

// The placeholder tells a missing edit field apart from an empty one.
std::string ChatKit::EditText() const { return Edit() ? Edit()->GetText() : "<no edit>"; }

// The line goes through the edit field and the Return key, so it takes the path of real input. If
// typing fails, Return is not pressed.
void ChatKit::Send(const std::string& line) {
    ASSERT_TRUE(ui.Type("ChatEdit", line));
    ui.PressKey("Return");
}

void ChatKit::Click(const std::string& name) { ui.Click(name); }

// Waits for a marker sent behind the message and counts markers from before the call, so one left
// by an earlier Receive cannot end the wait early. The list belongs to the state that was current
// when the call began.
void ChatKit::Receive(const plat::CMsg& msg) {
    RecordingState* state = ui.State();
    ASSERT_NE(state, nullptr);
    const auto seen = [&] { return std::count(state->messages.begin(), state->messages.end(), kReceivedMarker); };
    const auto before = seen();
    peer.Send(msg);
    peer.Send(plat::CMsg(kReceivedMarker));
    ASSERT_TRUE(ui.PumpUntil([&] { return seen() > before; })) << "message " << msg.GetID() << " never came";
}

// The expectation is registered before the marker leaves, so the peer already knows of it when it
// arrives. Done() then waits for the outcome.
void ChatKit::ExpectNothingMore() {
    peer.Expect(kMarker);
    SendToServer(plat::CMsg(kMarker), 0);
}

// Text, colour and flag come from the first column. The row's item data is read as a C string
// holding the sender's name; a null pointer leaves the name empty. A missing list gives no rows,
// the same as an empty one.
std::vector<ChatRow> ChatKit::Rows(const std::string& name) const {
    std::vector<ChatRow> rows;
    Ctl2D::CCtlTextList* list = List(name);
    if (list == nullptr) return rows;
    for (int32_t i = 0; i < list->GetRowCount(); ++i) {
        ChatRow row;
        list->GetItemText(i, 0, row.text);
        const Ctl2D::ListRow* line = list->GetRow(i);
        if (line && !line->cells.empty()) {
            row.colour = line->cells[0].color;
            row.flag = line->cells[0].flag;
        }
        if (const char* sender = static_cast<const char*>(list->GetItemData(i))) row.name = sender;
        rows.push_back(row);
    }
    return rows;
}

// Returns "<empty>" for an empty or missing list, so a failed comparison prints something
// readable.
ChatRow ChatKit::LastRow(const std::string& name) const {
    std::vector<ChatRow> rows = Rows(name);
    if (!rows.empty()) return rows.back();
    ChatRow none;
    none.text = "<empty>";
    return none;
}
