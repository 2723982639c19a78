// What the chat manager asks of a character standing on a seat of a room or of the love house:
// the avatar actors implement it, so chat lines reach their speech bubbles and motions.
#pragma once

#include <cstdint>
#include <string>

class IChatActor {
public:
    virtual ~IChatActor() = default;

    // The line as the character's newest speech bubble.
    virtual void ShowChatBubble(const std::string& text) = 0;
    // One of the character's chat-word motions, when the text is such a word and it is free.
    virtual void PlayMotionByWord(const std::string& text) = 0;
    // The pet's action for one of its chat words.
    virtual void PlayEmoteByName(const std::string& text) = 0;
    // Game-clock time of the last confirmed action, and whether an action still plays.
    virtual uint32_t GetLastActionTime() const = 0;
    virtual bool IsBusy() const = 0;
};
