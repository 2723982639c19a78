// The message boxes of the social replies: a notice with one text, a question whose answer comes
// back to its owner while the owner lives, and the formatted texts they show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace social {

// Kinds of the message box: 1 a notice, 3 OK and Cancel, 6 Yes and No.
constexpr int kBoxNotice = 1, kBoxOkCancel = 3, kBoxYesNo = 6;
constexpr int kAnswerOk = 1, kAnswerYes = 3, kAnswerNo = 4;

// Opens the box and sets the text; an empty text opens no box.
void ShowBox(int kind, const std::string& text);
// Opens the box with the text and hands the answer to `answer` unless `owner` has gone.
void AskBox(int kind, const std::string& text, std::weak_ptr<void> owner, std::function<void(int)> answer);
// printf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace social
