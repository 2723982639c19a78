/*
 * Checks CRecommendClient against a missing library and against a fake one. A client logs in on a
 * thread of its own, Recommend gives -1 until that is done, and afterwards the numbers in the
 * answer text are appended to the caller's vector. ParseAnswer, the step from text to numbers, is
 * also tested alone.
 */
#include "system/RecommendClient.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A service that answers with a fixed text and counts its calls.
class FakeLibrary : public IRecommendLibrary {
public:
    explicit FakeLibrary(std::string answer, std::atomic<int>& logins) : m_answer(std::move(answer)), m_logins(logins) {}
    void QvRecommendInit() override {}
    void LogIn() override { ++m_logins; }
    // The count asked for is expected to be 6 whether a test passes 3, 1 or 0, 0 to the client.
    void Recommend(int32_t, const std::string& numberText, int32_t count, std::string& answer) override {
        EXPECT_EQ(numberText, "30021");
        EXPECT_EQ(count, 6);
        answer = m_answer;
    }
    void LogOut() override {}
    void QvRecommendExit() override {}

private:
    std::string m_answer;
    // Atomic because LogIn runs on the client's thread. The counter lives in the test, declared
    // before the client, since the client owns this object.
    std::atomic<int>& m_logins;
};

// The loop is bounded, so a login that does not happen ends in a failed check in the caller and
// not in a hang.
void WaitForLogin(const CRecommendClient& client) {
    // StartLogIn's thread finishes quickly; Exit/LogOut would join it, but the test reads the
    // flag the way the shop does.
    for (int i = 0; i < 1000000 && !client.IsLoggedIn(); ++i) std::this_thread::yield();
}

TEST(RecommendClient, WithoutTheLibraryNothingIsRecommended) {
    CRecommendClient client;
    EXPECT_EQ(CRecommendClient::Instance(), &client);
    client.QvRecommendInit();
    client.StartLogIn();
    // The 5 is there to show that a refused call leaves earlier contents alone.
    std::vector<int32_t> out = {5};
    EXPECT_EQ(client.Recommend("30021", 3, 1, out), -1);
    EXPECT_EQ(out, std::vector<int32_t>{5});
    EXPECT_FALSE(client.IsLoggedIn());
    client.LogOut();
    client.Exit();
}

TEST(RecommendClient, AnswersAreAppendedAfterLoginOnly) {
    std::atomic<int> logins{0};
    CRecommendClient client(std::make_unique<FakeLibrary>("12 7 30", logins));
    std::vector<int32_t> out = {1};
    EXPECT_EQ(client.Recommend("30021", 3, 1, out), -1);  // not logged in yet
    EXPECT_EQ(out, std::vector<int32_t>{1});

    client.StartLogIn();
    client.StartLogIn();
    WaitForLogin(client);
    ASSERT_TRUE(client.IsLoggedIn());
    EXPECT_EQ(client.Recommend("30021", 3, 1, out), 0);
    EXPECT_EQ(out, (std::vector<int32_t>{1, 12, 7, 30}));

    client.LogOut();
    client.Exit();
    EXPECT_EQ(logins.load(), 1);  // the second StartLogIn started no thread
    EXPECT_FALSE(client.IsLoggedIn());
    EXPECT_EQ(client.Recommend("30021", 3, 1, out), -1);
}

TEST(RecommendClient, EmptyAnswerIsNoRecommendation) {
    std::atomic<int> logins{0};
    CRecommendClient client(std::make_unique<FakeLibrary>("", logins));
    client.StartLogIn();
    WaitForLogin(client);
    std::vector<int32_t> out;
    EXPECT_EQ(client.Recommend("30021", 0, 0, out), -1);
    EXPECT_TRUE(out.empty());
    client.Exit();
}

TEST(RecommendClient, AnswerTextFollowsAtoiRules) {
    // Text is split at each single blank, so "4  5" has three pieces. Numbers out of range stop at
    // the int32_t limits, a case plain atoi leaves undefined. The lowest value is written as a
    // subtraction because 2147483648 does not fit an int literal.
    const std::pair<const char*, std::vector<int32_t>> cases[] = {
        {"12 7 30", {12, 7, 30}},
        {"12 7 30 ", {12, 7, 30}},  // a blank at the end adds nothing
        {"4  5", {4, 0, 5}},        // an empty piece between two blanks is 0
        {"-3 +8 9x", {-3, 8, 9}},
        {"abc", {0}},
        {"99999999999 -99999999999", {2147483647, -2147483647 - 1}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<int32_t> out;
        CRecommendClient::ParseAnswer(text, out);
        EXPECT_EQ(out, expected) << text;
    }
}

}  // namespace
