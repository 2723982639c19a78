/*
 * Opens the UI manager's message box first and sets its text second, because the text belongs to
 * the box just opened. For a question, the answer callback is wrapped with the owner's weak
 * pointer before the box gets it. Nothing opens without a UI manager.
 */
#include "state/social/SocialBox.h"

#include <cstdarg>
#include <cstdio>

#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"

namespace social {

void ShowBox(int kind, const std::string& text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr || text.empty()) return;
    ui->MessageBox(kind, 0, 0, false);
    ui->SetMessageBoxString(text);
}

void AskBox(int kind, const std::string& text, std::weak_ptr<void> owner, std::function<void(int)> answer) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    CNoticeDlg* box = ui->MessageBox(kind, 0, 0, false);
    ui->SetMessageBoxString(text);
    if (box != nullptr) box->AddResultCallback(MakeGuardedAnswer(std::move(owner), std::move(answer)));
}

std::string Format(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // The buffer bounds the result: text beyond 1023 bytes is cut.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace social
