/*
 * Turns player records into what a social list shows: cell texts, cell pictures and hover texts in
 * a report list control. The setters pick a text or a picture file name from the record's fields,
 * then write it through two helpers, one for text and one for pictures loaded from the UI pack.
 * They work on rows that already exist and keep no state of their own here. Rows are found again
 * by the player name in column 0, so that column must hold the name for lookup and deletion to
 * work.
 */
#include "state/social/PlayerListCells.h"

#include <cstdio>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/EftAnimation.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/DressTable.h"
#include "system/PackTable.h"

namespace social {

namespace {

// Both folders end in a backslash because SetCellPicture joins folder and file name without adding
// a separator.
const char* const kCellsLevelFolder = "levelEmblem\\";
const char* const kCellsItemFolder = "Item2D_PackUse\\";

// The format must take exactly one int. The buffer leaves room for 31 bytes of text, and snprintf
// cuts off whatever is longer.
std::string CellsNumber(const char* format, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void CellsText(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& text) {
    list.SetItemText(row, column, text.c_str());
}

}  // namespace

// 255 is the hall, values below 200 are padded to three digits (7 gives "007"), and 200 to 254
// give an empty text.
std::string LocationText(uint8_t location) {
    if (location == 255) return "大厅";
    if (location < 200) return CellsNumber("%03d", location);
    return std::string();
}

bool OnDanceMat(const CPlayerInfo& player) { return player.statusFlag == 0; }

// The unknown level is ruled out first so that its marker value can't pass as a high level. 196 is
// also where the emblem cells switch to "S1".
bool HasOrangeName(const CPlayerInfo& player) { return player.level != kUnknownLevel && player.level >= 196; }

bool InChannel(const CPlayerInfo* player) { return player != nullptr && player->inChannel != 0; }

// Returns the first row whose column 0 matches under SamePlayerName, or -1 for no match, a null
// list or a null name. A row whose text can't be read is skipped.
int32_t FindRow(const Ctl2D::CCtlReportList* list, const char* name) {
    if (list == nullptr || name == nullptr) return -1;
    std::string key;
    for (int32_t row = 0; row < list->GetRowCount(); ++row)
        if (list->GetItemText(row, 0, key) && SamePlayerName(key.c_str(), name)) return row;
    return -1;
}

// Removes the first match only. The -1 from FindRow also covers a null list, so the early return
// guards the calls below it.
void DeleteNameRow(Ctl2D::CCtlReportList* list, const char* name) {
    const int32_t row = FindRow(list, name);
    if (row < 0) return;
    list->DeleteItem(row);
    list->UpdateScrollRange();
}

// Does nothing for a missing row or a column outside the row's cells. Only the first frame of the
// picture is used.
void SetCellPicture(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& folder,
                    const std::string& file) {
    Ctl2D::ListRow* line = list.GetRow(row);
    if (line == nullptr || column < 0 || static_cast<size_t>(column) >= line->cells.size()) return;
    // The pack is selected before the lookup, which reads the frames from it.
    SelectPack("Datas\\UI.bin");
    const std::vector<PicRecord> frames = FindUiPicFrames(folder + file, false);
    // A picture without frames falls back to a default record, so the cell's old picture is still
    // replaced.
    const PicRecord picture = frames.empty() ? PicRecord{} : frames.front();
    list.SetItemStyle(row, column, picture.handle, picture.left, picture.top, picture.right, picture.bottom,
                      picture.rectSet != 0);
    line->cells[static_cast<size_t>(column)].pictureName = folder + file;
}

void SetLevelEmblemCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player) {
    // Blanks the cell first, so an emblem from an earlier level doesn't stay behind the text
    // written below.
    SetCellPicture(list, row, column, kCellsLevelFolder, "empty.an");
    if (player.statCountA != 0 || player.level == kUnknownLevel) return CellsText(list, row, column, "???");
    if (player.level <= 190) return CellsText(list, row, column, CellsNumber("%d", player.level));
    // Levels 191 to 195 show a picture in place of the number, so the text is emptied: 193 loads
    // "level_pic193.an". Above that the count restarts, and 196 reads "S1".
    if (player.level <= 195) {
        CellsText(list, row, column, "");
        return SetCellPicture(list, row, column, kCellsLevelFolder, CellsNumber("level_pic%d.an", player.level));
    }
    CellsText(list, row, column, CellsNumber("S%d", player.level - 195));
}

// Same level bands as SetLevelEmblemCell, but statCountA plays no part and no blank picture is
// written first.
void SetMatchLevelEmblemCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player) {
    if (player.level == kUnknownLevel) return CellsText(list, row, column, "???");
    if (player.level <= 190) return CellsText(list, row, column, CellsNumber("%d", player.level));
    if (player.level <= 195) {
        CellsText(list, row, column, "");
        return SetCellPicture(list, row, column, kCellsLevelFolder, CellsNumber("level_pic%d.an", player.level));
    }
    CellsText(list, row, column, CellsNumber("S%d", player.level - 195));
}

// The intimacy hover texts are drawn in this colour.
constexpr uint32_t kIntimacyTipColour = 0xFF661BE4;

// Here sortKey carries the summed intimacy of the online friends. Upper bounds are exclusive: 199
// still gets "qinmi2.an", 200 gets "qinmi3.an". The hover text gives the exact total.
void SetIntimacyTotalCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player) {
    const int32_t total = player.sortKey;
    const char* picture = total < 50     ? "qinmi1.an"
                          : total < 200  ? "qinmi2.an"
                          : total < 500  ? "qinmi3.an"
                          : total < 1000 ? "qinmi4.an"
                          : total < 3000 ? "qinmi5.an"
                                         : "shakehand.an";
    SetCellPicture(list, row, column, SocialPictureFolder(SocialForm::Hall), picture);
    list.SetRowName(row, CellsNumber("在线好友亲密度总值:%d", total));
    list.SetTipColor(kIntimacyTipColour);
}

void SetFriendIntimacyCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player) {
    const char* folder = SocialPictureFolder(SocialForm::Hall);
    SetCellPicture(list, row, column, folder, "empty.an");
    const int32_t value = player.intimacy;
    // A null text marks the top band, 3000 and up, which gets the handshake picture instead of a
    // label. For example, 499 is "Lv3" and 500 is "Lv4".
    const char* text = value < 30 ? "Lv1" : value < 100 ? "Lv2" : value < 500 ? "Lv3" : value < 1500 ? "Lv4"
                                                        : value < 3000                            ? "Lv5"
                                                                                                  : nullptr;
    if (text != nullptr)
        CellsText(list, row, column, text);
    else
        SetCellPicture(list, row, column, folder, "shakehand.an");
    list.SetRowName(row, CellsNumber("我与该好友亲密度:%d", value));
    list.SetTipColor(kIntimacyTipColour);
}

void SetPlayerMarkCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player) {
    // Genders other than 0 and 1 have no picture, so the cell is left as it was.
    if (player.gender > 1) return;
    const bool male = player.gender == 1;
    // listByteB is tested first and wins when both bytes are set.
    const char* picture = player.listByteB != 0   ? (male ? "Spreader_Male.an" : "Spreader_Female.an")
                          : player.listByteA != 0 ? (male ? "Accepter_Male.an" : "Accepter_Female.an")
                                                  : (male ? "player_male.an" : "player_female.an");
    SetCellPicture(list, row, column, SocialPictureFolder(SocialForm::Hall), picture);
}

void SetGenderCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player,
                   SocialForm form) {
    if (player.gender > 1) return;
    SetCellPicture(list, row, column, SocialPictureFolder(form),
                   player.gender == 1 ? "player_male.an" : "player_female.an");
}

void SetIconCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player,
                 SocialForm form) {
    const int32_t icon = player.useSlots[1].itemId;
    // An item in this id range takes precedence over the dance mat icon. Without a record or a
    // view model name the file is named after the id, so 200015 gives "200015.an".
    if (icon >= 200000 && icon <= 299999) {
        const ItemRecord* record = GetDressTable().Find(icon);
        const std::string name = record && !record->viewModel.empty() ? record->viewModel : std::to_string(icon) + ".an";
        return SetCellPicture(list, row, column, kCellsItemFolder, name);
    }
    if (OnDanceMat(player)) return SetCellPicture(list, row, column, SocialPictureFolder(form), "twt.an");
    // With neither icon to show, the empty picture is still written to clear what the cell held
    // before.
    SetCellPicture(list, row, column, form == SocialForm::Hall ? kCellsItemFolder : SocialPictureFolder(form),
                   "empty.an");
}

// Prints the raw level with no bands and no test for the unknown level: 196 reads "196" here, not
// "S1".
void SetPlainLevelCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player) {
    CellsText(list, row, column, CellsNumber("%d", player.level));
}

void SetFormLevelCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player,
                      SocialForm form) {
    // There is no default case, so a new form needs its own case here or its level cell stays
    // untouched.
    switch (form) {
    case SocialForm::Hall: return SetLevelEmblemCell(list, row, column, player);
    case SocialForm::Lobby: return SetPlainLevelCell(list, row, column, player);
    case SocialForm::MatchLobby: return SetMatchLevelEmblemCell(list, row, column, player);
    }
}

void SetOfflineName(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const char* name, uint32_t grey) {
    list.SetItemText(row, column, name, nullptr, grey);
}

uint32_t OfflineGrey(SocialForm form) { return form == SocialForm::Hall ? 0xFF888888 : 0xFF656565; }

}  // namespace social
