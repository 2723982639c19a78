// The room master's song selection dialog: songs twelve to a page under seven category tabs, the
// details and a delayed preview of the shown song, search, the player's favourites and random
// entries by level; with the pickers of the room's play mode, formation, scene and spectator
// limit, all sent at once on OK. Every control is bound to a virtual operation so that the
// dialogs of the other game kinds can replace what depends on their songs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "SoundClip.h"
#include "dialog/room/MusicSelList.h"

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D

class CRoomInfo;

class CMusicSelDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "RoomDlg\\MusicSelDlg.xml";
    static constexpr const char* kPopLayout = "RoomDlg\\MusicPop.xml";
    static constexpr const char* kPlaceholder = "输入关键字并回车";
    static constexpr uint32_t kPlaceholderColour = 0xFF800080;
    static constexpr uint16_t MSG_FAVOURITE_ADD_REQ = 3015;
    static constexpr uint16_t MSG_FAVOURITE_ADD_ACK = 3016;
    static constexpr uint16_t MSG_FAVOURITE_DEL_REQ = 3017;
    static constexpr uint16_t MSG_FAVOURITE_DEL_ACK = 3018;
    static constexpr uint16_t MSG_FAVOURITE_LIST_REQ = 3019;
    static constexpr uint16_t MSG_FAVOURITE_LIST_ACK = 3020;
    static constexpr uint16_t MSG_FORMATION_SET_REQ = 3025;
    static constexpr uint16_t MSG_SPECTATOR_LIMIT_REQ = 3027;
    static constexpr uint16_t MSG_ROOM_SONG_REQ = 4000;
    static constexpr uint16_t MSG_ROOM_SCENE_REQ = 4002;
    static constexpr uint16_t MSG_ROOM_MODE_REQ = 4006;
    static constexpr uint32_t PREVIEW_DELAY_MS = 1000;
    static constexpr uint32_t DISK_TURN_MS = 5000;
    static constexpr int ENTRIES = CMusicSelList::PAGE;
    static constexpr int TABS = 7;
    static constexpr int RANDOM_ENTRIES = 7;
    static constexpr uint8_t FREE_MODE_INDEX = 255;
    static constexpr int32_t STAGE_SCENE = 256;
    static constexpr int32_t MONO_SCENE = 257;
    static constexpr int32_t DAZZLE_SCENE = 37;
    static constexpr int32_t HUNT_SCENE = 38;
    static constexpr int32_t MONO_SCENE_ITEM = 100977;
    static constexpr int32_t STAGE_SCENE_ITEM = 100978;

    CMusicSelDlg();
    ~CMusicSelDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override;

    virtual void ShowSongList(uint16_t difficulty, int32_t pageStart);
    virtual void ShowSongInfo(int32_t index);
    virtual void OnOkButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnPrevPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnNextPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnCategoryTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnSongEntryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnSongWheel(Ctl2D::CCtlElement* source, int32_t steps);
    virtual void OnDifficultyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnFormationButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnPlayModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnSceneButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnLookerButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnSongEntryRightClick(Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnAddFavouriteButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnRemoveFavouriteButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    virtual void OnFavouriteAddAck(plat::CMsg& msg);
    virtual void OnFavouriteDelAck(plat::CMsg& msg);
    virtual void OnFavouriteListAck(plat::CMsg& msg);
    virtual void ShowPageNumbers();
    virtual int GetModeLabelIndex() const;
    virtual void OnPlayModeListPick(Ctl2D::CCtlElement* source, uint32_t item);
    virtual void OnFormationListPick(Ctl2D::CCtlElement* source, uint32_t item);
    virtual void OnLookerListPick(Ctl2D::CCtlElement* source, uint32_t item);
    virtual void DisableSongEntries();
    virtual void EnableSongEntries();
    virtual void OnSearchEnter(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSearchBoxClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The play-mode table: the mode bytes of an index (0, 0, 0 for an unknown one) and its name.
    struct PlayModeRow {
        uint8_t index, playMode, keyType, option;
        const char* name;
    };
    static PlayModeRow PlayModeOf(uint8_t index);
    // The index of a combination of mode bytes; `fallback` when none matches.
    static uint8_t PlayModeIndexOf(uint8_t playMode, uint8_t keyType, uint8_t option, uint8_t fallback);
    static const char* SceneName(int32_t scene);
    // The wire mode byte of the mode request for the room (the song request's is the room's own).
    static uint8_t ModeWireOf(const CRoomInfo& room);

    // What the dialog holds (tests and the tour).
    int32_t GetCategory() const { return m_nCategory; }
    int32_t GetPageStart() const { return m_nPageStart; }
    int32_t GetSelectedEntry() const { return m_nSelectedEntry; }
    int32_t GetCurrentSong() const { return m_nCurrentSong; }
    uint8_t GetDifficulty() const { return m_byDifficulty; }
    uint8_t GetRandomRange() const { return m_byRandomRange; }
    bool IsListEmpty() const { return m_bListEmpty != 0; }
    int32_t GetScene() const { return m_nScene; }
    bool IsRandomScene() const { return m_byRandomScene != 0; }
    int32_t GetSceneCursor() const { return m_nSceneCursor; }
    int32_t GetSpectatorLimit() const { return m_nSpectatorLimit; }
    int32_t GetFormation() const { return m_nFormation; }
    bool IsRandomFormation() const { return m_byRandomFormation != 0; }
    int32_t GetFormationChoice() const { return m_nFormationChoice; }
    uint8_t GetPlayModeIndex() const { return m_byPlayModeIndex; }
    uint8_t GetPlayMode() const { return m_byPlayMode; }
    uint8_t GetKeyType() const { return m_byKeyType; }
    uint8_t GetOption() const { return m_byOption; }
    int32_t GetSpecialSceneItems() const { return m_nSpecialSceneItems; }
    const std::string& GetPreviewPath() const { return m_strPreviewPath; }
    bool IsPreviewPending() const { return m_nPreviewTime >= 0; }
    bool IsPreviewPlaying() const { return m_bPreviewStarted != 0; }
    const CMusicSelList* GetLists() const { return m_pLists.get(); }

protected:
    // The song family of the dialog's lists; the variants have their own.
    virtual CMusicSelList::Family ListFamily() const;
    // What every variant's Create does first: the layout, the bindings, the pop-ups, the pickers
    // and the search box, with the family windows as the plain dialog shows them.
    void CreateControls();
    // Starts the delayed preview once its time has come; the plain dialog waits while the random
    // tab is checked or the list is empty.
    void UpdatePreview(bool plainRule);
    // Where a song's pictures and preview lie.
    struct SongInfoFolders {
        std::string icons, labels, preview;
    };
    void ShowSongInfoFrom(int32_t index, const SongInfoFolders& folders, int noteColumn);
    // The random entry's details: "随机" texts, the random pictures, no preview.
    void ShowRandomSongInfo(int32_t index, bool withNotes);
    // Difficulties the room's kind does not allow: their buttons (when given), MoveUp normal and
    // the random entries that need them.
    void ApplyDifficultyAllowance(Ctl2D::CCtlBase* normalButton, Ctl2D::CCtlBase* hardButton);
    // The confirmation's requests that every variant sends alike.
    void SendFormation();
    void SendScene(CRoomInfo& room);
    void SendSpectatorLimit();
    // The list of the category on display (empty for the random category).
    const SongList& ShownList() const;
    void FillPage(int32_t pageStart, const SongList& list, int difficulty);
    void SelectEntryInList(const SongList& list);
    void ShowRandomEntries();
    bool Candidates(int range) const;
    void ClearEntries();
    void CheckOnly(Ctl2D::CCtlBase* const* group, size_t count, const Ctl2D::CCtlBase* checked);
    void CheckTab(int tab);
    void CheckEntry(int entry);
    int EntryIndexOf(const Ctl2D::CCtlElement* source) const;
    int TabIndexOf(const Ctl2D::CCtlElement* source) const;
    // An entry's click: checks it; in the random category it picks the range and shows it (-1);
    // otherwise it becomes the selected entry, whose index is returned.
    int BeginEntryClick(const Ctl2D::CCtlElement* source);
    int DifficultyFromButtons() const;
    bool DifficultyAllowed(int d) const;
    void SetSongPictures(const std::string& icon, const std::string& label);
    void RewindDisk();
    void StopPreview();
    void SendSong(uint32_t id, uint16_t msgId);
    void ResetFamily();
    void ReEnableEntriesIfListsHidden(const Ctl2D::CCtlBase* except);
    void TogglePickerList(Ctl2D::CCtlBase* list);
    // The pickers of the room's settings (play mode, formation, scene, spectators).
    void CreatePickers();
    void ApplyPlayModeIndex();
    void ApplyFormationChoice();
    void ShowScene();
    void ShowPlayModeLabel(int cell);
    void ShowFormationLabel();
    void SetLabelPicture(const std::string& name, const std::string& picture, int cell);
    void DrawRandomScene();

    std::string m_strPreviewPath;
    int64_t m_nPreviewTime = -1;
    CSoundClip m_previewClip;
    uint8_t m_bPreviewStarted = 0;
    int32_t m_nCurrentSong = -1;
    uint8_t m_byDifficulty = 0;
    int32_t m_nCategory = 0;
    int32_t m_nSelectedEntry = 0;
    uint8_t m_byRandomRange = 0;
    uint8_t m_bListEmpty = 0;
    int32_t m_nPageStart = 0;
    uint16_t m_wRoomKindNumber = 0;
    int32_t m_nScene = 0;
    uint8_t m_byRandomScene = 0;
    int32_t m_nSceneCursor = 0;
    int32_t m_nSpectatorLimit = 10;
    int32_t m_nFormation = 0;
    uint8_t m_byRandomFormation = 0;
    int32_t m_nFormationChoice = 0;
    uint8_t m_byPlayModeIndex = 0;
    uint8_t m_byPlayMode = 0;
    uint8_t m_byKeyType = 0;
    uint8_t m_byOption = 0;
    int32_t m_nSpecialSceneItems = 0;
    bool m_bHasStageItem = false;
    bool m_bHasMonoItem = false;
    uint8_t m_byRoomType = 0;
    uint8_t m_byGameKind = 0;
    bool m_bKeyboard = true;
    int32_t m_nDisabledEntries = 0;
    int m_nLastRandomRange = 6;  // the last level range the random entries offer

    // Controls.
    Ctl2D::CCtlBase* m_pOk = nullptr;
    Ctl2D::CCtlBase* m_pClose = nullptr;
    Ctl2D::CCtlBase* m_pCancel = nullptr;
    Ctl2D::CCtlBase* m_pPrev = nullptr;
    Ctl2D::CCtlBase* m_pNext = nullptr;
    std::array<Ctl2D::CCtlBase*, 3> m_pDifficulty{};   // easy, normal, hard
    std::array<Ctl2D::CCtlBase*, 2> m_pMoveUp{};       // moveupeasy, moveupnormal
    std::array<Ctl2D::CCtlBase*, TABS> m_pTabs{};
    std::array<Ctl2D::CCtlBase*, ENTRIES> m_pEntries{};
    Ctl2D::CCtlBase* m_pPopAdd = nullptr;
    Ctl2D::CCtlBase* m_pPopDel = nullptr;
    Ctl2D::CCtlBase* m_pSearchBox = nullptr;
    Ctl2D::CCtlBase* m_pTeamModeList = nullptr;
    float m_fTeamModeListY = 0.0f;  // where the layout places the play-mode list
    Ctl2D::CCtlBase* m_pFormationList = nullptr;
    Ctl2D::CCtlBase* m_pLookerList = nullptr;
    Ctl2D::CCtlBase* m_pTeamModePrev = nullptr;
    Ctl2D::CCtlBase* m_pFormationPrev = nullptr;
    Ctl2D::CCtlBase* m_pScenePrev = nullptr;
    Ctl2D::CCtlBase* m_pSceneNext = nullptr;
    Ctl2D::CCtlBase* m_pLookerPrev = nullptr;
    Ctl2D::CCtlBase* m_pLookerNext = nullptr;
    uint32_t m_nDiskPicture = 0;
    uint32_t m_nLabelPicture = 0;

    std::unique_ptr<CMusicSelList> m_pLists;
    std::string m_strKeyword;
};
