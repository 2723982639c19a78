/*
 * Runs a recommendation library's login on a worker thread, so the caller need not wait, and later
 * turns its text answers into integers. Recommend returns -1 until m_bLoggedIn is set, which
 * happens after LogIn returns. The destructor, LogOut and Exit join the login thread before going
 * on. Without a library the calls do nothing and Recommend returns -1.
 */
#include "system/RecommendClient.h"

#include <climits>

namespace {

CRecommendClient* g_pRecommendClient = nullptr;

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi without its undefined overflow: out-of-range values saturate.
int32_t ToInt(const std::string& piece) {
    size_t i = 0;
    while (i < piece.size() && IsCSpace(piece[i])) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    int64_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10 + (piece[i] - '0');
        // Holding the value at 2147483648 keeps long digit runs from overflowing, yet lets
        // "-2147483648" through exactly. A positive value is cut to 2147483647 below.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

CRecommendClient::CRecommendClient(std::unique_ptr<IRecommendLibrary> library) : m_pLibrary(std::move(library)) {
    g_pRecommendClient = this;
}

CRecommendClient::~CRecommendClient() {
    // The thread uses this object, and destroying a std::thread that is still joinable ends the
    // program.
    if (m_loginThread.joinable()) m_loginThread.join();
    if (g_pRecommendClient == this) g_pRecommendClient = nullptr;
}

CRecommendClient* CRecommendClient::Instance() { return g_pRecommendClient; }

void CRecommendClient::QvRecommendInit() {
    if (m_pLibrary) m_pLibrary->QvRecommendInit();
}

void CRecommendClient::StartLogIn() {
    // A second start is ignored; assigning over a joinable thread would end the program.
    if (!m_pLibrary || m_bLoginStarted) return;
    m_bLoginStarted = true;
    m_loginThread = std::thread([this] {
        m_pLibrary->LogIn();
        m_bLoggedIn.store(true);
    });
}

int CRecommendClient::Recommend(const std::string& numberText, int32_t, int32_t flag, std::vector<int32_t>& out) {
    if (!m_pLibrary || !m_bLoggedIn.load()) return -1;
    std::string answer;
    m_pLibrary->Recommend(flag, numberText, 6, answer);
    // An empty answer counts as failure and leaves `out` untouched.
    if (answer.empty()) return -1;
    ParseAnswer(answer, out);
    return 0;
}

void CRecommendClient::LogOut() {
    // A login still under way would otherwise mark the client logged in after this.
    if (m_loginThread.joinable()) m_loginThread.join();
    if (m_pLibrary) m_pLibrary->LogOut();
    m_bLoggedIn.store(false);
}

void CRecommendClient::Exit() {
    if (m_loginThread.joinable()) m_loginThread.join();
    if (m_pLibrary) m_pLibrary->QvRecommendExit();
}

void CRecommendClient::ParseAnswer(const std::string& text, std::vector<int32_t>& out) {
    size_t start = 0;
    while (start < text.size()) {
        // "3 15" appends 3 and 15. Two spaces in a row make an empty piece, which ToInt turns into
        // 0, while a single trailing space adds nothing.
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(ToInt(text.substr(start, end - start)));
        start = end + 1;
    }
}
