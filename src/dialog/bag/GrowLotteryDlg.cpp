// The bag's growth-fruit lottery: the prizes of a fruit level from "GrowLotteryAward.txt" and the
// draw, whose prize the server mails.
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Fruit ids are consecutive and give the award level by position: 202093 is level 1 and 202096 is
// level 4.
constexpr uint32_t kLotteryFirstFruit = 202093;
constexpr uint32_t kLotteryLastFruit = 202096;

// Accepts a word only if the whole of it is a number that fits T. "12x" fails because parsing
// stops before the x; an empty word and an overflow fail through the error code. After a failure
// `value` may still have changed, as with "12x", so callers must not use it.
template <class T>
bool LotteryNumber(std::string_view word, T& value) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// The first two blank-separated words of a line; a missing one is empty.
void LotteryWords(std::string_view line, std::string_view& first, std::string_view& second) {
    // Takes one word and shortens `line` behind it, which is why the two calls below must run in
    // this order. " 201  305" gives "201", then "305". The words are views into the caller's text,
    // which has to outlive them.
    auto next = [&line]() {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) {
            line = {};
            return std::string_view{};
        }
        const size_t stop = line.find_first_of(" \t", start);
        const std::string_view word = line.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        line = stop == std::string_view::npos ? std::string_view{} : line.substr(stop);
        return word;
    };
    first = next();
    second = next();
}

void LotterySkip(size_t lineNumber, const char* why) {
    LOG_WARNING("CGrowLotteryWin::Parse", std::string("GrowLotteryAward.txt line ") + std::to_string(lineNumber) + " skipped: " + why);
}

// Rows count from 0 in the code and from 1 in the control names: row 0 of "Avt_LotteryAward" is
// "Avt_LotteryAward1".
std::string LotteryRow(const char* prefix, int row) { return prefix + std::to_string(row + 1); }

}  // namespace

// Reads "Level n" lines, each followed by its prize lines. After "Level 2", the line "201 305"
// adds 201 to level 2 for a male player and 305 for a female one. Bad lines are logged and skipped
// without ending the parse.
CGrowLotteryWin::Awards CGrowLotteryWin::Parse(std::string_view text, bool male) {
    Awards awards;
    bool inLevel = false;
    int32_t level = 0;
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline the rest of the text is the last line, and emptying `text` ends
        // the loop. Blank lines are counted too, so logged numbers match the file.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        std::string kept;
        for (char c : line)
            if (c != '\r') kept += c;
        if (kept.empty()) continue;
        if (kept.size() > kLineBytes) {
            LotterySkip(lineNumber, "longer than 259 bytes");
            continue;
        }
        std::string_view first;
        std::string_view second;
        LotteryWords(kept, first, second);
        if (first.empty()) continue;
        if (first == "Level") {
            if (!LotteryNumber(second, level)) {
                LotterySkip(lineNumber, "no level number");
                // Closes the section, so prizes under an unreadable level are not added to the
                // level before it.
                inLevel = false;
                continue;
            }
            inLevel = true;
            // Creates the entry even if no prize follows, so Open finds the level. A level named
            // twice keeps its earlier prizes and gains the later ones.
            awards[level];
            continue;
        }
        if (!inLevel) {
            LotterySkip(lineNumber, "a prize before any level");
            continue;
        }
        uint32_t prize = 0;
        // The condition covers both tests: the first word is used for a male player or when there
        // is no second word.
        if (!LotteryNumber(male || second.empty() ? first : second, prize)) {
            LotterySkip(lineNumber, "no item number");
            continue;
        }
        std::vector<uint32_t>& prizes = awards[level];
        if (prizes.size() >= static_cast<size_t>(kPrizeRows)) {
            LotterySkip(lineNumber, "more than ten prizes in the level");
            continue;
        }
        prizes.push_back(prize);
    }
    return awards;
}

// Awards are loaded for the own player's gender at this moment; another gender needs a new Load.
// If the read fails, m_awards stays empty and Open shows no window.
void CGrowLotteryWin::Load() {
    m_awards.clear();
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    const bool read = ReadPackFileBytes(kFile, bytes);
    // The UI pack is selected again before the result is tested, so a failed read doesn't leave
    // the data pack selected.
    SelectPack("Datas\\UI.bin");
    if (!read) return;
    m_awards = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), bag_win::OwnIsMale());
}

void CGrowLotteryWin::Bind() {
    BindClick("Btn_BeginLottery", this, &CGrowLotteryWin::OnDraw);
    BindClick("Btn_CloseLottery", this, &CGrowLotteryWin::OnClose);
    Load();
}

void CGrowLotteryWin::Open(uint32_t itemId) {
    if (itemId < kLotteryFirstFruit || itemId > kLotteryLastFruit) return;
    m_fruit = itemId;
    // Every row is emptied first, since a level with fewer prizes would otherwise keep pictures
    // and names from the previous fruit.
    for (int row = 0; row < kPrizeRows; ++row) {
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(LotteryRow("Avt_LotteryAward", row)))) view->ClearModels();
        SetLabelText(LotteryRow("Lab_LotteryAwardName", row), "");
    }
    // Fruit 202094 gives 202094 - 202093 + 1 = level 2.
    const auto level = m_awards.find(static_cast<int32_t>(itemId - kLotteryFirstFruit + 1));
    if (level == m_awards.end()) return;
    const std::vector<CBagItem>& shown = m_bag.GetPageSource();
    for (size_t row = 0; row < level->second.size() && row < static_cast<size_t>(kPrizeRows); ++row) {
        const uint32_t prize = level->second[row];
        const int r = static_cast<int>(row);
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(LotteryRow("Avt_LotteryAward", r))))
            view->ShowItem(static_cast<int32_t>(prize), 0);
        // The name comes from the first matching item in the bag's page source; a prize not found
        // there keeps the empty label set above.
        for (const CBagItem& item : shown)
            if (item.itemId == prize) {
                SetLabelText(LotteryRow("Lab_LotteryAwardName", r), item.name);
                break;
            }
    }
    ShowControl("Win_GrowLottery", true);
}

void CGrowLotteryWin::OnDraw(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    SendToServer(plat::CMsg(MSG_FRUIT_LOTTERY_REQ) << m_fruit, 1);
    m_waiting = true;
    HideControl("Win_GrowLottery");
}

void CGrowLotteryWin::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CDlgBase::IsPress(code)) HideControl("Win_GrowLottery");
}

void CGrowLotteryWin::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_FRUIT_LOTTERY_ACK || !m_waiting) return;
    int32_t result = 0;
    uint32_t unused = 0;
    msg >> result;
    // A success answer carries one more number. It is read so that the damage check below covers
    // it, though its value is not used.
    if (result == 0) msg >> unused;
    if (msg.IsBad()) {
        LOG_WARNING("CGrowLotteryWin::OnMessage", "damaged lottery answer dropped");
        return;
    }
    // Cleared only after an undamaged answer, so a damaged one leaves the draw waiting.
    m_waiting = false;
    m_bag.Deactivate();
    m_bag.Close();
    OpenNoticeBox(1, result == 0 ? "抽奖完成,请去邮件接收奖品" : result == 1 ? "要抽奖的果实的ITEMCODE错误" : result == 2 ? "没有果实" : "");
}
