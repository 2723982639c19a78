// The small global stores: the friend notice queue, the mail headers, the recruitment posts and
// the byte classes of word stepping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store/SmallStores.h"

namespace {

// Tests small in-memory stores, each filled by direct calls and read back. The notice queue takes
// names from messages and hands them out with Front, then PopFront, oldest first. The mail store
// and the recruitment list both keep one record per id but settle a repeated id in opposite ways:
// the mail store keeps the newer record, the list the older. The last test covers the byte classes
// used for stepping by words.
TEST(FriendNoticeQueueTest, QueuesNamesOldestFirst) {
    CFriendNoticeQueue queue;
    EXPECT_EQ(CFriendNoticeQueue::Instance(), &queue);
    std::string name = "x";
    // On an empty queue Front blanks the caller's string and PopFront does nothing, so neither
    // needs a count check first.
    queue.Front(name);
    EXPECT_EQ(name, "");
    queue.PopFront();
    EXPECT_EQ(queue.GetCount(), 0);
    for (const char* who : {"Amy", "Bob"}) {
        plat::CMsg msg(CFriendNoticeQueue::MSG_FRIEND_NOTICE);
        msg << std::string(who);
        queue.OnMessage(msg);
    }
    // A message with another id is ignored even though its text could be read.
    plat::CMsg other(2048);
    other << std::string("Eve");
    queue.OnMessage(other);
    plat::CMsg damaged(CFriendNoticeQueue::MSG_FRIEND_NOTICE);
    damaged << uint8_t{5};  // a text length cut short
    queue.OnMessage(damaged);
    ASSERT_EQ(queue.GetCount(), 2);
    queue.Front(name);
    EXPECT_EQ(name, "Amy");
    queue.PopFront();
    queue.Front(name);
    EXPECT_EQ(name, "Bob");
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
}

CMailHeader Mail(int32_t id, const char* sender) {
    CMailHeader mail;
    mail.mailId = id;
    std::snprintf(mail.sender, sizeof mail.sender, "%s", sender);
    return mail;
}

std::vector<int32_t> MailOrder(const CMailStore& store) {
    std::vector<int32_t> ids;
    CMailStore::Position at;
    // The position carries the walk from GetFirst to GetNext, and null ends it.
    for (const CMailHeader* mail = store.GetFirst(at); mail; mail = store.GetNext(at)) ids.push_back(mail->mailId);
    return ids;
}

TEST(MailStoreTest, OneRecordPerIdInInsertionOrder) {
    CMailStore store;
    CMailStore::Position at;
    EXPECT_EQ(store.GetFirst(at), nullptr);
    store.Put(Mail(1, "a"));
    store.Put(Mail(2, "b"));
    store.Put(Mail(3, "c"));
    store.Put(Mail(1, "a2"));  // replaced, and now last
    EXPECT_EQ(MailOrder(store), (std::vector<int32_t>{2, 3, 1}));
    ASSERT_NE(store.Find(1), nullptr);
    EXPECT_STREQ(store.Find(1)->sender, "a2");
    store.Remove(3);
    store.Remove(99);
    EXPECT_EQ(MailOrder(store), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(store.Find(3), nullptr);
    store.Clear();
    EXPECT_EQ(store.GetFirst(at), nullptr);
}

CRecruitPost Post(int32_t id, const char* text) {
    CRecruitPost post;
    post.postId = id;
    std::snprintf(post.extra, sizeof post.extra, "%s", text);
    return post;
}

TEST(RecruitPostListTest, AddKeepsTheOlderCopyAndRemoveShiftsTheRest) {
    CRecruitPostList list;
    EXPECT_EQ(list.m_ownPost.postId, -1);
    list.Add(Post(7, "old"));
    list.Add(Post(8, "b"));
    list.Add(Post(7, "new"));
    list.Add(Post(9, "c"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(0)->extra, "old");
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);
    // Matching goes by postId alone: the text here is empty while the stored one is "b".
    list.Remove(Post(8, ""));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(1)->postId, 9);
    ASSERT_NE(list.Find(Post(9, "")), nullptr);
    EXPECT_EQ(list.Find(Post(8, "")), nullptr);
    // Clear() resets the flag and the own post along with the list, so both are changed first to
    // make that visible.
    list.m_bFlag = 1;
    list.m_ownPost.postId = 5;
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_bFlag, 0);
    EXPECT_EQ(list.m_ownPost.postId, -1);
}

TEST(TextHelperTest, ClassifiesBytes) {
    struct Case {
        uint8_t c;
        bool blank, asciiNonBlank;
    };
    // The newline counts as non-blank, and 0x80 and 0xB0 fall in neither class, so "not blank"
    // does not imply the second flag.
    const Case cases[] = {{' ', true, false}, {'\t', true, false}, {'a', false, true},
                          {'\n', false, true}, {0x7F, false, true}, {0x80, false, false}, {0xB0, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CTextHelper::IsBlank(c.c), c.blank) << int{c.c};
        EXPECT_EQ(CTextHelper::IsAsciiNonBlank(c.c), c.asciiNonBlank) << int{c.c};
    }
}

}  // namespace
