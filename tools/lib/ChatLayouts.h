// Generated layouts and pictures of the chat: the chat panel of a screen, the pop-up menus with the
// emote picker and the chat-mode menu, the horn and banner dialog, and the bubble frames. Used by
// the demo game folder and the chat tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PicSetWriter.h"

using ChatFile = std::pair<std::string, std::string>;  // path below the UI pack, bytes

// One layout element `<kind name=.. x=.. y=.. w=.. h=.. extra>`; with a body it holds children.
std::string LayoutElement(const char* kind, const std::string& name, int x, int y, int w, int h,
                          const std::string& extra = "", const std::string& body = "");

// A chat panel window ("win4") at (x, y) with the lobby's control names: "ChatEdit",
// "AllChatList", "FriendChatList", "FamilyChatList", "chatmode", "friendchatmode",
// "Familychatmode", "expression", "ChatSendButton", and a second list "SecondChatList" and a
// banner button "BannerButton" for the screens that have them. Pictures come from the folder of
// the screen's layout: "panel.an" and "button.an".
std::string ChatPanelWindow(int x, int y);

// The pop-up menu layouts of every screen with a chat panel, each with the emote picker window
// "expression" (normal pages, and the monkey and character views) and the chat-mode menu.
std::vector<ChatFile> ChatPopMenuLayouts();

// "logindlg\LoudSpeakerDlg.xml" with every control the dialog looks up.
ChatFile LoudSpeakerDlgLayout();
// Animations the chat layouts name in the "logindlg\" picture set: backgrounds show picture
// `panel`, buttons and tabs `control`, edit boxes `field` (indexes of the set's pictures).
std::vector<PicSetAnimation> LoudSpeakerAnimations(uint32_t panel, uint32_t control, uint32_t field);

// The bubble pictures of "Bubble2\": frames, hit masks and input frames of the eleven sizes.
std::vector<ChatFile> BubblePictureFiles();
