/*
 * Runs two scrolling announcement lines on top of CScrollStrip, which stores, measures and moves
 * the text. In both classes SetText stores the text and starts the strip only when StoreText
 * returns a positive value. The marquee looks for links between those two steps; later CheckClick
 * takes a left press, HitLink turns it into a link number, and the matching address goes to
 * m_opener. The spans hold two entries per link and the addresses one, filled together, so one
 * number serves both.
 */
#include "chat/BulletinBoard.h"

#include <cstring>

#include "platform/core/Gbk.h"
#include "platform/shell/Shell.h"
#include "system/InputActionMap.h"
#include "system/RuntimeLog.h"

namespace {

CBulletinBoard* g_pBulletinBoard = nullptr;
CMarqueeNotice* g_pMarqueeNotice = nullptr;

// The clickable band is half open: y = 38 hits, y = 55 does not.
constexpr float kMarqueeLinkTop = 38.0f;
constexpr float kMarqueeLinkBottom = 55.0f;

// Leaves out '@', so in an address with a user name before the host the scan stops there and
// IsLinkAddress refuses it.
bool MarqueeHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// What may follow the host in an address: the unreserved and reserved characters and '%'.
bool MarqueePathChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero, hence the separate test for '\0'. Double quotes,
    // backslashes and bytes outside ASCII are refused.
    return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

}  // namespace

CBulletinBoard::CBulletinBoard() { g_pBulletinBoard = this; }

CBulletinBoard::~CBulletinBoard() {
    if (g_pBulletinBoard == this) g_pBulletinBoard = nullptr;
}

CBulletinBoard* CBulletinBoard::Instance() { return g_pBulletinBoard; }

void CBulletinBoard::SetText(const char* text) {
    if (text == nullptr) return;
    if (m_strip.StoreText(text) <= 0) return;
    m_strip.Start();
}

CMarqueeNotice::CMarqueeNotice() : m_opener(&plat::OpenWebPage) { g_pMarqueeNotice = this; }

CMarqueeNotice::~CMarqueeNotice() {
    if (g_pMarqueeNotice == this) g_pMarqueeNotice = nullptr;
}

CMarqueeNotice* CMarqueeNotice::Instance() { return g_pMarqueeNotice; }

// Walks the word once from left to right: scheme, host, optional port, rest. The scheme is matched
// in lower case only.
bool CMarqueeNotice::IsLinkAddress(std::string_view word) {
    size_t at = 0;
    if (word.starts_with("http://")) at = 7;
    else if (word.starts_with("https://")) at = 8;
    else return false;
    const size_t hostStart = at;
    bool hostHasName = false;
    while (at < word.size() && MarqueeHostChar(word[at])) {
        if (word[at] != '.' && word[at] != '-') hostHasName = true;
        ++at;
    }
    if (at == hostStart || !hostHasName || word[hostStart] == '.' || word[hostStart] == '-') return false;
    if (at < word.size() && word[at] == ':') {
        const size_t portStart = ++at;
        while (at < word.size() && word[at] >= '0' && word[at] <= '9') ++at;
        // Takes one to five digits: ":8080" passes, a bare ":" or ":123456" does not.
        if (at == portStart || at - portStart > 5) return false;
    }
    if (at == word.size()) return true;
    // Only a path, query or fragment may follow the host and port; any other character refuses the
    // whole word.
    if (word[at] != '/' && word[at] != '?' && word[at] != '#') return false;
    for (; at < word.size(); ++at)
        if (!MarqueePathChar(word[at])) return false;
    return true;
}

std::string CMarqueeNotice::LinkTarget(std::string_view word) {
    // A word that begins with "http" but fails the check ends here as plain text and is never
    // given a prefix.
    if (word.starts_with("http")) return IsLinkAddress(word) ? std::string(word) : std::string();
    if (!word.starts_with("www.")) return std::string();
    // The shell would take such a word for a web page; it is opened as one, checked like any other.
    std::string address = "http://" + std::string(word);
    return IsLinkAddress(address) ? address : std::string();
}

void CMarqueeNotice::SetText(const char* text) {
    if (text == nullptr) return;
    // The old links go before the new text is stored, so a press cannot open an address from the
    // previous line.
    m_linkSpans.clear();
    m_linkAddresses.clear();
    if (m_strip.StoreText(text) <= 0) return;
    // Reads the text back from the strip, so it has to follow StoreText.
    FindLinks();
    m_strip.Start();
}

void CMarqueeNotice::FindLinks() {
    const std::string copy = plat::CutGbk(m_strip.GetText(), kTextBytes);
    const int32_t separator = m_strip.Measure("  ");
    int32_t x = 0;
    size_t at = 0;
    while (at < copy.size()) {
        while (at < copy.size() && copy[at] == ' ') ++at;
        if (at == copy.size()) break;
        size_t end = at;
        while (end < copy.size() && copy[end] != ' ') ++end;
        const std::string word = copy.substr(at, end - at);
        // Measured for plain words too, because x must move past them to place the links behind
        // them. A link 80 pixels wide that starts at 120 is stored as the pair 120, 80.
        const int32_t width = m_strip.Measure(word);
        // The whole text as one word is never a link; a word that is no web address stays text.
        const std::string address = word.size() != copy.size() ? LinkTarget(word) : std::string();
        if (!address.empty()) {
            m_linkAddresses.push_back(address);
            m_linkSpans.push_back(static_cast<uint16_t>(x));
            m_linkSpans.push_back(static_cast<uint16_t>(width));
        }
        x += width + separator;
        at = end;
    }
}

int CMarqueeNotice::HitLink(float x, float y) const {
    if (!(y >= kMarqueeLinkTop && y < kMarqueeLinkBottom)) return 0;
    // Screen position of the start of the text, which moves left as the offset grows. At offset
    // 500, a span of 120, 80 reaches from 380 to 300 pixels left of kScreenRight.
    const float left = static_cast<float>(CScrollStrip::kScreenRight) - static_cast<float>(m_strip.GetScrollOffset());
    for (size_t i = 0; i + 1 < m_linkSpans.size(); i += 2) {
        const float start = left + static_cast<float>(m_linkSpans[i]);
        // Entry pairs become 1-based numbers: i = 2 is link 2. That leaves 0 free to mean no link.
        if (x >= start && x < start + static_cast<float>(m_linkSpans[i + 1])) return static_cast<int>(i / 2 + 1);
    }
    return 0;
}

void CMarqueeNotice::CheckClick() {
    if (!m_strip.IsShowing()) return;
    CInputActionMap* input = CInputActionMap::Instance();
    if (input == nullptr) return;
    const std::vector<InputEvent>& events = input->GetEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent event = events[i];
        if (event.type != INPUT_LBUTTON_DOWN) continue;
        // Both coordinates are packed into param2, x in the low 16 bits and y above: 0x002D0064 is
        // x = 100, y = 45.
        const float x = static_cast<float>(event.param2 & 0xFFFF);
        const float y = static_cast<float>(event.param2 >> 16);
        const int link = HitLink(x, y);
        // The first left press decides: if it misses every link, later presses of the frame are
        // not looked at, and the events stay for others.
        if (link == 0) return;
        const std::string& address = m_linkAddresses[static_cast<size_t>(link - 1)];
        // The address is checked once more before it is handed over. The opener is tested because
        // calling an empty std::function throws.
        if (!plat::IsWebAddress(address) || !m_opener || !m_opener(address))
            LOG_WARNING("CMarqueeNotice::CheckClick", "link not opened: " + address);
        // The press is used up: the second check of the frame finds no event. The key bindings
        // stay as the player set them.
        input->ClearEvents();
    }
}
