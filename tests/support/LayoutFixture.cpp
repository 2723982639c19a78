/*
 * Builds the archive entries for UI layouts and the small XML texts that go into them. The
 * constructor gathers layouts and extra data files into one list, since the archive fixture takes
 * its entries when it is constructed, then starts the archive and selects the UI pack. The XML
 * writers only join strings, so names, attributes and bodies must already be valid XML.
 */
#include "LayoutFixture.h"

#include "system/PackTable.h"

#include "ModelWriter.h"
#include "SceneFixture.h"

namespace {

std::vector<FixtureEntry> UiEntries(const std::vector<std::pair<std::string, std::string>>& layouts) {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, text] : layouts) entries.push_back({"UI\\" + name, text});
    // The login screen loads the six shop skeletons before anything else, as every game folder has them.
    for (const char* name : {"wshop0002.hrc", "mshop0002.hrc", "wshop0001.hrc", "mshop0001.hrc", "mshop0003.hrc"})
        entries.push_back({std::string("Avatar\\") + name, WriteHierarchyFile(ChainSkeleton(2))});
    return entries;
}

}  // namespace

LayoutPack::LayoutPack(const std::vector<std::pair<std::string, std::string>>& layouts,
                       const std::vector<FixtureEntry>& dataFiles)
    : m_archive([&] {
          std::vector<FixtureEntry> entries = UiEntries(layouts);
          entries.insert(entries.end(), dataFiles.begin(), dataFiles.end());
          return entries;
      }()) {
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
    // `extra` lands inside the start tag, so it holds further attributes, not child elements. Name
    // "a" with 1, 2, 3, 4 and no body gives <Window name="a" x="1" y="2" w="3" h="4" />.
    std::string head = "<Window name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" " + extra;
    if (body.empty()) return head + "/>";
    return head + ">" + body + "</Window>";
}
