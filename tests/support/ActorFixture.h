// A world for the avatar actors: the avatar world (packs, clock, scene), the demo dress tables,
// a motion library that holds the idle, walk, pose, emote and ride groups the actors play, the
// camera manager and the input action map, with records and walk masks made in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "AvatarFixture.h"
#include "data/PlayerInfo.h"
#include "scene/MotionLib.h"
#include "system/CameraMgr.h"
#include "system/InputActionMap.h"
#include "system/SpriteBatch.h"

class CAvatar;
class CAvatarActor;
class CIdBitSet;

class ActorWorld {
public:
    // `extra` entries join the generated packs (a scene to stand on, for one).
    explicit ActorWorld(bool gl = false, uint32_t width = 800, uint32_t height = 600,
                        const std::vector<FixtureEntry>& extra = {});
    ~ActorWorld();
    ActorWorld(const ActorWorld&) = delete;
    ActorWorld& operator=(const ActorWorld&) = delete;

    // One frame of `ms`: the clock moves and the scene updates.
    void Frame(uint32_t ms) { avatars.Frame(ms); }
    void Step(uint32_t ms) { avatars.Step(ms); }

    // An actor on the demo body of the record's gender; the record and mask stay the caller's.
    std::unique_ptr<CAvatarActor> MakeActor(CPlayerInfo& record, uint8_t sceneId, const CIdBitSet* mask);
    // The motion groups (of that gender) that hold the motion now set on the body.
    std::set<int> PlayingGroups(CAvatar* body, uint8_t male) const;

    AvatarWorld avatars;
    // The companions' name labels are interface sprites.
    CSpriteBatch sprites;
    DemoDressScope dress;
    CMotionLib library;
    CCameraMgr cameras;
    CInputActionMap input;
};

// A record named `name` of the gender, with no companions.
CPlayerInfo ActorRecord(const char* name, bool male);
// The demo pet (1000001) or a pet of another id, owned by the record.
CPetInfo* GiveActorPet(CPlayerInfo& record, int32_t petItemId = 1000001, uint8_t level = 0);
CPetChildInfo* GiveActorBaby(CPlayerInfo& record, int32_t babyId = 1100001);
// A mask of `bits` cells, every one walkable except those listed.
void FillActorMask(CIdBitSet& mask, int32_t bits, const std::vector<int32_t>& blocked = {});
// Two points the same within 1e-4 on each axis.
::testing::AssertionResult SameVector(const plat::D3DXVECTOR3& actual, const plat::D3DXVECTOR3& expected);
::testing::AssertionResult SamePoint(const plat::D3DXVECTOR2& actual, const plat::D3DXVECTOR2& expected);
// The motion groups the actor fixture's library loads files for.
const std::vector<int>& ActorMotionGroups();
// A file for every motion of these groups (both genders) that the generated motion pack lacks,
// each holding the idle motion, for a motion library to load; actors and the mall's mannequins.
std::vector<FixtureEntry> GroupMotionFiles(const std::vector<int>& groups);
