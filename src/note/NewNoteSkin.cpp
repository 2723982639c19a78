// The note skin and the effect set of a play: the ".dgn" list of note animations with the lane
// positions taken from its first picture, the ShowTime rooms' two extra sets, and the ".dge"
// list of the effect player's animations.
#include <string>
#include <vector>

#include "note/NewNote.h"
#include "note/NotePlayfield.h"
#include "note/NewNoteSkin.h"
#include "note/NoteClock.h"
#include "note/NoteEftMgr.h"
#include "system/MemReader.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

// Lane k gets x = width / 2 + x0 + step * k. With width 68, x0 = -1 and step 69 the four lanes
// stand at 33, 102, 171 and 240.
NoteSkinPlacement NoteSkinPositions(const NoteRoomView& room, bool showTimeSet, bool padCentred, int32_t judgeLineY,
                                    int32_t width, int32_t height) {
    NoteSkinPlacement out;
    const int32_t h = width / 2;
    const int32_t b = padCentred ? 242 : -1;
    const int32_t b6 = padCentred ? 230 : -13;
    const int32_t j = judgeLineY;
    const int32_t view = room.viewMode;
    int32_t x0 = 0, step = 69, y = 0;
    // This room kind overrides the key type, and its x values are used as they are; only y adds
    // half the width.
    if (!showTimeSet && room.roomKind == 2) {
        static const int32_t kZantuX[7] = {23, 46, 73, 100, 128, 161, 183};
        out.lanes = 7;
        for (size_t k = 0; k < 7; ++k) out.xy[k] = {float(kZantuX[k]), float(j + h)};
        return out;
    }
    switch (room.keyType) {
    case 0:
        // View 0 places the row from the picture height instead of the judge line: width 68 and
        // height 100 give 119 - 100 + 34 = 53.
        if (view == 0) x0 = b, y = 119 - height + h;
        else if (view == 1 || showTimeSet) x0 = -1, y = j + h;
        else x0 = b, y = j + h;
        out.lanes = 4;
        break;
    case 2:
        x0 = b, y = 119 - height + h, out.lanes = 4;
        break;
    case 4:
        if (showTimeSet) return out;
        x0 = -51, y = 169 - height + h, out.lanes = 4;
        break;
    case 5:
    case 6:
        if (room.keyType == 6 && !showTimeSet) return out;
        if (view == 0) x0 = b6, y = 111 - height + h;
        else if (view == 1) x0 = -13, y = j + h;
        else x0 = b6, y = j + h;
        step = 46, out.lanes = 7;
        break;
    case 7:
        // View 0 is tested first, so it applies to the ShowTime set too. Outside that set, view 1
        // uses 484 instead of the judge line.
        if (view == 0) x0 = 242, y = 119 - height + h;
        else if (showTimeSet) x0 = -1, y = j + h;
        else if (view == 1) x0 = -1, y = 484 + h;
        else x0 = 242, y = j + h;
        out.lanes = 4;
        break;
    case 3:
        if (showTimeSet) return out;
        // Key type 3 fills only moveUpXY and leaves lanes at 0, so a caller has to look at moveUp
        // before taking these points.
        out.moveUp = true;
        for (size_t k = 0; k < 6; ++k) out.moveUpXY[k] = {float(h + 245 + 35 * int32_t(k)), float(119 - height + h)};
        return out;
    default:
        return out;
    }
    for (int32_t k = 0; k < out.lanes; ++k) out.xy[size_t(k)] = {float(h + x0 + step * k), float(y)};
    return out;
}

namespace {

// The lines of a text list in the current pack; false when it cannot be opened.
bool NoteSkinReadLines(const std::string& fileName, std::vector<std::string>& lines) {
    lines.clear();
    CPackFile file;
    if (fileName.empty() || !file.Open(fileName)) return false;
    std::vector<uint8_t> text(file.GetSize());
    if (!text.empty() && file.Read(text.data(), uint32_t(text.size())) != text.size()) return false;
    // Ends the text with a zero byte, which also gives an empty file one byte to attach.
    text.push_back(0);
    CMemReader reader;
    reader.Attach(text.data(), uint32_t(text.size()));
    char line[CMemReader::LINE_SIZE];
    // Blank lines are dropped, so a line's position among the non-empty ones decides which list it
    // fills.
    while (reader.ReadLine(line))
        if (line[0]) lines.push_back(line);
    return true;
}

}  // namespace

// Reads from the pack that is already current, unlike LoadEffectList, which selects its own. A
// list file that cannot be read returns false; an animation that does not load does not. m_laneXY
// holds three groups of seven positions: active from 0, normal from 7, ShowTime from 14.
bool CNewNote::LoadNoteSkin(const std::string& fileName) {
    auto loadLists = [this](const std::string& name, auto& lists) {
        std::vector<std::string> lines;
        if (!NoteSkinReadLines(name, lines)) return false;
        if (lines.size() > lists.size())
            LOG_ERROR("CNewNote::LoadNoteSkin", name + ": lines beyond " + std::to_string(lists.size()) + " ignored");
        for (size_t i = 0; i < lines.size() && i < lists.size(); ++i) {
            lists[i].clear();
            if (g_pTextureMgr) g_pTextureMgr->LoadAnimation(lines[i], &lists[i], 1, true);
            m_skinPictures.insert(m_skinPictures.end(), lists[i].begin(), lists[i].end());
        }
        return true;
    };
    auto firstSize = [](const std::vector<uint32_t>& list, int32_t* w, int32_t* h) {
        *w = *h = 0;
        // Without a first picture both sizes are 0, and the placement is still computed from them.
        if (list.empty() || !list[0] || !g_pTextureMgr) return;
        *w = int32_t(g_pTextureMgr->GetImageWidth(list[0]));
        *h = int32_t(g_pTextureMgr->GetImageHeight(list[0]));
    };
    if (!loadLists(fileName, m_noteImageSet1)) return false;
    if (g_pTextureMgr) {
        g_pTextureMgr->LoadAnimation("Bubble\\Bubbleimage.an", &m_bubbleImages, 1, true);
        m_bubbleBack = g_pTextureMgr->Load("Bubble\\Bubble_Back.png", 1, true, false);
        m_skinPictures.insert(m_skinPictures.end(), m_bubbleImages.begin(), m_bubbleImages.end());
        if (m_bubbleBack) m_skinPictures.push_back(m_bubbleBack);
    }
    int32_t w = 0, h = 0;
    firstSize(m_noteImageSet1[0], &w, &h);
    // The first list must be loaded by now, because the size of its first picture decides the lane
    // positions.
    const NoteSkinPlacement skin = NoteSkinPositions(m_room, false, m_padCentred != 0, m_judgeLineY, w, h);
    for (size_t k = 0; k < 7; ++k) m_laneXY[7 + k] = skin.xy[k];
    if (skin.moveUp) m_moveUpXY = skin.moveUpXY;
    for (size_t i = 0; i < 3; ++i)
        m_activeNoteImages[i].insert(m_activeNoteImages[i].end(), m_noteImageSet1[i].begin(), m_noteImageSet1[i].end());
    // The playfield draws the notes from the first list of each set, by picture number.
    m_pPlayfield->TakeSkinSet(1, m_noteImageSet1[0]);
    if (m_room.roomClass == 4 && m_room.keyType == 7) {
        m_leanNoteImages.insert(m_leanNoteImages.end(), m_noteImageSet1[3].begin(), m_noteImageSet1[3].end());
        // The lean board draws every picture but its special one from this list.
        m_pPlayfield->TakeSkinSet(4, m_leanNoteImages);
    }
    for (size_t k = 0; k < 7; ++k) m_laneXY[k] = m_laneXY[7 + k];
    TakeKeyPictures();
    // Rooms without ShowTime finish here. A ShowTime list file that fails below returns false with
    // the normal skin already in place.
    if (m_room.showTime != 1) return true;
    const bool up = m_room.viewMode == 0;
    if (!loadLists(up ? "note_image_showtime.dgn" : "note_image_showtime_down.dgn", m_noteImageSet2)) return false;
    if (!loadLists(up ? "note_image_showtime1.dgn" : "note_image_showtime1_down.dgn", m_noteImageSet3)) return false;
    m_pPlayfield->TakeSkinSet(2, m_noteImageSet2[0]);
    m_pPlayfield->TakeSkinSet(3, m_noteImageSet3[0]);
    firstSize(m_noteImageSet2[0], &w, &h);
    // Both ShowTime sets share these positions, measured from the first picture of set 2.
    const NoteSkinPlacement show = NoteSkinPositions(m_room, true, m_padCentred != 0, m_judgeLineY, w, h);
    for (size_t k = 0; k < 7; ++k) m_laneXY[14 + k] = show.xy[k];
    return true;
}

void CNewNote::SetBlink(bool on) { m_pPlayfield->m_blinkNotes = on ? 1 : 0; }
bool CNewNote::Blinking() const { return m_pPlayfield->m_blinkNotes != 0; }

// The key row draws the second and third active lists: idle frames, then flash frames.
void CNewNote::TakeKeyPictures() {
    // Has to follow a change of the active lists: loading and all three image switches call it
    // afterwards, so the key row matches the notes.
    m_keyPictures = m_activeNoteImages[1];
    m_keyFlashPictures = m_activeNoteImages[2];
}

// The playfield draws the set the engine switches to.
void CNewNote::UseAutoPlayImages() {
    // Engine, playfield, lane judge and effects switch together here. The lists and positions come
    // from the ShowTime part of LoadNoteSkin, which must have run before.
    m_activeNoteImages = m_noteImageSet2;
    m_pPlayfield->m_activeNoteImages = m_pPlayfield->m_noteImageSet2;
    TakeKeyPictures();
    m_pPlayfield->m_imageSet = 1;
    // This stamp is 0 when there is no clock.
    m_pPlayfield->m_autoPlayStart = NoteClockNow(m_clock);
    SetBlink(false);
    for (size_t k = 0; k < 7; ++k) m_laneXY[k] = m_laneXY[14 + k];
    m_imageSet = 1;
    if (m_laneJudge) m_laneJudge->m_imageSet = true;
    if (m_pEffects) m_pEffects->UseShowTimeHit();
}

void CNewNote::UseSwapImages() {
    // Uses the ShowTime positions but leaves the m_imageSet flags, the lane judge and the effects
    // as they were. Either of the other two switches turns the blinking off again.
    m_activeNoteImages = m_noteImageSet3;
    m_pPlayfield->m_activeNoteImages = m_pPlayfield->m_noteImageSet3;
    TakeKeyPictures();
    for (size_t k = 0; k < 7; ++k) m_laneXY[k] = m_laneXY[14 + k];
    SetBlink(true);
}

void CNewNote::UseNormalImages() {
    // Set 1 has a fourth list, for the lean notes, so only the three that the active set uses are
    // taken.
    for (size_t i = 0; i < 3; ++i) m_activeNoteImages[i] = m_noteImageSet1[i];
    m_pPlayfield->m_activeNoteImages = m_pPlayfield->m_noteImageSet1;
    TakeKeyPictures();
    m_pPlayfield->m_imageSet = 0;
    SetBlink(false);
    for (size_t k = 0; k < 7; ++k) m_laneXY[k] = m_laneXY[7 + k];
    m_imageSet = 0;
    if (m_laneJudge) m_laneJudge->m_imageSet = false;
    if (m_pEffects) m_pEffects->UseNormalHit();
}

// A line's number among the non-empty ones is its effect list number, so the order of the file
// matters. Returns false when the file cannot be read or the effect player refuses a list; lists
// added before that stay.
bool CNewNote::LoadEffectList(const std::string& fileName) {
    SelectPack("Datas\\Effect.bin");
    std::vector<std::string> lines;
    if (!NoteSkinReadLines(fileName, lines)) return false;
    if (lines.size() > size_t(CNoteEftMgr::LISTS))
        LOG_ERROR("CNewNote::LoadEffectList",
                  fileName + ": lines beyond " + std::to_string(CNoteEftMgr::LISTS) + " ignored");
    auto load = [this](const std::string& name) {
        std::vector<uint32_t> frames;
        // A list that does not load stays empty; its effects show nothing.
        if (g_pTextureMgr) g_pTextureMgr->LoadAnimation(name, &frames, 1, true);
        m_skinPictures.insert(m_skinPictures.end(), frames.begin(), frames.end());
        return frames;
    };
    for (size_t i = 0; i < lines.size() && i < size_t(CNoteEftMgr::LISTS); ++i) {
        // Counting starts at 0, so this replaces the eighteenth non-empty line for channel group
        // 6.
        const std::string name = i == 17 && m_room.channelGroup == 6 ? "matchroundstage.an" : lines[i];
        if (!m_pEffects->AddEffectAnim(int32_t(i), load(name))) return false;
        if (i != 2) continue;
        if (m_room.showTime == 1) {
            // ShowTime comes before key type 4: list 2 keeps the ordinary hits and the ShowTime
            // hits go to a list of their own.
            m_pEffects->m_hitList2 = m_pEffects->List(2);
            m_pEffects->m_showTimeHitList = load("Eft_SHOWTIME\\Eft_Hit.an");
        } else if (m_room.keyType == 4) {
            m_pEffects->m_drumHitList = load("EFT_DRUM\\Eft_Hit.an");
            m_pEffects->m_hitList2 = load("EFT_DRUM\\Eft_Hit_Bn.an");
            // The drum hits replace list 2, so this has to come after AddEffectAnim has filled it
            // with the ordinary ones.
            m_pEffects->List(2) = m_pEffects->m_drumHitList;
        }
    }
    return true;
}
