/*
 * Makes and replaces the room's monster through the factory's definitions and forwards values
 * while one is held. Both ways of making one look up the definition first and leave the present
 * monster alone without it.
 */
#include "data/RoomMonster.h"

#include <utility>

#include "data/RoomInfo.h"

void CRoomMonster::Create(int32_t kind, int32_t value) {
    IMonsterDefinition* definition = Definition(kind);
    if (!definition) return;
    // The old monster is destroyed before the definition makes its successor.
    m_monster.reset();
    m_monster = definition->Create(value);
    m_extra = definition->GetExtra();
}

void CRoomMonster::CreateForRoom(int32_t kind) {
    IMonsterDefinition* definition = Definition(kind);
    int32_t players = 0;
    for (int s = 0; s < CRoomInfo::PLAY_SEATS; ++s)
        if (m_room.seatPlayers[s]) ++players;
    if (!definition || players == 0) return;
    if (std::unique_ptr<IRoomMonster> made = definition->CreateForRoom(m_room.currentSongId, players))
        m_monster = std::move(made);
}

void CRoomMonster::Forward1(int32_t value) {
    if (m_monster) m_monster->Forward1(value);
}

void CRoomMonster::Forward2(int32_t value) {
    if (m_monster) m_monster->Forward2(value);
}
