// Client of the shop's recommendation service. The service's library does not exist on Linux: the
// running client gives it the catalogue's own recommender (data/CatalogRecommender.h). Without a
// library it never logs in and every request answers "no recommendation" (-1), which the shop
// already handles. The library interface takes no player data: nothing about the player leaves
// the client through it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class IRecommendLibrary {
public:
    virtual ~IRecommendLibrary() = default;
    virtual void QvRecommendInit() = 0;
    virtual void LogIn() = 0;
    // Fills `answer` with blank-separated decimal numbers; an empty answer means none.
    virtual void Recommend(int32_t flag, const std::string& numberText, int32_t count, std::string& answer) = 0;
    virtual void LogOut() = 0;
    virtual void QvRecommendExit() = 0;
};

class CRecommendClient {
public:
    // Without a library every call is answered as by an absent service.
    explicit CRecommendClient(std::unique_ptr<IRecommendLibrary> library = nullptr);
    ~CRecommendClient();
    CRecommendClient(const CRecommendClient&) = delete;
    CRecommendClient& operator=(const CRecommendClient&) = delete;

    static CRecommendClient* Instance();

    // The system root calls it right after creating the client.
    void QvRecommendInit();
    // Starts the login thread unless one was started already.
    void StartLogIn();
    // 0 with the answer's numbers appended to `out`; -1 (out untouched) before the login has
    // finished or when the service has no answer.
    int Recommend(const std::string& numberText, int32_t unused, int32_t flag, std::vector<int32_t>& out);
    void LogOut();
    // Waits for the login thread and ends the library.
    void Exit();

    bool IsLoggedIn() const { return m_bLoggedIn.load(); }

    // Splits the text at each blank and converts every piece by the C atoi rules (an empty piece
    // between two blanks gives 0; a blank at the end adds nothing).
    static void ParseAnswer(const std::string& text, std::vector<int32_t>& out);

private:
    std::unique_ptr<IRecommendLibrary> m_pLibrary;
    std::atomic<bool> m_bLoggedIn{false};
    std::thread m_loginThread;
    bool m_bLoginStarted = false;
};
