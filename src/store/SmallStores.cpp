/*
 * Keeps short client-side lists in memory: friend notice names in order of arrival, mail headers
 * keyed by mail id and recruitment posts keyed by post id. Each store publishes itself through a
 * global pointer when constructed and withdraws it when destroyed, so Instance returns null
 * outside that lifetime. Only the notice queue reads network messages here; the other lists are
 * filled by their callers.
 */
#include "store/SmallStores.h"

#include "system/RuntimeLog.h"

namespace {

// These pointers do not own their objects. The newest object takes the pointer over, and each
// destructor compares first so that an older object cannot clear a newer one's entry.
CFriendNoticeQueue* g_pFriendNoticeQueue = nullptr;
CMailStore* g_pMailStore = nullptr;
CRecruitPostList* g_pRecruitPostList = nullptr;
CTextHelper* g_pTextHelper = nullptr;

}  // namespace

// --- friend notices ------------------------------------------------------------------------------

CFriendNoticeQueue::CFriendNoticeQueue() { g_pFriendNoticeQueue = this; }

CFriendNoticeQueue::~CFriendNoticeQueue() {
    if (g_pFriendNoticeQueue == this) g_pFriendNoticeQueue = nullptr;
}

CFriendNoticeQueue* CFriendNoticeQueue::Instance() { return g_pFriendNoticeQueue; }

void CFriendNoticeQueue::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_FRIEND_NOTICE) return;
    std::string name;
    msg >> name;
    if (msg.IsBad()) {
        LOG_WARNING("CFriendNoticeQueue::OnMessage", "a damaged friend notice was dropped");
        return;
    }
    m_names.push_back(std::move(name));
}

// Leaves the notice queued; PopFront removes it. An empty queue yields an empty string.
void CFriendNoticeQueue::Front(std::string& name) const { name = m_names.empty() ? std::string() : m_names.front(); }

void CFriendNoticeQueue::PopFront() {
    if (!m_names.empty()) m_names.erase(m_names.begin());
}

// --- mail headers ----------------------------------------------------------------------------------

CMailStore::CMailStore() { g_pMailStore = this; }

CMailStore::~CMailStore() {
    if (g_pMailStore == this) g_pMailStore = nullptr;
}

CMailStore* CMailStore::Instance() { return g_pMailStore; }

const CMailHeader* CMailStore::GetFirst(Position& position) const {
    position = m_mails.begin();
    return position == m_mails.end() ? nullptr : &*position;
}

const CMailHeader* CMailStore::GetNext(Position& position) const {
    // Incrementing an end iterator is undefined, so a finished walk stops here and keeps returning
    // null. Removing the mail at position invalidates the walk.
    if (position == m_mails.end()) return nullptr;
    ++position;
    return position == m_mails.end() ? nullptr : &*position;
}

CMailHeader* CMailStore::Find(int32_t mailId) {
    for (CMailHeader& mail : m_mails)
        if (mail.mailId == mailId) return &mail;
    return nullptr;
}

void CMailStore::Remove(int32_t mailId) {
    for (auto it = m_mails.begin(); it != m_mails.end(); ++it) {
        if (it->mailId == mailId) {
            m_mails.erase(it);
            // Must return at once, because erase has invalidated the iterator.
            return;
        }
    }
}

// A known id is replaced and moves to the end. header must not refer to an element of this store,
// as Remove would destroy it before the copy.
void CMailStore::Put(const CMailHeader& header) {
    Remove(header.mailId);
    m_mails.push_back(header);
}

// --- recruitment posts -------------------------------------------------------------------------------

CRecruitPostList::CRecruitPostList() {
    // -1 marks that there is no own post; Clear restores it.
    m_ownPost.postId = -1;
    g_pRecruitPostList = this;
}

CRecruitPostList::~CRecruitPostList() {
    if (g_pRecruitPostList == this) g_pRecruitPostList = nullptr;
}

CRecruitPostList* CRecruitPostList::Instance() { return g_pRecruitPostList; }

const CRecruitPost* CRecruitPostList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_posts[static_cast<size_t>(index)];
}

// Compares post ids only and remembers the index of a hit; a miss leaves the remembered index
// unchanged.
const CRecruitPost* CRecruitPostList::Find(const CRecruitPost& post) {
    for (size_t i = 0; i < m_posts.size(); ++i) {
        if (m_posts[i].postId == post.postId) {
            m_nLastFound = static_cast<int>(i);
            return &m_posts[i];
        }
    }
    return nullptr;
}

// A post with a known id is not updated: the stored one stays.
void CRecruitPostList::Add(const CRecruitPost& post) {
    if (Find(post) == nullptr) m_posts.push_back(post);
}

void CRecruitPostList::Remove(const CRecruitPost& post) {
    for (size_t i = 0; i < m_posts.size(); ++i) {
        if (m_posts[i].postId == post.postId) {
            // Holds the index the post had before removal; later posts then move down by one.
            m_nLastFound = static_cast<int>(i);
            m_posts.erase(m_posts.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void CRecruitPostList::Clear() {
    m_bFlag = 0;
    m_posts.clear();
    m_ownPost.postId = -1;
}

// --- text helper -------------------------------------------------------------------------------------

CTextHelper::CTextHelper() { g_pTextHelper = this; }

CTextHelper::~CTextHelper() {
    if (g_pTextHelper == this) g_pTextHelper = nullptr;
}

CTextHelper* CTextHelper::Instance() { return g_pTextHelper; }
