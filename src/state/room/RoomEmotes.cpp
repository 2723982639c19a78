// Emotes over the waiting room's players and their pets' moods and actions: an emote shows over
// every place of its player for one pass of its pictures, a pet shows its mood picture and plays
// the action the server names.
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// The first message fills emote set 0 and the second set 1. The sets have separate labels and end
// times, so one of each can be shown over the same place.
constexpr uint16_t kEmotesFirstNtf = 3039;
constexpr uint16_t kEmotesSecondNtf = 3054;
constexpr uint16_t kEmotesPetMoodNtf = 3033;
constexpr uint16_t kEmotesPetActionNtf = 3048;
// Time for one picture of an emote. It is both the label's animation interval and the unit from
// which ShowEmote works out the end time, so the two stay in step.
constexpr uint32_t kEmotesFrameMs = 200;
constexpr uint32_t kEmotesFirstPet = 1000120;
// Number of pet actions; valid indices are 0 to 11.
constexpr uint8_t kEmotesPetActions = 12;
// Left, top, right, bottom: a label 100 wide and 60 high whose top lies at -5.
constexpr plat::RECT kEmotesRect{25, -5, 125, 55};

void EmotesWarn(const char* function, const std::string& text) { LOG_WARNING(function, text.c_str()); }

}  // namespace

// Set 0 is named by two numbers and set 1 by the first alone. With 3 and 7, set 0 gives
// Monkey_Expression37.an and set 1 gives Char_Expression3.an.
std::string CStateRoom::EmotePicture(int set, uint8_t first, uint8_t second) {
    if (set == 0) return "Expressions\\Monkey_Expression" + std::to_string(first) + std::to_string(second) + ".an";
    return "Expressions\\Char_Expression" + std::to_string(first) + ".an";
}

void CStateRoom::CreateEmoteLabels() {
    // Labels the room owns from an earlier call are deleted before their pointers are overwritten
    // below, otherwise they would leak.
    DeleteLooseEmoteLabels();
    for (int p = 0; p < PLACES; ++p) {
        CRoomSeatTag* tag = GetSeatTag(p);
        // Without a tag to hold them the labels are the room's own.
        if (!tag) m_bEmoteLabelsLoose = 1;
        for (int set = 0; set < 2; ++set) {
            auto* label = new Ctl2D::CCtlLabel();
            label->Create(nullptr, &kEmotesRect, tag ? tag->Window() : nullptr, 0);
            label->Show(false);
            m_emoteLabels[static_cast<size_t>(set)][static_cast<size_t>(p)] = label;
            // An end time of 0 means that no emote is running; StepEmotes skips such an entry.
            m_emoteEnds[static_cast<size_t>(set)][static_cast<size_t>(p)] = 0;
        }
    }
}

void CStateRoom::DeleteLooseEmoteLabels() {
    // Labels created under seat tags are left alone unless the loose flag was raised.
    if (!m_bEmoteLabelsLoose) return;
    for (auto& labels : m_emoteLabels)
        for (Ctl2D::CCtlLabel*& label : labels) {
            delete label;
            // The pointers are cleared because ShowEmote, HideEmotes and StepEmotes test them
            // before use.
            label = nullptr;
        }
    m_bEmoteLabelsLoose = 0;
}

// True means the message belonged to the emotes, even if its handler dropped it as damaged or
// ignored it.
bool CStateRoom::DispatchEmoteMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case kEmotesFirstNtf: OnExpressionNtf(msg, 0); return true;
    case kEmotesSecondNtf: OnExpressionNtf(msg, 1); return true;
    case kEmotesPetMoodNtf: OnPetMoodNtf(msg); return true;
    case kEmotesPetActionNtf: OnRoomPetActionNtf(msg); return true;
    default: return false;
    }
}

void CStateRoom::OnExpressionNtf(CMsg& msg, int set) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    // A nonzero result is passed over without a warning; the fields after it are not read.
    if (msg.IsBad() || result != 0) return;
    std::string name;
    uint8_t first = 0, second = 0;
    msg >> name;
    CMsgReadU8(msg, first);
    // The second number is present in the message of set 0 alone. Reading it for set 1 would run
    // past that message's fields.
    if (set == 0) CMsgReadU8(msg, second);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return EmotesWarn("CStateRoom::OnExpressionNtf", "damaged emote dropped");
    const std::string picture = EmotePicture(set, first, second);
    // The search goes on after a match, so a player found at several places gets the emote at each
    // of them. A place without an actor is skipped.
    for (int p = 0; p < PLACES; ++p) {
        const CPlayerInfo* record = room->seatPlayers[p];
        if (!record || name != record->name || !GetPlaceActor(p)) continue;
        ShowEmote(set, p, picture);
    }
}

void CStateRoom::ShowEmote(int set, int place, const std::string& picture) {
    Ctl2D::CCtlLabel* label = m_emoteLabels[static_cast<size_t>(set)][static_cast<size_t>(place)];
    if (!label) return;
    label->AttachAnimation(picture.c_str(), nullptr);
    label->SetAnimationInterval(kEmotesFrameMs);
    label->RestartAnimation();
    label->Show(true);
    // One pass of the pictures; a set the archives lack still shows for one frame's time.
    const size_t frames = label->GetFrames().size();
    // The frame count is taken after the animation is attached. Five pictures give an end 5 * 200
    // = 1000 ms from now, and an empty set gives 200 ms.
    m_emoteEnds[static_cast<size_t>(set)][static_cast<size_t>(place)] =
        LocalNow() + kEmotesFrameMs * static_cast<uint32_t>(frames > 0 ? frames : 1);
    m_emotePictures[static_cast<size_t>(set)][static_cast<size_t>(place)] = picture;
}

// Ends both sets at a place at once. With the end time back at 0, StepEmotes has nothing left to
// do there.
void CStateRoom::HideEmotes(int place) {
    if (place < 0 || place >= PLACES) return;
    for (int set = 0; set < 2; ++set) {
        if (Ctl2D::CCtlLabel* label = m_emoteLabels[static_cast<size_t>(set)][static_cast<size_t>(place)]) label->Show(false);
        m_emoteEnds[static_cast<size_t>(set)][static_cast<size_t>(place)] = 0;
    }
}

void CStateRoom::StepEmotes() {
    const uint32_t now = LocalNow();
    for (int set = 0; set < 2; ++set)
        for (int p = 0; p < PLACES; ++p) {
            uint32_t& end = m_emoteEnds[static_cast<size_t>(set)][static_cast<size_t>(p)];
            // The signed difference keeps the comparison right when the 32-bit clock wraps. With
            // an end of 100 just past the wrap and now at 0xFFFFFFF0, the difference is -116, so
            // the emote keeps showing.
            if (end == 0 || static_cast<int32_t>(now - end) < 0) continue;
            end = 0;
            if (Ctl2D::CCtlLabel* label = m_emoteLabels[static_cast<size_t>(set)][static_cast<size_t>(p)]) {
                label->Show(false);
                label->RestartAnimation();
            }
        }
}

bool CStateRoom::IsEmoteShown(int set, int place) const {
    if (set < 0 || set > 1 || place < 0 || place >= PLACES) return false;
    const Ctl2D::CCtlLabel* label = m_emoteLabels[static_cast<size_t>(set)][static_cast<size_t>(place)];
    return label && label->IsShown();
}

// Returns the last picture shown at the place, also after the emote has ended, since hiding does
// not clear it. The indices are masked, not checked: set 2 reads set 0 and place 16 reads place 0.
const std::string& CStateRoom::GetEmotePicture(int set, int place) const {
    return m_emotePictures[static_cast<size_t>(set & 1)][static_cast<size_t>(place & 15)];
}

void CStateRoom::OnPetMoodNtf(CMsg& msg) {
    uint8_t place = 0;
    int16_t first = 0, second = 0;
    CMsgReadU8(msg, place);
    CMsgReadU16(msg, first);
    CMsgReadU16(msg, second);
    if (msg.IsBad()) return EmotesWarn("CStateRoom::OnPetMoodNtf", "damaged pet mood dropped");
    // The place comes straight from the message and is checked before it is used to look up an
    // actor.
    if (place >= PLACES) return EmotesWarn("CStateRoom::OnPetMoodNtf", "pet mood for place " + std::to_string(place) + " ignored");
    if (CAvatarActor* actor = GetPlaceActor(place)) {
        actor->petMood = first;
        actor->petFullness = second;
        // The handler stores the two values and raises a request on the actor; it does not choose
        // the mood picture itself.
        actor->petExpressionRequest = 1;
    }
}

void CStateRoom::OnRoomPetActionNtf(CMsg& msg) {
    std::string owner;
    uint32_t unused = 0;
    uint8_t index = 0;
    msg >> owner;
    // Read to move past the field, so that the next byte is the action index.
    CMsgReadU32(msg, unused);
    CMsgReadU8(msg, index);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return EmotesWarn("CStateRoom::OnRoomPetActionNtf", "damaged pet action dropped");
    if (index >= kEmotesPetActions)
        return EmotesWarn("CStateRoom::OnRoomPetActionNtf", "pet action " + std::to_string(index) + " ignored");
    // Unlike an emote, the action is looked for among the seats alone and is played once, at the
    // first seat with the owner's name.
    for (int s = 0; s < SEATS; ++s) {
        const CPlayerInfo* record = room->seatPlayers[s];
        if (!record || owner != record->name) continue;
        PlayPetAction(s, index);
        return;
    }
}

// The answer tells whether an action word was found for the pet, not whether it was played: it is
// also true when the place has no actor.
bool CStateRoom::PlayPetAction(int place, uint8_t index) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* record = room && place >= 0 && place < PLACES ? room->seatPlayers[place] : nullptr;
    // No room, a place out of range, an empty place or a player without a pet all give kind 0,
    // which lies below the first kind and so has no word.
    const uint32_t kind = record && record->currentPet ? static_cast<uint32_t>(record->currentPet->petValueA) : 0;
    // Pets before the first kind have no actions.
    const char* word = kind >= kEmotesFirstPet ? room_menu::PetActionWord(kind, index) : nullptr;
    // The last word is remembered for failures too, as an empty string, so it never shows the
    // action of an earlier call.
    m_lastPetWord = word ? word : "";
    if (!word) return false;
    if (CAvatarActor* actor = GetPlaceActor(place)) actor->PlayEmoteByName(word);
    return true;
}
