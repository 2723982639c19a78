// The one chat manager of the client. It has no window of its own: every screen with a chat area
// hands it the chat controls of its layout (attach) and takes them back when it leaves (release).
// In between it runs the input line with its history, the chat-mode menu, the emote picker, the
// speaker and banner buttons and the three chat lists, turns the server's chat messages into
// coloured lines and keeps every shown line for the next screen. Receiving is ChatReceive.cpp,
// sending ChatSend.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/EmoteTable.h"
#include "chat/WordFilter.h"
#include "platform/net/Msg.h"

class CEmotePanel;
class CLoudSpeakerDlg;
class CPlayerInfo;
class IChatActor;

namespace Ctl2D {
class CCtlBase;
class CCtlEdit;
class CCtlElement;
class CCtlTextList;
}  // namespace Ctl2D

// The lines one chat list showed, kept across screens: four parallel sequences. It keeps the
// newest kLimit lines: a list shows at most 200 rows and every line takes a row or more, so a
// refilled list looks as it would with every line kept, while a long session neither grows the
// store nor replays its whole past at each screen change.
struct ChatLineStore {
    static constexpr size_t kLimit = 256;

    std::vector<std::string> texts;
    std::vector<uint32_t> colours;
    std::vector<std::string> names;  // empty for system lines
    std::vector<bool> flags;

    void Append(const std::string& text, uint32_t colour, const std::string& name, bool flag);
    void Clear();
    size_t Size() const { return texts.size(); }
};

class CChatSysMgr {
public:
    static constexpr int kSeats = 6;
    static constexpr int kListRowLimit = 200;
    static constexpr size_t kHistoryLimit = 20;
    static constexpr size_t kNameBlock = 17;
    static constexpr uint32_t kSystemColour = 0xFFFFFF00;
    using SeatInputs = std::array<Ctl2D::CCtlEdit*, kSeats>;
    using SeatActors = std::array<IChatActor*, kSeats>;

    CChatSysMgr();
    ~CChatSysMgr();
    CChatSysMgr(const CChatSysMgr&) = delete;
    CChatSysMgr& operator=(const CChatSysMgr&) = delete;
    static CChatSysMgr* Instance();

    // --- panels (the mode buttons, and the banner button of the hall and love house, must be given)
    void AttachPanel(Ctl2D::CCtlEdit* edit, Ctl2D::CCtlTextList* mainList, Ctl2D::CCtlTextList* friendList,
                     Ctl2D::CCtlTextList* familyList, Ctl2D::CCtlBase* channelMode, Ctl2D::CCtlBase* friendMode,
                     Ctl2D::CCtlBase* familyMode, Ctl2D::CCtlBase* expression, Ctl2D::CCtlBase* speaker,
                     Ctl2D::CCtlBase* panel);
    void AttachPanelHall(Ctl2D::CCtlEdit* edit, Ctl2D::CCtlTextList* secondList, Ctl2D::CCtlTextList* mainList,
                         Ctl2D::CCtlTextList* friendList, Ctl2D::CCtlTextList* familyList, Ctl2D::CCtlBase* channelMode,
                         Ctl2D::CCtlBase* friendMode, Ctl2D::CCtlBase* familyMode, Ctl2D::CCtlBase* expression,
                         Ctl2D::CCtlBase* speaker, Ctl2D::CCtlBase* panel, Ctl2D::CCtlBase* banner);
    void AttachPanelRoom(Ctl2D::CCtlEdit* edit, Ctl2D::CCtlTextList* secondList, Ctl2D::CCtlTextList* mainList,
                         Ctl2D::CCtlTextList* friendList, Ctl2D::CCtlTextList* familyList, Ctl2D::CCtlBase* channelMode,
                         Ctl2D::CCtlBase* friendMode, Ctl2D::CCtlBase* familyMode, Ctl2D::CCtlBase* expression,
                         Ctl2D::CCtlBase* speaker, Ctl2D::CCtlBase* panel, const SeatInputs* maleInputs,
                         const SeatInputs* femaleInputs, const SeatActors* actors, Ctl2D::CCtlBase* banner);
    void AttachPanelMatchRoom(Ctl2D::CCtlEdit* edit, Ctl2D::CCtlTextList* mainList, Ctl2D::CCtlTextList* friendList,
                              Ctl2D::CCtlTextList* familyList, Ctl2D::CCtlBase* channelMode, Ctl2D::CCtlBase* friendMode,
                              Ctl2D::CCtlBase* familyMode, Ctl2D::CCtlBase* expression, Ctl2D::CCtlBase* speaker,
                              Ctl2D::CCtlBase* panel, const SeatInputs* maleInputs, const SeatInputs* femaleInputs,
                              const SeatActors* actors, Ctl2D::CCtlBase* banner);
    void AttachPanelCohabit(Ctl2D::CCtlEdit* edit, Ctl2D::CCtlTextList* mainList, Ctl2D::CCtlBase* expression,
                            Ctl2D::CCtlBase* speaker, Ctl2D::CCtlBase* panel, const SeatInputs* maleInputs,
                            const SeatInputs* femaleInputs, const SeatActors* actors, Ctl2D::CCtlBase* banner);
    void AttachPanelPhotoSticker(Ctl2D::CCtlEdit* edit, Ctl2D::CCtlTextList* mainList, Ctl2D::CCtlBase* expression,
                                 Ctl2D::CCtlBase* speaker, Ctl2D::CCtlBase* panel);
    void ReleasePanel();
    // Controls of a screen are bound (a screen's Leave gives them back).
    bool HoldsPanel() const { return m_pEdit || m_pMainList || m_pSecondList || m_pFriendList || m_pFamilyList || m_pPanel; }
    bool IsAttached() const { return m_pEdit != nullptr; }
    // The rooms build and drop their seat characters while the panel stays attached: each change
    // hands the six seats' characters anew (null for an empty seat), so a line never reaches a
    // character that is gone.
    void SetSeatActors(const SeatActors& actors) { m_actors = actors; }
    const SeatActors& GetSeatActors() const { return m_actors; }
    const SeatInputs& GetMaleSeatInputs() const { return m_maleInputs; }
    const SeatInputs& GetFemaleSeatInputs() const { return m_femaleInputs; }

    void Update();
    void OnKeyDown(int32_t key);
    void ResetLists();
    // Builds the screen's pop-up menu layout, the emote panel and the chat-mode menu.
    void SetPopMenu();

    // --- the loudspeaker dialog
    void SetLoudSpeakerDlg(CLoudSpeakerDlg* dialog);
    void ClearLoudSpeakerDlg();
    CLoudSpeakerDlg* GetLoudSpeakerDlg() const { return m_pSpeakerDlg; }

    // --- receiving (ChatReceive.cpp)
    void OnMessage(plat::CMsg& msg);
    // The one way a line reaches a chat list; a null list does nothing.
    void AddLine(Ctl2D::CCtlTextList* list, const std::string& text, uint32_t colour, const char* name, bool flag);

    // --- sending (ChatSend.cpp)
    void SendChat();
    void SendChatHouse();
    // True when the line may go out; a repeated line shows the flood warning.
    bool CheckFloodNotify(const std::string& line);
    void OnEmotePicked(int32_t index);
    void OnEmotePickedRoom(int32_t index);
    void OnEmotePickedHouse(int32_t index);
    void OnEmotePickedSpeaker(int32_t index);

    // --- event handlers bound at attach
    void OnEditEnter(Ctl2D::CCtlElement* source, uint32_t value);
    void OnEditEnterRoom(Ctl2D::CCtlElement* source, uint32_t value);
    void OnEditEnterHouse(Ctl2D::CCtlElement* source, uint32_t value);
    void OnChatModeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPanelWindowEvent(Ctl2D::CCtlElement* source);
    void OnExpressionClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSpeakerClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBannerClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The typed switch of the note engine's auto-play: it only counts on the developer chart
    // test, never in ranked or contest play.
    bool IsAutoPlay() const;

    // --- read by the loudspeaker dialog and the item bag
    const ChatLineStore& GetChannelStore() const { return m_channelStore; }
    const ChatLineStore& GetFriendStore() const { return m_friendStore; }
    const ChatLineStore& GetFamilyStore() const { return m_familyStore; }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    const std::string& GetReplyPrefix() const { return m_strReplyPrefix; }
    uint8_t GetSendMode() const { return m_nSendMode; }
    uint32_t GetLastSpeakerStyle() const { return m_nLastSpeakerStyle; }
    Ctl2D::CCtlEdit* GetEdit() const { return m_pEdit; }
    Ctl2D::CCtlTextList* GetMainList() const { return m_pMainList; }
    CEmotePanel* GetEmotePanel() const { return m_pEmotePanel.get(); }
    // Whom the play's friend chat goes to: the name list as the play last took it.
    std::vector<std::string> friendRecipients;
    const CWordFilter& GetWordFilter() const { return m_filter; }

    // The loudspeaker dialog's storage, kept across its openings: per pen (0 to 4) its price,
    // stock and item id, and the small-speaker choice (the first speaker kind).
    std::vector<int32_t> m_penPrices;
    int32_t m_penStocks[5] = {};
    std::vector<int32_t> m_penItems;
    bool m_bSmallSpeaker = false;

    // The horn button's tooltip: the own horn count by the equipped horn, or that there is none.
    void SetSpeakerTip(Ctl2D::CCtlBase* speaker, bool skipOnLobbies);

private:
    struct PanelArgs;
    enum class EnterKind { Plain, Room, House };
    static PanelArgs CommonPanel(Ctl2D::CCtlEdit* edit, Ctl2D::CCtlTextList* secondList,
                                 Ctl2D::CCtlTextList* mainList, Ctl2D::CCtlTextList* friendList,
                                 Ctl2D::CCtlTextList* familyList, Ctl2D::CCtlBase* channelMode,
                                 Ctl2D::CCtlBase* friendMode, Ctl2D::CCtlBase* familyMode, Ctl2D::CCtlBase* expression,
                                 Ctl2D::CCtlBase* speaker, Ctl2D::CCtlBase* panel);
    static void AddSeats(PanelArgs& args, EnterKind enter, const SeatInputs* male, const SeatInputs* female,
                         const SeatActors* actors);
    void Attach(const PanelArgs& args);
    void RestoreLists();
    void ShowModeButtons(bool channel, bool friends, bool family);
    void ShowLists(bool main, bool friends, bool family);
    Ctl2D::CCtlEdit* OwnSeatInput(int32_t index) const;
    IChatActor* OwnActor(int32_t index) const;
    void FreeRowNames(Ctl2D::CCtlTextList* list);
    void* MakeRowName(const std::string& name);
    void FreeRowName(void* block);

    // ChatReceive.cpp
    void OnChatAck(plat::CMsg& msg);
    void OnFamilyRoomChatAck(plat::CMsg& msg);
    void OnWhisperNtf(plat::CMsg& msg);
    void OnWhisperAck(plat::CMsg& msg);
    void OnFamilyChatNtf(plat::CMsg& msg);
    void OnSpeakerNtf(plat::CMsg& msg, bool large);
    void OnTipsNtf(plat::CMsg& msg);
    void OnConstellationSpiritNtf(plat::CMsg& msg);
    void OnIntimacyNtf(plat::CMsg& msg);
    void OnChatStateNtf(plat::CMsg& msg);
    void MarkArrival();
    bool IsBlacklisted(const std::string& sender) const;
    // Filters and, below grade 8, strips the emote commands; false when nothing is left.
    bool PrepareText(std::string& text, int32_t grade) const;
    void ShowSeatBubbles(const std::string& sender, const std::string& text);
    void LowerOwnSpeakerCount(bool large);

    // ChatSend.cpp
    void AppendHistory(const std::string& line);
    void ApplyRoomKeywords(const std::string& line);
    void ApplyHouseKeywords(const std::string& line);
    void SendFriendLine(const std::string& line);
    void AppendEmote(int32_t index);
    void ShowFloodWarning();

    bool m_bAutoPlay = false;
    uint32_t m_hRowFont = 0;
    uint8_t m_nSendMode = 0;
    bool m_bHistoryReset = false;
    std::string m_strReplyPrefix;
    int32_t m_nHistoryIndex = 0;
    bool m_bFriendBroadcast = false;
    bool m_bEnterFocus = false;
    std::vector<std::string> m_history;
    CWordFilter m_filter;

    Ctl2D::CCtlEdit* m_pEdit = nullptr;
    Ctl2D::CCtlTextList* m_pMainList = nullptr;
    Ctl2D::CCtlTextList* m_pFriendList = nullptr;
    Ctl2D::CCtlTextList* m_pFamilyList = nullptr;
    Ctl2D::CCtlBase* m_pChannelMode = nullptr;
    Ctl2D::CCtlBase* m_pFriendMode = nullptr;
    Ctl2D::CCtlBase* m_pFamilyMode = nullptr;
    std::unique_ptr<CEmotePanel> m_pEmotePanel;
    Ctl2D::CCtlBase* m_pExpression = nullptr;
    Ctl2D::CCtlBase* m_pModeMenu = nullptr;
    Ctl2D::CCtlBase* m_pMenuCur = nullptr;
    Ctl2D::CCtlBase* m_pMenuFriend = nullptr;
    Ctl2D::CCtlBase* m_pMenuFamily = nullptr;
    Ctl2D::CCtlBase* m_pMenuTalkback = nullptr;
    Ctl2D::CCtlBase* m_pSpeaker = nullptr;
    Ctl2D::CCtlBase* m_pPanel = nullptr;
    SeatInputs m_maleInputs{};
    SeatInputs m_femaleInputs{};
    SeatActors m_actors{};
    bool m_bSeatFocus = false;

    ChatLineStore m_channelStore;
    ChatLineStore m_friendStore;
    ChatLineStore m_familyStore;
    Ctl2D::CCtlTextList* m_pSecondList = nullptr;
    uint32_t m_nLastArrival = 0xFFFFFFFF;
    Ctl2D::CCtlBase* m_pBanner = nullptr;
    uint32_t m_nLastSpeakerStyle = 0;
    bool m_bSingleList = false;
    EmoteCommandTable m_emoteCommands;
    CLoudSpeakerDlg* m_pSpeakerDlg = nullptr;

    // The sender-name blocks given to list rows as their data; owned here, so a list that went
    // with its screen leaves nothing behind.
    std::vector<std::unique_ptr<char[]>> m_rowNames;
};
