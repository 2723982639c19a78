// The tables that dress the companions: pets ("petdress.txt"), babies ("Baby\babydress.txt") and
// zodiac angels ("Baby\ZodiacAngel\angeldress.txt"), whose items may come in three growth levels,
// and where an ornament sits on a pet's head ("petheadear.txt").
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/DressTable.h"

struct CompanionRecord {
    static constexpr int LEVELS = 4;

    // Entry 0: the mesh of a single-model item; entries 1 to 3: the meshes of growth levels 1 to 3.
    std::array<std::string, LEVELS> models;
    std::string viewModel;
    // Entry 0 stays empty; entries 1 to 3 are the level meshes as the avatar view names them.
    std::array<std::string, LEVELS> levelViewModels;
    int32_t slot = -1;
    // Pet table only: the pet kind the item is made for, 100 for every kind.
    int32_t kind = -1;
};

struct PetHeadOrnament {
    int32_t key = 0;  // (ornament item id - 1030000) * 100 + (pet id - 1000000)
    int32_t modelItemId = 0;
    int32_t reserved = 0;
    float position[3] = {};
    float rotation[3] = {};  // radians
    float scale[3] = {};     // a default ornament has no size
};

using CCompanionDressTable = CDressTable<CompanionRecord>;
using CPetHeadOrnamentTable = CDressTable<PetHeadOrnament>;

constexpr int32_t PET_KIND_ANY = 100;

CCompanionDressTable& GetPetDressTable();
CCompanionDressTable& GetBabyDressTable();
CCompanionDressTable& GetAngelDressTable();
CPetHeadOrnamentTable& GetPetHeadOrnamentTable();
// The placement of ornament `ornamentId` on pet `petId`: the row keyed 100 x the ornament's number
// plus the pet's. Ids from the server whose key lies beyond 32 bits name no row: the default.
const PetHeadOrnament& PetHeadOrnamentFor(int32_t ornamentId, int32_t petId);

// Each fills its table from its file; false, leaving the table as it was, when the file does not
// open.
bool LoadPetDressTable();
bool LoadBabyDressTable();
bool LoadAngelDressTable();
bool LoadPetHeadOrnamentTable();

enum class CompanionTable { Pet, Baby, Angel };
bool LoadCompanionTableInto(CompanionTable which, CCompanionDressTable& table);
bool LoadPetHeadOrnamentTableInto(CPetHeadOrnamentTable& table);

// The record a name gives; only the pet table sets a kind.
CompanionRecord MakeCompanionRecord(const std::string& name, bool withKind);
bool ReadCompanionLine(const std::string& line, bool withKind, int32_t& id, CompanionRecord& record);
int32_t CompanionSlotOf(const std::string& name);
int32_t PetKindOf(const std::string& name);
// Twelve values "%d %d %d %f %f %f %f %f %f %f %f %f"; false when fewer are there.
bool ReadPetHeadOrnamentLine(const std::string& line, PetHeadOrnament& ornament);
