// The server's one-line announcements across the top of every screen (message 2016): the
// bulletin line along the top edge, and the marquee just below it, whose web addresses can be
// clicked while they pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/ScrollStrip.h"

class CBulletinBoard {
public:
    CBulletinBoard();
    ~CBulletinBoard();
    CBulletinBoard(const CBulletinBoard&) = delete;
    CBulletinBoard& operator=(const CBulletinBoard&) = delete;
    static CBulletinBoard* Instance();

    void InitFont() { m_strip.InitFont(); }
    void SetText(const char* text);
    void Render() { m_strip.Render(); }
    void Update() {}

    const CScrollStrip& Strip() const { return m_strip; }

private:
    CScrollStrip m_strip{0, 20, 1, 20};
};

class CMarqueeNotice {
public:
    // Opens a link address; true when it could be handed over.
    using LinkOpener = std::function<bool(std::string_view address)>;

    CMarqueeNotice();
    ~CMarqueeNotice();
    CMarqueeNotice(const CMarqueeNotice&) = delete;
    CMarqueeNotice& operator=(const CMarqueeNotice&) = delete;
    static CMarqueeNotice* Instance();

    void InitFont() { m_strip.InitFont(); }
    // Starts the line and finds its links.
    void SetText(const char* text);
    void Render() { m_strip.Render(); }
    // Looks for a left press on a link in this frame's input events.
    void CheckClick();
    // The 1-based number of the link under the point; 0 when none.
    int HitLink(float x, float y) const;
    void Update() {}

    // The desktop browser by default; tests put their own in.
    void SetLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }
    // A word that becomes a link: an http or https address with a plain host name, printable
    // ASCII only. Anything else stays text, so nothing but a web page is ever opened.
    static bool IsLinkAddress(std::string_view word);
    // The address a word of the line opens: the word itself when it is a web address, the web
    // address "http://" + word for a word that begins with "www.", empty for any other word.
    static std::string LinkTarget(std::string_view word);

    const CScrollStrip& Strip() const { return m_strip; }
    const std::vector<uint16_t>& LinkSpans() const { return m_linkSpans; }
    const std::vector<std::string>& LinkAddresses() const { return m_linkAddresses; }

    static constexpr size_t kTextBytes = 1023;

private:
    void FindLinks();

    CScrollStrip m_strip{37, 57, 38, 56};
    std::vector<uint16_t> m_linkSpans;  // (x from the start of the text, width) per link
    std::vector<std::string> m_linkAddresses;
    LinkOpener m_opener;
};
