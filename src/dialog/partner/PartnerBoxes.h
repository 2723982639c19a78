// The message boxes of the partner dialogs: notices, the service's text of a failed answer, and
// questions whose OK runs an action while the asking dialog still exists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/Msg.h"

namespace partner_boxes {

// A notice (message box kind 1).
void Notice(const std::string& text);
// The text the partner service prepared for the last failed answer.
void ServiceNotice();
// A question (kind 3); `onOk` runs on the answer 1 unless `owner` has gone by then.
void Ask(const std::string& text, std::weak_ptr<void> owner, std::function<void()> onOk);
// A count as the dialogs show gems and costs: "X 12".
std::string CountText(int count);
// The result an answer opens with; false when the message has none.
bool ReadResult(plat::CMsg& msg, int32_t& result);

}  // namespace partner_boxes
