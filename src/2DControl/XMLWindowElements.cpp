// The container elements: WinMainEffect and Window (static windows) and InterfaceWindow, whose
// content comes from a layout file of its own.
#include <memory>

#include "2DControl/CtlStatic.h"
#include "2DControl/XMLInterfacePharse.h"
#include "system/PackTable.h"

namespace Ctl2D {

namespace {

const char* const kCreateStaticName = "Ctl2D::CXMLInterfacePharse::CreateStatic";

CCtlStatic* CreateStatic(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    plat::RECT rect;
    std::string background;
    auto window = std::make_unique<CCtlStatic>();
    if (!builder.ReadCommon(attrs, window.get(), rect, background)) return nullptr;
    bool wheel = false;
    if (builder.ReadBool(attrs, "needscrollwhell", wheel, kCreateStaticName)) window->SetWheelForward(wheel);
    if (!window->Create(background.empty() ? nullptr : background.c_str(), &rect, parent, -1)) return nullptr;
    return window.release();
}

CCtlBase* CreateStaticElement(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateStatic(builder, element, parent);
}

// Keeps the picture folder, or the name prefix, of the outer layout and restores it however the
// included layout's build ends.
class PicFolderScope {
public:
    explicit PicFolderScope(const std::string& folder) : m_folder(GetCurrentPicFolder()) {
        SetCurrentPicFolder(folder);
    }
    ~PicFolderScope() { SetCurrentPicFolder(m_folder); }
    PicFolderScope(const PicFolderScope&) = delete;
    PicFolderScope& operator=(const PicFolderScope&) = delete;

private:
    std::string m_folder;
};

class NamePrefixScope {
public:
    NamePrefixScope(CXMLInterfacePharse& builder, const std::string& prefix)
        : m_builder(builder), m_prefix(builder.GetNamePrefix()) {
        builder.SetNamePrefix(prefix);
    }
    ~NamePrefixScope() { m_builder.SetNamePrefix(m_prefix); }
    NamePrefixScope(const NamePrefixScope&) = delete;
    NamePrefixScope& operator=(const NamePrefixScope&) = delete;

private:
    CXMLInterfacePharse& m_builder;
    std::string m_prefix;
};

// An interface window nested in its own layout would never end; real layouts are a few deep.
constexpr int kMaxInterfaceDepth = 16;
int g_interfaceDepth = 0;

CCtlBase* CreateInterfaceWindow(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    if (g_interfaceDepth >= kMaxInterfaceDepth) return nullptr;
    std::string path;
    element.GetAttribute("xmlpath", path);
    // The included layout has a document of its own while the outer one is still being walked.
    plat::CXmlDocument document;
    if (!builder.LoadDocument(path, document)) return nullptr;
    plat::CXmlNode content = document.SelectSingleNode("Screen/WinMainEffect[@name='WinMainEffect']");
    if (!content) content = document.SelectSingleNode("Screen");
    if (!content) return nullptr;

    // The included layout's folder is current from here on, for the window's own background too;
    // its name is still read under the outer prefix.
    PicFolderScope folder(GetDirectoryPart(path));
    CCtlStatic* window = CreateStatic(builder, element, parent);
    if (window == nullptr) return nullptr;
    ++g_interfaceDepth;
    bool built = false;
    try {
        NamePrefixScope prefix(builder, window->GetName() + ":");
        built = builder.BuildTree(content, window);
    } catch (...) {
        --g_interfaceDepth;
        throw;
    }
    --g_interfaceDepth;
    // A failed window stays attached to its parent, as every control built before a failure does.
    return built ? window : nullptr;
}

}  // namespace

void RegisterWindowElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("WinMainEffect", &CreateStaticElement, ElementChildren::Walked);
    builder.RegisterElement("Window", &CreateStaticElement, ElementChildren::WalkedThenScrollBars);
    builder.RegisterElement("InterfaceWindow", &CreateInterfaceWindow, ElementChildren::Ignored);
}

}  // namespace Ctl2D
