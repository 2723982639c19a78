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

// Restores the name prefix and picture folder however the included layout's build ends.
class IncludedLayoutScope {
public:
    IncludedLayoutScope(CXMLInterfacePharse& builder, const std::string& prefix, const std::string& folder)
        : m_builder(builder), m_prefix(builder.GetNamePrefix()), m_folder(GetCurrentPicFolder()) {
        builder.SetNamePrefix(prefix);
        SetCurrentPicFolder(folder);
    }
    ~IncludedLayoutScope() {
        m_builder.SetNamePrefix(m_prefix);
        SetCurrentPicFolder(m_folder);
    }
    IncludedLayoutScope(const IncludedLayoutScope&) = delete;
    IncludedLayoutScope& operator=(const IncludedLayoutScope&) = delete;

private:
    CXMLInterfacePharse& m_builder;
    std::string m_prefix;
    std::string m_folder;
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

    std::string folder = GetDirectoryPart(path);
    CCtlStatic* window = nullptr;
    {
        // The window's own attributes are read under the outer folder and prefix.
        window = CreateStatic(builder, element, parent);
    }
    if (window == nullptr) return nullptr;
    ++g_interfaceDepth;
    bool built = false;
    try {
        IncludedLayoutScope scope(builder, window->GetName() + ":", folder);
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
