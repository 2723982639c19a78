// Names of replay files: the name a recording is written under, and the check that a name taken
// from the settings is a bare file name inside "record\".
#pragma once

#include <string>
#include <string_view>

class ReplayGameInfo;

// The folder replays live in, below the game folder.
inline constexpr const char* REPLAY_FOLDER = "record";

// The twelve digits of the recording's date and time: year (two digits), month, day, hour,
// minute, second, each with a leading 0 below 10 ("100302090503").
std::string ReplayDateName(const ReplayGameInfo& gameInfo);

// True for a plain file name: not empty, no folder separator or drive colon (GBK trail bytes that
// equal '\' are part of their character), no control character, and not one that Windows rules
// would turn into "." or ".." (a name ending in a dot or a blank).
bool IsSafeReplayName(std::string_view name);

// "record\" + name, or an empty text for a name that is not safe.
std::string ReplayPath(std::string_view name);
