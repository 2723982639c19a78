/*
 * Turns a room object into one line of text and lends out player records for seat tests. The
 * fingerprint reads the room's fields and GetKeyMode() in a fixed order, so a test can take it
 * before and after a message and compare the strings. The records are static, so their addresses
 * hold for the whole process and can appear in the text.
 */
#include "RoomTestUtil.h"

#include <cstddef>
#include <sstream>

#include "data/PlayerInfo.h"

std::string RoomFingerprint(const CRoomInfo& r) {
    std::ostringstream out;
    // Widening to long long makes byte-sized fields print as numbers; streamed directly, a uint8_t
    // of 65 would come out as the letter A.
    auto put = [&](const char* name, long long value) { out << name << '=' << value << ' '; };
    put("award", r.materialAward);
    put("group", r.channelGroup);
    put("pgroup", r.pendingChannelGroup);
    put("pid", r.pendingChannelId);
    out << "gname=" << r.channelGroupName << " cname=" << r.channelName << ' ';
    put("baby", r.babyGiftFlag);
    put("number", r.roomNumber);
    put("own", r.ownSeat);
    put("team", r.ownTeam);
    out << "name=" << r.roomName << " nametext=" << r.roomNameText << ' ';
    put("song", r.songId);
    put("qk", r.qkSongId);
    put("scene", r.sceneId);
    put("sflag", r.sceneFlag);
    put("variant", r.modeVariant);
    put("random", r.modeVariantRandom);
    put("diff", r.difficulty);
    put("master", r.masterSeat);
    put("style", r.roomStyle);
    put("family", r.familyRoomFlag);
    put("game", r.gameMode);
    put("key", r.GetKeyMode());
    put("show", r.showTime);
    put("code", r.modeCode);
    put("band", r.levelBand);
    put("qkband", r.qkBand);
    put("wedding", r.weddingSongId);
    put("monster", r.monsterSongId);
    put("mvalue", r.monsterValue);
    put("mband", r.monsterBand);
    put("sgame", r.savedGameMode);
    put("skey", r.savedKeyMode);
    put("sshow", r.savedShowTime);
    put("result", r.songResultFlag);
    put("current", r.currentSongId);
    put("clevel", r.currentLevel);
    put("cband", r.currentBand);
    put("cband2", r.currentBand2);
    for (int s = 0; s < CRoomInfo::SEAT_COUNT; ++s) {
        put("state", r.seatStates[s]);
        // This prints the address and not the record behind it: moving a player changes the text,
        // renaming one does not. Texts are comparable only within one run.
        put("player", reinterpret_cast<long long>(r.seatPlayers[s]));
    }
    put("kindcopy", r.roomKindCopy);
    put("member", r.memberRoom);
    put("mA", r.memberByteA);
    put("mB", r.memberByteB);
    put("mIA", r.memberIntA);
    put("mIB", r.memberIntB);
    put("kind", r.roomKind);
    put("sub", r.qkSubMode);
    put("class", r.roomClass);
    put("gate", r.gateNoticeFlag);
    put("optA", r.optionBitsA);
    put("optB", r.optionBitsB);
    put("mroom", r.memberRoomId);
    for (int32_t v : r.roomValues) put("value", v);
    put("in", r.inRoom);
    put("still", r.stillInRoom);
    put("free", r.freeModeFlag);
    for (int i = 0; i < CRoomInfo::INTIMACY_ENTRIES; ++i) {
        put("intimacy", r.intimacyValues[i]);
        out << r.intimacyNames[i] << ' ';
    }
    return out.str();
}

// Valid n runs from 0 to SEAT_COUNT inclusive and is not checked.
CPlayerInfo* FakePlayer(int n) {
    static CPlayerInfo slots[CRoomInfo::SEAT_COUNT + 1];
    return &slots[n];
}
