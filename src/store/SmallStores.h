// Small global stores kept between screens: the friend notices still to show, the mailbox's
// headers, the roommate recruitment posts, and the byte classes of word stepping in GBK text.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CFriendNoticeQueue {
public:
    static constexpr uint16_t MSG_FRIEND_NOTICE = 2047;

    CFriendNoticeQueue();
    ~CFriendNoticeQueue();
    CFriendNoticeQueue(const CFriendNoticeQueue&) = delete;
    CFriendNoticeQueue& operator=(const CFriendNoticeQueue&) = delete;
    static CFriendNoticeQueue* Instance();

    void OnMessage(plat::CMsg& msg);
    int GetCount() const { return static_cast<int>(m_names.size()); }
    void Front(std::string& name) const;
    void PopFront();
    void Clear() { m_names.clear(); }

private:
    std::vector<std::string> m_names;
};

// A mail: the header the mailbox list carries (6001) and the content read when it is opened
// (6003). `value` is the attachment's item id, 2147483647 for none.
struct CMailHeader {
    static constexpr uint32_t NO_ATTACHMENT = 2147483647;

    int32_t mailId = -1;
    char sender[17] = {};
    char text1[41] = {};
    char text2[422] = {};
    uint8_t read = 0;
    uint32_t value = 0;
    // The content, valid once `contentLoaded` is set.
    char body[401] = {};
    uint8_t contentLoaded = 0;
    uint16_t extraValue = 0;
    char extraText[21] = {};
    char attachName[51] = {};
    uint16_t attachLevel = 0;
    uint8_t extraByte = 0;
    uint8_t kind = 0;

    bool HasAttachment() const { return value != NO_ATTACHMENT; }
};

class CMailStore {
public:
    using Position = std::list<CMailHeader>::const_iterator;

    CMailStore();
    ~CMailStore();
    CMailStore(const CMailStore&) = delete;
    CMailStore& operator=(const CMailStore&) = delete;
    static CMailStore* Instance();

    const CMailHeader* GetFirst(Position& position) const;
    const CMailHeader* GetNext(Position& position) const;
    CMailHeader* Find(int32_t mailId);
    void Remove(int32_t mailId);
    void Put(const CMailHeader& header);
    void Clear() { m_mails.clear(); }
    int GetCount() const { return static_cast<int>(m_mails.size()); }

private:
    std::list<CMailHeader> m_mails;
};

// A roommate post: -1 as the own post's id means the player has none.
struct CRecruitPost {
    int32_t postId = 0;
    char author[17] = {};
    uint8_t gender = 0;  // non-zero: a man
    char extra[17] = {};  // a second text of the server's, shown as it comes
    char title[41] = {};
};

class CRecruitPostList {
public:
    CRecruitPostList();
    ~CRecruitPostList();
    CRecruitPostList(const CRecruitPostList&) = delete;
    CRecruitPostList& operator=(const CRecruitPostList&) = delete;
    static CRecruitPostList* Instance();

    int GetCount() const { return static_cast<int>(m_posts.size()); }
    const CRecruitPost* GetAt(int index) const;
    const CRecruitPost* Find(const CRecruitPost& post);
    void Add(const CRecruitPost& post);
    void Remove(const CRecruitPost& post);
    void Clear();

    uint8_t m_bFlag = 0;
    CRecruitPost m_ownPost;

private:
    std::vector<CRecruitPost> m_posts;
    int m_nLastFound = -1;
};

class CTextHelper {
public:
    CTextHelper();
    ~CTextHelper();
    CTextHelper(const CTextHelper&) = delete;
    CTextHelper& operator=(const CTextHelper&) = delete;
    static CTextHelper* Instance();

    static bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }
    static bool IsAsciiNonBlank(uint8_t c) { return c < 128 && !IsBlank(c); }
};
