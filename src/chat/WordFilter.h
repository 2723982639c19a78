// Hides banned words in texts that players write and others see: each banned word becomes as
// many asterisks as it has characters. The list is read once at start-up and shared by every
// filter object.
#pragma once

#include <cstddef>
#include <string>

class CWordFilter {
public:
    // Reads "shitfiter.txt" from the pack "Datas.bin" into the shared list (replacing it); a
    // missing file leaves the list empty.
    static void LoadWordList();
    // The same from the bytes of such a file.
    static void LoadWordList(const std::string& bytes);
    // The words in use: those before the first "end" or "over" (all of them without one).
    static size_t CountWords();

    // A null text gives the empty text.
    std::string FilterText(const char* text) const;
    // A chat line as it goes out: filtered, and, where taking out the emote commands that
    // receivers remove from ordinary players' lines would join a banned word ("b/爱ad"), filtered
    // as they will show it, without those commands.
    std::string FilterChatLine(const std::string& line) const;
    void FilterWide(std::u16string& text) const;
    static std::u16string MakeReplacement(size_t length);
    // The text without CR and LF characters; a null text gives the empty text.
    static std::string StripLineBreaks(const char* text);
};
