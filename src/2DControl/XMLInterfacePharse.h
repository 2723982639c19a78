// Turns an XML layout into a tree of controls. Element creators are kept in a table so that each
// control family registers its own elements (RegisterStandardElements lists the families); a
// creator reads its attributes through the value readers here, which raise the "xml error" texts.
#pragma once

#include <cstdint>
#include <map>
#include <functional>
#include <string>

#include "platform/win32/Window.h"
#include "platform/xml/Xml.h"

class CUIEffect;

namespace Ctl2D {

class CCtlBase;
class CCtlLabel;
class CCtlReportList;
class CCtlScrollBar;
class CCtlStatic;
class CXMLInterfacePharse;

// Where built controls and effects are registered by name (the UI manager).
class IControlRegistry {
public:
    virtual ~IControlRegistry() = default;
    virtual void RegisterControl(const std::string& name, CCtlBase* control) = 0;
    virtual void RegisterAnimation(const std::string& name, CUIEffect* effect) = 0;
};

// What the walk does with an element's children after its creator returned the control.
enum class ElementChildren {
    Ignored,               // left alone (or read by the control's own Create)
    Walked,                // built into the new control
    WalkedThenScrollBars,  // built into it, then its scroll bars are collected (Window)
};

// A creator builds the control of one element: the element itself (for controls that read their
// own children), its attribute map (the same node) and the parent. None on failure; bad values
// raise through the builder's readers.
using ElementCreator = CCtlBase* (*)(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent);

// Builds the tooltip window of a tip layout from its Tip element (no parent); none on failure.
using TipCreator = CCtlBase* (*)(CXMLInterfacePharse& builder, const plat::CXmlNode& tipElement);
// Builds one effect of an Effects list on the control; none on failure.
using EffectCreator = CUIEffect* (*)(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* target);
// The scroll bar behind a control whose element type is 3 (set by the scroll bar family).
using ScrollBarCast = CCtlScrollBar* (*)(CCtlBase* control);

struct ElementEntry {
    ElementCreator creator = nullptr;
    ElementChildren children = ElementChildren::Ignored;
};

// The program-wide folder that UI picture names of a layout are looked up under.
const std::string& GetCurrentPicFolder();
void SetCurrentPicFolder(const std::string& folder);

class CXMLInterfacePharse {
public:
    explicit CXMLInterfacePharse(IControlRegistry* registry = nullptr);
    ~CXMLInterfacePharse();
    CXMLInterfacePharse(const CXMLInterfacePharse&) = delete;
    CXMLInterfacePharse& operator=(const CXMLInterfacePharse&) = delete;

    // --- the element table ---
    // A later registration of the same name replaces the earlier one.
    void RegisterElement(const std::string& name, ElementCreator creator, ElementChildren children);
    const ElementEntry* FindElement(const std::string& name) const;
    // Effect elements inside an Effects list (TransForm, Scale, AlphaBlend, Circumgyrate, Animation).
    void RegisterEffect(const std::string& name, EffectCreator creator);
    // The tooltip window family; without one, tip_xml builds no tooltip.
    void SetTipCreator(TipCreator creator);
    static void SetScrollBarCast(ScrollBarCast cast);

    // --- building ---
    bool CreateScreen(CCtlStatic* root, const std::string& path);
    bool CreateWindow(CCtlBase* parent, const std::string& path);
    bool BuildTree(const plat::CXmlNode& element, CCtlBase* parent);
    bool CreateEffects(const plat::CXmlNode& effects, CCtlBase* control);
    bool LoadTip(CCtlBase** tip, const std::string& fileName);
    // Reads the file through the pack file system and parses it; false when it cannot be opened
    // or is not XML. The document is reused by the next load.
    bool LoadDocument(const std::string& path, plat::CXmlDocument& document);

    // --- the common attributes, for creators ---
    // x and y required, w and h 0 when absent; false (no message) when incomplete or not numbers.
    bool ReadRect(const plat::CXmlNode& attrs, plat::RECT& rect) const;
    bool ReadLabelRect(const plat::CXmlNode& attrs, plat::RECT& rect) const;
    // The prefix followed by the name; true when the element has one.
    bool ReadName(const plat::CXmlNode& attrs, std::string& name) const;
    // The tooltip window of tip_xml, or none when there is no tip or it cannot be built.
    bool ReadTip(const plat::CXmlNode& attrs, std::string& tipFile, CCtlBase** tip);
    // The usual opening of a creator: name and tooltip onto the control, background read (with the
    // current picture folder in front; empty when absent). False when the rectangle is incomplete.
    bool ReadCommon(const plat::CXmlNode& attrs, CCtlBase* control, plat::RECT& rect, std::string& background);

    // --- value readers: false when absent; a present value that does not convert raises
    // "xml error at NAME=\"VALUE\"" (or the given text) through ThrowError under `function` ---
    bool ReadText(const plat::CXmlNode& attrs, const char* name, std::string& value) const;
    bool ReadPicture(const plat::CXmlNode& attrs, const char* name, std::string& value) const;
    bool ReadInt(const plat::CXmlNode& attrs, const char* name, int32_t& value, const char* function,
                 const char* errorText = nullptr) const;
    bool ReadUInt(const plat::CXmlNode& attrs, const char* name, uint32_t& value, const char* function,
                  const char* errorText = nullptr) const;
    bool ReadFloat(const plat::CXmlNode& attrs, const char* name, float& value, const char* function,
                   const char* errorText = nullptr) const;
    bool ReadBool(const plat::CXmlNode& attrs, const char* name, bool& value, const char* function,
                  const char* errorText = nullptr) const;
    // "%x" scan: a value that does not start with a hex digit leaves `value` unchanged.
    bool ReadColour(const plat::CXmlNode& attrs, const char* name, uint32_t& value) const;
    // align: left 0, center 1, right 2; valign: top 0, center 4, bottom 8; other words: false.
    bool ReadAlign(const plat::CXmlNode& attrs, uint32_t& value) const;
    bool ReadVAlign(const plat::CXmlNode& attrs, uint32_t& value) const;
    // Raises "xml error at NAME=\"VALUE\"" (or the given fixed text) as a creator's error.
    [[noreturn]] void RaiseValueError(const char* function, const char* name, const std::string& value,
                                      const char* errorText = nullptr) const;
    // Raises a fixed text ("xml error: bgnormal must be specified") as a creator's error.
    [[noreturn]] void RaiseText(const char* function, const char* text) const;

    // --- state the creators share ---
    const std::string& GetNamePrefix() const { return m_strPrefix; }
    void SetNamePrefix(const std::string& prefix) { m_strPrefix = prefix; }
    CCtlStatic* GetScreenRoot() const { return m_pScreenRoot; }
    IControlRegistry* GetRegistry() const { return m_pRegistry; }

    static void CollectScrollBars(CCtlBase* control, CCtlStatic* window);

private:
    bool ReadScreenAttributes(const plat::CXmlNode& screen);

    plat::CXmlDocument m_document;
    CCtlStatic* m_pScreenRoot = nullptr;
    std::string m_strPrefix;
    IControlRegistry* m_pRegistry = nullptr;
    static constexpr int kMaxNesting = 64;
    int m_nDepth = 0;
    std::map<std::string, ElementEntry> m_elements;
    std::map<std::string, EffectCreator> m_effects;
    TipCreator m_tipCreator = nullptr;
};

// Fills the table with every element family the program knows.
void RegisterStandardElements(CXMLInterfacePharse& builder);
// The families, each in the file of its controls.
void RegisterWindowElements(CXMLInterfacePharse& builder);
void RegisterEffectElements(CXMLInterfacePharse& builder);
void RegisterLabelElements(CXMLInterfacePharse& builder);
void RegisterValueElements(CXMLInterfacePharse& builder);
void RegisterListElements(CXMLInterfacePharse& builder);
void RegisterEditElements(CXMLInterfacePharse& builder);
void RegisterMeterElements(CXMLInterfacePharse& builder);
void RegisterEngineElements(CXMLInterfacePharse& builder);
void RegisterMenuElements(CXMLInterfacePharse& builder);
void RegisterTextElements(CXMLInterfacePharse& builder);
void RegisterTipElements(CXMLInterfacePharse& builder);

// The row attributes list elements read: "height" (the row height) and "scrollwidth" (kept free
// for the scroll bar beside the rows), 20 each when absent.
void ReadListRows(CXMLInterfacePharse& builder, const plat::CXmlNode& element, const plat::RECT& rect,
                  CCtlReportList& list, const char* function);

// The font attributes label-like elements read: font, fontheight, bold, italic. `afterHeight` runs
// between the height and the weight (the check box reads its tab id there); its false ends the
// reading with false.
bool ReadLabelFontSettings(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlLabel& label,
                           const char* function, const std::function<bool()>& afterHeight = {});

// A picture attribute for a Create call: an absent picture is passed as null.
inline const char* PictureOrNull(const std::string& picture) { return picture.empty() ? nullptr : picture.c_str(); }

}  // namespace Ctl2D
