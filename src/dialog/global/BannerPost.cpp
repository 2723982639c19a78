/*
 * Runs a banner from the queue query to the server's final answer, one step per incoming message.
 * Query only sends; the next step starts when the owner passes the reply to OnMessage, which posts
 * at once or goes through AskToPost first. Post pulls the content from the owner's callback, so
 * nothing is stored between the query and the send. The banner link is shared by all senders in
 * the process, while the form and handlers belong to each CBannerPost.
 */
#include "dialog/global/BannerPost.h"

#include <cstdio>
#include <utility>

#include "MsgHelpers.h"
#include "SpendingRequest.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "platform/core/Gbk.h"
#include "dialog/LoginDlg.h"
#include "system/RuntimeLog.h"

namespace {

BannerLink g_bannerLink;

class CGuardedAnswer final : public Ctl2D::IDelegate<int> {
public:
    CGuardedAnswer(std::weak_ptr<void> owner, std::function<void(int)> answer)
        : m_owner(std::move(owner)), m_answer(std::move(answer)) {}
    void Invoke(int code) override {
        // The answer captures a raw pointer to its owner, so the expiry test must come before the
        // call.
        if (!m_owner.expired() && m_answer) m_answer(code);
    }
    const void* GetObject() const override { return this; }
    Ctl2D::DelegateMethod GetMethod() const override { return Ctl2D::DelegateMethod::Of(&CGuardedAnswer::Invoke); }

private:
    std::weak_ptr<void> m_owner;
    std::function<void(int)> m_answer;
};

std::string CutBannerText(const std::string& text, size_t limit) { return plat::CutGbk(text, limit); }

}  // namespace

void SetBannerLink(BannerLink link) { g_bannerLink = std::move(link); }

CNoticeDlg* OpenNoticeBox(int kind, const std::string& text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return nullptr;
    CNoticeDlg* box = ui->MessageBox(kind, 1, 0, false);
    ui->SetMessageBoxString(text);
    return box;
}

Ctl2D::IDelegate<int>* MakeGuardedAnswer(std::weak_ptr<void> owner, std::function<void(int)> answer) {
    return new CGuardedAnswer(std::move(owner), std::move(answer));
}

CBannerPost::CBannerPost(ContentSource source, SentHandler sent) : CBannerPost(std::move(source), std::move(sent), Form{}) {}

CBannerPost::CBannerPost(ContentSource source, SentHandler sent, Form form)
    : m_source(std::move(source)), m_sent(std::move(sent)), m_form(form) {}

CBannerPost::~CBannerPost() = default;

void CBannerPost::Query() { SendToServer(plat::CMsg(MSG_QUERY), 1); }

bool CBannerPost::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_QUEUE) {
        OnQueue(msg);
        return true;
    }
    if (msg.GetID() == MSG_SENT) {
        OnSent(msg);
        return true;
    }
    return false;
}

void CBannerPost::OnQueue(plat::CMsg& msg) {
    int32_t free = 0;
    int32_t queue = 0;
    msg >> free;
    // The queue length is read only when no place is free; otherwise it stays 0.
    if (free == 0) msg >> queue;
    if (msg.IsBad()) {
        LOG_WARNING("CBannerPost::OnQueue", "damaged banner queue answer ignored");
        return;
    }
    if (free != 0) {
        // An unset link counts as no banner showing, so the post goes out without a question.
        const bool showing = g_bannerLink.isShowing && g_bannerLink.isShowing();
        if (!showing) return Post();
        return AskToPost("您的横幅排在第1位,预计还需要1分钟排队时间!是否确认发送横幅。");
    }
    // With a limit of 100, a queue of 99 is still offered as place 100, and a queue of 100 is
    // refused.
    if (m_form.queueLimit > 0 && queue >= m_form.queueLimit) {
        OpenNoticeBox(1, "排列上限已满,请稍后再发！");
        return;
    }
    // A negative length from the server still offers the first place.
    const int32_t place = queue < 0 ? 1 : queue + 1;
    char question[256];
    // The place doubles as the wait in minutes: a queue of 4 gives place 5 and 5 minutes.
    std::snprintf(question, sizeof question, "您的横幅排在第%d位,预计还需要%d分钟排队时间!是否确认发送横幅。", place,
                  place);
    AskToPost(question);
}

void CBannerPost::AskToPost(const std::string& question) {
    CNoticeDlg* box = OpenNoticeBox(6, question);
    if (box == nullptr) return;
    // Any answer but Yes sends nothing. The weak reference to m_alive expires with this object,
    // which keeps the captured this from being used afterwards.
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int code) {
        if (code == CNoticeDlg::ANSWER_YES) Post();
    }));
}

void CBannerPost::Post() {
    Content content;
    if (m_source) m_source(content);
    CWordFilter filter;
    if (content.addressee.empty()) {
        OpenNoticeBox(1, "请输入对象");
        return;
    }
    const std::string addressee = filter.FilterText(content.addressee.c_str());
    if (content.text.empty()) {
        OpenNoticeBox(1, "输入内容不能为空");
        return;
    }
    // Cutting comes after filtering, so the limit applies to the text actually sent, even if the
    // filter changes its length.
    const std::string text = CutBannerText(filter.FilterText(content.text.c_str()), m_form.textLimit);
    if (content.request != MSG_POST) {
        // A call card: the same queue and the same spending answer as a banner.
        SendSpendingRequest(plat::CMsg(content.request) << addressee << text, 0);
    } else {
        SendSpendingRequest(plat::CMsg(MSG_POST) << content.item << addressee << text << m_form.lastByte, 0);
        if (g_bannerLink.markOwnBanner) g_bannerLink.markOwnBanner();
    }
    // Reached only when a request was sent, and before the server has accepted it; m_sent reports
    // the outcome later.
    if (m_posted) m_posted();
}

void CBannerPost::OnSent(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CBannerPost::OnSent", "damaged banner answer ignored");
        return;
    }
    if (result == 0) OpenNoticeBox(1, "横幅已发送成功！");
    else if (result == -2) OpenNoticeBox(1, "你的发送消费金额超出了你的实际拥有金额！");
    else OpenNoticeBox(1, "排队上限已满，请稍后再发");
    // Runs for refusals as well as success, so the handler must check the result; a damaged answer
    // never gets here.
    if (m_sent) m_sent(result);
}
