// The one monster of a monster-hunting game, held by the room object. The monsters themselves
// come from the monster-hunting manager, which hands the room its factory.
#pragma once

#include <cstdint>
#include <memory>

class CRoomInfo;

class IRoomMonster {
public:
    virtual ~IRoomMonster() = default;
    virtual int32_t QueryA() const = 0;
    virtual int32_t QueryB() const = 0;
    virtual void Forward1(int32_t value) = 0;
    virtual void Forward2(int32_t value) = 0;
};

// One kind of monster.
class IMonsterDefinition {
public:
    virtual ~IMonsterDefinition() = default;
    // The value the holder keeps beside a monster made by Create.
    virtual int32_t GetExtra() const = 0;
    virtual std::unique_ptr<IRoomMonster> Create(int32_t value) = 0;
    // A monster for the room's song and number of players; null when none fits.
    virtual std::unique_ptr<IRoomMonster> CreateForRoom(int32_t songId, int32_t playerCount) = 0;
};

class IMonsterFactory {
public:
    virtual ~IMonsterFactory() = default;
    // The definition of a kind, owned by the factory; null for an unknown kind.
    virtual IMonsterDefinition* GetDefinition(int32_t kind) = 0;
};

// Without a factory, or for a kind it does not define, nothing is made and the queries answer -1.
class CRoomMonster {
public:
    explicit CRoomMonster(const CRoomInfo& room) : m_room(room) {}
    CRoomMonster(const CRoomMonster&) = delete;
    CRoomMonster& operator=(const CRoomMonster&) = delete;

    // The monster-hunting manager hands over its factory (not owned); null takes it away.
    void Init(IMonsterFactory* factory) { m_factory = factory; }
    IRoomMonster* GetInstance() const { return m_monster.get(); }
    // Replaces the monster with a new one of the kind (the room screen, when a hunt starts).
    void Create(int32_t kind, int32_t value);
    // A monster of the kind for the room's current song and its seated players; the current one
    // stays when no player sits or the definition makes none.
    void CreateForRoom(int32_t kind);
    void Forward1(int32_t value);
    void Forward2(int32_t value);
    int32_t QueryA() const { return m_monster ? m_monster->QueryA() : -1; }
    int32_t QueryB() const { return m_monster ? m_monster->QueryB() : -1; }
    int32_t GetExtra() const { return m_extra; }

private:
    IMonsterDefinition* Definition(int32_t kind) const { return m_factory ? m_factory->GetDefinition(kind) : nullptr; }

    const CRoomInfo& m_room;
    std::unique_ptr<IRoomMonster> m_monster;
    IMonsterFactory* m_factory = nullptr;
    int32_t m_extra = 0;
};
