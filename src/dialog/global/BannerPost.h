// Posting a banner to the whole server: ask for a place in the banner queue (2159), show the
// place and ask the player to confirm (2160), post it (2054, a spending request) and report the
// server's answer (2161). The horn and banner dialog and the item bag's banners share it; each
// hands it the messages it receives and says where the banner's item, addressee and text come
// from when the post goes out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "2DControl/Delegate.h"
#include "platform/net/Msg.h"

class CNoticeDlg;

// What the posting asks of the banner manager: whether a banner is on screen now, and noting
// that the next banner is the player's own. Without a banner manager no banner shows.
struct BannerLink {
    std::function<bool()> isShowing;
    std::function<void()> markOwnBanner;
};
void SetBannerLink(BannerLink link);

// Opens the message box of a kind with a text (kind 1 a refusal, kind 6 a Yes/No question).
CNoticeDlg* OpenNoticeBox(int kind, const std::string& text);

// An answer callback for the message box that does nothing once its owner is gone: the box may
// outlive the dialog that opened it.
Ctl2D::IDelegate<int>* MakeGuardedAnswer(std::weak_ptr<void> owner, std::function<void(int)> answer);

class CBannerPost {
public:
    static constexpr uint16_t MSG_QUERY = 2159;
    static constexpr uint16_t MSG_QUEUE = 2160;
    static constexpr uint16_t MSG_POST = 2054;
    static constexpr uint16_t MSG_SENT = 2161;
    static constexpr size_t kTextLimit = 49;
    static constexpr int32_t kQueueLimit = 100;

    struct Content {
        uint32_t item = 0;
        std::string addressee;
        std::string text;
        // 2054, or a call card's request (addressee and text alone).
        uint16_t request = MSG_POST;
    };
    // How a sender writes its banner: the horn dialog ends 2054 with 1, cuts at 49 bytes and
    // refuses a queue place of 100 or more; the item bag ends it with 0, keeps what its edit box
    // holds and offers any place (0: no limit).
    struct Form {
        uint8_t lastByte = 1;
        size_t textLimit = kTextLimit;
        int32_t queueLimit = kQueueLimit;
    };
    // Fills the banner as it stands when the post goes out.
    using ContentSource = std::function<void(Content&)>;
    // The server's answer to the post (0 sent).
    using SentHandler = std::function<void(int32_t result)>;

    CBannerPost(ContentSource source, SentHandler sent);
    CBannerPost(ContentSource source, SentHandler sent, Form form);
    ~CBannerPost();
    CBannerPost(const CBannerPost&) = delete;
    CBannerPost& operator=(const CBannerPost&) = delete;

    // Called once a banner or call card has gone out.
    void SetPostedHandler(std::function<void()> posted) { m_posted = std::move(posted); }

    void Query();
    // Reads 2160 and 2161; false for any other message.
    bool OnMessage(plat::CMsg& msg);
    // Checks and sends the banner.
    void Post();

private:
    void OnQueue(plat::CMsg& msg);
    void OnSent(plat::CMsg& msg);
    void AskToPost(const std::string& question);

    ContentSource m_source;
    SentHandler m_sent;
    Form m_form;
    std::function<void()> m_posted;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
