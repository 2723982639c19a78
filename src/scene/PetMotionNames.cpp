// The motion file names of the pets without loaded lists, by pet family and action code, and the
// pet motion catalogue read from "petmotion.txt".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "scene/MotionLib.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

namespace {

// Name templates of the levelled pets 1000120 to 1000123. {P} prefix, {L} level, {G} gender
// letter, {X} {Y} {Z} the prefix's three motion numbers; an empty template gives no motion.
struct LevelledPetRow {
    // Indexed by level - 1, so callers must have limited the level to 1 to 3.
    const char* level[3];
};

// LevelledPetName uses the action code itself as the row index, so the order must not change and a
// code without a motion still needs its row. Codes 0 and 1 are answered before the table is read,
// so their rows only hold the places.
const LevelledPetRow kLevelledNames[23] = {
    /* 0 */ {{"{P}_{L}_wait", "{P}_{L}_wait", "{P}_{L}_wait"}},
    /* 1 */ {{"", "", ""}},
    /* 2 */ {{"{P}_{L}_run", "{P}_{L}_run", "{P}_{L}_run"}},
    /* 3 */ {{"", "{P}_2_mo_006", "{P}_3_mo_006"}},
    /* 4 */ {{"{P}_{L}_mo_003", "{P}_{L}_mo_003", "{P}_{L}_mo_003"}},
    /* 5 */ {{"", "{P}_2_mo_{X}_{G}", "{P}_3_mo_{X}_{G}"}},
    /* 6 */ {{"", "{P}_2_mo_{Y}_{G}", "{P}_3_mo_{Y}_{G}"}},
    /* 7 */ {{"{P}_{L}_mo_002", "{P}_{L}_mo_002", "{P}_{L}_mo_002"}},
    /* 8 */ {{"{P}_{L}_mo_004", "{P}_{L}_mo_004", "{P}_{L}_mo_004"}},
    /* 9 */ {{"", "{P}_2_mo_008_{G}", "{P}_3_mo_008_{G}"}},
    /* 10 */ {{"", "", "{P}_3_pe_017"}},
    /* 11 */ {{"", "", "{P}_3_mo_016_{G}"}},
    /* 12 */ {{"{P}_{L}_Game_miss", "{P}_{L}_Game_miss", "{P}_{L}_Game_miss"}},
    /* 13 */ {{"{P}_{L}_Game_rest", "{P}_{L}_Game_rest", "{P}_{L}_Game_rest"}},
    /* 14 */ {{"{P}_1_Game_mo_win_{G}", "{P}_2_mo_{Y}_{G}", "{P}_3_mo_{Y}_{G}"}},
    /* 15 */ {{"{P}_1_Game_mo_lose_{G}", "{P}_2_mo_{X}_{G}", "{P}_3_mo_{X}_{G}"}},
    /* 16 */ {{"", "{P}_2_mo_{Z}", "{P}_3_mo_{Z}"}},
    /* 17 */ {{"", "{P}_2_mo_010", "{P}_3_mo_010"}},
    /* 18 */ {{"{P}_{L}_person", "{P}_{L}_person", "{P}_{L}_person"}},
    /* 19 */ {{"{P}_1_Game_mo_open_{G}", "{P}_2_mo_008_{G}", "{P}_3_mo_008_{G}"}},
    /* 20 */ {{"{P}_{L}_mo_001", "{P}_{L}_mo_001", "{P}_{L}_mo_001"}},
    /* 21 */ {{"", "{P}_2_mo_011", "{P}_3_mo_011"}},
    /* 22 */ {{"{P}_{L}_wait", "{P}_{L}_wait", "{P}_{L}_wait"}},
};

// The rows are not indexed by action code: GetPetGameMotionName maps codes 9, 14, 15 and 11 to
// rows 0 to 3, and both must change together.
const LevelledPetRow kLevelledGameNames[4] = {
    /* 9 */ {{"{P}_1_Game_pe_open_{G}", "{P}_2_pe_008_{G}", "{P}_3_pe_008_{G}"}},
    /* 14 */ {{"{P}_1_Game_pe_win_{G}", "{P}_2_pe_{Y}_{G}", "{P}_3_pe_{Y}_{G}"}},
    /* 15 */ {{"{P}_1_Game_pe_lose_{G}", "{P}_2_pe_{X}_{G}", "{P}_3_pe_{X}_{G}"}},
    /* 11 */ {{"", "", "{P}_3_pe_016_{G}"}},
};

// Copies the template and replaces each placeholder. "{P}_2_mo_{X}_{G}" with prefix 1 and a male
// wearer becomes "001_2_mo_014_m.mot". An empty template returns an empty string without the
// extension, which is how callers learn that there is no motion.
std::string ExpandLevelled(const char* pattern, int prefix, uint8_t level, uint8_t male) {
    if (!*pattern) return {};
    const bool first = prefix == 1;
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '{') {
            out += *p;
            continue;
        }
        switch (p[1]) {
            // The two fixed zeros give three digits only because prefixes run from 1 to 4.
            case 'P': out += "00" + std::to_string(prefix); break;
            case 'L': out += std::to_string(level); break;
            case 'G': out += male ? 'm' : 'w'; break;
            case 'X': out += first ? "014" : "013"; break;
            case 'Y': out += first ? "011" : "009"; break;
            // {Z} ends up here, as would a mistyped letter.
            default: out += first ? "013" : "014"; break;
        }
        // Together with the loop's own step this passes the three characters of a placeholder, so
        // a placeholder must be exactly one letter in braces.
        p += 2;
    }
    return out + ".mot";
}

// Both ends belong to the range.
bool PetIdWithin(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

// The codes the families of single files answer.
bool FamilyAnswers(uint8_t action, uint32_t petId) {
    switch (action) {
        case 0: case 2: case 5: case 6: case 7: case 9: case 12: case 14: case 15: case 20: case 22: return true;
        // Of these four pets 1000308 has a separate file for code 1; the other three answer it
        // with their plain wait.
        case 1: return petId == 1000308 || petId == 1000310 || petId == 1000311 || petId == 1000312;
        case 19:
            // The plain, "ddung" and random-idle pets have no opening motion.
            return !PetIdWithin(petId, 1000124, 1000132) && petId != 1000169;
        default: return false;
    }
}

// Own stems of the family pets, by id.
struct PetStemRow {
    uint32_t petId;
    const char* stem;
};

// Looked up by id, so the order of rows is free. A pet routed to a function that calls PetStemOf
// needs a row here; without one its file name would consist of the suffix alone, such as
// "_wait.mot".
const PetStemRow kFamilyStems[] = {
    {1000124, "xiaolong"},       {1000125, "xiaohu"},         {1000126, "xiaoma"},       {1000127, "xiaoyang"},
    {1000128, "ddung"},          {1000129, "ddung_lan"},      {1000130, "ddung_hong"},   {1000131, "ddung_huang"},
    {1000132, "snowman"},        {1000133, "huoji"},          {1000134, "qie"},          {1000135, "haitun"},
    {1000136, "mifeng"},         {1000137, "xiaoxiang"},      {1000138, "hema"},         {1000139, "qingwa"},
    {1000140, "wugui"},          {1000141, "xiezi"},          {1000142, "baozi"},        {1000143, "xiaogui"},
    {1000144, "xiaoyao"},        {1000169, "ddung_zi"},       {1000170, "mtiger"},       {1000171, "wtiger"},
    {1000202, "shengdanxiong"},  {1000203, "shengdanlu"},     {1000206, "lvchaquan"},    {1000207, "hongchaquan"},
    {1000208, "baichamao"},      {1000209, "heichamao"},      {1000210, "xiaobaitu"},    {1000211, "xiaohuitu"},
    {1000212, "fenhongzhu"},     {1000213, "lanzhu"},         {1000214, "jinyu"},        {1000215, "yinyu"},
    {1000216, "caidie"},         {1000222, "xiaolu"},         {1000223, "huangchamao"},  {1000224, "huichamao"},
    {1000225, "huachamao"},      {1000226, "xiaobao"},        {1000227, "xiaoshi"},      {1000228, "xiaoxiong"},
    {1000229, "xiaohou"},        {1000230, "xiaoya"},         {1000231, "hongniao"},     {1000232, "lanniao"},
    {1000233, "huangniao"},      {1000234, "lvniao"},         {1000235, "ziniao"},       {1000236, "bainiao"},
    {1000237, "heiniao"},
};

std::string PetStemOf(uint32_t petId) {
    for (const PetStemRow& row : kFamilyStems)
        if (row.petId == petId) return row.stem;
    return {};
}

std::string NumberedPetFile(const char* kind, int number, const std::string& stem) {
    char digits[8];
    // The number is padded to three digits: "pwin", 2 and "ddung" give "pwin002_ddung.mot".
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string(kind) + digits + "_" + stem + ".mot";
}

// The random-idle pets 1000124 to 1000127: "D" is the stem's "_daiji" file, anything else a
// six-digit number after the stem.
struct RandomIdlePetRow {
    const char* run;
    const char* lose;
    const char* win;
    const char* hit;
    // How many entries of idle are in use. It must not exceed the names filled in, because the
    // random pick is taken modulo this count and a null entry would then be read as a string.
    int idleChoices;
    const char* idle[5];
};

// The row is petId - 1000124, so the order follows the ids. Repeating "D" weights the pick: the
// first pet shows its "_daiji" idle three times in five, and the two numbered idles once in five
// each.
const RandomIdlePetRow kRandomIdle[4] = {
    {"000006", "000002", "000001", "000002", 5, {"D", "D", "D", "000004", "000002"}},
    {"000004", "D", "000003", "D", 4, {"D", "D", "D", "000001", nullptr}},
    {"000003", "D", "000005", "D", 2, {"000001", "D", nullptr, nullptr, nullptr}},
    {"000003", "000001", "000002", "D", 4, {"D", "D", "D", "000004", nullptr}},
};

std::string RandomIdleName(uint8_t action, uint32_t petId) {
    // The index is not checked here; FamilyPetName calls this only for 1000124 to 1000127.
    const RandomIdlePetRow& row = kRandomIdle[petId - 1000124];
    // Codes without a case below, which are 9, 12 and 22 among those FamilyAnswers lets through,
    // keep the "_daiji" file.
    const char* file = "D";
    switch (action) {
        case 2: file = row.run; break;
        case 5: case 15: file = row.lose; break;
        case 6: case 14: case 20: file = row.win; break;
        case 7: file = row.hit; break;
        case 0: file = row.idle[plat::rand() % row.idleChoices]; break;
        default: break;
    }
    const std::string stem = PetStemOf(petId);
    // For pet 1000125, code 6 gives "xiaohu_000003.mot", while code 5 gives "xiaohu_daiji.mot"
    // because its lose entry is "D".
    return file[0] == 'D' ? stem + "_daiji.mot" : stem + "_" + file + ".mot";
}

// Tiger and deer: lose, win and their file numbers by code.
std::string TigerOrDeerName(uint8_t action, uint32_t petId) {
    const bool deer = petId == 1000168;
    const std::string stem = deer ? "lu" : PetStemOf(petId);
    // The deer's files number with two digits and the tigers' with three: code 5 gives
    // "plose02_lu.mot" for the deer and "plose002_mtiger.mot" for pet 1000170.
    auto file = [&](const char* kind, int number) {
        if (!deer) return NumberedPetFile(kind, number, stem);
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02d", number);
        return std::string(kind) + digits + "_" + stem + ".mot";
    };
    switch (action) {
        case 5: case 12: return file("plose", 2);
        case 7: return file("plose", 3);
        case 9: case 15: return file("plose", 1);
        case 6: return file("pwin", 2);
        case 14: return file("pwin", 1);
        case 20: return file("pwin", 3);
        // The deer has separate files for codes 0 and 22; a tiger uses the same wait file for
        // both.
        case 0: return deer ? "pwait02_lu.mot" : NumberedPetFile("pwait", 1, stem);
        case 22: return deer ? "pwait01_lu.mot" : NumberedPetFile("pwait", 1, stem);
        case 2: return deer ? "prun_lu.mot" : NumberedPetFile("prun", 1, stem);
        case 19: return deer ? "popen01_lu.mot" : NumberedPetFile("pshop", 1, stem);
        default: return {};
    }
}

std::string NamedFamilyName(uint8_t action, uint32_t petId) {
    const std::string s = PetStemOf(petId);
    switch (action) {
        case 0: case 22: return s + "_wait.mot";
        case 2: return s + "_run.mot";
        case 5: case 7: case 12: case 15: return s + "_lose.mot";
        case 6: case 14: case 20: return s + "_win.mot";
        default: break;
    }
    // After FamilyAnswers and the cases above, only codes 9 and 19 get this far, so a false value
    // means code 9. The files for the two differ by group: pets 1000223 to 1000225 take "_lose"
    // for 19 and "_win" for 9, while 1000231 to 1000237 have them the other way round.
    const bool open = action == 19;
    if (petId == 1000202 || petId == 1000203) return s + (open ? "_person_1.mot" : "_win.mot");
    if (PetIdWithin(petId, 1000223, 1000225)) return s + (open ? "_lose.mot" : "_win.mot");
    if (PetIdWithin(petId, 1000231, 1000237)) return s + (open ? "_win.mot" : "_lose.mot");
    return s + (open ? "_person_2.mot" : "_person_1.mot");
}

// The name does not depend on the pet id, so the four pets sent here share one set of files. Code
// 22 is the one answered by the default.
std::string RabbitName(uint8_t action) {
    switch (action) {
        case 0: return "pwait001_tuzi.mot";
        case 2: return "prun001_all.mot";
        case 5: return "plose002_all.mot";
        case 6: return "pwin002_all.mot";
        case 7: case 12: return "plose003_all.mot";
        case 9: return "pshop001_tuzi.mot";
        case 14: return "pwin001_all.mot";
        case 15: return "plose001_all.mot";
        case 19: return "pwalk001_tuzi.mot";
        case 20: return "pwin003_all.mot";
        default: return "pwait001_all.mot";
    }
}

}  // namespace

std::string GetMonsterMotionName(uint8_t action, uint32_t petId) {
    const char* file = "";
    switch (action) {
        case 0: case 5: case 6: case 9: case 12: case 14: case 15: case 19: case 22: file = "wait.mot"; break;
        case 2: file = "move.mot"; break;
        case 7: case 25: file = "beatk.mot"; break;
        case 20: case 24: file = "runaway.mot"; break;
        case 23: file = "catch.mot"; break;
        case 26: file = "atk.mot"; break;
        case 27: file = "fall.mot"; break;
        case 28: file = "dance.mot"; break;
        default: break;
    }
    // Pet 1000145 with code 2 gives "1000145_move.mot". The result is never empty, even for a code
    // without a file, so an empty-string test cannot tell a caller that the motion is lacking.
    return std::to_string(petId) + "_" + file;
}

std::string CMotionLib::LevelledPetName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male) {
    // Pets 1000120 to 1000123 become prefixes 1 to 4. GetPetMotionName has already checked the
    // range.
    const int prefix = static_cast<int>(petId - 1000120) + 1;
    // Answered ahead of the level check, so the level plays no part for this code.
    if (action == 1) return petId == 1000120 ? "zhaocaicat_daiji02.mot" : std::string();
    // These bounds guard both table indices used at the end, the action code and level - 1.
    if (level < 1 || level > 3 || action >= std::size(kLevelledNames)) return {};
    // These three tests hold back motions for which the shared table does have templates: code 17
    // is left to prefix 1, code 21 to the other prefixes, and code 22 to prefixes 3 and 4.
    if (action == 17 && prefix != 1) return {};
    if (action == 21 && prefix == 1) return {};
    if (action == 22 && prefix < 3) return {};
    if (action == 0) {
        // Some levels pick between the plain wait and the pet with its owner, or nothing.
        const std::string wait = ExpandLevelled("{P}_{L}_wait", prefix, level, male);
        const std::string person = ExpandLevelled("{P}_{L}_person", prefix, level, male);
        if (prefix == 1 && level == 3) {
            // Draws of 1 and 2 give the wait and 0 and 3 give nothing, so about half of the
            // queries come back empty and callers must expect that.
            int r = plat::rand() % 4;
            return r == 1 || r == 2 ? wait : std::string();
        }
        // One draw in four shows the pet with its owner. Prefix 2 does this only at level 3,
        // prefixes 3 and 4 at every level; the remaining combinations fall through to the plain
        // wait.
        if (prefix == 2 && level == 3) return plat::rand() % 4 == 3 ? person : wait;
        if (prefix == 3) return plat::rand() % 4 == 0 ? person : wait;
        if (prefix == 4) return plat::rand() % 4 == 3 ? person : wait;
        return wait;
    }
    // Code 14 for pet 1000121 and a female wearer gives "002_1_Game_mo_win_w.mot" at level 1 and
    // "002_2_mo_009_w.mot" at level 2.
    return ExpandLevelled(kLevelledNames[action].level[level - 1], prefix, level, male);
}

std::string CMotionLib::FamilyPetName(uint8_t action, uint32_t petId) {
    // This filter comes first, so each default branch below only sees the answered codes its
    // switch does not name. Letting a new code through here gives it those default files for many
    // pets.
    if (!FamilyAnswers(action, petId)) return {};
    if (PetIdWithin(petId, 1000124, 1000127)) return RandomIdleName(action, petId);
    if (PetIdWithin(petId, 1000128, 1000132) || petId == 1000169) {
        const std::string s = PetStemOf(petId);
        const bool ddung = petId != 1000132;
        // The "ddung" pets pick one of three lose or win files at random, 1 to 3; the snowman
        // always uses number 1. Code 20 is not in the list and gets the wait file below.
        const int number = ddung && (action == 5 || action == 6 || action == 14 || action == 15) ? plat::rand() % 3 + 1 : 1;
        switch (action) {
            case 2: return NumberedPetFile("prun", 1, s);
            case 5: case 15: return NumberedPetFile("plose", number, s);
            case 6: case 14: return NumberedPetFile("pwin", number, s);
            default: return NumberedPetFile("pwait", 1, s);
        }
    }
    if (PetIdWithin(petId, 1000133, 1000142)) {
        const std::string s = PetStemOf(petId);
        switch (action) {
            case 0: case 22: return NumberedPetFile("pwait", 1, s);
            case 2: return NumberedPetFile("prun", 1, s);
            case 5: case 7: case 12: case 15: return NumberedPetFile("plose", 1, s);
            case 6: case 14: return NumberedPetFile("pwin", 1, s);
            case 9: return NumberedPetFile("pshop", 1, s);
            // The opening file number depends on the pet: "popen002_huoji.mot" for 1000133,
            // "popen003_qie.mot" for 1000134, and 001 for the others.
            case 19: return NumberedPetFile("popen", petId == 1000133 ? 2 : petId == 1000134 ? 3 : 1, s);
            // Only code 20 arrives here. The first four pets answer it with their shop file, the
            // rest with their win file.
            default: return PetIdWithin(petId, 1000133, 1000136) ? NumberedPetFile("pshop", 1, s) : NumberedPetFile("pwin", 1, s);
        }
    }
    if (petId == 1000143 || petId == 1000144) {
        const std::string s = PetStemOf(petId);
        switch (action) {
            case 0: return s + "_daiji2.mot";
            case 22: return s + "_daiji.mot";
            case 2: return s + "_buxing.mot";
            case 6: case 14: case 20: return s + (petId == 1000144 ? "_win2.mot" : "_win1.mot");
            // Codes 9 and 19 end here too, along with the losing ones.
            default: return s + "_lose1.mot";
        }
    }
    if (petId == 1000168 || petId == 1000170 || petId == 1000171) return TigerOrDeerName(action, petId);
    if (petId == 1000172 || petId == 1000173) {
        // These stems join the action word without an underscore, as in "kldj.mot" or "xxgo.mot".
        const std::string s = petId == 1000172 ? "kl" : "xx";
        switch (action) {
            case 0: case 22: return s + "dj.mot";
            case 2: return s + "go.mot";
            case 5: case 7: case 12: case 15: return s + "lose.mot";
            case 19: return s + "open.mot";
            default: return s + "win.mot";
        }
    }
    if (petId == 1000200 || petId == 1000201 || petId == 1000204 || petId == 1000205) return RabbitName(action);
    if (petId == 1000202 || petId == 1000203 || PetIdWithin(petId, 1000206, 1000216) || PetIdWithin(petId, 1000222, 1000237))
        return NamedFamilyName(action, petId);
    // The remaining pets mostly have two files, one for code 2 and one for whatever else
    // FamilyAnswers lets through.
    const bool run = action == 2;
    switch (petId) {
        case 1000238: return run ? "flycw_run.mot" : "flycw_daiji.mot";
        case 1000305: return run ? "horse_run.mot" : "horse_wait.mot";
        // Code 2 takes the plain "_wait" file for this pet, and the other codes the "_jiemian"
        // one.
        case 1000307: return run ? "meirenyu_wait.mot" : "meirenyu_wait_jiemian.mot";
        case 1000308: return run ? "zhaocaicat_run.mot" : action == 1 ? "zhaocaicat_daiji02.mot" : "zhaocaicat_daiji.mot";
        case 1000309: return run ? "zongzi_run.mot" : "zongzi_daiji.mot";
        case 1000311:
        case 1000312: return std::to_string(petId) + (run ? "_chongwu_one_1_run.mot" : "_chongwu_one_1_wait.mot");
        case 1000310: {
            if (run) return "1000310_fenhongma_one_1_run.mot";
            if (action != 0) return "1000310_fenhongma_one_1_wait.mot";
            // A special idle at most every six seconds.
            m_nLastQuery = plat::timeGetTime();
            // The difference is unsigned, so it stays right when the millisecond timer wraps. With
            // the last special idle at 10000, a query at 16000 still gets the plain wait and one
            // at 16001 the special. The times belong to the library, so all pets of this id share
            // one interval.
            if (m_nLastQuery - m_nLastSpecialIdle > 6000) {
                m_nLastSpecialIdle = plat::timeGetTime();
                return "1000310_fenhongma_one_1_wait01.mot";
            }
            return "1000310_fenhongma_one_1_wait.mot";
        }
        default: return {};
    }
}

// Routes an id to its family by ranges that do not overlap; ids in the gaps give an empty name.
// Level and gender matter only to the levelled pets. A new family pet has to be admitted here and
// also given a branch in FamilyPetName.
std::string CMotionLib::GetPetMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male) {
    if (PetIdWithin(petId, 1000120, 1000123)) return LevelledPetName(action, petId, level, male);
    if (PetIdWithin(petId, 1000145, 1000167)) return GetMonsterMotionName(action, petId);
    if (PetIdWithin(petId, 1000124, 1000144) || PetIdWithin(petId, 1000168, 1000173) || PetIdWithin(petId, 1000200, 1000216) ||
        PetIdWithin(petId, 1000222, 1000238) || petId == 1000305 || PetIdWithin(petId, 1000307, 1000312))
        return FamilyPetName(action, petId);
    return {};
}

std::string CMotionLib::GetPetGameMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male) const {
    // Only the levelled pets have these names, and the level is checked here because it indexes
    // the row below.
    if (!PetIdWithin(petId, 1000120, 1000123) || level < 1 || level > 3) return {};
    int row;
    switch (action) {
        case 9: row = 0; break;
        case 14: row = 1; break;
        case 15: row = 2; break;
        case 11: row = 3; break;
        default: return {};
    }
    const int prefix = static_cast<int>(petId - 1000120) + 1;
    // Code 9 for pet 1000120 at level 1 with a male wearer gives "001_1_Game_pe_open_m.mot". Code
    // 11 has a template for level 3 alone and gives an empty name below it.
    return ExpandLevelled(kLevelledGameNames[row].level[level - 1], prefix, level, male);
}

bool CMotionLib::LoadPetMotionTable() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    bool read = ReadPackFileBytes("petmotion.txt", bytes);
    // Reset before the result is tested, so a missing file does not leave this pack selected.
    ResetPack();
    if (!read) return false;
    size_t at = 0;
    while (at < bytes.size()) {
        // A last line without a newline ends at the end of the data and is still read.
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        std::string line(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end));
        at = end + 1;
        // "<pet id> <file name>": lines without both are skipped.
        const char* p = line.c_str();
        char* after = nullptr;
        long id = std::strtol(p, &after, 10);
        // strtol leaves the end pointer at the start when it finds no number, which marks blank
        // and text lines.
        if (after == p) continue;
        while (*after == ' ' || *after == '\t' || *after == '\r') ++after;
        const char* name0 = after;
        const char* nameEnd = after;
        while (*nameEnd && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\r') ++nameEnd;
        // The name stops at a space, tab or carriage return, so Windows line ends and any further
        // columns stay out of it.
        const std::string name(name0, nameEnd);
        // Level 2 and 3 names change the character before the first dot: a name without one
        // has none.
        const size_t dot = name.find('.');
        if (name.empty() || dot == std::string::npos || dot == 0) continue;
        // The entry is created before the "_1" test, so a pet listed only with other names is
        // still found by GetPetCatalogueEntry, with empty lists.
        PetCatalogueEntry& entry = m_petCatalogue[static_cast<uint32_t>(id)];
        if (name.find("_1") == std::string::npos) continue;
        for (int category = 0; category < PET_CATEGORIES; ++category) {
            // The word may stand anywhere in the name, and the loop goes on after a match, so a
            // name holding two of the words is listed under both categories.
            if (name.find(PET_CATEGORY_WORDS[category]) == std::string::npos) continue;
            std::string levelled = name;
            for (int level = 0; level < 3; ++level) {
                // The character before the first dot becomes the level digit: "cat_run_1.mot" adds
                // itself, "cat_run_2.mot" and "cat_run_3.mot" to the three levels of "run". The
                // names are derived only; whether such files exist is not checked.
                levelled[dot - 1] = static_cast<char>('1' + level);
                entry[category][level].push_back(level == 0 ? name : levelled);
            }
        }
    }
    return true;
}

const CMotionLib::PetCatalogueEntry* CMotionLib::GetPetCatalogueEntry(uint32_t petId) const {
    // Uses find because operator[] would add an empty entry for an unknown pet. The pointer stays
    // valid while more pets are loaded, since a std::map does not move its elements.
    auto it = m_petCatalogue.find(petId);
    return it == m_petCatalogue.end() ? nullptr : &it->second;
}
