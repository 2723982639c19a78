// The server and channel directory of the server list reply: per server a group with its
// channels, plus the name of the region the client is connected to. Filled part by part by the
// server selection screen; one list for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {
class CMsg;
}

struct CChannelRow {
    uint16_t groupId = 0;
    uint16_t channelId = 0;
    char name[20] = {};
    int32_t capacity = 0;
    int32_t players = 0;
    int32_t expValue = 0;  // 2 or more shows the double-experience mark
    uint8_t open = 0;      // 0 for a placeholder, which cannot be entered
};

struct CChannelGroup {
    uint16_t id = 0;
    char name[260] = {};
    std::vector<CChannelRow> rows;
};

class CChannelList {
public:
    static constexpr int DEFAULT_GROUPS = 6;
    static constexpr uint16_t MAX_GROUP_ID = 6;
    // Rows sit at the position of their channel id; ids beyond this are refused so that one row
    // cannot make tens of thousands of placeholders.
    static constexpr uint16_t MAX_CHANNEL_ID = 255;

    CChannelList();
    ~CChannelList();
    CChannelList(const CChannelList&) = delete;
    CChannelList& operator=(const CChannelList&) = delete;

    static CChannelList* Instance();

    void CreateDefaultGroups();
    void ClearChannels();
    // One part of the server list reply; false for a damaged part (cut short, a count past its
    // bytes, a row with fewer than no players or without capacity), which changes nothing.
    bool Parse(plat::CMsg& msg);

    // Positions outside the lists give 0 or an empty text.
    int GetGroupCount() const { return static_cast<int>(groups.size()); }
    int GetChannelCount(int group) const;
    uint16_t GetGroupId(int group) const;
    uint16_t GetChannelId(int group, int row) const;
    void GetChannelName(int group, int row, char* dest, size_t size) const;
    void GetGroupName(int group, char* dest, size_t size) const;
    void SetGroupName(int group, const char* text);
    CChannelGroup* FindGroup(uint16_t id);
    bool IsChannelOpen(uint16_t groupId, uint16_t channelId);
    static std::vector<CChannelRow>::iterator FindChannelRow(std::vector<CChannelRow>& rows, uint16_t channelId);

    std::vector<CChannelGroup> groups;
    char regionName[160] = {};

private:
    const CChannelGroup* GroupAt(int group) const;
    const CChannelRow* RowAt(int group, int row) const;
};
