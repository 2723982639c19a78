/*
 * Supplies the replay's two layout files as pairs of path and text, and the folders of its picture
 * sets.
 */
#include "ReplayLayouts.h"

#include "ChatLayouts.h"

namespace {

// The body must come as finished elements; it is placed between the Screen tags as it is, without
// escaping or checks.
std::string ReplayLayoutScreen(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + body + "</Screen>\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ReplayLayouts() {
    const std::string main =
        LayoutElement("Button", "Exit", 716, 8, 76, 24, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"退出\"") +
        LayoutElement("Window", "ShortCutWin", 0, 0, 1, 1, "background=\"panel.an\"");
    const std::string record =
        LayoutElement("Label", "label_avi", 8, 8, 200, 16, "color=\"FFFF4040\" labeltext=\"录像中……\"");
    return {{"replay\\replay.xml", ReplayLayoutScreen(main)}, {"replay\\recordavi.xml", ReplayLayoutScreen(record)}};
}

std::vector<std::string> ReplayPictureSets() { return {"replay\\", "Hearts\\", "PhotoFrameDlg\\", "arrow\\"}; }
