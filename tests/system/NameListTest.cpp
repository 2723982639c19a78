#include "system/NameList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/RuntimeLog.h"

namespace {

using Names = std::vector<std::string>;

CMsg FullList(uint32_t result, const Names& names) {
    CMsg msg(2032);
    msg << result << static_cast<uint32_t>(names.size());
    for (const std::string& name : names) msg << name << uint8_t{1} << uint8_t{0} << uint32_t{7};
    return msg;
}

CMsg Change(uint16_t id, const std::string& name, uint32_t result) {
    CMsg msg(id);
    msg << name << result;
    return msg;
}

void Feed(CNameList& list, CMsg msg) { list.OnMessage(msg); }

TEST(NameList, FollowsTheFullListAdditionsAndRemovals) {
    CNameList list;
    EXPECT_EQ(CNameList::Instance(), &list);
    Feed(list, FullList(0, {"ann", "Bob", "cy"}));
    EXPECT_EQ(list.m_names, (Names{"ann", "Bob", "cy"}));
    EXPECT_EQ(list.m_nCount, 3);

    Feed(list, FullList(5, {"zed"}));  // a failed answer keeps the list
    Feed(list, Change(2034, "ann", 0));  // the same name twice is held twice
    Feed(list, Change(2034, "dee", 3));  // failed: ignored
    EXPECT_EQ(list.m_names, (Names{"ann", "Bob", "cy", "ann"}));

    Feed(list, Change(2036, "bob", 0));  // case matters: not in the list
    Feed(list, Change(2036, "ann", 0));  // one of the two goes
    Feed(list, Change(2036, "cy", 1));   // failed: ignored
    EXPECT_EQ(list.m_names, (Names{"Bob", "cy", "ann"}));
    EXPECT_EQ(list.m_nCount, 3);
    Feed(list, Change(2099, "cy", 0));  // not a name-list message
    EXPECT_EQ(list.m_nCount, 3);
}

// Names have at most 19 bytes, and a list shorter than its count is damaged: neither changes
// what is held.
TEST(NameList, DamagedMessagesChangeNothing) {
    CNameList list;
    CRuntimeLog log;  // each damaged message leaves one entry
    const int before = log.MainWriter()->m_nEventCount;
    Feed(list, FullList(0, {"ann"}));
    Feed(list, Change(2034, std::string(20, 'n'), 0));
    Feed(list, Change(2034, std::string(19, 'n'), 0));
    EXPECT_EQ(list.m_names, (Names{"ann", std::string(19, 'n')}));

    CMsg shortList(2032);
    shortList << uint32_t{0} << uint32_t{3} << std::string("x") << uint8_t{0} << uint8_t{0} << uint32_t{0};
    Feed(list, shortList);
    CMsg cut(2036);
    cut << std::string("ann");
    Feed(list, cut);
    EXPECT_EQ(list.m_names, (Names{"ann", std::string(19, 'n')}));
    EXPECT_EQ(list.m_nCount, 2);
    EXPECT_EQ(log.MainWriter()->m_nEventCount - before, 3);
}

}  // namespace
