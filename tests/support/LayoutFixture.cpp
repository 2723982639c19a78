#include "LayoutFixture.h"

#include "system/PackTable.h"

namespace {

std::vector<FixtureEntry> UiEntries(const std::vector<std::pair<std::string, std::string>>& layouts) {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, text] : layouts) entries.push_back({"UI\\" + name, text});
    return entries;
}

}  // namespace

LayoutPack::LayoutPack(const std::vector<std::pair<std::string, std::string>>& layouts)
    : m_archive(UiEntries(layouts)) {
    m_archive.Start();
    SelectPack("Datas\\UI.bin");
}

std::string ScreenXml(const std::string& body, const std::string& screenAttributes) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen " + screenAttributes + ">\n" + body + "\n</Screen>\n";
}

std::string WindowXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Window>\n" + body + "\n</Window>\n";
}

std::string WindowElement(const std::string& name, int x, int y, int w, int h, const std::string& body,
                          const std::string& extra) {
    std::string head = "<Window name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" " + extra;
    if (body.empty()) return head + "/>";
    return head + ">" + body + "</Window>";
}
