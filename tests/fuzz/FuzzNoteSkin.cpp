// Note skins and effect sets: the ".dgn" lists of the note pack (with a ShowTime room's two
// extra sets) and the ".dge" list of the effect pack, under every key type and view.
#include <string>

#include "DemoSong.h"
#include "FuzzTarget.h"
#include "note/NewNote.h"
#include "system/PackTable.h"

namespace {

// Writes four files from the input, then has a new note engine load the skin and the effect list
// among them. The first byte sets the room view bit by bit: three bits of key type, two of view,
// then one each for show time, room kind and channel group. Three length-prefixed parts and the
// rest fill the files, which must be on disk before the loads.
void FuzzNoteSkinRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t choice = in.Byte();
    FuzzWriteFile("Datas/NoteImage/fuzz.dgn", in.Part());
    const bool up = (choice >> 3 & 3) == 0;
    FuzzWriteFile(up ? "Datas/NoteImage/note_image_showtime.dgn" : "Datas/NoteImage/note_image_showtime_down.dgn",
                  in.Part());
    FuzzWriteFile(up ? "Datas/NoteImage/note_image_showtime1.dgn" : "Datas/NoteImage/note_image_showtime1_down.dgn",
                  in.Part());
    FuzzWriteFile("Datas/Effect/fuzz.dge", in.Rest());
    NoteRoomView room;
    room.keyType = choice & 7;
    room.viewMode = (choice >> 3 & 3) % 3;
    room.showTime = (choice & 0x20) ? 1 : 0;
    room.roomKind = (choice & 0x40) ? 2 : 0;
    room.channelGroup = (choice & 0x80) ? 6 : 0;
    CNewNote engine(room);
    SelectPack("Datas\\NoteImage.bin");
    engine.LoadNoteSkin("fuzz.dgn");
    engine.LoadEffectList("fuzz.dge");
    // The pack selection outlives the engine, so it is undone before the next run.
    ResetPack();
}

FuzzSeeds FuzzNoteSkinSeeds() {
    std::string skin, effects;
    // If the name is not among the demo files, the text stays empty and the seed is still well
    // formed.
    for (const auto& [name, bytes] : DemoNoteImageFiles())
        if (name == "NoteImage\\note_image5.dgn") skin = bytes;
    for (const auto& [name, bytes] : DemoEffectSetFiles())
        if (name == "Effect\\game_eft_5.dge") effects = bytes;
    // 0x2C means key type 4, view 1 and show time on; 0xC4 means key type 4, view 0, room kind 2
    // and channel group 6.
    return {std::string(1, '\0') + FuzzJoin({skin, skin, skin, effects}),
            std::string(1, char(0x2C)) + FuzzJoin({skin, "a.an\r\n", "b.an\r\n\r\nc.an\r\nd.an\r\n", effects}),
            std::string(1, char(0xC4)) + FuzzJoin({skin + skin, "", "", effects + effects})};
}

LUMEN_FUZZ_TARGET(FuzzNoteSkinRun, FuzzNoteSkinSeeds);

}  // namespace
