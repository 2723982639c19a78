/*
 * Converts text between GBK and UTF-8 or UTF-16 through iconv, and cuts or upper-cases GBK by
 * walking its bytes. The conversion functions pass raw bytes to Convert, which picks one of the
 * calling thread's converters. Its Run loop puts a question mark in place of each character iconv
 * refuses and carries on behind it.
 */
#include "platform/core/Gbk.h"

#include <cerrno>
#include <cstddef>
#include <iconv.h>

namespace plat {
namespace {

// The range overlaps ASCII letters and the backslash (0x5C), so a byte can be judged a trail only
// after a lead byte.
bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

enum class Encoding { Gbk, Utf8, Utf16 };

const char* IconvName(Encoding e) {
    switch (e) {
        case Encoding::Gbk: return "GBK";
        case Encoding::Utf8: return "UTF-8";
        // Naming the byte order keeps iconv from adding a byte order mark and matches the
        // low-byte-first packing in GbkToUtf16 and Utf16ToGbk.
        case Encoding::Utf16: return "UTF-16LE";
    }
    return "";
}

// Length of the input character that failed to convert, so that exactly one '?' replaces it.
size_t BadCharLength(Encoding from, const unsigned char* p, size_t left) {
    switch (from) {
        case Encoding::Gbk:
            // A well-formed pair without a counterpart is skipped whole. After a bad trail only
            // the lead goes: 0x81 0x20 gives '?' and keeps the space.
            return (left >= 2 && IsGbkLeadByte(p[0]) && IsGbkTrailByte(p[1])) ? 2 : 1;
        case Encoding::Utf8: {
            size_t n = 1;
            while (n < left && n < 4 && (p[n] & 0xC0) == 0x80) ++n;
            return n;
        }
        case Encoding::Utf16: {
            if (left < 2) return left;
            unsigned unit = p[0] | (p[1] << 8);
            if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
                unsigned next = p[2] | (p[3] << 8);
                // A surrogate pair is one character, so its four bytes give one '?'; a lone
                // surrogate takes two.
                if (next >= 0xDC00 && next <= 0xDFFF) return 4;
            }
            return 2;
        }
    }
    return 1;
}

// One converter per thread and direction: iconv descriptors keep state and are not shared.
class Converter {
public:
    Converter(Encoding from, Encoding to) : m_from(from), m_to(to) {
        m_cd = iconv_open(IconvName(to), IconvName(from));
    }
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string Run(const void* data, size_t size) {
        std::string out;
        if (size == 0) return out;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) return std::string(size, '?');
        // Returns the descriptor to its initial state, as it is reused from one call to the next.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);

        const auto* in = static_cast<const unsigned char*>(data);
        size_t inLeft = size;
        char buffer[1024];
        while (inLeft > 0) {
            char* inPtr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
            char* outPtr = buffer;
            size_t outLeft = sizeof(buffer);
            size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // Saved at once, because the append below may allocate and change errno.
            int err = errno;
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            in = reinterpret_cast<const unsigned char*>(inPtr);
            // E2BIG only means that the 1024-byte buffer filled up; the pointers have advanced, so
            // the next round continues from there.
            if (rc != static_cast<size_t>(-1) || err == E2BIG) continue;
            // EILSEQ (invalid or unmappable) or EINVAL (cut short at the end): one '?' per character.
            size_t skip = BadCharLength(m_from, in, inLeft);
            AppendQuestionMark(out);
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    void AppendQuestionMark(std::string& out) const {
        out.push_back('?');
        // In UTF-16LE the question mark is the two bytes 3F 00; a single byte would shift all the
        // units after it.
        if (m_to == Encoding::Utf16) out.push_back('\0');
    }

    iconv_t m_cd;
    Encoding m_from;
    Encoding m_to;
};

// Set once this thread's converters are closed. A thread's objects end in the reverse order of
// their making, and at exit the main thread's end before the exit handlers run: text converted
// after that (by a destructor or an exit handler) gets a converter of its own for the call.
thread_local bool t_convertersClosed = false;

struct ThreadConverters {
    Converter gbkToUtf8{Encoding::Gbk, Encoding::Utf8};
    Converter utf8ToGbk{Encoding::Utf8, Encoding::Gbk};
    Converter gbkToUtf16{Encoding::Gbk, Encoding::Utf16};
    Converter utf16ToGbk{Encoding::Utf16, Encoding::Gbk};
    // This body runs before the four members are destroyed, so the flag is already set when they
    // close.
    ~ThreadConverters() { t_convertersClosed = true; }
};

std::string Convert(Encoding from, Encoding to, const void* data, size_t size) {
    // Tested before `converters` is touched, since using a destroyed thread_local is undefined.
    // The set of four is otherwise opened at a thread's first conversion. One side must be GBK: no
    // converter joins UTF-8 and UTF-16 directly.
    if (t_convertersClosed) return Converter(from, to).Run(data, size);
    thread_local ThreadConverters converters;
    if (from == Encoding::Gbk) return (to == Encoding::Utf8 ? converters.gbkToUtf8 : converters.gbkToUtf16).Run(data, size);
    return (from == Encoding::Utf8 ? converters.utf8ToGbk : converters.utf16ToGbk).Run(data, size);
}

}  // namespace

bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// With 'A' followed by two double-byte characters, a capacity of 4 returns 3 bytes, as the second
// pair would end at 5. A lead byte at the very end of the text counts as a single byte.
std::string CutGbk(std::string_view text, size_t capacity) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t step = IsGbkLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + step > capacity) break;
        end += step;
    }
    return std::string(text.substr(0, end));
}

// The file lookup in Path.cpp folds names with this, so a change here also changes which files
// match.
std::string GbkUpper(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (IsGbkLeadByte(c)) {
            ++i;  // the trail byte belongs to the character, whatever it looks like
        } else if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string GbkToUtf8(std::string_view gbk) { return Convert(Encoding::Gbk, Encoding::Utf8, gbk.data(), gbk.size()); }

std::string Utf8ToGbk(std::string_view utf8) { return Convert(Encoding::Utf8, Encoding::Gbk, utf8.data(), utf8.size()); }

std::u16string GbkToUtf16(std::string_view gbk) {
    std::string bytes = Convert(Encoding::Gbk, Encoding::Utf16, gbk.data(), gbk.size());
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended over the
        // other half: 2D 4E becomes 0x4E2D.
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
    std::string bytes;
    bytes.reserve(utf16.size() * 2);
    for (char16_t unit : utf16) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return Convert(Encoding::Utf16, Encoding::Gbk, bytes.data(), bytes.size());
}

}  // namespace plat
