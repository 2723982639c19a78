/*
 * Writes announcement messages by streaming the fields into a CMsg in wire order. The type of each
 * value matters as much as its place, since it selects how the field is written.
 */
#include "BroadcastMsgWriter.h"

plat::CMsg AnnouncementLineMsg(uint8_t kind, const std::string& text) {
    plat::CMsg msg(2016);
    msg << kind << text;
    return msg;
}

plat::CMsg BannerQueueMsg(int32_t kind, const std::string& first, const std::string& second, const std::string& text) {
    plat::CMsg msg(2055);
    // The leading zero is the result. The kind is 32 bits wide here but a single byte in the other
    // two messages.
    msg << int32_t{0} << kind << first << second << text;
    return msg;
}

plat::CMsg CallCardMsg(uint16_t id, const std::string& first, const std::string& second, uint8_t kind,
                       uint8_t variant, const std::string& text) {
    plat::CMsg msg(id);
    // Unlike in the banner, the kind follows the two names.
    msg << int32_t{0} << first << second << kind << variant << text;
    return msg;
}

std::vector<plat::CMsg> DemoAnnouncementMsgs(const std::string& nickname) {
    return {
        AnnouncementLineMsg(0, "欢迎来到演示服务器，祝您玩得开心！"),
        AnnouncementLineMsg(1, "演示活动进行中  详情请看  https://lumen.example/news  每晚八点开放舞台"),
        BannerQueueMsg(1, "小星", nickname, "今晚一起跳舞吧"),
        CallCardMsg(2134, "小星", nickname, 1, 2, "祝你今天跳出满分！"),
    };
}
