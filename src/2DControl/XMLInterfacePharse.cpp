/*
 * Loads a layout through the pack file system, walks its elements depth first and has a registered
 * creator build a control for each known one. Creators call back into the value readers here,
 * which return false for an absent attribute and mostly raise for a malformed one. BuildTree hands
 * each new control to the registry, if there is one, before building its children. LoadTip runs
 * the same walk on a separate document for tooltips, in the middle of the outer walk. The picture
 * folder and the scroll bar cast are shared by all builders, while the element tables, name prefix
 * and nesting depth belong to one builder.
 */
#include "2DControl/XMLInterfacePharse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace Ctl2D {

namespace {

// ReadPicture puts this directly in front of a picture name without adding a separator, so the
// folder has to end with its own. LoadTip swaps it while a tip is built and puts it back
// afterwards.
std::string g_currentPicFolder;
// While this is null, CollectScrollBars still walks the controls but adds no bars.
ScrollBarCast g_scrollBarCast = nullptr;
constexpr int32_t kScrollBarElementType = 3;

const char* const kLoadTipName = "Ctl2D::CXMLInterfacePharse::LoadTip";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Text made only of blanks gives an empty string, which both number parsers reject.
std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Decimal digits with an optional sign, blanks allowed round them, within 64-bit range.
bool ParseInteger(const std::string& text, long long& out) {
    std::string t = Trimmed(text);
    if (t.empty()) return false;
    // Index of the first digit: 1 for "-12", 0 for "12". A sign with nothing after it is refused
    // by the next test.
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size()) return false;
    // strtoll would accept "12px" as 12. Checking each character first makes such text an error.
    for (size_t k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9') return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number fail. On overflow `out` has still been written; use it only
    // when the result is true.
    errno = 0;
    out = std::strtoll(t.c_str(), nullptr, 10);
    return errno == 0;
}

// Unlike ParseInteger this leaves `out` untouched on failure. The grammar is that of strtof, so
// exponents such as "1e3" are accepted.
bool ParseFloat(const std::string& text, float& out) {
    std::string t = Trimmed(text);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(t.c_str(), &end);
    // The end test refuses trailing text such as "1.5x", and isfinite refuses "inf" and "nan",
    // which strtof itself accepts.
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Only `a` is lowered, and only for ASCII letters, so `b` must be given in lower case or it can
// never match.
bool EqualsNoCase(const std::string& a, const char* b) {
    size_t n = 0;
    for (; b[n] != 0; ++n) {
        if (n >= a.size()) return false;
        char x = a[n];
        char y = b[n];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != y) return false;
    }
    // Refuses longer text that merely starts with the word: "trues" passes the loop but has 5
    // characters where n is 4.
    return n == a.size();
}

// Puts the value in place of the first %s of a fixed text; the value is never read as a format.
std::string FillValue(const char* text, const std::string& value) {
    std::string out(text);
    size_t pos = out.find("%s");
    if (pos != std::string::npos) out.replace(pos, 2, value);
    return out;
}

}  // namespace

const std::string& GetCurrentPicFolder() { return g_currentPicFolder; }
void SetCurrentPicFolder(const std::string& folder) { g_currentPicFolder = folder; }

// The standard families register here, so a RegisterElement call made afterwards can replace a
// standard element. The registry is optional and each use tests it for null.
CXMLInterfacePharse::CXMLInterfacePharse(IControlRegistry* registry) : m_pRegistry(registry) {
    RegisterStandardElements(*this);
}

CXMLInterfacePharse::~CXMLInterfacePharse() = default;

void CXMLInterfacePharse::RegisterElement(const std::string& name, ElementCreator creator, ElementChildren children) {
    m_elements[name] = ElementEntry{creator, children};
}

// The pointer refers into the map and stays valid when other names are added. Registering the same
// name again overwrites the entry it points to.
const ElementEntry* CXMLInterfacePharse::FindElement(const std::string& name) const {
    auto it = m_elements.find(name);
    return it == m_elements.end() ? nullptr : &it->second;
}

bool CXMLInterfacePharse::LoadDocument(const std::string& path, plat::CXmlDocument& document) {
    std::vector<uint8_t> bytes;
    // A file that cannot be read fails without a log line here, while a parse error below is
    // logged with its path.
    if (!ReadPackFileBytes(path, bytes)) return false;
    std::string text(bytes.begin(), bytes.end());
    // Stop at an embedded zero, as a zero-ended buffer would.
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    if (!document.LoadGbk(text)) {
        LOG_WARNING("Ctl2D::CXMLInterfacePharse::LoadDocument", path + ": " + document.GetError());
        return false;
    }
    return true;
}

// The screen root is stored before the attributes are read because ReadScreenAttributes works on
// it. It is created there, ahead of its children, so that BuildTree has a finished parent to build
// into.
bool CXMLInterfacePharse::CreateScreen(CCtlStatic* root, const std::string& path) {
    if (root == nullptr) return false;
    if (!LoadDocument(path, m_document)) return false;
    m_pScreenRoot = root;
    plat::CXmlNode screen = m_document.SelectSingleNode("Screen");
    if (!screen) return false;
    if (!ReadScreenAttributes(screen)) return false;
    return BuildTree(screen, root);
}

// Attributes on the Window root element are not read here: only its children are built, straight
// into `parent`.
bool CXMLInterfacePharse::CreateWindow(CCtlBase* parent, const std::string& path) {
    if (parent == nullptr) return false;
    if (!LoadDocument(path, m_document)) return false;
    plat::CXmlNode window = m_document.SelectSingleNode("Window");
    if (!window) return false;
    return BuildTree(window, parent);
}

bool CXMLInterfacePharse::ReadScreenAttributes(const plat::CXmlNode& screen) {
    if (!screen.HasAttributeMap() || m_pScreenRoot == nullptr) return false;
    std::string name;
    if (ReadName(screen, name)) m_pScreenRoot->SetName(name);
    std::string background;
    ReadPicture(screen, "background", background);
    CUserSettings* settings = CUserSettings::Instance();
    // The root covers the configured screen size, or 800 x 600 when there are no settings. The
    // layout's own x, y, w and h are not consulted.
    int32_t width = settings ? static_cast<int32_t>(settings->m_nScreenWidth) : 800;
    int32_t height = settings ? static_cast<int32_t>(settings->m_nScreenHeight) : 600;
    plat::RECT rect{0, 0, width, height};
    return m_pScreenRoot->Create(background.empty() ? nullptr : background.c_str(), &rect, nullptr, -1);
}

// Stops at the first child that fails and passes the false up through all levels. Controls built
// before that point stay built and registered.
bool CXMLInterfacePharse::BuildTree(const plat::CXmlNode& element, CCtlBase* parent) {
    // Real layouts nest a handful of levels; a hostile one must not run the stack out.
    if (m_nDepth >= kMaxNesting) return false;
    // The destructor lowers the depth on every way out, including a raise from a creator. The
    // counter also covers tip layouts loaded during the walk, so tips whose controls name further
    // tips run into the same limit: with 64 calls active, the next returns false.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_nDepth);
    for (plat::CXmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        if (!child.HasAttributeMap()) return false;
        std::string name = child.Name();
        // Effects apply to the control that contains the list, so they get `parent` and create no
        // child control. This test precedes the table lookup, so an element registered as
        // "Effects" would never be reached.
        if (name == "Effects") {
            if (!CreateEffects(child, parent)) return false;
            continue;
        }
        const ElementEntry* entry = FindElement(name);
        // Unknown elements are skipped together with everything inside them and do not fail the
        // layout.
        if (entry == nullptr || entry->creator == nullptr) continue;
        CCtlBase* control = entry->creator(*this, child, parent);
        if (control == nullptr) return false;
        if (m_pRegistry) m_pRegistry->RegisterControl(control->GetName(), control);
        if (entry->children != ElementChildren::Ignored) {
            if (!BuildTree(child, control)) return false;
            // The bars are children of the window, so they can be collected only after BuildTree
            // has created them.
            if (entry->children == ElementChildren::WalkedThenScrollBars) {
                auto* window = dynamic_cast<CCtlStatic*>(control);
                if (window && window->GetWheelForward()) CollectScrollBars(window, window);
            }
        }
    }
    return true;
}

// Checks the control itself, then its whole subtree. A bar several levels down is therefore added
// to this window too, even when a nested window has already collected it.
void CXMLInterfacePharse::CollectScrollBars(CCtlBase* control, CCtlStatic* window) {
    if (control == nullptr || window == nullptr) return;
    if (control->GetType() == kScrollBarElementType && g_scrollBarCast != nullptr) {
        if (CCtlScrollBar* bar = g_scrollBarCast(control)) window->AddScrollBar(bar);
    }
    for (CCtlBase* child = control->GetFirstChild(); child; child = child->GetNextSibling()) {
        CollectScrollBars(child, window);
    }
}

// x and y (with the prefix, "label_" for the label rectangle) required; w and h 0 when absent.
static bool ReadRectNamed(const plat::CXmlNode& attrs, const std::string& prefix, plat::RECT& rect) {
    std::string x, y, w, h;
    if (!attrs.GetAttribute((prefix + "x").c_str(), x) || !attrs.GetAttribute((prefix + "y").c_str(), y)) return false;
    long long vx = 0, vy = 0, vw = 0, vh = 0;
    if (!ParseInteger(x, vx) || !ParseInteger(y, vy)) return false;
    // An absent width stays 0, but one that is present and not a number fails the whole rectangle.
    // The height follows the same rule.
    if (attrs.GetAttribute((prefix + "w").c_str(), w) && !ParseInteger(w, vw)) return false;
    if (attrs.GetAttribute((prefix + "h").c_str(), h) && !ParseInteger(h, vh)) return false;
    // Keep every edge in 32 bits; layouts are in an 800 x 600 space.
    constexpr long long kLimit = 1 << 20;
    if (std::llabs(vx) > kLimit || std::llabs(vy) > kLimit || std::llabs(vw) > kLimit || std::llabs(vh) > kLimit) {
        return false;
    }
    // The rectangle stores edges, not sizes: x 10 with w 100 gives left 10 and right 110. With
    // both terms within 1048576 of zero, a sum stays within 2097152 and fits 32 bits.
    rect = plat::RECT{static_cast<int32_t>(vx), static_cast<int32_t>(vy), static_cast<int32_t>(vx + vw),
                      static_cast<int32_t>(vy + vh)};
    return true;
}

bool CXMLInterfacePharse::ReadRect(const plat::CXmlNode& attrs, plat::RECT& rect) const {
    return ReadRectNamed(attrs, "", rect);
}

bool CXMLInterfacePharse::ReadLabelRect(const plat::CXmlNode& attrs, plat::RECT& rect) const {
    return ReadRectNamed(attrs, "label_", rect);
}

// With the prefix "room_", the name "ok" becomes "room_ok". Without a name attribute the output is
// left alone.
bool CXMLInterfacePharse::ReadName(const plat::CXmlNode& attrs, std::string& name) const {
    std::string value;
    if (!attrs.GetAttribute("name", value)) return false;
    name = m_strPrefix + value;
    return true;
}

// A tip that cannot be built looks the same to the caller as no tip, though `tipFile` is then
// already filled in. Raises from inside the tip layout still pass through.
bool CXMLInterfacePharse::ReadTip(const plat::CXmlNode& attrs, std::string& tipFile, CCtlBase** tip) {
    *tip = nullptr;
    if (!attrs.GetAttribute("tip_xml", tipFile)) return false;
    return LoadTip(tip, tipFile);
}

bool CXMLInterfacePharse::ReadCommon(const plat::CXmlNode& attrs, CCtlBase* control, plat::RECT& rect,
                                     std::string& background) {
    // The rectangle comes first so that a bad one ends the call before a tip window has been
    // built.
    if (!ReadRect(attrs, rect)) return false;
    std::string name;
    if (ReadName(attrs, name)) control->SetName(name);
    std::string tipFile;
    CCtlBase* tip = nullptr;
    if (ReadTip(attrs, tipFile, &tip)) control->SetTip(tip);
    // ReadPicture leaves its output alone when the attribute is absent, so clearing is what makes
    // the result empty in that case.
    background.clear();
    ReadPicture(attrs, "background", background);
    return true;
}

void CXMLInterfacePharse::SetScrollBarCast(ScrollBarCast cast) { g_scrollBarCast = cast; }

void CXMLInterfacePharse::SetTipCreator(TipCreator creator) { m_tipCreator = creator; }

// On success the caller receives the window as a raw pointer and has to pass it on, as ReadCommon
// does with SetTip. On every failure `*tip` stays null.
bool CXMLInterfacePharse::LoadTip(CCtlBase** tip, const std::string& fileName) {
    *tip = nullptr;
    if (m_tipCreator == nullptr) return false;
    std::string path = "Tips\\" + fileName;
    // A tip layout has a document of its own: the one of the layout being built is still walked.
    plat::CXmlDocument document;
    if (!LoadDocument(path, document)) return false;
    plat::CXmlNode root = document.SelectSingleNode("Tip");
    if (!root || !root.HasAttributeMap()) return false;
    std::string savedFolder = GetCurrentPicFolder();
    // Pictures named inside the tip are looked up from the tip file's own folder. The caller may
    // be half way through its element and still has its background to read, so the old folder must
    // return on every path.
    SetCurrentPicFolder(GetDirectoryPart(path));
    CCtlBase* window = nullptr;
    bool built = false;
    try {
        window = m_tipCreator(*this, root);
        built = window != nullptr && BuildTree(root, window);
    } catch (...) {
        SetCurrentPicFolder(savedFolder);
        // A raise in BuildTree comes after the window exists and before anyone else has been given
        // it, so it is deleted here before the error travels on.
        delete window;
        throw;
    }
    SetCurrentPicFolder(savedFolder);
    if (!built) {
        LOG_WARNING(kLoadTipName, "tip layout not built: " + path);
        // The window is null when the creator itself failed, and delete accepts that.
        delete window;
        return false;
    }
    *tip = window;
    return true;
}

// Follows the same rules as BuildTree: unknown names are skipped, a creator returning none fails
// the layout, and each effect is registered under its own name.
bool CXMLInterfacePharse::CreateEffects(const plat::CXmlNode& effects, CCtlBase* control) {
    for (plat::CXmlNode child = effects.FirstChild(); child; child = child.NextSibling()) {
        if (!child.HasAttributeMap()) return false;
        auto it = m_effects.find(child.Name());
        if (it == m_effects.end() || it->second == nullptr) continue;
        CUIEffect* effect = it->second(*this, child, control);
        if (effect == nullptr) return false;
        if (m_pRegistry) m_pRegistry->RegisterAnimation(effect->GetName(), effect);
    }
    return true;
}

void CXMLInterfacePharse::RegisterEffect(const std::string& name, EffectCreator creator) { m_effects[name] = creator; }

bool CXMLInterfacePharse::ReadText(const plat::CXmlNode& attrs, const char* name, std::string& value) const {
    return attrs.GetAttribute(name, value);
}

bool CXMLInterfacePharse::ReadPicture(const plat::CXmlNode& attrs, const char* name, std::string& value) const {
    std::string text;
    if (!attrs.GetAttribute(name, text)) return false;
    value = GetCurrentPicFolder() + text;
    return true;
}

bool CXMLInterfacePharse::ReadInt(const plat::CXmlNode& attrs, const char* name, int32_t& value, const char* function,
                                  const char* errorText) const {
    std::string text;
    if (!attrs.GetAttribute(name, text)) return false;
    long long v = 0;
    // The raise does not return, so the cast below sees only values in range. "3000000000" parses
    // as 64 bits but raises here, while ReadUInt accepts it.
    if (!ParseInteger(text, v) || v < INT32_MIN || v > INT32_MAX) RaiseValueError(function, name, text, errorText);
    value = static_cast<int32_t>(v);
    return true;
}

bool CXMLInterfacePharse::ReadUInt(const plat::CXmlNode& attrs, const char* name, uint32_t& value,
                                   const char* function, const char* errorText) const {
    std::string text;
    if (!attrs.GetAttribute(name, text)) return false;
    long long v = 0;
    // Negative text raises and does not wrap: "-1" is an error, not 4294967295.
    if (!ParseInteger(text, v) || v < 0 || v > UINT32_MAX) RaiseValueError(function, name, text, errorText);
    value = static_cast<uint32_t>(v);
    return true;
}

bool CXMLInterfacePharse::ReadFloat(const plat::CXmlNode& attrs, const char* name, float& value, const char* function,
                                    const char* errorText) const {
    std::string text;
    if (!attrs.GetAttribute(name, text)) return false;
    float v = 0.0f;
    if (!ParseFloat(text, v)) RaiseValueError(function, name, text, errorText);
    value = v;
    return true;
}

bool CXMLInterfacePharse::ReadBool(const plat::CXmlNode& attrs, const char* name, bool& value, const char* function,
                                   const char* errorText) const {
    std::string text;
    if (!attrs.GetAttribute(name, text)) return false;
    std::string t = Trimmed(text);
    if (EqualsNoCase(t, "true")) {
        value = true;
    } else if (EqualsNoCase(t, "false")) {
        value = false;
    } else {
        // Anything but the two words must be a number, and every nonzero one counts as true: "2"
        // gives true, "0.0" gives false, "yes" raises.
        float number = 0.0f;
        if (!ParseFloat(t, number)) RaiseValueError(function, name, text, errorText);
        value = number != 0.0f;
    }
    return true;
}

bool CXMLInterfacePharse::ReadColour(const plat::CXmlNode& attrs, const char* name, uint32_t& value) const {
    std::string text;
    if (!attrs.GetAttribute(name, text)) return false;
    std::string t = Trimmed(text);
    // The prefix has to go first, or the scan would read the 0, stop at the x and return 0 for
    // every such colour.
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    uint32_t v = 0;
    size_t digits = 0;
    for (char c : t) {
        uint32_t d;
        if (c >= '0' && c <= '9') {
            d = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            break;
        }
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31. Beyond
        // eight digits the leading ones are shifted out, so "123456789" yields 0x23456789.
        v = (v << 4) | d;
        ++digits;
    }
    // Text after the digits is ignored, so "12G" gives 0x12, but no digits at all, as in "0x",
    // counts as not read.
    if (digits == 0) return false;
    value = v;
    return true;
}

// Words must match exactly, without blanks or capitals. An unknown word returns false, as an
// absent attribute does, and raises nothing. These values and those of ReadVAlign use separate
// bits, so centre in both directions combines to 1 | 4 = 5.
bool CXMLInterfacePharse::ReadAlign(const plat::CXmlNode& attrs, uint32_t& value) const {
    std::string text;
    if (!attrs.GetAttribute("align", text)) return false;
    if (text == "left") value = 0;
    else if (text == "center") value = 1;
    else if (text == "right") value = 2;
    else return false;
    return true;
}

bool CXMLInterfacePharse::ReadVAlign(const plat::CXmlNode& attrs, uint32_t& value) const {
    std::string text;
    if (!attrs.GetAttribute("valign", text)) return false;
    if (text == "top") value = 0;
    else if (text == "center") value = 4;
    else if (text == "bottom") value = 8;
    else return false;
    return true;
}

void CXMLInterfacePharse::RaiseValueError(const char* function, const char* name, const std::string& value,
                                          const char* errorText) const {
    // Without a given text, name "speed" and value "fast" produce xml error at speed="fast".
    std::string text = errorText ? FillValue(errorText, value)
                                 : std::string("xml error at ") + name + "=\"" + value + "\"";
    // The finished text is passed as an argument, so a percent sign from the layout is printed and
    // not taken as a format. ThrowError must not return, since this method is declared noreturn
    // and the readers carry on as if the value were good.
    ThrowError(__FILE__, __LINE__, function, "%s", text.c_str());
}

void CXMLInterfacePharse::RaiseText(const char* function, const char* text) const {
    ThrowError(__FILE__, __LINE__, function, "%s", text);
}

}  // namespace Ctl2D
