/*
 * Wraps the shared notice box for the partner dialogs and reads the result code of their answers.
 * Ask ties a question's action to the life of its owner.
 */
#include "dialog/partner/PartnerBoxes.h"

#include <utility>

#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"

namespace partner_boxes {

void Notice(const std::string& text) { OpenNoticeBox(1, text); }

void ServiceNotice() {
    const CPartnerMgr* partners = CPartnerMgr::Instance();
    // Without a service the box still opens, with an empty text.
    Notice(partners ? partners->GetMessageText() : std::string());
}

void Ask(const std::string& text, std::weak_ptr<void> owner, std::function<void()> onOk) {
    CNoticeDlg* box = OpenNoticeBox(3, text);
    // With no box the question is dropped and onOk never runs.
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(std::move(owner), [onOk = std::move(onOk)](int answer) {
        if (answer == CNoticeDlg::ANSWER_OK) onOk();
    }));
}

std::string CountText(int count) { return "X " + std::to_string(count); }

bool ReadResult(plat::CMsg& msg, int32_t& result) {
    msg.Clear();
    msg >> result;
    return !msg.IsBad();
}

}  // namespace partner_boxes
