/*
 * Replaces listed words in player text with asterisks. Loading parses the file into a local list
 * and then swaps it into one shared, locked list, which the filter methods read. Text arrives as
 * GBK, is searched as UTF-16 and goes back as GBK; in GBK bytes a match could begin in the middle
 * of a character.
 */
#include "chat/WordFilter.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "chat/EmoteTable.h"
#include "platform/core/Gbk.h"
#include "system/MemReader.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

namespace {

struct BannedWordList {
    std::mutex lock;
    std::vector<std::u16string> words;
    size_t used = 0;
};

BannedWordList& BannedWords() {
    static BannedWordList list;
    return list;
}

bool IsListEnd(const std::u16string& word) { return word == u"end" || word == u"over"; }

}  // namespace

void CWordFilter::LoadWordList() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes("shitfiter.txt", bytes)) {
        // Loading empty bytes replaces the earlier list, so no old words stay in force.
        LoadWordList(std::string());
        return;
    }
    LoadWordList(std::string(bytes.begin(), bytes.end()));
}

void CWordFilter::LoadWordList(const std::string& bytes) {
    std::vector<std::u16string> words;
    CMemReader reader;
    reader.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()));
    char line[CMemReader::LINE_SIZE];
    while (reader.ReadLine(line)) words.push_back(plat::GbkToUtf16(line));
    // Without an end marker find_if returns the end, and all words count. The lines "a", "b",
    // "end", "c" give 2.
    const size_t used = static_cast<size_t>(std::find_if(words.begin(), words.end(), IsListEnd) - words.begin());
    BannedWordList& list = BannedWords();
    std::lock_guard<std::mutex> guard(list.lock);
    list.words = std::move(words);
    list.used = used;
}

size_t CWordFilter::CountWords() {
    BannedWordList& list = BannedWords();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.used;
}

std::u16string CWordFilter::MakeReplacement(size_t length) { return std::u16string(length, u'*'); }

void CWordFilter::FilterWide(std::u16string& text) const {
    BannedWordList& list = BannedWords();
    std::lock_guard<std::mutex> guard(list.lock);
    for (size_t w = 0; w < list.used; ++w) {
        // The test below also skips an empty word, which find would match at position 0 for ever.
        const std::u16string& word = list.words[w];
        // A word of asterisks would be found again in its own replacement.
        if (word.find_first_not_of(u'*') == std::u16string::npos || word.size() > text.size()) continue;
        // Each search starts again at the front, and it ends because every replacement turns at
        // least one other character into an asterisk while the length stays the same.
        for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word))
            text.replace(at, word.size(), MakeReplacement(word.size()));
    }
}

std::string CWordFilter::FilterText(const char* text) const {
    if (text == nullptr) return std::string();
    std::u16string wide = plat::GbkToUtf16(text);
    FilterWide(wide);
    return plat::Utf16ToGbk(wide);
}

std::string CWordFilter::FilterChatLine(const std::string& line) const {
    static const EmoteCommandTable commands;
    std::u16string wide = plat::GbkToUtf16(line);
    FilterWide(wide);
    std::u16string shown = wide;
    commands.StripCommands(shown);
    const std::u16string stripped = shown;
    FilterWide(shown);
    // If the second pass changed nothing, the line keeps its emote commands; otherwise the
    // stripped and filtered form goes out.
    return plat::Utf16ToGbk(shown == stripped ? wide : shown);
}

std::string CWordFilter::StripLineBreaks(const char* text) {
    if (text == nullptr) return std::string();
    std::u16string wide = plat::GbkToUtf16(text);
    std::erase_if(wide, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return plat::Utf16ToGbk(wide);
}
