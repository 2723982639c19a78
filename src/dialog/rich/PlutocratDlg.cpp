/*
 * Runs the rich-list window, its second ranking and the card of one player. Clicks send requests,
 * and OnMessage hands each known answer to a handler that parses it and fills controls found by
 * name. Rankings, sticker choices and VIP texts stay in members, and the Fill functions redraw the
 * visible rows from them for a scroll position. OnSearchAck stores the card's player in
 * m_strCardName, which the later card requests carry, so a card must have been read before they
 * mean anything. The destructor reports the close reason to the server.
 */
#include "dialog/rich/PlutocratDlg.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "data/LevelTables.h"
#include "data/PlayerMgr.h"
#include "platform/core/Gbk.h"
#include "dialog/DialogControls.h"
#include "scene/AvatarAssembly.h"
#include "state/social/SocialBox.h"
#include "store/AngelBadgeMgr.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;

namespace {

constexpr uint32_t kPlWhite = 0xFFFFFFFF;

// Gives the name of one control in a numbered series, without padding: PlN("LabelTex", 3) is
// "LabelTex3".
std::string PlN(const char* prefix, int n) { return prefix + std::to_string(n); }

template <class T>
T* PlControl(const std::string& name) {
    // A missing control and a control of another type both come back as null, so a layout without
    // the control just skips the work at callers that test the pointer.
    return dynamic_cast<T*>(FindControl(name));
}

void PlLabel(const std::string& name, const std::string& text, uint32_t colour) {
    if (auto* label = PlControl<Ctl2D::CCtlLabel>(name)) {
        label->SetText(text);
        label->SetColor(colour);
    }
}

// Sets only the style and leaves the text empty; OnListAck writes the text once the ranking
// arrives.
void PlShadowLabel(const std::string& name, uint32_t colour, uint32_t shadow) {
    if (auto* label = PlControl<Ctl2D::CCtlLabel>(name)) {
        label->SetText("");
        label->SetColor(colour);
        label->SetShadowMode(2);
        label->m_dwShadowColor = shadow;
    }
}

void PlCheck(const std::string& name, bool checked) {
    if (auto* box = PlControl<Ctl2D::CCtl3StateButton>(name)) box->SetChecked(checked);
}

// The number at the end of the control's name within 0..last, or -1.
int PlIndex(const CCtlElement* source, const char* prefix, int last) {
    if (source == nullptr) return -1;
    // Whole names are compared rather than trailing digits parsed, so a foreign prefix or a number
    // above last gives -1. With last 3, "PlayPlutocratBtnName2" gives 2 and
    // "PlayPlutocratBtnName4" gives -1.
    for (int i = 0; i <= last; ++i)
        if (source->GetName() == PlN(prefix, i)) return i;
    return -1;
}

// Resets a scroll bar for new content. The callers draw the first rows themselves, as OnListAck
// does with FillRows(0), and do not count on the bar to report position 0.
void PlScroll(const std::string& name, int32_t maximum, bool enable) {
    if (auto* bar = PlControl<Ctl2D::CCtlScrollBar>(name)) {
        bar->SetRange(0, maximum);
        bar->SetPos(0);
        bar->Enable(enable);
    }
}

// Ties a scroll bar to a member function of the dialog. The position it reports is the first row
// to show, except in the sticker list, where it counts pairs.
template <class T>
void PlBindScroll(const std::string& name, T* self, void (T::*method)(CCtlElement*, int32_t)) {
    if (auto* bar = PlControl<Ctl2D::CCtlScrollBar>(name)) {
        bar->SetPageSize(1);
        bar->SetPos(0);
        bar->AddPosListener(Ctl2D::MakeDelegate(self, method));
    }
}

// The format must hold exactly two %lld, since both values are passed as long long. Text beyond 63
// characters is cut off.
std::string PlFormat(const char* format, int64_t a, int64_t b) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<long long>(a), static_cast<long long>(b));
    return text;
}

// The viewer shows a player of the list as the prize avatar: scaled up, turning on motion 3.
void PlDressViewer(const std::string& name, CPlayerInfo record) {
    auto* view = PlControl<Ctl2D::CCtlAvtShow>(name);
    if (view == nullptr) return;
    // The record is a by-value copy, so the default parts added here do not reach the caller's
    // entry.
    record.FillDefaultParts();
    // The avatar pack is selected only while the avatar is built. ResetPack comes before the null
    // test, so the early return also leaves the pack selection restored.
    SelectPack("Datas\\Avatar.bin");
    view->SetModelOffset(0.0f, 0.0f, 0.0f);
    view->SetRootScale(2.5f);
    // The old model goes before the new one is made, so a failed build does not leave the previous
    // player on show under the new name.
    view->ClearModels();
    CAvatar* avatar = CreateAvatarFromPlayer(record, false, true, false);
    ResetPack();
    if (avatar == nullptr) return;
    view->SetModel(avatar, record.gender == 1 ? 1 : 0);
    view->SetMotion(3, true);
}

// Lets the message readers look up a part's type by its id. The player manager is fetched at each
// lookup, not when the lookup is made, and -1 stands for an unknown type when there is no manager.
PartTypeLookup PlPartTypes() {
    return [](int32_t id) {
        CPlayerMgr* players = CPlayerMgr::Instance();
        return players ? players->GetPartType(id) : -1;
    };
}

void PlBox(const std::string& text) { social::ShowBox(social::kBoxNotice, text); }

// A picture of the pack, or no picture for an empty name.
void PlPicture(const std::string& name, const std::string& picture) {
    if (!picture.empty()) {
        SetControlPicture(name, picture);
        return;
    }
    if (auto* target = PlControl<Ctl2D::CCtlStatic>(name)) target->SetFrames({});
}

// Places a control at a screen position, whatever its parent window's.
void PlPlaceAt(const std::string& name, int x, int y) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (control == nullptr) return;
    plat::D3DXVECTOR2 local(static_cast<float>(x), static_cast<float>(y));
    // A control's position counts from its parent, so the screen point is converted first. A
    // control without a parent takes the screen point unchanged.
    if (Ctl2D::CCtlBase* parent = control->GetParent()) local = parent->ToLocal(local);
    control->m_fX = local.x;
    control->m_fY = local.y;
}

}  // namespace

CPlutocratDlg::CPlutocratDlg() = default;

// Sends the close reason whichever way the dialog ends: 0 for a plain close, 1 for the rank
// button. The screen is closed only if it was created.
CPlutocratDlg::~CPlutocratDlg() {
    plat::CMsg value(MSG_VALUE_REQ);
    value << m_closeReason;
    SendToServer(value, 0);
    if (IsCreated())
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CPlutocratDlg::RequestClose() {
    // The reason must be set before Close, because the destructor is what sends it.
    m_closeReason = 0;
    Close();
}

// Builds the layout, then binds the handlers and resets the controls, and asks for the ranking
// last. The layout must come first, since every later step finds its control by name.
void CPlutocratDlg::Create() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, true);
    ShowControl("Plutocrat", true);
    // The ranking, the second ranking and the card are windows of this one layout. Only the
    // ranking is open at the start, and the answer and close handlers swap them.
    HideControl("OldPlutocrat");
    HideControl("PlayPlutocrat");
    BindClick("PlutocratBtnClose", this, &CPlutocratDlg::OnCloseButton);
    BindClick("PlutocratBtnRank", this, &CPlutocratDlg::OnRankButton);
    BindClick("PlutocratOld", this, &CPlutocratDlg::OnOldButton);
    BindClick("PlutocratAddFriends", this, &CPlutocratDlg::OnAddFriend);
    BindClick("OLDPlutocratBtnClose", this, &CPlutocratDlg::OnOldClose);
    // Blanks the rows of both rankings, so no text from the layout shows before an answer fills
    // them.
    for (int j = 0; j < kRows; ++j) {
        BindClick(PlN("PlutocratBtnName", j), this, &CPlutocratDlg::OnRowName);
        for (const char* label : {"PlutocratNum", "PlutocratName", "PlutocratMPoint", "OldPlutocratNum",
                                  "OldPlutocratName", "OldPlutocratMPoint"})
            PlLabel(PlN(label, j), "", kPlWhite);
    }
    ShowControl("PlutocratNowMPoint", true);
    PlShadowLabel("PlutocratNowMPoint", 0xFFFFC029, 0xFF29135B);
    ShowControl("PlutocratNowNum", true);
    PlShadowLabel("PlutocratNowNum", 0xFF14FFE1, 0xFF250A63);
    ShowControl("PlutocratShowName", true);
    PlShadowLabel("PlutocratShowName", 0xFFEFBFF6, 0xFF4E1161);
    PlBindScroll("PlutocratScrollBar", this, &CPlutocratDlg::OnListScroll);
    PlBindScroll("OldPlutocratScrollBar", this, &CPlutocratDlg::OnOldScroll);
    ShowControl("Plutocrat2DEFT", true);

    BindClick("PlayPlutocratBtnClose", this, &CPlutocratDlg::OnCardClose);
    // Each tab is a pair of controls: the name button takes the click, and the check box beside it
    // marks the open tab.
    for (int t = 0; t < 4; ++t) {
        BindClick(PlN("PlayPlutocratBtnName", t), this, &CPlutocratDlg::OnTabButton);
        PlCheck(PlN("PlayPlutocrat", t), t == 0);
    }
    ShowControl("PlayPlutocratWinInit", true);
    for (const char* window : {"PlayPlutocratWinNow", "PlayPlutocratWinBangle", "PlayPlutocratWinVip"}) HideControl(window);
    for (const char* check : {"PlayPlutocratCheckAngle", "PlayPlutocratCheckPlayer", "PlayPlutocratCheckLabel"})
        BindClick(check, this, &CPlutocratDlg::OnSubPage);
    PlCheck("PlayPlutocratCheckAngle", true);
    PlCheck("PlayPlutocratCheckPlayer", false);
    PlCheck("PlayPlutocratCheckLabel", false);
    ShowControl("PlayPlutocratAngle", true);
    HideControl("PlayPlutocratPlayer");
    HideControl("PlayPlutocratLabel");
    BindClick("PlayPlutocratAddFriends", this, &CPlutocratDlg::OnCardFriend);
    // The bars run from 0 to 99, not 100, so 99 is a full bar. They start full and get their real
    // positions when a card is read.
    for (const char* bar : {"ExpPlayAngleWin", "ExpPlayAngleHit", "ExpPlayAnglePerfact", "ExpPlayAngleCool",
                            "ExpPlayAnglgBad", "ExpPlayAngleMiss", "ExpPlayAngleTP", "ExpPlayAngleExp"})
        if (auto* progress = PlControl<Ctl2D::CCtlProgressBar>(bar)) {
            progress->SetRange(0, 99);
            progress->SetPos(99);
        }
    for (int i = 0; i < kStickerCells; ++i) {
        PlLabel(PlN("LabelTex", i), "", kPlWhite);
        PlLabel(PlN("PlayLabelPointText", i), "", kPlWhite);
        PlCheck(PlN("PlayLabelCheck", i), false);
        BindClick(PlN("PlayLabelCheck", i), this, &CPlutocratDlg::OnStickerCheck);
    }
    BindClick("PlutocratBtnLabel", this, &CPlutocratDlg::OnStickerWindow);
    HideControl("PlayPlutocratWinLabel");
    PlBindScroll("LabelScrollBar", this, &CPlutocratDlg::OnStickerScroll);
    BindClick("PlayLableBtnOK", this, &CPlutocratDlg::OnStickerOk);
    BindClick("PlayLableBtnNol", this, &CPlutocratDlg::OnStickerCancel);
    for (const char* step : {"BanglePlutocratBtnBack", "BanglePlutocratBtnNext"})
        BindClick(step, this, &CPlutocratDlg::OnBangleStep);
    for (const char* category : {"BanglePlutocratBtnGift", "BanglePlutocratBtnPresent"})
        BindClick(category, this, &CPlutocratDlg::OnBangleCategory);
    if (auto* text = PlControl<Ctl2D::CCtlLabel>("PlayPlutocratBangleTex")) {
        text->SetColor(0xFFFFE23D);
        text->m_dwShadowColor = 0xFF4A2B5E;
    }
    PlBindScroll("VipPlutocratScrollBar", this, &CPlutocratDlg::OnVipScroll);
    // FillVipLines reads these texts, so they are loaded before any card can open the VIP tab.
    m_vipTexts.Load();
    SendToServer(plat::CMsg(MSG_LIST_REQ), 0);
}

// Each handler reads its own message body from msg. Unknown ids are ignored, so other traffic may
// pass through here.
void CPlutocratDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_LIST_ACK: OnListAck(msg); break;
    case MSG_LIST2_ACK: OnList2Ack(msg); break;
    case MSG_SEARCH_ACK: OnSearchAck(msg); break;
    case MSG_NOW_LIST_ACK: OnNowListAck(msg); break;
    case MSG_LABEL_NTF: OnLabelNtf(msg); break;
    case MSG_LABEL_SEND_ACK: OnLabelSendAck(msg); break;
    case MSG_STICKER_LIST_ACK: OnStickerListAck(msg); break;
    case MSG_BANGLE_SHOW_ACK: OnBangleShowAck(msg); break;
    case MSG_BANGLE_DETAIL_ACK: OnBangleDetailAck(msg); break;
    default: break;
    }
}

// --- list pages -----------------------------------------------------------------------------

void CPlutocratDlg::OnCloseButton(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_closeReason = 0;
    Close();
}

void CPlutocratDlg::OnRankButton(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Reason 1 tells the server that the rank button ended the dialog, where the other ways of
    // closing here send 0.
    m_closeReason = 1;
    Close();
}

void CPlutocratDlg::OnOldButton(uint32_t code, CCtlElement*, uint32_t) {
    // Only asks. OnList2Ack switches the windows, so the current ranking stays in view until a
    // readable answer comes.
    if (IsPress(code)) SendToServer(plat::CMsg(MSG_LIST2_REQ), 0);
}

void CPlutocratDlg::OnOldClose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("OldPlutocrat");
    ShowControl("Plutocrat", true);
}

// Shared by the ranking and the card: asks the player first and sends the friend request only
// after OK.
void CPlutocratDlg::AskFriend(const std::string& name) {
    char text[96];
    // A long name is cut in the question, which holds 95 bytes, but the request below still sends
    // the full name.
    std::snprintf(text, sizeof text, "是否添加%s为好友", name.c_str());
    // The lambda keeps its own copy of the name, so the answer applies to the player the question
    // named even if another card is opened meanwhile.
    social::AskBox(social::kBoxOkCancel, text, m_alive, [name](int answer) {
        if (answer != social::kAnswerOk) return;
        plat::CMsg request(MSG_FRIEND_ADD_REQ);
        request << name;
        SendToServer(request, 0);
    });
}

void CPlutocratDlg::OnAddFriend(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The label holds the name of the top player from OnListAck, the same one the viewer shows, so
    // that player is the one to be added.
    auto* shown = PlControl<Ctl2D::CCtlLabel>("PlutocratShowName");
    AskFriend(shown ? shown->GetText() : std::string());
}

void CPlutocratDlg::OnRowName(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int row = PlIndex(source, "PlutocratBtnName", kRows - 1);
    // The name is read from the row's label rather than from m_entries, so the click follows what
    // is on screen without knowing the scroll position.
    auto* name = row < 0 ? nullptr : PlControl<Ctl2D::CCtlLabel>(PlN("PlutocratName", row));
    if (name == nullptr) return;
    plat::CMsg request(MSG_SEARCH_REQ);
    request << name->GetText();
    SendToServer(request, 0);
}

void CPlutocratDlg::ClearRows() {
    for (int j = 0; j < kRows; ++j) {
        for (const char* label : {"PlutocratNum", "PlutocratName", "PlutocratMPoint"}) SetLabelText(PlN(label, j), "");
        EnableControl(PlN("PlutocratBtnName", j), false);
    }
}

void CPlutocratDlg::OnListAck(plat::CMsg& msg) {
    RichListAnswer answer;
    if (!ReadRichListAck(msg, answer, PlPartTypes())) return;
    // A refused answer leaves the window as it was.
    if (answer.result != 0) return;
    // Scroll positions are signed, so the unsigned count is capped: 3000000000 becomes 2147483647
    // instead of a negative number.
    m_nCount = static_cast<int32_t>(std::min<uint32_t>(answer.count, INT32_MAX));
    // An empty ranking disables the buttons and the scroll bar and blanks the rows and the
    // player's own figures, then stops before anything reads the top player.
    if (answer.count == 0) {
        EnableControl("PlutocratAddFriends", false);
        EnableControl("PlutocratScrollBar", false);
        ClearRows();
        SetLabelText("PlutocratNowNum", "");
        SetLabelText("PlutocratNowMPoint", "");
        return;
    }
    EnableControl("PlutocratScrollBar", true);
    EnableControl("PlutocratAddFriends", true);
    // The count and the buttons are already set here; a non-zero record result skips the viewer,
    // the rows and the player's own rank.
    if (answer.recordResult != 0) return;
    SetLabelText("PlutocratShowName", answer.top.name);
    PlDressViewer("PrizeAvatar", answer.top);
    // Entries are added to those already held, not put in their place. FillRows therefore checks
    // both the vector's size and m_nCount.
    m_entries.insert(m_entries.end(), answer.entries.begin(), answer.entries.end());
    PlScroll("PlutocratScrollBar", m_nCount, true);
    FillRows(0);
    // kNotRanked is a marker, not a rank, so it is shown as the words for "not on the list".
    SetLabelText("PlutocratNowNum",
                 answer.ownRank == RichListAnswer::kNotRanked ? std::string("未上榜") : std::to_string(answer.ownRank));
    SetLabelText("PlutocratNowMPoint", std::to_string(answer.ownPoints));
}

void CPlutocratDlg::FillRows(int position) {
    // The scroll range runs up to m_nCount itself, so that position is accepted and shows blank
    // rows. Anything outside 0 to m_nCount is ignored.
    if (m_nCount < position || position < 0) return;
    ShowControl("Plutocrat2DEFT", position == 0);
    // The medal pictures depend on the scroll position as well as the row, so they are chosen
    // again on each redraw.
    for (int j = 0; j < 3; ++j) SetControlPicture(PlN("No", j), RichMedalPicture(position, j));
    for (int j = 0; j < kRows; ++j) {
        const size_t i = static_cast<size_t>(position + j);
        // With 30 entries held and counted, position 28 puts entries 28 and 29 in the first two
        // rows and leaves any others blank.
        const bool have = i < m_entries.size() && static_cast<int32_t>(i) < m_nCount;
        SetLabelText(PlN("PlutocratNum", j), have ? std::to_string(m_entries[i].rank) : "");
        SetLabelText(PlN("PlutocratName", j), have ? m_entries[i].name : "");
        SetLabelText(PlN("PlutocratMPoint", j), have ? std::to_string(m_entries[i].points) : "");
        // A blank row's button is disabled, so a click there cannot search for an empty name.
        EnableControl(PlN("PlutocratBtnName", j), have);
    }
}

void CPlutocratDlg::OnListScroll(CCtlElement*, int32_t position) { FillRows(position); }

void CPlutocratDlg::OnList2Ack(plat::CMsg& msg) {
    uint32_t result = 0;
    std::vector<RichListEntry> entries;
    if (!ReadRichList2Ack(msg, result, entries)) return;
    // This list replaces the old one whole, so its count is just the vector's size and FillOldRows
    // needs no second limit.
    m_oldEntries = std::move(entries);
    m_nOldCount = static_cast<int32_t>(m_oldEntries.size());
    PlScroll("OldPlutocratScrollBar", m_nOldCount, true);
    FillOldRows(0);
    // The windows are swapped after the rows are filled, so the second ranking opens with its new
    // content.
    HideControl("Plutocrat");
    ShowControl("OldPlutocrat", true);
}

void CPlutocratDlg::FillOldRows(int position) {
    if (m_nOldCount < position || position < 0) return;
    for (int j = 0; j < kRows; ++j) {
        const size_t i = static_cast<size_t>(position + j);
        const bool have = i < m_oldEntries.size();
        SetLabelText(PlN("OldPlutocratNum", j), have ? std::to_string(m_oldEntries[i].rank) : "");
        SetLabelText(PlN("OldPlutocratName", j), have ? m_oldEntries[i].name : "");
        SetLabelText(PlN("OldPlutocratMPoint", j), have ? std::to_string(m_oldEntries[i].points) : "");
    }
}

void CPlutocratDlg::OnOldScroll(CCtlElement*, int32_t position) { FillOldRows(position); }

// --- the card --------------------------------------------------------------------------------

void CPlutocratDlg::SendCardRequest(uint16_t id) {
    // Serves the requests whose body is nothing but the card's player name. Requests with more
    // fields, such as SendBangleDetail, build their own.
    plat::CMsg request(id);
    request << m_strCardName;
    SendToServer(request, 0);
}

void CPlutocratDlg::OnSearchAck(plat::CMsg& msg) {
    RichCard card;
    if (!ReadRichSearchAck(msg, card, PlPartTypes())) return;
    if (card.result == 0) {
        // Stored from the answer's record, so the later card requests name the player the server
        // found.
        m_strCardName = card.record.name;
        PlDressViewer("PlayPrizeAvatar", card.record);
        FillGeneralTab(card);
        m_noVip = card.noVip;
        // A non-zero value means the player has no VIP page. The tab's mark is disabled here, and
        // ChooseTab also turns a click on that tab into tab 0.
        if (m_noVip != 0) {
            EnableControl("PlayPlutocrat3", false);
        } else {
            m_vipLevel = card.vipLevel;
            EnableControl("PlayPlutocratBtnName3", true);
            EnableControl("PlayPlutocrat3", true);
            // A level without a line count keeps the m_nVipLines already set.
            if (const int lines = RichVipLineCount(m_vipLevel); lines > 0) m_nVipLines = lines;
            SetLabelText("VipPlutocraLevel", std::to_string(m_vipLevel));
            PlScroll("VipPlutocratScrollBar", m_nVipLines, true);
        }
        // Called after m_noVip is set, because ChooseTab reads it. Each card that is found opens
        // on the first tab.
        ChooseTab(0);
    }
    ShowControl("PlayPlutocrat", true);
    HideControl("Plutocrat");
}

// Fills the card's first tab from the record alone, without a request. It runs again for each
// card, so controls that depend on a level are reset before they are set.
void CPlutocratDlg::FillGeneralTab(const RichCard& card) {
    const CPlayerInfo& r = card.record;
    auto bar = [](const char* name, int32_t position) {
        if (auto* progress = PlControl<Ctl2D::CCtlProgressBar>(name)) progress->SetPos(position);
    };
    // The counts are widened to 64 bits before they are added, so the sum of all four cannot wrap.
    const uint64_t wins = static_cast<uint32_t>(r.winCount), losses = static_cast<uint32_t>(r.lossCount);
    const uint64_t qkWins = static_cast<uint32_t>(r.winCount2), qkLosses = static_cast<uint32_t>(r.lossCount2);
    // The bar joins both records, while the labels below show them apart. With 30 wins and 10
    // losses in one and 20 and 40 in the other, it gets 50 out of 100.
    bar("ExpPlayAngleWin", RichBarPercent(wins + qkWins, wins + losses + qkWins + qkLosses));
    // The judgements are in the order perfect, cool, bad, miss. With 60, 20, 15 and 5, the hit bar
    // gets 80 out of 100, and each of the four bars gets its own share of the same 100.
    const uint64_t judged = uint64_t{card.judgements[0]} + card.judgements[1] + card.judgements[2] + card.judgements[3];
    bar("ExpPlayAngleHit", RichBarPercent(uint64_t{card.judgements[0]} + card.judgements[1], judged));
    const char* const kJudgeBars[4] = {"ExpPlayAnglePerfact", "ExpPlayAngleCool", "ExpPlayAnglgBad", "ExpPlayAngleMiss"};
    for (int i = 0; i < 4; ++i) bar(kJudgeBars[i], RichBarPercent(card.judgements[i], judged));
    SetLabelText("PlayPlutocratPlayerRecord", PlFormat("%lld 胜 %lld 负", static_cast<int64_t>(wins), static_cast<int64_t>(losses)));
    SetLabelText("PlayPlutocratPlayerQKRecord", PlFormat("%lld 胜 %lld 负", static_cast<int64_t>(qkWins), static_cast<int64_t>(qkLosses)));

    // Angel level 10 has no next level: the shared progress rule keeps its bar finite.
    const AngelProgress angel = GetAngelProgress(r.angelLevel, r.angelPoints);
    if (auto* tp = PlControl<Ctl2D::CCtlProgressBar>("ExpPlayAngleTP")) {
        // Keeps the percent inside the bar's range, so 100 becomes 99, a full bar.
        tp->SetPos(std::clamp(angel.percent, 0, 99));
        tp->SetLabelText(PlFormat(" %lld/%lld", static_cast<uint32_t>(r.angelPoints), angel.threshold));
    }
    if (auto* exp = PlControl<Ctl2D::CCtlProgressBar>("ExpPlayAngleExp")) {
        if (r.level == NO_EXPERIENCE_LEVEL) {
            exp->SetLabelText("???");
        } else {
            // The bar covers the current level only, while its label shows total experience. With
            // a low of 1000, a high of 3000 and 1500 experience, the bar gets 500 out of 2000 and
            // the label reads 1500/3000.
            const int64_t low = ExperienceThreshold(r.level - 1), high = ExperienceThreshold(r.level);
            int32_t position = 99;
            // From the top level on, the bar stays full. Below it, experience under the low
            // threshold counts as 0, and thresholds that do not rise give 0 rather than a division
            // by zero or less.
            if (r.level < TOP_PLAYER_LEVEL)
                position = high > low ? RichBarPercent(static_cast<uint64_t>(std::max<int64_t>(r.experience - low, 0)),
                                                       static_cast<uint64_t>(high - low))
                                      : 0;
            exp->SetPos(position);
            // A level whose threshold is 0 shows the experience against itself.
            exp->SetLabelText(PlFormat(" %lld/%lld", r.experience, high != 0 ? high : r.experience));
        }
    }
    for (const char* name : {"ExpPlayAngleTP", "ExpPlayAngleExp"})
        if (auto* progress = PlControl<Ctl2D::CCtlProgressBar>(name))
            if (Ctl2D::CCtlLabel* label = progress->GetLabel()) {
                label->SetShadowMode(2);
                label->m_dwShadowColor = 0xFFFFFFFF;
                label->SetBold();
            }

    // The empty picture goes in first, so a player without a badge does not keep the one from the
    // previous card.
    SetControlPicture("PlayAnglerTexture", "PlutocratSystem\\empty3.an");
    // Levels 1 to 10 map to badges 0 to 9. The pictures are loaded before one is shown, and a
    // failed load leaves the empty picture.
    if (r.angelLevel >= 1 && r.angelLevel <= 10)
        if (CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance(); angels && angels->LoadBadgePictures())
            angels->ShowSmallBadge(r.angelLevel - 1, PlControl<Ctl2D::CCtlStatic>("PlayAnglerTexture"));
    SetControlPicture("PlayAngleName", r.gender == 1 ? "PlayerInformationDlg\\AngelName_man.an"
                                                     : "PlayerInformationDlg\\AngelName.an");
    if (auto* name = PlControl<Ctl2D::CCtlStatic>("PlayAngleName")) {
        const std::vector<PicRecord> frames = name->GetFrames();
        // The level is the frame index itself, so level 0 takes the first frame. A level past the
        // last frame is skipped.
        if (static_cast<size_t>(r.angelLevel) < frames.size()) name->SetFrame(frames[r.angelLevel]);
    }

    // Cells without a picture get the empty one, so a shorter number does not leave digits of a
    // longer one from the previous card.
    auto row = [](const char* prefix, const RichMeterRow& cells) {
        for (size_t i = 0; i < cells.size(); ++i)
            SetControlPicture(PlN(prefix, static_cast<int>(i)), cells[i].empty() ? "PlutocratSystem\\empty3.an" : cells[i]);
    };
    row("PlayPop", RichFameRow(r.fameLevel));
    SetControlTipText("PlayPop", "当前知名度 : " + std::to_string(r.fameLevel));
    row("PlayLuckNum", RichLuckRow(r.luck));
    SetControlTipText("PlayLuck", "当前幸运值 : " + std::to_string(r.luck));
    // For charm the background changes with the value too, so it is set together with the cells.
    const RichCharmRow charm = RichCharmMeter(r.charm);
    SetControlPicture("PlayChram", charm.background);
    row("PlayChramNum", charm.cells);
    SetControlTipText("PlayChram", "当前魅力值 : " + std::to_string(r.charm));
}

void CPlutocratDlg::OnCardClose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("PlayPlutocrat");
    ShowControl("Plutocrat", true);
}

void CPlutocratDlg::OnTabButton(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int tab = PlIndex(source, "PlayPlutocratBtnName", 3);
    if (tab >= 0) ChooseTab(tab);
}

// Marks the tab, shows its window and gets its content. Tabs 1 and 2 ask the server each time they
// are opened, while tabs 0 and 3 draw from the data of the card.
void CPlutocratDlg::ChooseTab(int tab) {
    if (tab == 3 && m_noVip != 0) tab = 0;
    m_nTab = tab;
    for (int t = 0; t < 4; ++t) PlCheck(PlN("PlayPlutocrat", t), t == tab);
    static const char* const kWindows[4] = {"PlayPlutocratWinInit", "PlayPlutocratWinNow", "PlayPlutocratWinBangle",
                                           "PlayPlutocratWinVip"};
    for (int t = 0; t < 4; ++t) ShowControl(kWindows[t], t == tab);
    switch (tab) {
    case 0: ChooseSubPage(0); break;
    case 1: SendCardRequest(MSG_NOW_LIST_REQ); break;
    case 2: SendCardRequest(MSG_BANGLE_SHOW_REQ); break;
    default: FillVipLines(0); break;
    }
}

void CPlutocratDlg::OnSubPage(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string& name = source->GetName();
    // Names other than these two fall back to page 0.
    ChooseSubPage(name == "PlayPlutocratCheckPlayer" ? 1 : name == "PlayPlutocratCheckLabel" ? 2 : 0);
}

void CPlutocratDlg::ChooseSubPage(int page) {
    static const char* const kChecks[3] = {"PlayPlutocratCheckAngle", "PlayPlutocratCheckPlayer", "PlayPlutocratCheckLabel"};
    static const char* const kPages[3] = {"PlayPlutocratAngle", "PlayPlutocratPlayer", "PlayPlutocratLabel"};
    for (int p = 0; p < 3; ++p) {
        PlCheck(kChecks[p], p == page);
        ShowControl(kPages[p], p == page);
    }
    // The sticker page is fetched on each visit, so it shows stickers added since the last one.
    if (page == 2) SendCardRequest(MSG_LABEL_REQ);
}

void CPlutocratDlg::OnCardFriend(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) AskFriend(m_strCardName);
}

void CPlutocratDlg::OnNowListAck(plat::CMsg& msg) {
    uint32_t result = 0;
    std::vector<RichNowItem> items;
    // An unreadable or refused answer leaves the earlier items in their cells.
    if (!ReadRichNowListAck(msg, result, items) || result != 0) return;
    m_items = std::move(items);
    // Goes through all the cells, not the items: spare cells get item 0 and a hidden tip, which
    // clears what another player's card left there, and items beyond the last cell are not shown.
    for (int j = 0; j < kItemCells; ++j) {
        const bool have = static_cast<size_t>(j) < m_items.size();
        if (auto* view = PlControl<Ctl2D::CCtlAvtShow>(PlN("PlayPlutocratAvtNow", j)))
            view->ShowItem(have ? static_cast<int32_t>(m_items[static_cast<size_t>(j)].itemId) : 0, 0);
        const std::string tip = PlN("PlayPlutocratPlayerNowTip", j);
        SetControlTipText(tip, have ? m_items[static_cast<size_t>(j)].text : "");
        ShowControl(tip, have);
    }
}

// Asks for one bangle by player, category and index. OnBangleStep keeps the index at 0 or above,
// so the cast to unsigned does not change it.
void CPlutocratDlg::SendBangleDetail() {
    plat::CMsg request(MSG_BANGLE_DETAIL_REQ);
    request << m_strCardName << m_bangleCategory << static_cast<uint32_t>(m_nBangleIndex);
    SendToServer(request, 0);
}

void CPlutocratDlg::OnBangleShowAck(plat::CMsg& msg) {
    uint32_t result = 0;
    if (!ReadBangleShowAck(msg, result, m_bangleCounts)) return;
    // The counts are read before the detail is asked for, because OnBangleDetailAck needs them to
    // decide whether the Next button works.
    SendCardRequest(MSG_BANGLE_BOX_REQ);
    SendBangleDetail();
}

void CPlutocratDlg::OnBangleDetailAck(plat::CMsg& msg) {
    RichBangleDetail detail;
    if (!ReadBangleShowDetailAck(msg, detail)) return;
    // The buttons, the text and the title are cleared before the result is tested, so a refused
    // answer leaves no stale text and nowhere to step.
    EnableControl("BanglePlutocratBtnBack", false);
    EnableControl("BanglePlutocratBtnNext", false);
    SetLabelText("PlayPlutocratBangleTex", "");
    PlPicture("PlayPlutocratBangleName", "");
    if (detail.result != 0) return;
    // The category comes from the answer, so the count chosen below fits the bangle being shown.
    m_bangleCategory = detail.category;
    const uint32_t count = m_bangleCategory == 1 ? m_bangleCounts[1] : m_bangleCounts[2];
    // The index counts from 0. With a count of 3, Next works at index 1, since 2 is below 3, but
    // not at index 2. A count of 0 also turns it off.
    EnableControl("BanglePlutocratBtnNext", static_cast<int64_t>(m_nBangleIndex) + 1 < count);
    EnableControl("BanglePlutocratBtnBack", m_nBangleIndex > 0);
    // Id 0 means there is no bangle to show, so the picture is removed and the text and title stay
    // blank.
    if (detail.bangleId == 0) {
        PlPicture("PlayPlutocratBangle", "");
        return;
    }
    struct Placement {
        uint32_t id;
        int bangleX, bangleY, textX, textY;
    };
    // Screen positions of the picture and its text for particular bangles. For 102005 the picture
    // goes to 523, 227 and the text to 562, 230; PlPlaceAt converts both to the parent's
    // coordinates.
    static constexpr Placement kPlacements[] = {{102005, 523, 227, 562, 230}, {102006, 523, 227, 562, 237},
                                                {102027, 540, 171, 562, 312}, {102080, 540, 171, 562, 312},
                                                {102046, 523, 224, 562, 312}};
    for (const Placement& p : kPlacements)
        if (p.id == detail.bangleId) {
            PlPlaceAt("PlayPlutocratBangle", p.bangleX, p.bangleY);
            PlPlaceAt("PlayPlutocratBangleTex", p.textX, p.textY);
        }
    SetLabelText("PlayPlutocratBangleTex", detail.text);
    SetControlPicture("PlayPlutocratBangleName", "BangleSystem\\" + std::to_string(detail.titleId) + "_Title.an");
    SetControlPicture("PlayPlutocratBangle", "BangleSystem\\" + std::to_string(detail.bangleId) + "_Bangle2.an");
}

void CPlutocratDlg::OnBangleStep(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    m_nBangleIndex += source->GetName() == "BanglePlutocratBtnNext" ? 1 : -1;
    // Stops the index at 0. At the upper end it is the Next button, disabled by OnBangleDetailAck,
    // that holds it.
    m_nBangleIndex = std::max(m_nBangleIndex, 0);
    SendBangleDetail();
}

void CPlutocratDlg::OnBangleCategory(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    m_bangleCategory = source->GetName() == "BanglePlutocratBtnPresent" ? 1 : 0;
    // The two categories have separate counts, so an index from one may not exist in the other;
    // each switch starts at the first bangle.
    m_nBangleIndex = 0;
    SendBangleDetail();
}

void CPlutocratDlg::OnLabelNtf(plat::CMsg& msg) {
    uint32_t result = 0;
    std::vector<RichSticker> stickers;
    if (!ReadRichLabelNtf(msg, result, stickers) || result != 0) return;
    // Cells beyond the stickers received are blanked, which clears those of a previous card.
    for (int i = 0; i < kStickerCells; ++i) {
        const bool have = static_cast<size_t>(i) < stickers.size();
        PlPicture(PlN("LabelTexBG", i),
                          have ? "PlutocratSystem\\Label" + std::to_string(stickers[static_cast<size_t>(i)].frame) + ".an" : "");
        SetLabelText(PlN("LabelTex", i), have ? stickers[static_cast<size_t>(i)].text : "");
    }
}

void CPlutocratDlg::OnStickerWindow(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The card is disabled while the sticker window is open. OnStickerCancel and a successful send
    // enable it again.
    EnableControl("PlayPlutocrat", false);
    // No sticker is selected at first, so OnStickerOk refuses until the player picks one.
    m_nStickerSelection = -1;
    if (auto* edit = PlControl<Ctl2D::CCtlEdit>("PlayLabelSetText")) edit->SetText("");
    SendToServer(plat::CMsg(MSG_LABEL_LIST_REQ), 0);
    ShowControl("PlayPlutocratWinLabel", true);
}

void CPlutocratDlg::OnStickerListAck(plat::CMsg& msg) {
    uint32_t result = 0;
    std::vector<RichStickerChoice> choices;
    if (!ReadRichStickerListAck(msg, result, choices) || result != 0) return;
    m_stickerChoices = std::move(choices);
    PlScroll("LabelScrollBar", static_cast<int32_t>(m_stickerChoices.size()), true);
    FillStickerChoices(0);
}

void CPlutocratDlg::FillStickerChoices(int position) {
    // The list scrolls by pairs, so position 3 starts at choice 6.
    const int first = 2 * position;
    // With 10 choices, position 5 starts at 10 and gives blank cells, while position 6 would start
    // at 12 and is ignored, leaving the cells as they are.
    if (position < 0 || first > static_cast<int>(m_stickerChoices.size())) return;
    // OnStickerCheck needs this to turn a clicked cell into an index of the whole list.
    m_nStickerFirst = first;
    for (int j = 0; j < kStickerCells; ++j) {
        const size_t i = static_cast<size_t>(first + j);
        const bool have = i < m_stickerChoices.size();
        const std::string check = PlN("PlayLabelCheck", j);
        if (have) {
            const RichStickerChoice& c = m_stickerChoices[i];
            SetControlPicture(PlN("Label", j), "PlutocratSystem\\Label" + std::to_string(c.frame) + ".an");
            // The letter after the price tells the currency: a price of 50 reads 50G for currency
            // 0 and 50M for any other.
            SetLabelText(PlN("PlayLabelPointText", j), std::to_string(c.price) + (c.currency != 0 ? "M" : "G"));
        } else {
            PlPicture(PlN("Label", j), "");
            SetLabelText(PlN("PlayLabelPointText", j), "");
        }
        EnableControl(check, have);
        // The mark is worked out from the index in the whole list, so it leaves with its sticker
        // when the list scrolls and returns with it.
        PlCheck(check, have && static_cast<int32_t>(i) == m_nStickerSelection);
    }
}

void CPlutocratDlg::OnStickerScroll(CCtlElement*, int32_t position) { FillStickerChoices(position); }

void CPlutocratDlg::OnStickerCheck(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int cell = PlIndex(source, "PlayLabelCheck", kStickerCells - 1);
    if (cell < 0) return;
    // Setting every box, the clicked one included, keeps a single choice; a second click on the
    // chosen sticker leaves it chosen.
    for (int j = 0; j < kStickerCells; ++j) PlCheck(PlN("PlayLabelCheck", j), j == cell);
    m_nStickerSelection = m_nStickerFirst + cell;
}

// Tests the text and then the selection, showing one message for the first that fails. Only when
// all pass is the player asked to confirm.
void CPlutocratDlg::OnStickerOk(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    auto* edit = PlControl<Ctl2D::CCtlEdit>("PlayLabelSetText");
    const std::string typed = edit ? edit->GetText() : std::string();
    const std::string filtered = CWordFilter().FilterText(typed.c_str());
    // A star in the filter's result is taken as a refused word, so the text is turned down rather
    // than sent with stars in it.
    if (filtered.find('*') != std::string::npos) {
        PlBox("请文明用语");
        return;
    }
    if (filtered.empty()) {
        PlBox("请输入文字");
        return;
    }
    // The index is used on the list just below, so it must be inside it; this also covers -1, when
    // nothing is selected.
    if (m_nStickerSelection < 0 || static_cast<size_t>(m_nStickerSelection) >= m_stickerChoices.size()) {
        PlBox("请选择边框");
        return;
    }
    // Cut only after filtering, so the filter has seen everything the player typed.
    m_strStickerText = plat::CutGbk(filtered, 15);
    // The frame is copied now, because a new list may replace m_stickerChoices before the player
    // answers.
    const uint32_t frame = m_stickerChoices[static_cast<size_t>(m_nStickerSelection)].frame;
    social::AskBox(social::kBoxOkCancel, "是否贴上该标签", m_alive, [this, frame](int answer) {
        if (answer != social::kAnswerOk) return;
        plat::CMsg request(MSG_LABEL_SEND_REQ);
        request << m_strCardName << frame << m_strStickerText;
        // A sticker costs coins: it waits for the security password when one is set.
        m_sticker.Send(frame, request, 0);
    });
}

void CPlutocratDlg::OnStickerCancel(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Undoes OnStickerWindow: the card takes clicks again and nothing is sent.
    EnableControl("PlayPlutocrat", true);
    HideControl("PlayPlutocratWinLabel");
}

void CPlutocratDlg::OnLabelSendAck(plat::CMsg& msg) {
    // An answer no sticker of ours is out for changes nothing.
    if (!m_sticker.TakeAnswer()) return;
    uint32_t result = 0;
    msg >> result;
    // The result is used only once the message has proved long enough to hold it.
    if (msg.IsBad()) return;
    switch (result) {
    case 0:
        PlBox("成功");
        EnableControl("PlayPlutocrat", true);
        HideControl("PlayPlutocratWinLabel");
        // Asks for the stickers again, so that OnLabelNtf can redraw the card with the new one.
        // The other results leave the sticker window open for another try.
        SendCardRequest(MSG_LABEL_REQ);
        break;
    case 1: PlBox("失败了~~"); break;
    case 2: PlBox("金钱不足"); break;
    default: break;
    }
}

void CPlutocratDlg::FillVipLines(int position) {
    // Positions outside 0 to 10 are ignored and leave the lines as they are.
    if (position < 0 || position > 10) return;
    // The level picks the row of the text table. Levels beyond the last row use the last one, so a
    // high level does not read past the table.
    const uint32_t row = std::min<uint32_t>(m_vipLevel, kVipLines - 1);
    for (int i = 0; i < kVipLines; ++i) {
        // Each cell shows the column at the scroll position plus its own number. With m_nVipLines
        // 4 and position 2, the first two cells show columns 2 and 3 and the rest are blank.
        const int column = position + i;
        SetLabelText(PlN("VipPlutocraTex", i), column < m_nVipLines ? m_vipTexts.Text(static_cast<int>(row), column) : std::string());
    }
}

void CPlutocratDlg::OnVipScroll(CCtlElement*, int32_t position) { FillVipLines(position); }
