// The ranking screen's boards: tabs, the page window, the fills from replies and from the cache,
// and the own row.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/social/PlayerListCells.h"
#include "state/web/StateWeb.h"
#include "system/RuntimeLog.h"

namespace {

// Keeps a five-button page window over nine boards and fills the lists from cached rows. The shown
// page is m_nPageOffset plus m_nSelected, counted from 0, and the click handlers change these two
// before anything is drawn or requested. A cached page is drawn at once; a missing one is
// requested, and its reply is stored and then drawn if that page is still shown. Replies are
// matched to requests by order through the queues, so each request must be queued when it is sent.
// Own rows are not cached and are asked for at each board selection.
constexpr const char* kRankFolder = "StateWeb\\";
// Indexed by board number; kRankExtraTitle also holds indices into this array, so reordering it
// breaks both uses.
constexpr const char* kRankTitles[] = {"IntegrateRank", "LevelRank", "AngelRank", "WinRank", "CharmRank",
                                       "OnlineRank",    "FamousRank", "AdmireRankWin", "IntimateRank"};
// The title controls each board shows besides its own (the shared header of boards 3 to 6 and 8).
constexpr int kRankExtraTitle[rank::kBoards] = {-1, -1, -1, 2, 2, 2, 2, -1, 2};
// The order matches the four handlers bound by index in BuildRankingControls.
constexpr const char* kRankPageControls[] = {"FirstPage", "LeftPage", "RightPage", "LastPage"};
constexpr uint32_t kPageSelectedColour = 0xFFFF7E00, kPageNormalColour = 0xFFFFFCA5, kPageBeyondColour = 0xFFC4C4C4;
constexpr uint32_t kPageShadowColour = 0xFF5E242A;
constexpr uint32_t kOrangeRankName = 0xFFFF7600;
enum PageLook { kLookSelected, kLookNormal, kLookBeyond };

// The last text column of each board's rows (the blank row clears 1 up to it).
constexpr int kRankLastColumn[rank::kBoards] = {10, 6, 4, 4, 4, 3, 4, 3, 5};

std::string RankNumber(int32_t value) { return std::to_string(value); }

void RankText(Ctl2D::CCtlReportList& list, int32_t row, int column, const std::string& text, uint32_t colour = 0) {
    list.SetItemText(row, column, text.c_str(), nullptr, colour);
}

void RankPicture(Ctl2D::CCtlReportList& list, int32_t row, int column, const char* file) {
    social::SetCellPicture(list, row, column, kRankFolder, file);
}

// A page occupies rows 0 to 9 of its list, and the list holds no more.
void KeepRows(Ctl2D::CCtlReportList& list, int32_t rows) {
    while (list.GetRowCount() < rows) list.AddItem("");
    while (list.GetRowCount() > rows) list.DeleteItem(list.GetRowCount() - 1);
}

}  // namespace

// Looked up by name at each call, so no pointer is kept. The result is null when the control is
// missing or is not a report list, and callers must check it.
Ctl2D::CCtlReportList* CStateWeb::BoardList(int board) const {
    return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(rank::Info(board).list));
}

Ctl2D::CCtlReportList* CStateWeb::OwnRowList(int board) const {
    return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(rank::Info(board).ownList));
}

// Wires the controls and puts the screen on board 0, page 0, without requesting anything;
// SelectBoard does that. The list listeners are appended, so a second run on the same controls
// would make one row click fire twice.
void CStateWeb::BuildRankingControls() {
    BindClick("GetReward", this, &CStateWeb::OnGetRewardClicked);
    for (int board = 0; board < rank::kBoards; ++board) {
        BindClick(rank::Info(board).tab, this, &CStateWeb::OnTabClicked);
        if (Ctl2D::CCtlReportList* list = BoardList(board))
            list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateWeb::OnRankListClicked));
    }
    BindClick(kRankPageControls[0], this, &CStateWeb::OnFirstPage);
    BindClick(kRankPageControls[1], this, &CStateWeb::OnLeftPage);
    BindClick(kRankPageControls[2], this, &CStateWeb::OnRightPage);
    BindClick(kRankPageControls[3], this, &CStateWeb::OnLastPage);
    for (int i = 0; i < 5; ++i) {
        // The pointer has to be stored before the label and look calls below, because both work
        // through m_pageButtons and ignore an empty slot.
        m_pageButtons[i] = dynamic_cast<Ctl2D::CCtlButton*>(
            BindClick("RankNum" + std::to_string(i), this, &CStateWeb::OnRankNumClick));
        if (m_pageButtons[i] == nullptr) continue;
        m_pageButtons[i]->SetShadowMode(2);
        m_pageButtons[i]->m_dwShadowColor = kPageShadowColour;
        SetPageButtonLabel(i, i + 1);
        SetPageButtonLook(i, kLookNormal);
    }
    SetPageButtonLook(0, kLookSelected);
    m_nBoard = 0;
    m_nSelected = m_nPageOffset = m_nRowOffset = 0;
    for (int board = 0; board < rank::kBoards; ++board) {
        if (auto* tab = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(rank::Info(board).tab)))
            tab->SetChecked(board == 0);
    }
    for (const char* title : kRankTitles) HideControl(title);
    ShowControl(kRankTitles[0], true);
}

// Changes one button only, so callers must first return the old selection to normal or two buttons
// would look selected. Indices outside 0 to 4 and missing buttons are ignored.
void CStateWeb::SetPageButtonLook(int button, int look) {
    if (button < 0 || button >= 5 || m_pageButtons[button] == nullptr) return;
    if (auto* check = dynamic_cast<Ctl2D::CCtl3StateButton*>(m_pageButtons[button]))
        check->SetChecked(look == kLookSelected);
    m_pageButtons[button]->SetColor(look == kLookSelected ? kPageSelectedColour
                                    : look == kLookNormal ? kPageNormalColour
                                                          : kPageBeyondColour);
}

// `page` is the number the player sees, counted from 1, whereas GetCurrentPage counts from 0.
void CStateWeb::SetPageButtonLabel(int button, int page) {
    if (button >= 0 && button < 5 && m_pageButtons[button]) m_pageButtons[button]->SetText(std::to_string(page));
}

// LastPage counts from 1; taking 1 off makes it comparable with GetCurrentPage.
int CStateWeb::LastPageIndex() const { return rank::LastPage(m_nBoard, m_nBoard0Total) - 1; }

// Redraws the window after the caller has set m_nPageOffset and m_nSelected. With offset 5 and
// button 2 selected the labels run from 6 to 10, the current page is 7 and the row offset becomes
// 70.
void CStateWeb::RelabelPageButtons(bool markBeyondLast) {
    const int last = rank::LastPage(m_nBoard, m_nBoard0Total);
    for (int i = 0; i < 5; ++i) {
        const int page = m_nPageOffset + i + 1;
        SetPageButtonLabel(i, page);
        SetPageButtonLook(i, markBeyondLast && page > last ? kLookBeyond : kLookNormal);
    }
    // Comes after the loop, which has just given all five buttons another look.
    SetPageButtonLook(m_nSelected, kLookSelected);
    m_nRowOffset = GetCurrentPage() * rank::kPageRows;
}

// Leaves m_nPageOffset alone: SelectBoard sets it to 0 beforehand, as the labels 1 to 5 are right
// only for that offset.
void CStateWeb::ResetPageButtons() {
    m_nRowOffset = 0;
    m_nSelected = 0;
    for (int i = 0; i < 5; ++i) {
        SetPageButtonLabel(i, i + 1);
        SetPageButtonLook(i, kLookNormal);
    }
    SetPageButtonLook(0, kLookSelected);
}

void CStateWeb::OnTabClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int board = 0; board < rank::kBoards; ++board)
        if (FindControl(rank::Info(board).tab) == static_cast<Ctl2D::CCtlBase*>(source)) return SelectBoard(board);
}

// An unknown board changes nothing. All lists are hidden here and shown again when their rows are
// written, so on an uncached board the list stays hidden until its reply comes.
void CStateWeb::SelectBoard(int board) {
    if (board < 0 || board >= rank::kBoards) return;
    // Must precede the cache check and the drawing, since ShowCachedPage takes its page from these
    // two fields.
    m_nSelected = m_nPageOffset = 0;
    m_nBoard = board;
    for (int b = 0; b < rank::kBoards; ++b) {
        HideControl(rank::Info(b).list);
        HideControl(rank::Info(b).ownList);
        if (auto* tab = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(rank::Info(b).tab)))
            tab->SetChecked(b == board);
    }
    for (const char* title : kRankTitles) HideControl(title);
    ShowControl(kRankTitles[board], true);
    if (kRankExtraTitle[board] >= 0) ShowControl(kRankTitles[kRankExtraTitle[board]], true);
    if (board == rank::kIntimate) ShowControl(rank::Info(board).tab, true);
    ResetPageButtons();
    SendToServer(CMsg(rank::kRankSelfReq) << static_cast<uint32_t>(board), 0);
    // The own-row reply is read according to the board's layout, and the handler takes that board
    // from this queue.
    m_selfRequests.push_back(board);
    // The second argument is a row, not a page; for page 0 the two are the same.
    if (!m_cache.IsPageMissing(board, 0))
        ShowCachedPage(board);
    else
        RequestPage(board, 0);
}

// `page` counts from 0. Repeated requests for one page are not merged: each is sent and queued, so
// each reply finds its own entry.
void CStateWeb::RequestPage(int board, int page) {
    SendToServer(CMsg(rank::Info(board).request) << static_cast<uint32_t>(page), 0);
    m_pageRequests[board].push_back(page);
}

// When the page has to be requested, the list is left untouched and keeps its present rows until
// the reply is drawn.
void CStateWeb::ShowCurrentPage() {
    const int page = GetCurrentPage();
    if (m_cache.IsPageMissing(m_nBoard, page * rank::kPageRows))
        RequestPage(m_nBoard, page);
    else
        ShowCachedPage(m_nBoard);
}

void CStateWeb::OnFirstPage(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || GetCurrentPage() == 0) return;
    SetPageButtonLook(m_nSelected, kLookNormal);
    m_nSelected = 0;
    m_nPageOffset = 0;
    RelabelPageButtons(false);
    ShowCurrentPage();
}

// Moves the window back five pages and keeps the same button selected, stopping at offset 0.
// Offset 7 with button 2 is page 9 and goes to offset 2, page 4; offset 3 with button 2 is page 5,
// below 7, so the offset becomes 0 and the page 2.
void CStateWeb::OnLeftPage(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const int current = GetCurrentPage();
    if (code != Ctl2D::CTL_CMD_CLICK || current == 0) return;
    SetPageButtonLook(m_nSelected, kLookNormal);
    m_nPageOffset = current < m_nSelected + 5 ? 0 : current - m_nSelected - 5;
    RelabelPageButtons(false);
    ShowCurrentPage();
}

void CStateWeb::OnRightPage(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const int current = GetCurrentPage();
    if (m_nBoard != rank::kIntegrate) {
        // On the boards other than board 0 a full step of five must fit, otherwise the click does
        // nothing.
        if (current + 5 > rank::kLastPageIndex) return;
        SetPageButtonLook(m_nSelected, kLookNormal);
        m_nPageOffset = current - m_nSelected + 5;
    } else {
        const int last = LastPageIndex();
        SetPageButtonLook(m_nSelected, kLookNormal);
        // Board 0 ends where its total says, so a step that would reach or pass the end selects
        // the last page instead. With last index 22 and page 18, 23 is not below 22: the offset
        // becomes 18 and button 4 is selected, which is page 22.
        if (current + 5 < last) {
            m_nPageOffset = current - m_nSelected + 5;
        } else {
            // A board of fewer than five pages keeps its first window.
            m_nPageOffset = std::max(last - 4, 0);
            // With three pages the last index is 2 and the offset 0, so button 2 is selected. The
            // clamp keeps the index within the five buttons.
            m_nSelected = std::clamp(last - m_nPageOffset, 0, 4);
        }
    }
    // Past-the-end buttons are marked here because a step to the right can leave part of the
    // window beyond the last page.
    RelabelPageButtons(true);
    ShowCurrentPage();
}

// Places the window so that the fifth button stands for the last page: last index 22 gives offset
// 18 and labels 19 to 23. A board 0 with fewer than five pages stays at offset 0.
void CStateWeb::OnLastPage(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (m_nBoard != rank::kIntegrate) {
        if (GetCurrentPage() > rank::kLastPageIndex - 5) return;
        SetPageButtonLook(m_nSelected, kLookNormal);
        m_nPageOffset = rank::kLastPageIndex - 4;
    } else {
        SetPageButtonLook(m_nSelected, kLookNormal);
        m_nPageOffset = std::max(LastPageIndex() - 4, 0);
    }
    RelabelPageButtons(true);
    ShowCurrentPage();
}

void CStateWeb::OnRankNumClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    int button = -1;
    for (int i = 0; i < 5; ++i)
        if (m_pageButtons[i] && static_cast<Ctl2D::CCtlBase*>(m_pageButtons[i]) == static_cast<Ctl2D::CCtlBase*>(source))
            button = i;
    if (button < 0) return;
    // First rank on the clicked button's page. With offset 5, button 1 selected and button 3
    // clicked, the page is 6 + 3 - 1 = 8 and the rank 81. If that exceeds the board's limit, the
    // selection stays and the current page is shown again.
    const int firstRank = (GetCurrentPage() + button - m_nSelected) * rank::kPageRows + 1;
    if (firstRank <= rank::RowLimit(m_nBoard, m_nBoard0Total)) {
        SetPageButtonLook(m_nSelected, kLookNormal);
        SetPageButtonLook(button, kLookSelected);
        m_nSelected = button;
        m_nRowOffset = GetCurrentPage() * rank::kPageRows;
    }
    ShowCurrentPage();
}

void CStateWeb::ShowFlashStar(int page) { ShowControl("FlashStar", page == 0); }

// Clears the columns WriteRow fills, so a reused row does not keep another player's data. Rows
// outside the list are ignored.
void CStateWeb::BlankRow(Ctl2D::CCtlReportList& list, int board, int32_t row) {
    if (row < 0 || row >= list.GetRowCount()) return;
    RankPicture(list, row, 0, "empty.an");
    RankPicture(list, row, 1, "empty.an");
    if (board == rank::kLevel) {
        RankPicture(list, row, 4, "empty.an");
        // The level board also has a picture in column 4, and WriteRow puts no text in columns 3
        // and 5, so these are left out.
        for (int column : {1, 2, 4, 6}) RankText(list, row, column, "");
        return;
    }
    for (int column = 1; column <= kRankLastColumn[board]; ++column) RankText(list, row, column, "");
}

// Rows are reused from page to page, so a cell that can hold a picture or a text has both set in
// either case. `ownRow` matters on board 0 only.
void CStateWeb::WriteRow(Ctl2D::CCtlReportList& list, int board, int32_t row, const rank::RankRow& record,
                         bool ownRow) {
    RankPicture(list, row, 0, record.gender != 0 ? "HeadGreen.an" : "HeadRed.an");
    // Ranks 1 to 3 get a picture, with rank 1 using entry 0; any other rank is written as a
    // number.
    if (record.rank >= 1 && record.rank <= 3) {
        static constexpr const char* kTop[3] = {"Number1.an", "Number2.an", "Number3.an"};
        RankPicture(list, row, 1, kTop[record.rank - 1]);
        RankText(list, row, 1, "");
    } else {
        RankPicture(list, row, 1, "empty.an");
        RankText(list, row, 1, RankNumber(record.rank));
    }
    const auto& v = record.values;
    switch (board) {
    case rank::kIntegrate: {
        const rank::RankChange change = rank::RankChangeCell(record.rank, record.previousRank);
        RankText(list, row, 2, change.text, change.colour);
        RankText(list, row, 3, record.name);
        for (int i = 0; i < rank::kCriteria; ++i) {
            const int32_t value = v[static_cast<size_t>(i)];
            // In the own row, 0 in the first five criteria and 1000 in the later ones mean not
            // ranked. The sixth value 1000 therefore shows the text, while 1001 shows as a number;
            // other players' rows show the number in both cases.
            const bool unranked = ownRow && (i < 5 ? value == 0 : value == 1000);
            RankText(list, row, 4 + i, unranked ? "未上榜" : RankNumber(value));
        }
        break;
    }
    case rank::kLevel: {
        // Name colour, level cell and progress text all come from the one value v[0].
        const rank::LevelCell level = rank::DanceLevelCell(v[0]);
        RankText(list, row, 2, record.name, level.orangeName ? kOrangeRankName : 0);
        if (!level.picture.empty()) {
            RankPicture(list, row, 4, level.picture.c_str());
            RankText(list, row, 4, "");
        } else {
            RankPicture(list, row, 4, "empty.an");
            RankText(list, row, 4, level.text);
        }
        RankText(list, row, 6, rank::ProgressText(v[0]));
        break;
    }
    case rank::kAngel:
    case rank::kWin:
        RankText(list, row, 2, record.name);
        RankText(list, row, 3, RankNumber(v[0]));
        RankText(list, row, 4, RankNumber(v[1]));
        break;
    case rank::kCharm:
    case rank::kFamous:
        RankText(list, row, 2, record.name);
        // Column 3 holds the level worked out from v[0] and column 4 the value itself.
        RankText(list, row, 3, RankNumber(board == rank::kCharm ? rank::GetCharmLevel(v[0]) : rank::GetFameLevel(v[0])));
        RankText(list, row, 4, RankNumber(v[0]));
        break;
    case rank::kIntimate:
        RankText(list, row, 2, record.name);
        RankText(list, row, 3, record.partner);
        RankText(list, row, 4, RankNumber(rank::GetIntimateLevel(v[0])));
        RankText(list, row, 5, RankNumber(v[0]));
        break;
    // The remaining boards fill nothing past column 3, which agrees with the 3 in kRankLastColumn.
    default:
        RankText(list, row, 2, record.name);
        RankText(list, row, 3, RankNumber(v[0]));
        break;
    }
}

// `board` must be the shown board, because the page comes from the current window position.
void CStateWeb::ShowCachedPage(int board) {
    const int page = GetCurrentPage();
    ShowFlashStar(page);
    Ctl2D::CCtlReportList* list = BoardList(board);
    if (list == nullptr) return;
    list->Show(true);
    KeepRows(*list, rank::kPageRows);
    for (int i = 0; i < rank::kPageRows; ++i) {
        const rank::RankRow* record = m_cache.Find(board, page * rank::kPageRows + i);
        // Drawing stops at the first row the cache does not hold.
        if (record == nullptr) break;
        WriteRow(*list, board, i, *record, false);
        // An entry id of 0 marks an empty place, so the row just written is blanked again.
        if (record->entryId == 0) BlankRow(*list, board, i);
    }
}

// The page comes from the oldest unanswered request of this board. If pages 2 and 3 were asked for
// in turn and 3 is now shown, the first reply is stored as page 2 and not drawn, the second is
// stored as 3 and drawn.
void CStateWeb::OnPageReply(int board, CMsg& msg) {
    std::vector<rank::RankRow> rows;
    if (!rank::ReadPageReply(board, msg, rows)) {
        LOG_WARNING("CStateWeb", "ranking page " + std::to_string(msg.GetID()) + " dropped: damaged");
        return;
    }
    std::deque<int>& asked = m_pageRequests[board];
    // Used when no request is waiting: a reply for the shown board counts as its current page, and
    // one for another board is dropped.
    int page = board == m_nBoard ? GetCurrentPage() : -1;
    if (!asked.empty()) {
        page = asked.front();
        asked.pop_front();
    }
    if (page < 0) return;
    m_cache.StorePage(board, page, rows);
    // A page that is no longer shown is only kept.
    if (board != m_nBoard || page != GetCurrentPage()) return;
    ShowCachedPage(board);
}

// The board is taken from the queue before reading, since ReadBoardRow needs it to read the row. A
// reply for a board no longer shown is read and dropped.
void CStateWeb::OnXGRankSelfAck(CMsg& msg) {
    int board = m_nBoard;
    if (!m_selfRequests.empty()) {
        board = m_selfRequests.front();
        m_selfRequests.pop_front();
    }
    uint32_t result = 0;
    msg >> result;
    rank::RankRow row;
    // A row follows only when the result is 0, so with any other result nothing more is read.
    if (msg.IsBad() || (result == 0 && !rank::ReadBoardRow(board, msg, row))) {
        LOG_WARNING("CStateWeb", "own rank row dropped: damaged");
        return;
    }
    if (board != m_nBoard) return;
    Ctl2D::CCtlReportList* list = OwnRowList(board);
    if (list == nullptr) return;
    list->Show(true);
    KeepRows(*list, 1);
    if (result == 0) return WriteRow(*list, board, 0, row, true);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Any other result means there is no ranked row to show, so picture and name come from the
    // local player data. Without a local player the red head and an empty name are used.
    RankPicture(*list, 0, 0, own && own->gender != 0 ? "HeadGreen.an" : "HeadRed.an");
    RankPicture(*list, 0, 1, "NoNumber.an");
    RankText(*list, 0, 1, "");
    RankText(*list, 0, board == rank::kIntegrate ? 3 : 2, own ? std::string(own->name) : std::string());
}

void CStateWeb::OnXGRankStateAck(CMsg& msg) {
    int32_t total = 0;
    msg >> total;
    if (msg.IsBad()) {
        LOG_WARNING("CStateWeb", "message 55021 dropped: short");
        return;
    }
    // A negative total counts as 0. Nothing is redrawn here: the page limits of board 0 use the
    // new total at the next page click. A short message keeps the old one.
    m_nBoard0Total = std::max(total, 0);
}
