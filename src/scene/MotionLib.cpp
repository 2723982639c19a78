/*
 * Fills lists of shared motion resources from name tables and answers lookups by index or by
 * random pick. Loading goes through whichever pack is selected, so a pack is chosen before its
 * names are requested. A motion that fails to load keeps its place as null, which keeps list
 * positions in step with the name tables. The lists own references that go back to the resource
 * manager through ReleaseList. The routine lists are the ones that change during play, so their
 * access is guarded by a mutex.
 */
#include "scene/MotionLib.h"

#include "platform/core/Rand.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"

CMotionLib* g_pMotionLib = nullptr;

CMotionLib::CMotionLib() { g_pMotionLib = this; }

CMotionLib::~CMotionLib() {
    // A library created later may have taken over the global pointer, so only the registered one
    // clears it.
    if (g_pMotionLib == this) g_pMotionLib = nullptr;
}

CMotionLib* CMotionLib::Instance() { return g_pMotionLib; }

void CMotionLib::LoadList(MotionList& list, const std::string& name) {
    list.push_back(g_pResourceMgr ? g_pResourceMgr->GetMotion(name) : nullptr);
}

void CMotionLib::LoadFlatTable(std::span<const char* const> names, MotionList* lists, int count) {
    int current = 0;
    for (const char* name : names) {
        if (current >= count) break;
        // A "~" moves on to the next list, so two in a row leave an empty one: a, b, ~, ~, c puts
        // two motions in list 0, none in list 1 and one in list 2. Names beyond the last list are
        // ignored.
        if (name[0] == '~' && name[1] == '\0') {
            ++current;
            continue;
        }
        LoadList(lists[current], std::string(name) + ".mot");
    }
}

void CMotionLib::ReleaseList(MotionList& list) {
    // Null entries hold no reference and are skipped. The list is emptied even when the resource
    // manager is already gone.
    for (CMotionResource* motion : list)
        if (motion && g_pResourceMgr) g_pResourceMgr->Release(motion);
    list.clear();
}

void CMotionLib::LoadAll() {
    m_nLastSpecialIdle = 0;
    SelectPack("Datas\\Motion.bin");
    LoadFlatTable(MenGroupNames(), m_menGroups, GROUPS);
    LoadFlatTable(WomenGroupNames(), m_womenGroups, GROUPS);
    ResetPack();
    SelectPack("Datas\\petmotion.bin");
    for (int slot = 0; slot < PET_SLOTS; ++slot)
        for (int action = 0; action < PET_ACTIONS; ++action)
            for (const std::string& file : PetActionFiles(slot, action)) LoadList(m_pets[slot][action], file);
    ResetPack();
    SelectPack("Datas\\Baby\\BabyMotion.bin");
    // The two-dimensional array is filled as one flat run of lists: list 7 of the table lands in
    // m_babies[1][0], the girl's first action.
    LoadFlatTable(BabyMotionNames(), &m_babies[0][0], 2 * BABY_ACTIONS);
    ResetPack();
    SelectPack("Datas\\Baby\\ZodiacAngel\\mot.bin");
    LoadFlatTable(AngelMotionNames(), &m_angels[0][0], 2 * ANGEL_ACTIONS);
    ResetPack();
}

void CMotionLib::ReleaseAll() {
    for (int g = 0; g < GROUPS; ++g) {
        ReleaseList(m_menGroups[g]);
        ReleaseList(m_womenGroups[g]);
    }
    // The companion and costume lists hold references like the groups: give them back too, so
    // no motion outlives the library.
    for (auto& pet : m_pets)
        for (MotionList& list : pet) ReleaseList(list);
    for (auto& baby : m_babies)
        for (MotionList& list : baby) ReleaseList(list);
    for (auto& angel : m_angels)
        for (MotionList& list : angel) ReleaseList(list);
    // Emptying these three lists also lets LoadTransformMotions fill them again, as it returns
    // early while one of them has entries.
    ReleaseList(m_transformWalk);
    ReleaseList(m_transformIdle);
    ReleaseList(m_transformAction);
    ReleaseCustomMotions();
}

CMotionResource* CMotionLib::PickRandom(const MotionList& list, int32_t* index) {
    // An empty list returns null and leaves *index as it was; a null index pointer means the
    // caller does not need the position.
    if (list.empty()) return nullptr;
    int32_t pick = plat::rand() % static_cast<int32_t>(list.size());
    if (index) *index = pick;
    return list[pick];
}

CMotionResource* CMotionLib::At(const MotionList& list, uint32_t index) {
    return index < list.size() ? list[index] : nullptr;
}

CMotionResource* CMotionLib::GetRandomMotion(int group, uint8_t male, int32_t* index) {
    if (group < 0 || group >= GROUPS) return nullptr;
    return PickRandom(male ? m_menGroups[group] : m_womenGroups[group], index);
}

CMotionResource* CMotionLib::GetMotion(int group, uint32_t index, uint8_t male) const {
    if (group < 0 || group >= GROUPS) return nullptr;
    return At(male ? m_menGroups[group] : m_womenGroups[group], index);
}

uint32_t CMotionLib::GetGroupSize(int group, uint8_t male) const {
    if (group < 0 || group >= GROUPS) return 0;
    return static_cast<uint32_t>((male ? m_menGroups[group] : m_womenGroups[group]).size());
}

// The first character of the name is replaced by the gender letter, so "xstep" loads "mstep" and
// "wstep". Both results are pushed even when null; otherwise the two lists would drift apart and
// the common index would no longer fit both.
int32_t CMotionLib::AddRoutineMotion(const std::string& name) {
    std::string variant = name;
    CMotionResource* man = nullptr;
    CMotionResource* woman = nullptr;
    if (!variant.empty() && g_pResourceMgr) {
        variant[0] = 'm';
        man = g_pResourceMgr->GetMotion(variant);
        variant[0] = 'w';
        woman = g_pResourceMgr->GetMotion(variant);
    }
    // Loading happens before the lock is taken, so lookups from another thread wait only for the
    // two pushes.
    std::lock_guard<std::mutex> guard(m_routineLock);
    m_menRoutine.push_back(man);
    m_womenRoutine.push_back(woman);
    return static_cast<int32_t>(m_menRoutine.size()) - 1;
}

CMotionResource* CMotionLib::GetRoutineMotion(int32_t index) {
    std::lock_guard<std::mutex> guard(m_routineLock);
    // The sign is tested before the cast, and At checks the upper end.
    return index >= 0 ? At(m_womenRoutine, static_cast<uint32_t>(index)) : nullptr;
}

int32_t CMotionLib::AddPetRoutineMotion(const std::string& name) {
    return AddExtraRoutineMotion("Datas\\petmotion.bin", name);
}

int32_t CMotionLib::AddBabyRoutineMotion(const std::string& name) {
    return AddExtraRoutineMotion("Datas\\Baby\\Babymotion.bin", name);
}

int32_t CMotionLib::AddExtraRoutineMotion(const char* pack, const std::string& name) {
    // The pack stays selected: the caller resets it.
    SelectPack(pack);
    CMotionResource* motion = g_pResourceMgr ? g_pResourceMgr->GetMotion(name) : nullptr;
    std::lock_guard<std::mutex> guard(m_routineLock);
    // Pet and baby motions share this list, so their indices come from one common sequence,
    // separate from that of AddRoutineMotion.
    m_extraRoutine.push_back(motion);
    return static_cast<int32_t>(m_extraRoutine.size()) - 1;
}

CMotionResource* CMotionLib::GetExtraRoutineMotion(int32_t index) {
    std::lock_guard<std::mutex> guard(m_routineLock);
    return index >= 0 ? At(m_extraRoutine, static_cast<uint32_t>(index)) : nullptr;
}

void CMotionLib::ReleaseCustomMotions() {
    std::lock_guard<std::mutex> guard(m_routineLock);
    // All three lists are emptied together under one lock. Indices handed out earlier become
    // invalid, and the next one added starts at 0 again.
    ReleaseList(m_menRoutine);
    ReleaseList(m_womenRoutine);
    ReleaseList(m_extraRoutine);
}

uint32_t CMotionLib::GetRoutineCount() {
    std::lock_guard<std::mutex> guard(m_routineLock);
    return static_cast<uint32_t>(m_menRoutine.size());
}

const CMotionLib::MotionList* CMotionLib::PetList(int action, uint32_t petId, bool withRabbits) const {
    int slot = PetSlotOfId(petId, withRabbits);
    // The slot is -1 for a pet without lists, so it must be tested before it indexes the array.
    if (slot < 0 || action < 0 || action >= PET_ACTIONS) return nullptr;
    return &m_pets[slot][action];
}

CMotionResource* CMotionLib::GetRandomPetMotion(int action, uint32_t petId, int32_t* index) {
    const MotionList* list = PetList(action, petId, true);
    return list ? PickRandom(*list, index) : nullptr;
}

CMotionResource* CMotionLib::GetPetMotion(int action, uint32_t petId, uint32_t index) const {
    const MotionList* list = PetList(action, petId, false);
    return list ? At(*list, index) : nullptr;
}

const CMotionLib::MotionList* CMotionLib::BabyList(int action, uint32_t babyId) const {
    if (action < 0 || action >= BABY_ACTIONS) return nullptr;
    // Row 0 is the boy and row 1 the girl, matching the order of the lists in BabyMotionNames.
    if (babyId == BOY_BABY) return &m_babies[0][action];
    if (babyId == GIRL_BABY) return &m_babies[1][action];
    return nullptr;
}

CMotionResource* CMotionLib::GetRandomBabyMotion(int action, uint32_t babyId) {
    const MotionList* list = BabyList(action, babyId);
    return list ? PickRandom(*list, nullptr) : nullptr;
}

CMotionResource* CMotionLib::GetBabyMotion(int action, uint32_t babyId, uint32_t index) const {
    const MotionList* list = BabyList(action, babyId);
    return list ? At(*list, index) : nullptr;
}

CMotionResource* CMotionLib::GetRandomAngelMotion(int action, uint8_t angelKind) {
    if (action < 0 || action >= ANGEL_ACTIONS) return nullptr;
    // The large angel is row 0 although its kind number is the higher one; the rows follow the
    // order of AngelMotionNames.
    if (angelKind == LARGE_ANGEL) return PickRandom(m_angels[0][action], nullptr);
    if (angelKind == SMALL_ANGEL) return PickRandom(m_angels[1][action], nullptr);
    return nullptr;
}

void CMotionLib::LoadTransformMotions(const std::string& costume) {
    // Null entries count too: once a costume has been tried, further calls do nothing, even if its
    // files were missing.
    if (!m_transformWalk.empty() || !m_transformIdle.empty() || !m_transformAction.empty()) return;
    // A costume name that is not in the table uses the files of number 1.
    int number = 1;
    for (int k = 0; k < 4; ++k)
        if (costume == TRANSFORM_COSTUMES[k]) number = k + 1;
    SelectPack("Datas\\Motion.bin");
    const std::string prefix = number >= 3 ? "mbianshen" : "wbianshen";
    auto file = [&](char kind, int n) {
        // For "bianshen_3" the first walk file is "mbianshen3_w1.mot"; numbers 1 and 2 take the
        // "w" prefix instead.
        return prefix + std::to_string(number) + "_" + kind + std::to_string(n) + ".mot";
    };
    for (int n = 1; n <= 5; ++n) LoadList(m_transformWalk, file('w', n));
    for (int n = 1; n <= 2; ++n) LoadList(m_transformIdle, file('l', n));
    for (int n = 1; n <= 3; ++n) LoadList(m_transformAction, file('r', n));
}

CMotionResource* CMotionLib::GetTransformWalkMotion(uint32_t index) const {
    return index < 5 ? At(m_transformWalk, index) : nullptr;
}

CMotionResource* CMotionLib::GetTransformIdleMotion(int32_t kind) const {
    if (m_transformIdle.empty()) return nullptr;
    // A kind of 3 or more gives the second idle motion, any lower value the first.
    return At(m_transformIdle, kind >= 3 ? 1 : 0);
}

CMotionResource* CMotionLib::GetRandomTransformActionMotion() const {
    if (m_transformAction.empty()) return nullptr;
    // LoadTransformMotions always adds three action entries, so the fixed 3 matches the size of a
    // list that is not empty.
    return At(m_transformAction, static_cast<uint32_t>(plat::rand() % 3));
}
