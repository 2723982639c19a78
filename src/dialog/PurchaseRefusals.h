/*
 * Maps a purchase result number to the Chinese sentence for the player; it keeps no state and
 * depends on nothing but its argument.
 */
#pragma once

#include <cstdint>
#include <string>

// The shop's refusal text for a purchase answer's code; empty for a code it has no text for.
inline std::string PurchaseRefusalText(int32_t result) {
    // The codes have gaps: -6, -7, -15, -17, -20, -25 to -29 and -41 to -101 go to the default.
    switch (result) {
        case -1: return "商品信息错误,请检查";
        case -2: return "密码错误 请检查";
        case -3: return "G币/M币/积分不足 请检查";
        case -4: return "空间不足 请检查";
        case -5: return "未知错误";
        case -8: return "不能购买异性服装 请检查";
        case -9: return "伙伴重名";
        case -10: return "伙伴数已满";
        case -11: return "您所输入的宠物名称不合法！";
        case -12: return "宠物无法赠送。";
        case -13: return "已经有这样的物品";
        case -14: return "道具个数达到上限，不能再购买";
        case -16: return "您的培育药水还有很多，请稍后再购买吧";
        case -18: return "您所购买的炼金石数量已达到上限,不能继续购买";
        case -19: return "仅限女性玩家购买";
        case -21: return "所需代金券数量不足";
        // Names M币 alone, while -3 leaves open which of three currencies ran short.
        case -22: return "M币不足";
        case -23: return "只能购买服饰类道具";
        case -24: return "不能与其他优惠一同使用";
        case -30: return "魅力任务未完成";
        case -31: return "徽章已领过";
        case -32: return "有低级别的徽章未领";
        case -33: return "魅力等级不足";
        case -34: return "数据库错误";
        case -35: return "魅力等级不足不能买任务卡";
        case -36: return "任务卡对应的任务已接受或已完成";
        case -37: return "该变身卡只能女生买";
        case -38: return "该变身卡只能男生买";
        case -39: return "当前已经是VIP了,不能购买该卡";
        case -40: return "结婚道具只能情侣男方购买";
        case -102: return "本件商品已经售罄，欢迎你抢购下一件商品";
        // Zero and positive numbers land here too, so an empty text alone does not tell success
        // from an unknown refusal.
        default: return "";
    }
}
