// The emote commands a player types or picks ("/开始"), the pictures drawn for them, the newer
// commands removed from ordinary players' lines, and the bubble button's picture names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EmoteRow {
    std::string command;       // GBK, as typed
    std::string smallPicture;  // drawn inline in texts
    std::string largePicture;
    int32_t interval = 200;    // frame interval of the animation, ms
};

// The 72 rows, in table order.
const std::vector<EmoteRow>& EmoteTable();

// The 24 newer commands that the chat manager removes from ordinary players' lines.
class EmoteCommandTable {
public:
    static constexpr size_t kCount = 24;

    EmoteCommandTable();

    const std::u16string& GetCommand(size_t index) const { return m_commands[index]; }
    // Erases the first occurrence of each command, in table order, until none is left.
    void StripCommands(std::u16string& text) const;

private:
    std::vector<std::u16string> m_commands;
};

// Bubble picture tables 1 to 5 (entries for bubble styles 0 to 10); an empty string for any
// other table or style.
const std::string& BubblePicture(int table, int style);
