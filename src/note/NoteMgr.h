// The handle a lane-chart play screen drives the note engine through: it owns the engine, picks
// the note pictures and hit-effect set by skin number, key type and view, and turns the frame's
// key events into lane presses and releases stamped with their own input time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "note/NotePlayClock.h"

class CNewNote;
struct InputEvent;
struct NoteRoomView;
namespace plat {
class ILocalTime;
}

// What skin and effect-set choice reads of the room and the settings.
struct NoteSkinChoice {
    int32_t roomKind = 0;
    int32_t keyType = 0;
    int32_t playMode = 0;
    int32_t keyboardMode = 1;  // 1 keyboard, 0 dance mat
    int32_t viewMode = 0;
    int32_t zantuShape = 0;  // 1 square
    int32_t noteSkin = 0;
    int32_t zantuNoteSkin = 0;
    int32_t drawnNoteSkin = 0;

    // The room's three skin numbers (note values A, B, C), its key type, kinds and the view.
    static NoteSkinChoice FromRoom();
};

// The skin number for a room without one; `draw` is the generator's value plus the tick count.
int32_t NoteDrawSkin(const NoteSkinChoice& c, uint32_t draw);
// The note-picture file ("" for none) and the hit-effect set ("" for none).
std::string NoteSkinFileName(const NoteSkinChoice& c);
std::string NoteEffectSetName(const NoteSkinChoice& c);
// The lane of a keyboard code, -1 for a key the playfield does not use.
int32_t NoteLaneOfKey(uint32_t code);

class CNoteMgr {
public:
    // The running client's manager: the room, the settings, and one draw of the game generator
    // plus the tick count for a skin the room leaves open.
    CNoteMgr();
    // Makes the engine (its effect player on `clock`, null: the local time), chooses the skin and
    // effect set and loads both from the note and effect packs.
    CNoteMgr(const NoteRoomView& room, const NoteSkinChoice& skin, uint32_t draw, plat::ILocalTime* clock = nullptr);
    // A drawn skin number is given back to the room, so the next song draws again.
    ~CNoteMgr();
    CNoteMgr(const CNoteMgr&) = delete;
    CNoteMgr& operator=(const CNoteMgr&) = delete;

    CNewNote* Note() const { return m_pNote.get(); }
    const NoteSkinChoice& Skin() const { return m_skin; }
    const std::string& SkinFile() const { return m_skinFile; }
    const std::string& EffectSet() const { return m_effectSet; }

    // One frame at local time `now`: the frame's keys go to the engine's frame walk with their
    // stamps; a finished song stops the keysounds and drops the input, so it cannot pile up.
    void Update(uint32_t now, int judge, std::vector<InputEvent>& events);
    // Draws the playfield after the frame's update, with the lanes pressed this frame.
    void Render(int flag);
    // The play screens' frame: the local time now and the input action map's pending events,
    // which are taken (and the map's list emptied) unless the input is locked.
    void Update(int judge);
    bool m_inputLocked = false;

    // Takes the frame's key downs (12) and ups (13) in order; with `judge` set each becomes a
    // press or release for the engine's frame walk, stamped with its input time. The key-down
    // flags follow the keys either way; the list is emptied.
    void DispatchKeys(std::vector<InputEvent>& events, int judge);
    // A judged key on a lane: the drum key type strikes pad 0 or 1 alone and pad 2 (both) when
    // the other key is held; the move-up key type presses its own judge; others the lane.
    void PressLane(int32_t lane, uint32_t stamp);
    // A key let go: a release for the engine when the lane was pressed; the mark is cleared.
    void ReleaseLane(int32_t lane, uint32_t stamp);
    // The lean board's shift keys: Left Shift leans left (7), Right Shift right (8); other keys
    // change nothing.
    void OnLeanKey(uint32_t code);
    // The presses and releases of this frame, in input order.
    const std::vector<NoteKeyEvent>& FrameKeys() const { return m_frameKeys; }
    void ClearFrameKeys() { m_frameKeys.clear(); }

    // The auto-play item shows the second note-picture set; its end the normal one.
    void BeginAutoPlayItem();
    void EndAutoPlayItem();
    bool AutoPlayItem() const;
    // The swap item's third picture set; blinking notes; an item's effect on the playfield.
    void SwapNoteImages();
    void StartNoteBlink();
    void StopNoteBlink();
    void BeginItemEffect(int32_t kind);
    void EndItemEffect(int32_t kind);

    std::array<uint8_t, 7> m_lanePressed{};
    std::array<int32_t, 7> m_laneKeyDown{};

private:
    std::unique_ptr<CNewNote> m_pNote;
    plat::ILocalTime* m_clock = nullptr;
    NoteSkinChoice m_skin;
    std::string m_skinFile;
    std::string m_effectSet;
    std::vector<NoteKeyEvent> m_frameKeys;
};
