// The cells of the channel player lists: a player's level, intimacy, marks, place and name, drawn
// the same way by every list and every reply that touches a row.
#pragma once

#include <cstdint>
#include <string>

#include "state/social/SocialHost.h"

class CPlayerInfo;

namespace Ctl2D {
class CCtlReportList;
}

namespace social {

constexpr uint32_t kOrangeName = 0xFFFF7600;
constexpr uint32_t kWhiteName = 0xFFFFFFFF;
constexpr uint32_t kTipColour = 0xFF661BE4;
constexpr uint16_t kUnknownLevel = 0xFFFF;

// "大厅" in the hall (255), the room number as "%03d" (0-199); other places have no text.
std::string LocationText(uint8_t location);
// A dance-mat player (the device byte 0).
bool OnDanceMat(const CPlayerInfo& player);
// Orange names from level 196 on; an unknown level keeps the column's colour.
bool HasOrangeName(const CPlayerInfo& player);
// The player is known and stands in the own channel.
bool InChannel(const CPlayerInfo* player);

// The row of the name (column 0, compared as player names are), or -1.
int32_t FindRow(const Ctl2D::CCtlReportList* list, const char* name);
// Deletes the name's row, if any, and updates the scroll range.
void DeleteNameRow(Ctl2D::CCtlReportList* list, const char* name);

// The cell gets the named picture of the folder (a missing picture draws nothing).
void SetCellPicture(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& folder,
                    const std::string& file);

// Level: "%d" up to 190, the emblem pictures 191-195, "S1" to "S3" from 196, "???" for an unknown
// or hidden level.
void SetLevelEmblemCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player);
// The contest lobby's emblem: no empty picture first, the hidden value ignored.
void SetMatchLevelEmblemCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player);
void SetIntimacyTotalCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player);
void SetFriendIntimacyCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player);
// Promoter, then student candidate, then gender; other genders leave the cell as it is.
void SetPlayerMarkCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player);
void SetGenderCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player,
                   SocialForm form);
// The icon before the name: the item's icon for an icon item, else the device picture.
void SetIconCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player,
                 SocialForm form);
// The level as "%d" (the lobby's level column).
void SetPlainLevelCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player);
// The level column of the form: the hall's emblem, the lobby's number, the contest lobby's emblem.
void SetFormLevelCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const CPlayerInfo& player,
                      SocialForm form);
// A name shown alone in grey, for a player who is not in the channel.
void SetOfflineName(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const char* name, uint32_t grey);
// The grey of offline names in the form's friend, family and blacklist rows.
uint32_t OfflineGrey(SocialForm form);

}  // namespace social
