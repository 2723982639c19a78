/*
 * Answers which skeleton, mesh and motion file a worn item's follower uses, from constant tables
 * keyed by item id. FindFollowerFiles picks a search by kind, and that search first applies what
 * the generation rules out. It then tries lists of ids whose file names are built from the id and,
 * where the kind has them, rows that spell names out; the first match wins. The output is written
 * only on a match, so after a false answer it still holds what the caller put there. Nothing is
 * kept between calls, and GetWingsPlacement stands apart from the search.
 */
#include "scene/FollowerModelTable.h"

#include <cstdio>
#include <span>

namespace {

// Ids first, first + step, ... up to last; `last` 0 for a single id.
struct FollowerIdRun {
    int32_t first;
    int32_t last = 0;
    // May not be 0, because FollowerRunHas divides by it.
    int32_t step = 1;
};

// The run {7006, 7008, 2} holds 7006 and 7008 but not 7007, since 7007 - 7006 = 1 leaves a
// remainder. The range is tested first, so the subtraction does not go negative.
bool FollowerRunHas(const FollowerIdRun& run, int32_t id) {
    const int32_t last = run.last ? run.last : run.first;
    return id >= run.first && id <= last && (id - run.first) % run.step == 0;
}

// Tries the runs one by one, so a list need not be sorted and its runs may overlap.
bool FollowerListHas(std::span<const FollowerIdRun> runs, int32_t id) {
    for (const FollowerIdRun& run : runs)
        if (FollowerRunHas(run, id)) return true;
    return false;
}

// --- wings ----------------------------------------------------------------------------------------

const FollowerIdRun kWingsForm1Man[] = {
    {17285}, {17286}, {17372, 17374}, {21024}, {21089}, {21091}, {21729}, {21730}, {22445}, {22907}, {23088},
    {23100}, {23213}, {23214}, {23317}, {23692}, {23834}, {23836}, {23850}, {23920}, {23978}, {23982}, {24028},
    {24137}, {24222}, {24422}, {24611}, {24738}, {24747}, {24913}, {24915}, {24917}, {25079}, {25081}, {25241},
    {25247}, {25249}, {25345}, {25347}, {25351}, {25372}, {25534}, {25570}, {25904}, {25922}, {26181}, {26183},
    {26185}, {26187}, {26189}, {26191}, {26193}, {26195}, {26387}, {26389}, {26391}, {26654}, {26656}, {26839},
    {26843}, {27022}, {27024}, {27026}, {27028}, {27030}, {27195}, {27228}, {27378}, {27382}, {27475}, {27621},
    {27622}, {27685}, {27687}, {27689}, {27691},
};
// The same naming with "woman": 17287 gives "017287_woman_chibang_g.hrc".
const FollowerIdRun kWingsForm1Woman[] = {
    {17287}, {17288}, {17369, 17371}, {21023}, {21090}, {21092}, {21723}, {21724}, {22444}, {22906}, {23087},
    {23099}, {23211}, {23212}, {23316}, {23835}, {23837}, {23849}, {23921}, {23979}, {23983}, {24029}, {24138},
    {24224}, {24423}, {24610}, {24739}, {24748}, {24914}, {24916}, {24918}, {25080}, {25082}, {25242}, {25248},
    {25250}, {25346}, {25352}, {25373}, {25535}, {25571}, {25905}, {25923}, {25925}, {26182}, {26184}, {26186},
    {26188}, {26190}, {26192}, {26194}, {26196}, {26388}, {26390}, {26392}, {26655}, {26657}, {26840}, {27023},
    {27025}, {27027}, {27029}, {27196}, {27229}, {27379}, {27381}, {27383}, {27385}, {27476}, {27623}, {27624},
    {27686}, {27688}, {27690}, {27692},
};
// Form 2 differs from form 1 in the motion, which also carries "_g": 27904 gives
// "027904_man_chibang_g.mot". An id put in the wrong list asks for a motion of another name.
const FollowerIdRun kWingsForm2Man[] = {
    {27904}, {27906}, {27908}, {28194}, {28200}, {28319, 28321}, {28329, 28331}, {28337}, {28339}, {28341},
    {28343}, {28347}, {28467}, {28469}, {28471}, {28924}, {28926}, {28928}, {28930}, {29625}, {29627}, {29629},
    {29958}, {29960}, {29962}, {29964}, {29974}, {30238}, {30240}, {30242}, {30254}, {30256}, {30258}, {30812},
    {30814}, {30816}, {30818}, {31136}, {31138}, {31140}, {31148}, {31150}, {31152}, {31154}, {31160}, {31320},
    {31322}, {31324}, {31326}, {31350}, {31352}, {31638}, {31640}, {31642}, {31644}, {31654}, {31660}, {31664},
    {31824}, {31826}, {31828}, {31830}, {31832}, {31834}, {31836}, {31840}, {31998}, {32000}, {32002}, {32004},
    {32006}, {32008}, {32010}, {32012}, {32014}, {32186}, {32194}, {32196}, {32200}, {32202}, {32204}, {32206},
    {32208}, {32212}, {32214}, {32381}, {32383}, {32393}, {32395}, {32397}, {32401}, {32403}, {32413}, {32415},
    {32570}, {32572}, {32590}, {32592}, {32598}, {32600}, {32602}, {32760}, {32768}, {32776}, {32784}, {32786},
    {32788}, {32978}, {32980}, {32984}, {32990}, {32991}, {32993}, {32995}, {33002}, {33012}, {33022}, {33034},
    {33209}, {33211}, {33213}, {33215}, {33217}, {33219}, {33223}, {33225}, {33227}, {33237}, {33239}, {33241},
    {33248}, {33250}, {33252}, {33254},
};
// Whether an id is odd or even does not tell the gender: 28194 is a man's and 28195 a woman's, yet
// 29624 is a woman's and 29625 a man's. A new id therefore has to be entered in the right list by
// hand.
const FollowerIdRun kWingsForm2Woman[] = {
    {27905}, {27907}, {27909}, {28195}, {28201}, {28324, 28326}, {28334, 28336}, {28338}, {28340}, {28342},
    {28344}, {28348}, {28468}, {28470}, {28472}, {28925}, {28927}, {28929}, {28931}, {29624}, {29626}, {29628},
    {29957}, {29959}, {29961}, {29963}, {29973}, {30237}, {30239}, {30241}, {30253}, {30255}, {30257}, {30811},
    {30813}, {30815}, {30817}, {31135}, {31137}, {31139}, {31147}, {31149}, {31151}, {31153}, {31159}, {31319},
    {31321}, {31323}, {31325}, {31349}, {31351}, {31637}, {31639}, {31641}, {31643}, {31653}, {31659}, {31663},
    {31823}, {31825}, {31827}, {31829}, {31831}, {31833}, {31835}, {31839}, {31997}, {31999}, {32001}, {32003},
    {32005}, {32007}, {32009}, {32011}, {32013}, {32185}, {32193}, {32195}, {32199}, {32201}, {32203}, {32205},
    {32207}, {32211}, {32213}, {32380}, {32382}, {32392}, {32394}, {32396}, {32400}, {32402}, {32412}, {32414},
    {32569}, {32571}, {32589}, {32591}, {32597}, {32599}, {32601}, {32759}, {32767}, {32775}, {32783}, {32785},
    {32787}, {32977}, {32979}, {32983}, {32989}, {32992}, {32994}, {33000}, {33001}, {33011}, {33021}, {33033},
    {33208}, {33210}, {33212}, {33214}, {33216}, {33218}, {33220}, {33222}, {33224}, {33226}, {33236}, {33238},
    {33240}, {33247}, {33249}, {33251}, {33253},
};
// Form 3 has no "_g" in its three names. The stepped run takes the even ids 28932 to 28946, and
// the odd ids between them belong to the female list below.
const FollowerIdRun kWingsForm3Man[] = {
    {27910}, {28932, 28946, 2}, {29631}, {29633},
};
const FollowerIdRun kWingsForm3Woman[] = {
    {22964}, {25348}, {26394}, {26844}, {27031}, {27911}, {28933, 28947, 2}, {29630}, {29632},
};

// Wings rows the first generation does not know.
const FollowerIdRun kWingsNotInFirst[] = {
    {23982, 23983}, {28355, 28358}, {28473, 28474}, {28948, 28949}, {29630, 29633}, {29973, 29974},
    {30253, 30258}, {30815, 30818}, {31135, 31140}, {31349, 31352}, {31659, 31660}, {31663, 31664},
    {31831, 31836}, {31839, 31840}, {31997, 32000}, {32007, 32008}, {32011, 32012}, {32185, 32186},
    {32195, 32196}, {32201, 32202}, {32211, 32214}, {32400, 32403}, {32414, 32415}, {32571, 32572},
    {32589, 32592}, {32759, 32760}, {32775, 32776}, {32979, 32980}, {32983, 32984}, {32994, 32995},
    {33001, 33002}, {33021, 33022}, {33033, 33034}, {33236, 33241},
};
// These ids do have files, 27693 in a row of its own and the other two in the form 3 lists, but
// the second generation answers false for them. Only the first generation finds them.
const FollowerIdRun kWingsNotInSecond[] = {{27693}, {27910, 27911}};

// Rows of their own; a few follow the wearer's gender instead of the item's.
struct WingsRow {
    int32_t id;
    char wearer;  // 'm' male wearer only, 'w' female wearer only, ' ' either
    const char* skeleton;
    const char* mesh;
    // Use "" for no motion, not a null pointer: the text is turned into a std::string, which
    // cannot be built from null.
    const char* motion;
};
// Searched after the form and waiting-motion lists, so an id that is also entered in one of those
// would hide its row here. Ids that depend on the wearer have a row for each gender: 8449 on a
// woman gives "008448_woman_chibang_g.hrc", on a man "008449_man_chibang_g.hrc".
const WingsRow kWingsRows[] = {
    {8448, 'w', "008448_woman_chibang_g.hrc", "008448_woman_chibang_g.msh", "wchibang8448.mot"},
    {8449, 'w', "008448_woman_chibang_g.hrc", "008448_woman_chibang_g.msh", "wchibang8448.mot"},
    {8448, 'm', "008449_man_chibang_g.hrc", "008449_man_chibang_g.msh", "mchibang8449.mot"},
    {8449, 'm', "008449_man_chibang_g.hrc", "008449_man_chibang_g.msh", "mchibang8449.mot"},
    {8483, 'w', "008484_woman_chibang_g.hrc", "008484_woman_chibang_g.msh", ""},
    {8484, 'w', "008484_woman_chibang_g.hrc", "008484_woman_chibang_g.msh", ""},
    {8483, 'm', "008483_man_chibang_g.hrc", "008483_man_chibang_g.msh", ""},
    {8484, 'm', "008483_man_chibang_g.hrc", "008483_man_chibang_g.msh", ""},
    {15100, ' ', "015100_man_chibang_g.hrc", "015100_man_chibang_g.msh", "015100.mot"},
    {15120, ' ', "015120_woman_chibang_g.hrc", "015120_woman_chibang_g.msh", "015120.mot"},
    {15451, 'w', "015451_woman_chibang_g.hrc", "015451_woman_chibang_g.msh", "siyichibangdongzuo1_nv.mot"},
    {15452, 'w', "015451_woman_chibang_g.hrc", "015451_woman_chibang_g.msh", "siyichibangdongzuo1_nv.mot"},
    {15451, 'm', "015452_man_chibang_g.hrc", "015452_man_chibang_g.msh", "siyichibangdongzuo1_nan.mot"},
    {15452, 'm', "015452_man_chibang_g.hrc", "015452_man_chibang_g.msh", "siyichibangdongzuo1_nan.mot"},
    // Only a female wearer has files: a man wearing it gets no follower.
    {20003, 'w', "008449_man_chibang_g.hrc", "020003_woman_chibang_g.msh", "mchibang8449.mot"},
    {23691, ' ', "023691_woman_chibang_g.hrc", "023691_woman_chibang_g.msh", "023691_man_chibang.mot"},
    {23954, ' ', "023954_man_chibang_g.hrc", "023954_man_chibang_g.msh", "021089_man_chibang.mot"},
    {23955, ' ', "023955_woman_chibang_g.hrc", "023955_woman_chibang_g.msh", "021090_woman_chibang.mot"},
    {25924, ' ', "025922_man_chibang_g.hrc", "025924_man_chibang_g.msh", "025924_man_chibang.mot"},
    {27380, ' ', "027381_woman_chibang_g.hrc", "027380_man_chibang_g.msh", "027381_woman_chibang.mot"},
    {27384, ' ', "027385_woman_chibang_g.hrc", "027384_man_chibang_g.msh", "027385_woman_chibang.mot"},
    {27693, ' ', "027693_man_chibang_g.hrc", "027693_man_chibang_g.msh", "026843_man_chibang.mot"},
    {27737, ' ', "027737_man_chibang_g.hrc", "027737_man_chibang.msh", "027737_man_chibang.mot"},
    {27738, ' ', "027738_woman_chibang_g.hrc", "027738_woman_chibang.msh", "027738_woman_chibang.mot"},
    {28196, ' ', "028196_man_chibang.hrc", "028196_man_chibang.msh", ""},
    {28197, ' ', "028197_woman_chibang.hrc", "028197_woman_chibang.msh", ""},
    {28198, ' ', "028198_man_chibang.hrc", "028198_man_chibang.msh", "m_chibangdiaolan_daiji.mot"},
    {28199, ' ', "028199_woman_chibang.hrc", "028199_woman_chibang.msh", "m_chibangdiaolan_daiji.mot"},
    {28355, ' ', "028355_man_chibang.hrc", "028355_man_chibang_g.msh", "feitan_daiji_m.mot"},
    {28357, ' ', "028357_man_chibang.hrc", "028357_man_chibang_g.msh", "feitan_daiji_m.mot"},
    {28356, ' ', "028356_woman_chibang.hrc", "028356_woman_chibang_g.msh", "feitan_daiji_w.mot"},
    {28358, ' ', "028358_woman_chibang.hrc", "028358_woman_chibang_g.msh", "feitan_daiji_w.mot"},
    {28473, ' ', "028473_man_chibang_g.hrc", "028473_man_chibang_g.msh", "feitan_daiji_m.mot"},
    {28948, ' ', "028948_man_chibang_g.hrc", "028948_man_chibang_g.msh", "feitan_daiji_m.mot"},
    {28474, ' ', "028474_woman_chibang_g.hrc", "028474_woman_chibang_g.msh", "feitan_daiji_w.mot"},
    {28949, ' ', "028949_woman_chibang_g.hrc", "028949_woman_chibang_g.msh", "feitan_daiji_w.mot"},
    {29152, ' ', "029152_man_chibang_g.hrc", "029152_man_chibang_g.msh", "028929_woman_chibang_g.mot"},
    {29154, ' ', "029154_man_chibang_g.hrc", "029154_man_chibang_g.msh", "028929_woman_chibang_g.mot"},
    {29153, ' ', "029153_woman_chibang_g.hrc", "029153_woman_chibang_g.msh", "028929_woman_chibang_g.mot"},
    {29155, ' ', "029155_woman_chibang_g.hrc", "029155_woman_chibang_g.msh", "028929_woman_chibang_g.mot"},
    // No skeleton file of its own is named: the mesh's name stands there, which loads no
    // skeleton (the failure is logged and the item gets no follower).
    {33221, ' ', "033221_man_chibang_g.msh", "033221_man_chibang_g.msh", "033221_man_chibang_g.mot"},
};
// Replaces only the motion of row 23691, and only for the first generation; the second plays the
// "023691_man_chibang.mot" named in the row.
constexpr const char* kWings23691FirstMotion = "023692_man_chibang.mot";
// Form 3 skeleton and mesh with a waiting motion "N_S_chibang_daiji.mot".
const FollowerIdRun kWingsDaijiMan[] = {{28345}, {28349, 28353, 2}};
const FollowerIdRun kWingsDaijiWoman[] = {{28346}, {28350, 28354, 2}};

// --- tails, pates, upper arms ---------------------------------------------------------------------

struct FollowerFormRun {
    FollowerIdRun ids;
    // Selects the naming pattern in FollowerFormFiles, where a number other than 1 or 2 is treated
    // as 3.
    int form;  // 1, 2 or 3
    // The gender written into the file names, whoever wears the item.
    bool man;
};

// The stepped runs interleave: 7006 and 7008 are male, 7007 and 7009 female. The order is not the
// same everywhere, as 7540 is female and 7541 male.
const FollowerFormRun kTailForms[] = {
    {{7006, 7008, 2}, 2, true}, {{7007, 7009, 2}, 2, false}, {{7100}, 1, true}, {{7101}, 1, false},
    {{7540}, 2, false},         {{7541}, 2, true},           {{25916}, 1, true}, {{31347}, 2, false},
    {{32573}, 2, false},        {{31348}, 2, true},          {{32574}, 2, true},
};
// The first generation knows just these four tails. All four are in kTailForms, so the rows of
// kTailRows serve the second generation alone.
const FollowerIdRun kTailsOfFirst[] = {{7006, 7009}};
// For items whose names fit none of the three forms, or that borrow a file from another item; the
// names are used exactly as written.
struct FollowerNamedRow {
    int32_t id;
    const char* skeleton;
    const char* mesh;
    const char* motion;
};
// These mix the patterns: 7002 has "_g" on the mesh but not on the skeleton or the motion, which
// no form produces. 25917 also borrows the skeleton of 7003.
const FollowerNamedRow kTailRows[] = {
    {7002, "007002_man_tail.hrc", "007002_man_tail_g.msh", "007002_man_tail.mot"},
    {7003, "007003_woman_tail.hrc", "007003_woman_tail_g.msh", "007003_woman_tail.mot"},
    {7004, "007004_woman_tail.hrc", "007004_woman_tail_g.msh", "007004_woman_tail.mot"},
    {7005, "007005_man_tail.hrc", "007005_man_tail_g.msh", "007005_man_tail.mot"},
    {25917, "007003_woman_tail.hrc", "025917_woman_tail_g.msh", "025917_woman_tail.mot"},
};

// All of these follow form 2, and each male id is the female id plus one: 7354 is female and 7355
// male. The run {7367, 7373, 2} stands for 7367, 7369, 7371 and 7373.
const FollowerFormRun kPateForms[] = {
    {{7355}, 2, true},  {{7359}, 2, true},  {{7367, 7373, 2}, 2, true}, {{7415}, 2, true},  {{7431}, 2, true},
    {{7487}, 2, true},  {{7495}, 2, true},  {{7354}, 2, false},         {{7358}, 2, false}, {{7366, 7372, 2}, 2, false},
    {{7414}, 2, false}, {{7430}, 2, false}, {{7486}, 2, false},         {{7494}, 2, false},
};

// Most male ids here are a female id plus one, but 7400 is male while the female entry is 7407.
// The female runs can therefore not be worked out from the male ones, and both are listed.
const FollowerFormRun kUpperArmForms[] = {
    {{7293, 7307, 2}, 2, true},  {{7315, 7319, 2}, 2, true},  {{7325, 7333, 2}, 2, true},  {{7339, 7345, 2}, 2, true},
    {{7361, 7365, 2}, 2, true},  {{7381, 7387, 2}, 2, true},  {{7391, 7395, 2}, 2, true},  {{7400}, 2, true},
    {{7421}, 2, true},           {{7423}, 2, true},           {{7429}, 2, true},           {{7439, 7445, 2}, 2, true},
    {{7469}, 2, true},           {{7485}, 2, true},           {{7493}, 2, true},           {{7503}, 2, true},
    {{7507, 7509, 2}, 2, true},  {{7529, 7537, 2}, 2, true},  {{7292, 7306, 2}, 2, false}, {{7314, 7318, 2}, 2, false},
    {{7324, 7332, 2}, 2, false}, {{7338, 7344, 2}, 2, false}, {{7360, 7364, 2}, 2, false}, {{7380, 7386, 2}, 2, false},
    {{7390, 7394, 2}, 2, false}, {{7407}, 2, false},          {{7420}, 2, false},          {{7422}, 2, false},
    {{7428}, 2, false},          {{7438, 7444, 2}, 2, false}, {{7468}, 2, false},          {{7484}, 2, false},
    {{7492}, 2, false},          {{7502}, 2, false},          {{7506, 7508, 2}, 2, false}, {{7528, 7536, 2}, 2, false},
    {{28912}, 1, true},          {{28958}, 1, true},          {{28959}, 1, false},
};
// Form 2 skeleton and mesh with a motion of their own.
struct FollowerMotionRow {
    int32_t id;
    bool man;
    const char* motion;
};
// The number in a motion name does not follow the id: 7288 has "m_lv01feishu_daiji.mot", while the
// lower id 7260 has "m_lv02feishu_daiji.mot". Each pairing is spelled out for that reason.
const FollowerMotionRow kUpperArmMotionRows[] = {
    {7288, true, "m_lv01feishu_daiji.mot"},   {7260, true, "m_lv02feishu_daiji.mot"},
    {7261, true, "m_lv03feishu_daiji.mot"},   {7262, true, "m_lv04feishu_daiji.mot"},
    {7263, true, "m_lv05feishu_daiji.mot"},   {7289, false, "w_lv01feishu_daiji.mot"},
    {7264, false, "w_lv02feishu_daiji.mot"},  {7265, false, "w_lv03feishu_daiji.mot"},
    {7266, false, "w_lv04feishu_daiji.mot"},  {7267, false, "w_lv05feishu_daiji.mot"},
    {28916, true, "m_lv02jiangshi_daiji.mot"}, {28918, true, "m_lv03jiangshi_daiji.mot"},
    {28920, true, "m_lv04jiangshi_daiji.mot"}, {28922, true, "m_lv05jiangshi_daiji.mot"},
    {28915, false, "w_lv01jiangshi_daiji.mot"}, {28917, false, "w_lv02jiangshi_daiji.mot"},
    {28919, false, "w_lv03jiangshi_daiji.mot"}, {28921, false, "w_lv04jiangshi_daiji.mot"},
    {28923, false, "w_lv05jiangshi_daiji.mot"}, {28911, false, "woman_uparm.mot"},
};
// 28914 cannot be a motion row like its neighbours, because its skeleton lacks the "_g" that form
// 2 would add.
const FollowerNamedRow kUpperArmRows[] = {
    {28914, "028914_man_uparm.hrc", "028914_man_uparm_g.msh", "m_lv01jiangshi_daiji.mot"},
};

// N_S_K with N the id in six digits.
std::string FollowerStem(int32_t id, bool man, const char* kind) {
    // Room to spare for the kinds used here: the longest stem, with an eleven-character id,
    // "_woman_" and "chibang", is 25 characters. A longer kind would be cut off by snprintf and
    // not overrun the buffer.
    char stem[64];
    // Item 7006 as a male tail gives "007006_man_tail". Six digits is the least width, so a longer
    // id is written in full.
    std::snprintf(stem, sizeof(stem), "%06d_%s_%s", static_cast<int>(id), man ? "man" : "woman", kind);
    return stem;
}

// Wings, tails, pates and upper-arm items all build their names here, so a change to one form
// reaches every kind that uses it. The names are only put together; whether such files exist is
// not checked.
FollowerFiles FollowerFormFiles(int32_t id, bool man, const char* kind, int form) {
    const std::string stem = FollowerStem(id, man, kind);
    switch (form) {
        case 1: return {stem + "_g.hrc", stem + "_g.msh", stem + ".mot"};
        case 2: return {stem + "_g.hrc", stem + "_g.msh", stem + "_g.mot"};
        default: return {stem + ".hrc", stem + ".msh", stem + ".mot"};
    }
}

// The first run that holds the id settles both gender and form, so an id listed twice follows its
// earlier entry.
bool FindFormRun(std::span<const FollowerFormRun> runs, int32_t id, const char* kind, FollowerFiles& files) {
    for (const FollowerFormRun& run : runs) {
        if (!FollowerRunHas(run.ids, id)) continue;
        files = FollowerFormFiles(id, run.man, kind, run.form);
        return true;
    }
    return false;
}

bool FindNamedRow(std::span<const FollowerNamedRow> rows, int32_t id, FollowerFiles& files) {
    for (const FollowerNamedRow& row : rows) {
        if (row.id != id) continue;
        files = {row.skeleton, row.mesh, row.motion};
        return true;
    }
    return false;
}

// Goes from the general to the particular: ids the generation leaves out, then the form lists,
// then the waiting-motion lists, then the single rows. The wearer's gender matters only in that
// last step.
bool FindWings(int32_t id, bool maleWearer, FollowerGeneration generation, FollowerFiles& files) {
    const bool first = generation == FollowerGeneration::First;
    // Stands before every search, so an id in this list gets no follower even when a table below
    // has files for it. The span is named on one arm because the two arrays differ in length; the
    // other arm then converts to it and both keep their size.
    if (FollowerListHas(first ? std::span<const FollowerIdRun>(kWingsNotInFirst) : kWingsNotInSecond, id)) return false;
    // Ties each id list to the form and gender its names are built with. A new list has to be
    // added here to be searched; the spans only refer to the arrays, so no ids are copied.
    const struct {
        std::span<const FollowerIdRun> ids;
        int form;
        bool man;
    } forms[] = {{kWingsForm1Man, 1, true},  {kWingsForm1Woman, 1, false}, {kWingsForm2Man, 2, true},
                 {kWingsForm2Woman, 2, false}, {kWingsForm3Man, 3, true}, {kWingsForm3Woman, 3, false}};
    for (const auto& form : forms) {
        if (!FollowerListHas(form.ids, id)) continue;
        files = FollowerFormFiles(id, form.man, "chibang", form.form);
        return true;
    }
    for (bool man : {true, false}) {
        if (!FollowerListHas(man ? std::span<const FollowerIdRun>(kWingsDaijiMan) : kWingsDaijiWoman, id)) continue;
        files = FollowerFormFiles(id, man, "chibang", 3);
        // Form 3 has just set the plain ".mot" name, so this must follow it: 28349 ends up with
        // "028349_man_chibang_daiji.mot" beside "028349_man_chibang.hrc".
        files.motion = FollowerStem(id, man, "chibang") + "_daiji.mot";
        return true;
    }
    const char wearer = maleWearer ? 'm' : 'w';
    for (const WingsRow& row : kWingsRows) {
        // A row for the other gender is skipped and the search goes on, which is how the second
        // row of an id such as 8448 is reached. If no row fits the wearer, the answer is false.
        if (row.id != id || (row.wearer != ' ' && row.wearer != wearer)) continue;
        files = {row.skeleton, row.mesh, row.motion};
        if (id == 23691 && first) files.motion = kWings23691FirstMotion;
        return true;
    }
    return false;
}

bool FindTail(int32_t id, FollowerGeneration generation, FollowerFiles& files) {
    // In the first generation a tail such as 7100 stops here, although kTailForms has files for
    // it.
    if (generation == FollowerGeneration::First && !FollowerListHas(kTailsOfFirst, id)) return false;
    return FindFormRun(kTailForms, id, "tail", files) || FindNamedRow(kTailRows, id, files);
}

// Runs and named rows come first, then the items that differ from form 2 only in their motion. An
// id added to an earlier table would lose its special motion.
bool FindUpperArm(int32_t id, FollowerFiles& files) {
    if (FindFormRun(kUpperArmForms, id, "uparm", files) || FindNamedRow(kUpperArmRows, id, files)) return true;
    for (const FollowerMotionRow& row : kUpperArmMotionRows) {
        if (row.id != id) continue;
        files = FollowerFormFiles(id, row.man, "uparm", 2);
        // Overwrites the "_g.mot" name that form 2 built: 7260 keeps "007260_man_uparm_g.hrc" and
        // its mesh but plays "m_lv02feishu_daiji.mot".
        files.motion = row.motion;
        return true;
    }
    return false;
}

}  // namespace

// Callers must test the result before using the names. The wearer's gender is passed on for wings
// alone; the other kinds take the gender from their tables.
bool FindFollowerFiles(FollowerKind kind, int32_t itemId, bool maleWearer, FollowerGeneration generation,
                       FollowerFiles& files) {
    switch (kind) {
        case FollowerKind::Wings: return FindWings(itemId, maleWearer, generation, files);
        case FollowerKind::Tail: return FindTail(itemId, generation, files);
        // Pates and upper-arm items came with the second generation.
        case FollowerKind::Pate:
            return generation == FollowerGeneration::Second && FindFormRun(kPateForms, itemId, "pate", files);
        case FollowerKind::UpperArm: return generation == FollowerGeneration::Second && FindUpperArm(itemId, files);
    }
    // Reached only by a value that is none of the four kinds, since every case above returns.
    return false;
}

// The paired ids share a motion: 23954 plays "021089_man_chibang.mot" and 23955
// "021090_woman_chibang.mot", so each gets the placement of the item it borrows from. The id is
// not checked against the tables; any other value gets the default.
WingsPlacement GetWingsPlacement(int32_t itemId) {
    if (itemId == 21089 || itemId == 23954) return {2, 0.02f};
    if (itemId == 21090 || itemId == 23955) return {1, 0.02f};
    return {0, 0.03f};
}
