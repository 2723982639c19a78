// The program-wide store of character motions: avatar action groups by gender, pet, pet-child
// and angel actions, the motions of the dance routines of the current play and of a costume
// transformation, the pet motion names and the pet motion catalogue. It hands out shared motion
// resources and plays none itself.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "scene/MotionLibTables.h"

class CMotionResource;

class CMotionLib {
public:
    static constexpr int GROUPS = 151;
    static constexpr int BABY_ACTIONS = 7;
    static constexpr int ANGEL_ACTIONS = 3;
    static constexpr uint32_t BOY_BABY = 1100000;
    static constexpr uint32_t GIRL_BABY = 1100001;
    static constexpr uint8_t LARGE_ANGEL = 13;
    static constexpr uint8_t SMALL_ANGEL = 12;

    // Pet motion catalogue: per pet id, eight categories by three levels of name lists.
    static constexpr int PET_CATEGORIES = 8;
    static constexpr const char* PET_CATEGORY_WORDS[PET_CATEGORIES] = {"wait", "walk", "run", "open",
                                                                       "lose", "win",  "shop", "room"};
    using PetCatalogueEntry = std::array<std::array<std::vector<std::string>, 3>, PET_CATEGORIES>;

    CMotionLib();
    // Frees the lists without releasing motions (ReleaseAll does).
    ~CMotionLib();
    CMotionLib(const CMotionLib&) = delete;
    CMotionLib& operator=(const CMotionLib&) = delete;

    static CMotionLib* Instance();

    // Fills the lists from the built-in tables through the motion packs; a file that cannot be
    // loaded stays a null entry.
    void LoadAll();
    // Releases every motion the library holds and empties its lists.
    void ReleaseAll();

    // Every answer may be null (a missing file); callers check before playing.
    CMotionResource* GetRandomMotion(int group, uint8_t male, int32_t* index);
    CMotionResource* GetMotion(int group, uint32_t index, uint8_t male) const;
    uint32_t GetGroupSize(int group, uint8_t male) const;

    // Routine motions of the current play. AddRoutineMotion loads the man's and the woman's
    // variant of the step's name through the caller's pack and returns their common index.
    int32_t AddRoutineMotion(const std::string& name);
    // The woman's entry of a routine index; null for an index the current play did not add.
    CMotionResource* GetRoutineMotion(int32_t index);
    int32_t AddPetRoutineMotion(const std::string& name);
    int32_t AddBabyRoutineMotion(const std::string& name);
    CMotionResource* GetExtraRoutineMotion(int32_t index);
    // Releases the routine motions of the play that ends.
    void ReleaseCustomMotions();
    uint32_t GetRoutineCount();

    // Companions; an id without lists of its own answers null.
    CMotionResource* GetRandomPetMotion(int action, uint32_t petId, int32_t* index);
    CMotionResource* GetPetMotion(int action, uint32_t petId, uint32_t index) const;
    CMotionResource* GetRandomBabyMotion(int action, uint32_t babyId);
    CMotionResource* GetBabyMotion(int action, uint32_t babyId, uint32_t index) const;
    CMotionResource* GetRandomAngelMotion(int action, uint8_t angelKind);

    // Costume transformation: the first costume loaded stays until the program ends.
    static constexpr const char* TRANSFORM_COSTUMES[4] = {"bianshen_1", "bianshen_2", "bianshen_3", "bianshen_4"};
    void LoadTransformMotions(const std::string& costume);
    CMotionResource* GetTransformWalkMotion(uint32_t index) const;
    CMotionResource* GetTransformIdleMotion(int32_t kind) const;
    CMotionResource* GetRandomTransformActionMotion() const;

    // Pet motion names (".mot" files the caller loads through its pack); empty when the pet has
    // none for the action.
    std::string GetPetMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male);
    std::string GetPetGameMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male) const;

    // Reads "petmotion.txt" from the root pack; false when it is missing.
    bool LoadPetMotionTable();
    // Null for a pet the catalogue does not name.
    const PetCatalogueEntry* GetPetCatalogueEntry(uint32_t petId) const;

private:
    using MotionList = std::vector<CMotionResource*>;

    static void LoadList(MotionList& list, const std::string& name);
    static void LoadFlatTable(std::span<const char* const> names, MotionList* lists, int count);
    static void ReleaseList(MotionList& list);
    static CMotionResource* PickRandom(const MotionList& list, int32_t* index);
    static CMotionResource* At(const MotionList& list, uint32_t index);
    int32_t AddExtraRoutineMotion(const char* pack, const std::string& name);
    const MotionList* PetList(int action, uint32_t petId, bool withRabbits) const;
    const MotionList* BabyList(int action, uint32_t babyId) const;
    std::string LevelledPetName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male);
    std::string FamilyPetName(uint8_t action, uint32_t petId);

    MotionList m_menGroups[GROUPS];
    MotionList m_womenGroups[GROUPS];
    MotionList m_pets[PET_SLOTS][PET_ACTIONS];
    MotionList m_babies[2][BABY_ACTIONS];
    MotionList m_angels[2][ANGEL_ACTIONS];
    // The play's loader thread adds routine motions while the main thread may ask for others.
    std::mutex m_routineLock;
    MotionList m_menRoutine;
    MotionList m_womenRoutine;
    MotionList m_transformWalk;
    MotionList m_transformIdle;
    MotionList m_transformAction;
    MotionList m_extraRoutine;
    uint32_t m_nLastSpecialIdle = 0;
    uint32_t m_nLastQuery = 0;
    std::map<uint32_t, PetCatalogueEntry> m_petCatalogue;
};

extern CMotionLib* g_pMotionLib;

// The motion of a monster pet (1000145 to 1000167) for an action code: the pet id, "_" and the
// code's file, or the id and "_" alone for a code without one.
std::string GetMonsterMotionName(uint8_t action, uint32_t petId);
