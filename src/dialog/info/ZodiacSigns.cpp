/*
 * Holds one row per zodiac sign and turns progress bytes and trial messages into what the page
 * shows. Lookups check the sign first and give 0 or an empty text outside the twelve.
 * ReadZodiacTrial fills a ZodiacTrial, which ZodiacTrialProgress formats with the sign's row.
 * Signs 7 and 8 carry separate byte counters instead of one number, so their rows, the reader and
 * the formatter have to change together.
 */
#include "dialog/info/ZodiacSigns.h"

#include <cstdio>

#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

namespace {

struct ZodiacSignRow {
    const char* name;
    int stars;
    const char* trial;
    const char* progress;  // null: "已完成" or "未完成" by the state
};

// The row index is the sign number used in messages and records, so the order is fixed. A progress
// format takes three numbers for signs 7 and 8, and one for the others.
constexpr ZodiacSignRow kZodiacRows[kZodiacSigns] = {
    {"白羊座", 8, "白羊座是不畏艰难的化身，累计在线30小时，既可完成白羊考验！", "已累计%d小时"},
    {"金牛座", 10, "温柔的金牛座，每天都会虔诚的祈祷，连续10天在天使许愿池旁许愿，即可完成金牛考验！", "已连续许愿%d天"},
    {"双子座", 10,
     "天生敏锐的双子座，不畏惧任何挑战，请在一局游戏中刚好获得100个COOL,且不能GAME OVER，才可通过考验！", nullptr},
    {"巨蟹座", 8, "巨蟹座非常顾家，必须连续5天，每天家族签到一次，才能完成巨蟹考验！", "已连续%d天签到"},
    {"狮子座", 10, "超级领袖狮子座的超级考验：云梭模式下组队战5级难度以上歌曲（含5级），累计获得50场胜利。",
     "已累计%d场胜利"},
    {"处女座", 10, "处女座知性友好，愿意为伙伴付出。连续7天，每天为他人浇灌植物10盆，才能通过考验！",
     "已连续%d天浇灌他人植物"},
    {"天秤座", 8, "天秤座重视平衡、拿捏恰当的考验：尝试在狩猎模式下，自身血量少于50%时狩猎成功，并且不杀死猎物！",
     nullptr},
    {"天蝎座", 9,
     "充满神秘气息的天蝎座，需要进行神秘的炼金考验！成功合成爱心弹头（红）2次，爱心弹头（黄）2次，僵尸弹头1次，即可完成天蝎考验！",
     "已合成%d次爱心弹头（红），%d次爱心弹头（黄），%d次僵尸弹头"},
    {"射手座", 10, "射手座战斗力非凡的考验！请在PK、激战、宝石对战模式下各获得5场胜利！",
     "已胜利%d场PK、%d场激战、%d场宝石对战"},
    {"摩羯座", 9, "摩羯座是耐心与毅力的代表，每日坚持播种，成功收获4次植物（种类不限），即可完成摩羯考验！",
     "已收获%d次植物"},
    {"水瓶座", 10, "水瓶座是出了名的细心，得分最后一位刚好为2，才可通过考验！", nullptr},
    {"双鱼座", 9, "温柔浪漫的双鱼座，需要进行情侣模式的考验，请累计进行30场情侣模式且双方达到满心！",
     "已累计%d场满心情侣模式"},
};

bool ZodiacInRange(int sign) { return sign >= 0 && sign < kZodiacSigns; }

}  // namespace

int ZodiacStars(int sign) { return ZodiacInRange(sign) ? kZodiacRows[sign].stars : 0; }

// Whole division: 8 stars cost 27 each, 9 cost 24 and 10 cost 22.
int ZodiacSpiritsPerStar(int sign) { return ZodiacInRange(sign) ? 220 / kZodiacRows[sign].stars : 0; }

const char* ZodiacSignName(int sign) { return ZodiacInRange(sign) ? kZodiacRows[sign].name : ""; }

const char* ZodiacTrialText(int sign) { return ZodiacInRange(sign) ? kZodiacRows[sign].trial : ""; }

// With progress 3 of 8, stars 0 to 3 are lit, star 4 is next and 5 to 7 stay hidden. With progress
// 7 there is no next star.
StarLook ZodiacStarLook(uint8_t progress, int star, int stars) {
    if (star < 0 || star >= stars) return StarLook::Hidden;
    if (progress == kZodiacNoStar) return star == 0 ? StarLook::Next : StarLook::Hidden;
    if (star <= progress) return StarLook::Lit;
    return star == progress + 1 ? StarLook::Next : StarLook::Hidden;
}

bool ReadZodiacTrial(plat::CMsg& msg, ZodiacTrial& trial) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return false;
    // Read into a local first, so the caller's trial is unchanged when the message breaks off.
    ZodiacTrial read;
    msg >> read.sign >> read.state;
    if (read.sign == 7 || read.sign == 8)
        for (uint8_t& b : read.bytes) msg >> b;
    else
        msg >> read.value;
    if (msg.IsBad()) {
        LOG_WARNING("CPlayerInformationDlg::OnConstellationTrialAck", "a damaged trial answer was dropped");
        return false;
    }
    trial = read;
    return true;
}

std::string ZodiacTrialProgress(const ZodiacTrial& trial) {
    if (!ZodiacInRange(trial.sign)) return std::string();
    const char* format = kZodiacRows[trial.sign].progress;
    if (!format) return trial.state == 2 || trial.state == 3 ? "已完成" : "未完成";
    char text[160];
    if (trial.sign == 7 || trial.sign == 8)
        std::snprintf(text, sizeof text, format, trial.bytes[3], trial.bytes[2], trial.bytes[1]);
    else
        std::snprintf(text, sizeof text, format, static_cast<int>(trial.value));
    return text;
}

const char* ZodiacTrialState(uint8_t state) {
    static constexpr const char* kStates[] = {"未接受", "进行中", "已完成", "已通过"};
    return state < 4 ? kStates[state] : "";
}
