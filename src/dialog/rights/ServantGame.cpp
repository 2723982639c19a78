/*
 * Runs the dialog of a game between nobles and their servants: clicks become server requests, and
 * the answers change a held copy of the game from which the controls are redrawn. Bind comes
 * first, since it hooks up the clicks and finds the servant list; OnButton, OnMessage and Update
 * then carry the work. The info answer stores the role and asks for the servant list, whose body
 * is read according to that role. Requests whose answers must be traced back leave a note when
 * sent, in a queue or a paid request, and the answer picks it up. Update counts the timers down by
 * the clock and sends a request when one has run out.
 */
#include "dialog/rights/ServantGame.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTextList.h"
#include "DlgBase.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/PurchaseRefusals.h"
#include "dialog/global/BannerPost.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"


namespace {

constexpr uint32_t kRgEscapeTrim = 152420;
// A shield countdown above this loses 40 in OnList: 201 becomes 161, while 200 stays as sent.
constexpr uint32_t kRgShieldTrim = 200;
// A shield countdown below this is set to 0 by the next Update. For example 61 steps down to 59,
// is shown once as that, and is then cleared.
constexpr uint32_t kRgShieldFloor = 60;

std::string RgName(const char* stem, int index) { return stem + std::to_string(index); }

// Returns true so that OnMessage can hand the result straight back: a damaged message still counts
// as taken.
bool RgDamaged(uint16_t id) {
    LOG_WARNING("CServantGame", "damaged message " + std::to_string(id) + " ignored");
    return true;
}

// The row of a numbered control family the source belongs to; -1 for none.
int RgRowOf(const char* stem, int first, int count, const Ctl2D::CCtlElement* source) {
    // The result is the number in the control's name, not an offset from `first`: "buybutton2"
    // searched from 1 gives 2. Controls are looked up afresh and compared by address, so a missing
    // control or a null source simply doesn't match.
    for (int i = first; i < first + count; ++i)
        if (source && static_cast<const Ctl2D::CCtlElement*>(FindControl(RgName(stem, i))) == source) return i;
    return -1;
}

// For requests that consist of the id alone, without a body.
void RgSend(uint16_t id) { SendToServer(plat::CMsg(id), 0); }

Ctl2D::CCtlListCtrl* RgList(const char* name) { return dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(name)); }

void RgEmpty(const char* name) {
    if (Ctl2D::CCtlListCtrl* list = RgList(name)) list->DeleteAllItems();
}

// Counts the server sent go up by one on a success, held at the largest value.
void RgAddOne(int32_t& count) {
    // Stepping past the largest signed value would be undefined behaviour, so the count stays
    // there.
    if (count < std::numeric_limits<int32_t>::max()) ++count;
}

// The game's purchase answers name only some of the shop's refusals; the others show nothing.
std::string RgBuyRefusal(int32_t result) {
    switch (result) {
    case -1: case -2: case -3: case -4: case -5: case -8: case -13: case -14:
        return PurchaseRefusalText(result);
    // Both ends of the range count, so -30 and -40 have a text and -41 has none. ShowRefusal opens
    // no box for the empty string.
    default: return result <= -30 && result >= -40 ? PurchaseRefusalText(result) : std::string();
    }
}

// ... and down by one on a use, held at the smallest.
void RgTakeOne(int32_t& count) {
    if (count > std::numeric_limits<int32_t>::min()) --count;
}

std::string RgHeld(int32_t count) { return "拥有此道具" + std::to_string(count) + "个"; }

// Steps a countdown by the seconds that passed, stopping at 0.
uint32_t RgDown(uint32_t value, int64_t elapsed) {
    // The comparison is made in 64 bits, so a long gap can't wrap: 5 after 7 seconds is 0, and 10
    // after 3 seconds is 7. `elapsed` must not be negative; Update returns early for anything
    // below 2.
    return elapsed >= static_cast<int64_t>(value) ? 0 : value - static_cast<uint32_t>(elapsed);
}

// The kind of a torment or curse: ten kinds from `base`. The dialog draws from its own generator
// so the shared one the room's deals depend on is not reseeded.
uint32_t RgDraw(int64_t clock, uint32_t base) {
    // The seed is made odd, so clock values 100 and 101 both seed with 101. The first draw is then
    // 48271 * 101 = 4875371, its last digit is 1, and base 11 gives kind 12. The result lies
    // between base and base + 9.
    std::minstd_rand engine(static_cast<uint32_t>(clock) | 1u);
    return base + static_cast<uint32_t>(engine() % 10);
}

}  // namespace

// Sets the state the dialog has before any answer: the buttons that depend on the role, the
// servants or the friends start off, and the handlers of the answers turn them on.
void CServantGame::Bind() {
    for (const char* name : {"CaptureBT", "RescueBT", "Help", "helpclose", "xinzi", "xinzi_close", "change",
                             "Confuseadd", "Rescueadd", "Attendantadd", "Curse", "LCBT", "RCBT"})
        BindClick(name, this, &CServantGame::OnButton);
    for (int i = 0; i < kRows; ++i) {
        BindClick(RgName("Torment", i), this, &CServantGame::OnButton);
        BindClick(RgName("Release", i), this, &CServantGame::OnButton);
        DisableControl(RgName("Torment", i));
        DisableControl(RgName("Release", i));
    }
    // These buttons are numbered from 1, unlike the servant and friend rows, which start at 0.
    for (int i = 1; i <= 3; ++i) BindClick(RgName("buybutton", i), this, &CServantGame::OnButton);
    for (int i = 0; i < kFriendRows; ++i) {
        BindClick(RgName("UseProps", i), this, &CServantGame::OnButton);
        DisableControl(RgName("UseProps", i));
    }
    for (const char* name : {"WinRescue", "WinHelp", "WinXinzi", "JGZleft"}) HideControl(name);
    // CaptureBT is off because its own pane is the one open at the start; OnButton swaps the two
    // pane buttons from then on. The others wait for data from the server.
    for (const char* name : {"CaptureBT", "Attendantadd", "Curse", "change", "LCBT", "RCBT"}) DisableControl(name);
    // The list is kept from here on: screens below a view may have lists of the same name.
    m_servantList = RgList("AllUserList");
    // Scrolling moves the servants under fixed row buttons, so the listener keeps m_firstRow in
    // step with what the player sees.
    if (Ctl2D::CCtlListCtrl* servants = m_servantList)
        servants->ScrollListeners().PushBack(Ctl2D::MakeDelegate(this, &CServantGame::OnFirstRow));
    for (const char* name : {"MyInteractive", "FriendInteractive"}) {
        Ctl2D::CCtlListCtrl* list = RgList(name);
        if (!list) continue;
        list->SetShadowMode(1);
        list->m_dwShadowColor = 0xFF373737;
        // Names and whole-line news may carry emote codes.
        if (auto* text = dynamic_cast<Ctl2D::CCtlTextList*>(list)) text->SetEmotes(true);
    }
    // The columns are set only when the list has none yet, so columns it already has are kept.
    if (auto* own = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("MyInteractive")))
        if (own->GetColumns().empty()) own->SetColumnCount(11);
    SetControlPicture("Crown", "RightsGame\\CrownGray.an");
    // The first Update measures its elapsed time from here.
    m_lastStep = m_clock();
}

// A negative row is held at 0, because Torment and Release add m_firstRow to the button's row to
// index the servants.
void CServantGame::OnFirstRow(Ctl2D::CCtlElement*, int32_t row) { m_firstRow = row < 0 ? 0 : row; }

// Runs `onYes` only when the player answers yes; another answer drops it, and so does a box that
// could not be opened. The work runs after the caller has returned, so `onYes` must capture its
// values by copy.
void CServantGame::Ask(const std::string& question, std::function<void()> onYes) {
    if (CNoticeDlg* box = OpenNoticeBox(6, question))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [onYes = std::move(onYes)](int answer) {
            if (answer == CNoticeDlg::ANSWER_YES) onYes();
        }));
}

void CServantGame::ShowRefusal(const std::string& text) {
    // An empty text means there is nothing to tell, which lets callers pass on a result that has
    // no wording.
    if (!text.empty()) OpenNoticeBox(1, text);
}

// One handler serves the bound buttons. Single buttons are told apart by name, the numbered
// families by comparing the source with their controls, which also yields the row.
void CServantGame::OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CDlgBase::IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "CaptureBT") {
        ShowControl("WinCapture", true);
        HideControl("WinRescue");
        DisableControl("CaptureBT");
        EnableControl("RescueBT", true);
    } else if (name == "RescueBT") {
        HideControl("WinCapture");
        ShowControl("WinRescue", true);
        EnableControl("CaptureBT", true);
        DisableControl("RescueBT");
        // The friends are asked for while the flag is set. It is cleared before sending, so
        // opening the pane again shows the list already held instead of asking twice.
        if (m_friendsWanted) {
            m_friendsWanted = 0;
            RgSend(rights_game::MSG_NEWS_REQ);
        }
    } else if (name == "Help" || name == "xinzi") {
        // Exactly one of the two windows is shown and the other hidden, so they can't overlap.
        // Both panes below are disabled whichever is visible, and closing enables both again
        // without having to know which was open.
        ShowControl("WinHelp", name == "Help");
        ShowControl("WinXinzi", name == "xinzi");
        DisableControl("WinCapture");
        DisableControl("WinRescue");
    } else if (name == "helpclose" || name == "xinzi_close") {
        HideControl(name == "helpclose" ? "WinHelp" : "WinXinzi");
        EnableControl("WinCapture", true);
        EnableControl("WinRescue", true);
    } else if (name == "change") {
        RgSend(rights_game::MSG_VOUCHER_REQ);
    } else if (name == "Confuseadd" || name == "Rescueadd") {
        const bool rescue = name == "Rescueadd";
        // The question depends on how many attempts were bought today, so it uses the count held
        // at the click. `rescue` is copied into the answer and also goes along with the paid
        // request, which gives it back in OnMessage.
        Ask(rights_game::BuyAttemptQuestion(rescue, rescue ? m_info.rescueBuys : m_info.charmBuys), [this, rescue] {
            m_attemptBuy.Send(rescue, plat::CMsg(rescue ? rights_game::MSG_RESCUE_BUY_REQ : rights_game::MSG_CHARM_BUY_REQ), 0);
        });
    } else if (name == "Attendantadd") {
        // The 1 is only a marker: the answer's handler checks that a purchase was out, not its
        // value.
        Ask("花费500M币扩充1个侍从数量（永久），是否扩充（最多扩充至7个名额）？",
            [this] { m_slotBuy.Send(1, plat::CMsg(rights_game::MSG_SLOT_REQ), 0); });
    } else if (name == "Curse") {
        Ask("你确定要诅咒吗？", [this] {
            // The kind is drawn once the player has confirmed and lies between 21 and 30, apart
            // from the torments' 11 to 20. It is queued because the answer's handler reads only a
            // result, and the news line needs the kind.
            m_lastCurse = RgDraw(m_clock(), 21);
            plat::CMsg request(rights_game::MSG_CURSE_REQ);
            request << m_lastCurse;
            m_curses.push_back(m_lastCurse);
            SendToServer(request, 0);
        });
    } else if (name == "LCBT") {
        // m_page counts from 1 but m_lastPage from 0, so the last page to show is m_lastPage + 1.
        // With m_lastPage 2 the pages are 1 to 3.
        if (m_page > 1) ShowPage(m_page - 1);
        EnableControl("LCBT", m_page != 1);
        EnableControl("RCBT", m_lastPage > 0);
    } else if (name == "RCBT") {
        // On the last page the click changes nothing, which keeps ShowPage within the pages that
        // exist.
        if (m_page < m_lastPage + 1) ShowPage(m_page + 1);
        EnableControl("LCBT", m_page != 1);
        EnableControl("RCBT", m_page < m_lastPage + 1);
    } else if (int row = RgRowOf("Torment", 0, kRows, source); row >= 0) {
        Torment(row);
    } else if (int gone = RgRowOf("Release", 0, kRows, source); gone >= 0) {
        Release(gone);
    } else if (int item = RgRowOf("buybutton", 1, 3, source); item >= 1) {
        // Entry 0 is a filler, as the buttons count from 1. The order must match the labels
        // buynum1 to buynum3 in ShowItems: shield, sober potion, charm potion.
        static const uint32_t kItems[4] = {0, kShieldItem, kSoberItem, kCharmItem};
        plat::CMsg request(rights_game::MSG_BUY_REQ);
        // The zeros carry explicit types so that they are written as two single bytes and one
        // 32-bit field after the item.
        request << kItems[item] << uint8_t{0} << uint8_t{0} << uint32_t{0};
        m_itemBuy.Send(kItems[item], request, 0);
    } else if (int friendRow = RgRowOf("UseProps", 0, kFriendRows, source); friendRow >= 0) {
        Rescue(friendRow);
    }
}

void CServantGame::Torment(int row) {
    // Adds the list's top row to the button's row: with the list scrolled to 3, button 1 means
    // servant 4. The sum is taken in 64 bits so it can't overflow, and a row past the last servant
    // does nothing.
    const int64_t index = int64_t{m_firstRow} + row;
    if (index >= static_cast<int64_t>(m_list.servants.size())) return;
    m_lastTorment = RgDraw(m_clock(), 11);
    const std::string& servant = m_list.servants[static_cast<size_t>(index)].name;
    plat::CMsg request(rights_game::MSG_ACT_REQ);
    request << servant << m_lastTorment;
    // The servant's name is copied into the queue, so a later success is logged for the right
    // servant even if the list has been refilled or scrolled since.
    m_torments.push_back(rights_game::NewsEntry{m_lastTorment, servant, ""});
    SendToServer(request, 0);
}

void CServantGame::Release(int row) {
    const int64_t index = int64_t{m_firstRow} + row;
    if (index >= static_cast<int64_t>(m_list.servants.size())) return;
    const std::string& servant = m_list.servants[static_cast<size_t>(index)].name;
    plat::CMsg request(rights_game::MSG_RELEASE_REQ);
    request << servant;
    // The name is queued in sending order, and OnMessage takes one off for each release answer.
    // This relies on the answers coming back in the order of the requests.
    m_releases.push_back(servant);
    SendToServer(request, 0);
}

void CServantGame::Rescue(int row) {
    // Turns page and row into a place in the whole friend list: row 1 of page 2 is kFriendRows +
    // 1. Rows beyond the last friend are ignored.
    const int64_t index = int64_t{m_page - 1} * kFriendRows + row;
    if (index < 0 || index >= static_cast<int64_t>(m_friends.size())) return;
    RescueAsk asked{static_cast<int>(index), m_friends[static_cast<size_t>(index)].name};
    plat::CMsg request(rights_game::MSG_RESCUE2_REQ);
    // The name has to be written before the next line, which moves `asked` into the paid request.
    request << asked.name;
    m_rescue.SendDirect(std::move(asked), request, 0);
}

// Returns false only for ids that are not the game's. Game messages return true even when they are
// refused, damaged or answer nothing this dialog asked for.
bool CServantGame::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    switch (id) {
    case rights_game::MSG_INFO_ACK: case rights_game::MSG_LIST_ACK: case rights_game::MSG_CHARM_BUY_ACK: case rights_game::MSG_RESCUE_BUY_ACK: case rights_game::MSG_SLOT_ACK:
    case rights_game::MSG_ACT_ACK: case rights_game::MSG_RELEASE_ACK: case rights_game::MSG_CURSE_ACK: case rights_game::MSG_NEWS_ACK: case rights_game::MSG_RESCUE2_ACK:
    case rights_game::MSG_EVENT_NTF: case rights_game::MSG_FRIEND_EVENT_NTF: case rights_game::MSG_FREE_ACK: case rights_game::MSG_ESCAPE_NTF: case rights_game::MSG_VALUE_NTF:
    case rights_game::MSG_VOUCHER_ACK: case rights_game::MSG_BUY_ACK: case rights_game::MSG_SHOWN_DETAIL_ACK: break;
    default: return false;
    }
    // The ids are filtered above before anything is read, so a message of another kind is passed
    // on with its read position untouched.
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RgDamaged(id);
    static const char* const kFull = "今天互动次数已达到6次，明天再来吧。";
    switch (id) {
    case rights_game::MSG_INFO_ACK:
        if (result == 0) OnInfo(msg);
        break;
    case rights_game::MSG_LIST_ACK:
        if (result == 0) OnList(msg);
        break;
    case rights_game::MSG_CHARM_BUY_ACK:
    case rights_game::MSG_RESCUE_BUY_ACK: {
        // The attempts bought are those the player confirmed; an answer no purchase is out for
        // changes nothing.
        const std::optional<bool> rescue = m_attemptBuy.TakeAnswer();
        if (!rescue) break;
        if (result == 0) OnAttemptBought(*rescue);
        if (result == -1) ShowRefusal("G币不足呀，无法添加");
        break;
    }
    case rights_game::MSG_SLOT_ACK:
        // An answer with no slot purchase waiting changes nothing, so the capacity can't grow from
        // it.
        if (!m_slotBuy.TakeAnswer()) break;
        if (result == 0) OnSlotBought();
        if (result == -1) ShowRefusal("M币不足呀，无法添加");
        if (result == -2) ShowRefusal("可拥有侍从人数超过上限");
        break;
    case rights_game::MSG_ACT_ACK: {
        // The answer is the oldest torment's, not the one clicked last; a success no torment of
        // this game is out for is another view's.
        std::optional<rights_game::NewsEntry> torment;
        // The front is taken off whatever the result. If a refusal left its entry behind, the next
        // answer would be matched with the wrong torment.
        if (!m_torments.empty()) {
            torment = m_torments.front();
            m_torments.pop_front();
        }
        if (result == 0 && torment) OnTormentDone(*torment);
        if (result == -1) ShowRefusal(kFull);
        if (result == -2) ShowRefusal("侍从也是人啊，您稍微消停会儿吧。");
        break;
    }
    case rights_game::MSG_CURSE_ACK: {
        std::optional<uint32_t> curse;
        // Works like the torments: refusals use up their entry too, and a success with an empty
        // queue is ignored.
        if (!m_curses.empty()) {
            curse = m_curses.front();
            m_curses.pop_front();
        }
        if (result == 0 && curse) OnCurseDone(*curse);
        if (result == -1) ShowRefusal(kFull);
        if (result == -2) ShowRefusal("诅咒也要有个限度，当心被主人发现，叫你吃不了兜着走哦");
        break;
    }
    case rights_game::MSG_RELEASE_ACK: {
        // With no release waiting there is no name to report. A failed release still uses up its
        // name, which keeps the later ones in step.
        if (m_releases.empty()) break;
        const std::string servant = m_releases.front();
        m_releases.pop_front();
        if (result == 0) OnReleased(servant);
        break;
    }
    case rights_game::MSG_NEWS_ACK:
        if (result == 0) OnFriendData(msg);
        break;
    case rights_game::MSG_RESCUE2_ACK: {
        // Only the answer to a rescue of this game's own is taken.
        const std::optional<RescueAsk> asked = m_rescue.TakeAnswer();
        if (!asked) break;
        if (result == 0) OnRescued(*asked);
        if (result == -1) ShowRefusal("对方不是奴隶");
        if (result == -2) ShowRefusal("今天已经被解救了3次，不能再被解救");
        if (result == -3) ShowRefusal("清醒药个数不够");
        if (result == -5) ShowRefusal("您今天的解救次数已用完");
        break;
    }
    case rights_game::MSG_EVENT_NTF:
    case rights_game::MSG_FRIEND_EVENT_NTF: {
        rights_game::NewsEntry entry;
        // Both notices share one entry, but each id has its own reader because the two carry a
        // second name for different kinds. A damaged notice adds no line.
        if (result != 0) break;
        if (id == rights_game::MSG_EVENT_NTF && rights_game::ReadOwnEvent(msg, entry)) AddOwnNews(entry);
        if (id == rights_game::MSG_FRIEND_EVENT_NTF && rights_game::ReadFriendEvent(msg, entry)) AddFriendNews(entry, true);
        break;
    }
    case rights_game::MSG_FREE_ACK:
        if (result == 0) OnFreed();
        break;
    case rights_game::MSG_ESCAPE_NTF: {
        std::string name;
        msg >> name;
        if (result == 0 && !msg.IsBad()) OnEscaped(name);
        break;
    }
    case rights_game::MSG_VALUE_NTF: {
        uint32_t points = 0;
        msg >> points;
        if (result != 0 || msg.IsBad()) break;
        // The points go into m_list as well as the label, because OnDetail carries them over from
        // there.
        m_list.points = points;
        SetLabelText("score", std::to_string(points));
        EnableControl("change", points >= kVoucherPoints);
        break;
    }
    case rights_game::MSG_SHOWN_DETAIL_ACK:
        // The result is passed on unchecked because 1 has a meaning of its own there.
        OnDetail(result, msg);
        break;
    case rights_game::MSG_VOUCHER_ACK:
        // ShowRefusal serves here for the success text too; it just opens a box with the text.
        if (result == 0) ShowRefusal("代金券已发送到你的邮箱，请查收");
        if (result == 1) ShowRefusal("你的兑换卷点数不够");
        if (result == 2) ShowRefusal("请先使用道具包中的代金券");
        break;
    case rights_game::MSG_BUY_ACK:
        // Other screens buy too: only the answer to this dialog's own purchase is taken.
        if (!m_itemBuy.TakeAnswer()) break;
        if (result == 0)
            OnBought(msg);
        else
            ShowRefusal(RgBuyRefusal(result));
        break;
    default: break;
    }
    return true;
}

void CServantGame::OnInfo(plat::CMsg& msg) {
    rights_game::GameInfo info;
    // Reads into a local first, so a damaged body leaves the held game as it was and sends no list
    // request.
    if (!rights_game::ReadGameInfo(msg, info)) return;
    m_info = info;
    ShowRole();
    // The list is asked for only after the role is stored, since OnList needs the role to read the
    // body.
    RgSend(rights_game::MSG_LIST_REQ);
}

void CServantGame::ShowRole() {
    const bool servant = m_info.role == rights_game::ROLE_SERVANT;
    SetControlPicture("Crown", servant ? "RightsGame\\CrownBright.an" : "RightsGame\\CrownGray.an");
    // The limit is checked against the list held at this moment, so OnDetail puts the new list in
    // place before calling here.
    EnableControl("Curse", servant && m_list.interactions < kDailyInteractions);
    if (m_servantList) m_servantList->Enable(m_info.role == rights_game::ROLE_NOBLE);
    SetLabelText("ConfuseNum", std::to_string(m_info.charms));
    SetLabelText("RescueNum", std::to_string(m_info.rescues));
}

// The game as another screen reports it, unasked: the role, the servants and the countdowns;
// the voucher points, item counts and news stay.
void CServantGame::OnDetail(int32_t result, plat::CMsg& msg) {
    if (result == 1) {
        OpenNoticeBox(1, "该玩家已离线");
        // Nothing of this object is used after the callback returns.
        if (m_offline) m_offline();
        return;
    }
    if (result != 0) return;
    rights_game::GameInfo info;
    rights_game::ServantList list;
    if (!rights_game::ReadServantDetail(msg, info, list)) {
        RgDamaged(rights_game::MSG_SHOWN_DETAIL_ACK);
        return;
    }
    // The role must be stored before TrimServants runs, because that decides by m_info.role.
    m_info = info;
    TrimServants(list);
    // The points and shield count are copied over before the list is replaced; afterwards the old
    // values would be gone.
    list.points = m_list.points;
    list.shields = m_list.shields;
    m_list = std::move(list);
    ShowRole();
    ShowServants();
}

// The count follows the names read, so a row never points past the list.
void CServantGame::TrimServants(rights_game::ServantList& list) const {
    if (m_info.role == rights_game::ROLE_SERVANT && list.escape >= kRgEscapeTrim) list.escape -= 60;
    if (m_info.role == rights_game::ROLE_NOBLE) list.count = static_cast<uint32_t>(list.servants.size());
}

// Redraws what depends on m_list and the role. StepCountdowns comes last, so a countdown that
// arrives as 0 is acted on at once and not at the next Update.
void CServantGame::ShowServants() {
    const bool servant = m_info.role == rights_game::ROLE_SERVANT;
    ShowRows();
    SetLabelText("InteractiveNum", std::to_string(m_list.interactions));
    ShowCapacity();
    FillServantList(false);
    SetLabelText("MyNobility", servant ? m_list.noble : "");
    EnableControl("Curse", servant && m_list.interactions < kDailyInteractions);
    StepCountdowns();
}

void CServantGame::ShowRows() {
    for (int i = 0; i < kRows; ++i) {
        // A row's buttons need a noble, interactions left for today and a servant for that row:
        // with 2 servants rows 0 and 1 are on. Reaching the daily limit turns off Release along
        // with Torment.
        const bool on = m_info.role == rights_game::ROLE_NOBLE && m_list.interactions < kDailyInteractions &&
                        static_cast<uint32_t>(i) < m_list.count;
        EnableControl(RgName("Torment", i), on);
        EnableControl(RgName("Release", i), on);
    }
    // A servant place being bought keeps its button off until the answer.
    EnableControl("Attendantadd", m_list.capacity < kMaxCapacity && !m_slotBuy.IsPending());
}

void CServantGame::ShowCapacity() {
    SetLabelText("MyAttendantsNum", std::to_string(m_list.count) + "/" + std::to_string(m_list.capacity));
}

void CServantGame::ShowItems() {
    SetLabelText("buynum1", RgHeld(static_cast<int32_t>(m_list.shields)));
    SetLabelText("buynum2", RgHeld(m_info.soberPotions));
    SetLabelText("buynum3", RgHeld(m_info.charmPotions));
}

// The rows' buttons act on the servants from the list's top row on: the top row is taken afresh
// from the refilled list, which cannot stay scrolled past its end.
void CServantGame::FillServantList(bool fromTop) {
    Ctl2D::CCtlListCtrl* list = m_servantList;
    if (!list) return;
    list->DeleteAllItems();
    if (m_info.role == rights_game::ROLE_NOBLE)
        for (const rights_game::Servant& s : m_list.servants) list->AddItem(s.name.c_str());
    list->UpdateScrollRange();
    list->ScrollTo(fromTop ? 0 : list->GetTopIndex());
    // A negative top index is held at 0, so that adding a button's row can't point before the
    // first servant.
    m_firstRow = std::max(0, list->GetTopIndex());
}

void CServantGame::OnList(plat::CMsg& msg) {
    rights_game::ServantList list;
    if (!rights_game::ReadServantList(msg, m_info.role, list)) return;
    TrimServants(list);
    // The news is taken out before the list is moved into m_list; AddOwnNews keeps its own copy in
    // m_ownNews.
    std::vector<rights_game::NewsEntry> news = std::move(list.news);
    m_list = std::move(list);
    SetLabelText("score", std::to_string(m_list.points));
    EnableControl("change", m_list.points >= kVoucherPoints);
    if (m_list.shield > kRgShieldTrim) m_list.shield -= 40;
    if (m_list.shield != 0) m_shieldActive = 1;
    // This must follow the change of m_list, because AddOwnNews words its lines with the noble
    // named in the new list.
    for (const rights_game::NewsEntry& entry : news) AddOwnNews(entry);
    ShowServants();
    ShowItems();
}

// Servants whose time ran out are reported once; the own time shows while it runs.
void CServantGame::StepCountdowns() {
    const bool noble = m_info.role == rights_game::ROLE_NOBLE, servant = m_info.role == rights_game::ROLE_SERVANT;
    SetLabelText("FledCountdown", "");
    if (noble) {
        for (rights_game::Servant& s : m_list.servants) {
            if (s.countdown != 0) continue;
            // Marking the countdown idle before sending is what makes the report happen once; left
            // at 0, it would be sent again on the next pass.
            s.countdown = rights_game::kIdle;
            plat::CMsg request(rights_game::MSG_DETAIL2_REQ);
            request << s.name;
            SendToServer(request, 0);
        }
    } else if (servant) {
        if (m_list.escape == 0) {
            m_list.escape = rights_game::kIdle;
            RgSend(rights_game::MSG_DETAIL_REQ);
        } else if (m_list.escape != rights_game::kIdle) {
            SetLabelText("FledCountdown", rights_game::CountdownText(m_list.escape));
        }
    }
}

void CServantGame::OnAttemptBought(bool rescue) {
    int32_t& attempts = rescue ? m_info.rescues : m_info.charms;
    // Two counts move: the attempts left, which the label shows, and the purchases of today, which
    // word the next question.
    RgAddOne(attempts);
    RgAddOne(rescue ? m_info.rescueBuys : m_info.charmBuys);
    SetLabelText(rescue ? "RescueNum" : "ConfuseNum", std::to_string(attempts));
}

void CServantGame::OnSlotBought() {
    ++m_list.capacity;
    if (m_info.role != rights_game::ROLE_SERVANT) ShowCapacity();
    // OnMessage has already taken the answer, so the purchase is no longer out and only the
    // capacity decides.
    EnableControl("Attendantadd", m_list.capacity < kMaxCapacity);
}

void CServantGame::OnTormentDone(const rights_game::NewsEntry& torment) {
    // The count is kept here without asking for a new list. ShowRows then turns the row buttons
    // off once it reaches kDailyInteractions.
    ++m_list.interactions;
    SetLabelText("InteractiveNum", std::to_string(m_list.interactions));
    ShowRows();
    AddOwnNews(torment);
}

void CServantGame::OnCurseDone(uint32_t curse) {
    ++m_list.interactions;
    SetLabelText("InteractiveNum", std::to_string(m_list.interactions));
    EnableControl("Curse", m_list.interactions < kDailyInteractions);
    // The entry has no names; AddOwnNews supplies the noble from m_list.
    AddOwnNews(rights_game::NewsEntry{curse, "", ""});
}

// The released servant is the one the request named: the rows may have moved since.
void CServantGame::OnReleased(const std::string& servant) {
    OpenNoticeBox(1, "你的奴隶已经释放了");
    AddOwnNews(rights_game::NewsEntry{5, servant, ""});
    const auto gone = std::find_if(m_list.servants.begin(), m_list.servants.end(),
                                   [&servant](const rights_game::Servant& s) { return s.name == servant; });
    // A name that is no longer in the list is no error: the notice and news stand and the count
    // stays. The count is unsigned, so it is checked before going down.
    if (gone != m_list.servants.end()) {
        m_list.servants.erase(gone);
        if (m_list.count > 0) --m_list.count;
    }
    ShowRows();
    ShowCapacity();
    // Returns to the top and resets m_firstRow, so the row buttons match the shortened list.
    FillServantList(true);
}

void CServantGame::OnBought(plat::CMsg& msg) {
    uint32_t unused = 0, item = 0;
    // The first field is read only to get past it. The item credited is the one the answer names,
    // and one of an unknown kind changes nothing.
    msg >> unused >> item;
    if (msg.IsBad()) return;
    if (item == kShieldItem) {
        ++m_list.shields;
        ShowItems();
        OpenNoticeBox(1, "购买金刚罩成功");
    } else if (item == kCharmItem) {
        RgAddOne(m_info.charmPotions);
        ShowItems();
        OpenNoticeBox(1, "购买迷魂药成功");
    } else if (item == kSoberItem) {
        RgAddOne(m_info.soberPotions);
        ShowItems();
        OpenNoticeBox(1, "购买清醒药成功");
    }
}

// Empties the servants and own news, then starts again with the info request, whose answer leads
// on to a new list. The news must go because OnList appends to it. Friends and the queues stay, so
// answers still on their way find their entries.
void CServantGame::ClearGame() {
    m_list.servants.clear();
    m_list.count = 0;
    m_list.escape = rights_game::kIdle;
    m_ownNews.clear();
    RgEmpty("MyInteractive");
    if (m_servantList) m_servantList->DeleteAllItems();
    RgSend(rights_game::MSG_INFO_REQ);
}

void CServantGame::OnFreed() {
    OpenNoticeBox(1, "你的成功脱离了贵族的掌控。");
    ClearGame();
}

void CServantGame::OnEscaped(const std::string& name) {
    OpenNoticeBox(1, "你的侍从" + name + "脱离了你的控制");
    ClearGame();
}

void CServantGame::OnFriendData(plat::CMsg& msg) {
    rights_game::FriendData data;
    if (!rights_game::ReadFriendData(msg, data)) return;
    m_friends = std::move(data.friends);
    // Numbers the last page from 0. Taking 1 off first keeps an exactly full page from adding an
    // empty one: kFriendRows friends give 0, one more gives 1. The empty list is handled apart
    // because size() - 1 would wrap.
    m_lastPage = m_friends.empty() ? 0 : static_cast<int>((m_friends.size() - 1) / kFriendRows);
    ShowPage(1);
    SetLabelText("RCLB", std::to_string(m_lastPage + 1));
    DisableControl("LCBT");
    EnableControl("RCBT", m_lastPage > 0);
    for (const rights_game::NewsEntry& entry : data.news) AddFriendNews(entry, false);
}

// `page` counts from 1 and must lie within the existing pages; 0 would wrap the first index. Rows
// without a friend are blanked and their buttons turned off. The arrows are left to the caller.
void CServantGame::ShowPage(int page) {
    m_page = page;
    const size_t first = static_cast<size_t>(page - 1) * kFriendRows;
    for (int i = 0; i < kFriendRows; ++i) {
        const size_t index = first + static_cast<size_t>(i);
        const bool filled = index < m_friends.size();
        EnableControl(RgName("UseProps", i), filled);
        SetLabelText(RgName("friend", i), filled ? m_friends[index].name : "");
        SetLabelText(RgName("Nobility", i), filled ? m_friends[index].noble : "");
    }
    SetLabelText("LCLB", std::to_string(page));
}

void CServantGame::OnRescued(const RescueAsk& asked) {
    RgTakeOne(m_info.rescues);
    SetLabelText("RescueNum", std::to_string(m_info.rescues));
    OpenNoticeBox(1, "您成功解救了好友");
    // The friend asked for leaves the list, found by name should the list have changed since.
    auto rescued = m_friends.end();
    // The remembered place is tried first, so of two friends with the same name the one clicked is
    // removed. If the list has shifted, the first one with that name goes, and if there is none
    // the list stays.
    if (asked.index >= 0 && static_cast<size_t>(asked.index) < m_friends.size() &&
        m_friends[static_cast<size_t>(asked.index)].name == asked.name)
        rescued = m_friends.begin() + asked.index;
    else
        rescued = std::find_if(m_friends.begin(), m_friends.end(),
                               [&asked](const rights_game::Friend& f) { return f.name == asked.name; });
    if (rescued != m_friends.end()) m_friends.erase(rescued);
    const int last = m_friends.empty() ? 0 : static_cast<int>((m_friends.size() - 1) / kFriendRows);
    if (last != m_lastPage) {
        m_lastPage = last;
        SetLabelText("RCLB", std::to_string(m_lastPage + 1));
    }
    // Removing the only friend on the last page drops that page: from page 3 with m_lastPage now
    // 1, page 2 is shown.
    ShowPage(m_page > m_lastPage + 1 ? m_lastPage + 1 : m_page);
    EnableControl("LCBT", m_page != 1);
    EnableControl("RCBT", m_page < m_lastPage + 1);
    AddOwnNews(rights_game::NewsEntry{3, asked.name, ""});
    // A rescue uses up a sober potion as well as one of the attempts taken off above.
    RgTakeOne(m_info.soberPotions);
    ShowItems();
}

void CServantGame::AddLine(const char* list, const std::string& line) {
    // If the control is missing or is not a text list, the line is not shown; the callers have
    // stored the entry by then.
    if (auto* text = dynamic_cast<Ctl2D::CCtlTextList*>(FindControl(list))) text->AddText(line.c_str(), 0, false);
}

void CServantGame::AddOwnNews(const rights_game::NewsEntry& entry) {
    m_ownNews.push_back(entry);
    AddLine("MyInteractive", rights_game::OwnNewsLine(entry, m_list.noble));
}

void CServantGame::AddFriendNews(const rights_game::NewsEntry& entry, bool notice) {
    m_friendNews.push_back(entry);
    AddLine("FriendInteractive", rights_game::FriendNewsLine(entry, notice));
}

void CServantGame::StepShield(int64_t elapsed) {
    if (m_list.shield != 0 && m_shieldActive) {
        // Update calls this for a noble or an unknown role, so a servant's shield does not count
        // down. The label is hidden on the step after the value has become 0.
        m_list.shield = RgDown(m_list.shield, elapsed);
        SetLabelText("JGZleft", "金刚罩倒计时:" + rights_game::CountdownText(m_list.shield));
        ShowControl("JGZleft", true);
    } else {
        HideControl("JGZleft");
    }
}

// Countdowns move by the seconds that passed, checked every two seconds.
void CServantGame::Update() {
    // Paid requests are updated on every call, ahead of the two-second limit below.
    for (CPaidRequestBase* paid : std::initializer_list<CPaidRequestBase*>{&m_attemptBuy, &m_slotBuy, &m_itemBuy, &m_rescue})
        paid->Update();
    if (m_list.shield < kRgShieldFloor) m_list.shield = 0;
    const int64_t now = m_clock();
    const int64_t elapsed = now - m_lastStep;
    // m_lastStep stays put on an early return, so short gaps add up and no time is lost: calls one
    // second apart step by 2 on every second call, and a 30-second stall takes off 30 at once. A
    // clock set back just waits here.
    if (elapsed < 2) return;
    m_lastStep = now;
    if (m_info.role == rights_game::ROLE_NOBLE) {
        StepShield(elapsed);
        for (rights_game::Servant& s : m_list.servants) {
            if (s.countdown != 0) {
                s.countdown = RgDown(s.countdown, elapsed);
                // A countdown that reaches 0 on this pass is reported on the next: 3 goes to 1,
                // then to 0, and then the request is sent.
                continue;
            }
            s.countdown = rights_game::kIdle;
            plat::CMsg request(rights_game::MSG_DETAIL2_REQ);
            request << s.name;
            SendToServer(request, 0);
        }
        SetLabelText("FledCountdown", "");
    } else if (m_info.role == rights_game::ROLE_SERVANT) {
        if (m_list.escape == 0) {
            // Set to idle before sending, so the request goes out once and the label below is
            // cleared in the same pass.
            m_list.escape = rights_game::kIdle;
            SetLabelText("MyNobility", "");
            RgSend(rights_game::MSG_DETAIL_REQ);
        } else if (m_list.escape != rights_game::kIdle) {
            m_list.escape = RgDown(m_list.escape, elapsed);
        }
        SetLabelText("FledCountdown", m_list.escape != rights_game::kIdle ? rights_game::CountdownText(m_list.escape) : "");
    } else {
        StepShield(elapsed);
        SetLabelText("FledCountdown", "");
    }
}
