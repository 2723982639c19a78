// The family's message board: the posts six to a page with the pinned ones first, seven page
// buttons that move in windows of seven, reading, writing and replying, searching the titles, and
// pinning and deleting for members with a duty. The server keeps the posts; every change asks for
// the whole list again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
}

// The title as a list row shows it: past 19 bytes, whole characters up to 20 bytes (21 when the
// 20th byte starts a double-byte character).
std::string MessageBoardRowTitle(const std::string& title);
// The title of a reply: kept when it starts with "RE:", else "RE:" before it cut to 37 bytes on a
// character boundary.
std::string MessageBoardReplyTitle(const std::string& title);
// True when `text` occurs in `title` starting on a character, single-byte letters folded to upper
// case (the bytes of double-byte characters are compared as they are).
bool MessageBoardTitleMatches(const std::string& title, const std::string& text);

class CMessageBoardDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MessageBoardDlg\\MessageBoardDlg.xml";
    static constexpr uint16_t MSG_POST_REQ = 7571, MSG_POST_ACK = 7572, MSG_PIN_REQ = 7575, MSG_PIN_ACK = 7576;
    static constexpr uint16_t MSG_DEL_REQ = 7577, MSG_DEL_ACK = 7578, MSG_LIST_REQ = 7579, MSG_LIST_ACK = 7580;
    static constexpr uint16_t MSG_READ_REQ = 7581, MSG_READ_ACK = 7582;
    static constexpr int kPageRows = 6;
    static constexpr int kPageButtons = 7;
    static constexpr uint32_t kRefreshMs = 5000;
    // Far above any board: a list that grows past it is dropped.
    static constexpr size_t kMaxPosts = 5000;
    static constexpr uint32_t kPageColour = 0xFFBB2077u, kBeyondColour = 0xFF9C93A6u, kCurrentColour = 0xFFFFFB8Au;

    struct Post {
        uint32_t id = 0;
        uint32_t value = 0;
        std::string author;  // at most 16 bytes
        std::string title;   // at most 191 bytes
        uint8_t pinned = 0;
        std::string time;  // at most 21 bytes
    };

    CMessageBoardDlg() = default;
    ~CMessageBoardDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    // Escape leaves the board open.
    void RequestClose() override {}

    const std::vector<Post>& Shown() const { return m_shown; }
    int Page() const { return m_nPage; }

private:
    void OnListAck(plat::CMsg& msg);
    void OnResultAck(plat::CMsg& msg);
    void BuildShownList(const std::vector<Post>& from);
    void SetPageButtons(int first);
    void FillPage();
    void ResetPinButtons();
    int FirstButtonNumber() const;
    const Post* SelectedPost(bool fromAll) const;
    void RequestList();
    void Wait();

    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrevWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNextWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSelectPost(Ctl2D::CCtlElement* source, int32_t row);
    void OnOpenPost(Ctl2D::CCtlElement* source, int32_t row);
    void OnPin(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDelete(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefresh(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnIssue(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendPost(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReply(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSearchWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSearch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    std::vector<Post> m_all;
    std::vector<Post> m_shown;
    uint8_t m_bListComplete = 1;
    int m_nPage = 1;
    uint32_t m_dwRefreshStamp = 0;
    std::string m_strReplyTitle;
};
