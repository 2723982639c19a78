#include "PetInfoLayout.h"

#include "ChatLayouts.h"

namespace {

std::string PetButton(const std::string& name, int x, int y, int w, const char* caption) {
    return LayoutElement("Button", name, x, y, w, 22,
                         std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"", "");
}

std::string PetLabel(const std::string& name, int x, int y, int w, const char* text = "") {
    return LayoutElement("Label", name, x, y, w, 18, std::string("color=\"FFFFFFFF\" labeltext=\"") + text + "\"", "");
}

std::string PetBar(const std::string& name, int x, int y) {
    return LayoutElement("ProgressBar", name, x, y, 180, 12, "forename=\"bar.an\" backname=\"barback.an\"", "");
}

std::string PetMark(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("Window", name, x, y, w, h, "background=\"mark.an\"", "");
}

}  // namespace

std::pair<std::string, std::string> PetInfoLayout() {
    std::string body;
    // The viewers lie over the frame; only the selected one shows.
    for (int slot = 1; slot <= 16; ++slot) body += LayoutElement("AvtShow", "PetShow" + std::to_string(slot), 20, 40, 180, 220, "", "");
    body += LayoutElement("Window", "Bubble", 120, 225, 140, 40, "background=\"panel.an\"", "") +
            PetLabel("labeltext", 124, 220, 130) + PetMark("expre", 100, 215, 24, 24);
    body += PetLabel("petname", 220, 40, 160) + PetLabel("level", 220, 62, 100);
    for (int i = 0; i < 10; ++i) body += PetLabel("lev" + std::to_string(i), 320 + i * 8, 62, 8);
    for (int i = 0; i < 3; ++i) body += PetMark("back" + std::to_string(i), 220 + i * 20, 84, 16, 16);
    body += PetLabel("exp", 220, 110, 40, "经验") + PetBar("pro_exp", 262, 114) + PetLabel("hunger", 220, 132, 40, "饱食") +
            PetBar("pro_hunger", 262, 136) + PetBar("pro_hunger2", 262, 136) + PetLabel("happy", 220, 154, 40, "心情") +
            PetBar("pro_happy", 262, 158) + PetBar("pro_happy2", 262, 158) + PetLabel("pow", 220, 176, 40, "行动") +
            PetBar("pro_pow", 262, 180) + PetLabel("labab", 220, 200, 40, "能力") + PetLabel("ability", 262, 200, 180) +
            PetLabel("ability1", 262, 220, 180) + PetMark("PetTip", 440, 40, 16, 16) + PetMark("time1", 300, 244, 12, 16) +
            PetMark("time2", 314, 244, 12, 16);
    body += PetLabel("xiedaiing", 220, 244, 60, "携带中") + PetLabel("resting", 220, 244, 60, "休息中") +
            PetLabel("risking", 220, 244, 60, "探险中") + PetLabel("petbeaway", 220, 244, 60, "已离开") +
            PetLabel("guoqi", 220, 244, 60, "已过期");
    body += PetButton("prev", 20, 270, 80, "<") + PetButton("next", 110, 270, 80, ">") + PetButton("takeon", 200, 270, 80, "携带") +
            PetButton("gorest", 284, 270, 80, "休息") + PetButton("goRisk", 368, 270, 80, "探险") +
            PetButton("callback", 368, 270, 80, "召回") + PetButton("xufei", 384, 300, 80, "续费") +
            PetButton("claim", 384, 300, 80, "领回") + PetMark("yiqi", 20, 240, 16, 16);
    body += LayoutElement("Window", "win_gift_counter", 330, 84, 130, 22, "",
                          PetLabel("lblGift", 0, 2, 50) + PetButton("btnGiftCounter", 56, 0, 70, "领取礼物"));
    body += PetLabel("G_count", 20, 300, 100) + PetLabel("M_count", 130, 300, 100) + PetButton("ok", 300, 300, 60, "确定") +
            PetButton("close", 380, 8, 80, "关闭");
    const std::string main = LayoutElement("Window", "PetInfo", 0, 0, 470, 330, "",
                                           LayoutElement("Window", "WinNormal", 0, 0, 470, 330, "", "") +
                                               LayoutElement("Window", "WinPetJinghua", 0, 0, 470, 330, "", "") + body);
    return {"PetInfoDlg\\PetInfoDlg.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                                              LayoutElement("Window", "WinMainEffect", 165, 120, 470, 330,
                                                            "background=\"panel.an\"", main) +
                                              "</Screen>\n"};
}
