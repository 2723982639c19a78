/*
 * Parses GBK layout text with pugixml and lets callers walk the result. LoadGbk converts the text
 * to UTF-8, strips the declaration and fills the tree held by the document; names and values are
 * converted back to GBK when a node is asked for them. A CXmlNode is just a pointer into that
 * tree, so it is valid only until the document is loaded again or destroyed. Null nodes answer
 * with null nodes or false, so lookups can be chained and tested once at the end.
 */
#include "platform/xml/Xml.h"

#include <pugixml.hpp>

#include "platform/core/Gbk.h"

namespace plat {

namespace {

// A pugixml node handle wraps a single pointer, so it can be rebuilt from the one FromPugi took
// out. A null pointer gives an empty handle.
pugi::xml_node ToPugi(const void* node) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(node)));
}

const void* FromPugi(pugi::xml_node node) { return node.internal_object(); }

// Drops an XML declaration so that a "GB2312" or "GBK" encoding named there cannot steer the
// parse: the text has already been converted to UTF-8.
std::string StripDeclaration(const std::string& utf8) {
    size_t start = 0;
    if (utf8.size() >= 3 && static_cast<unsigned char>(utf8[0]) == 0xEF &&
        static_cast<unsigned char>(utf8[1]) == 0xBB && static_cast<unsigned char>(utf8[2]) == 0xBF) {
        start = 3;
    }
    size_t pos = start;
    while (pos < utf8.size() && (utf8[pos] == ' ' || utf8[pos] == '\t' || utf8[pos] == '\r' || utf8[pos] == '\n')) {
        ++pos;
    }
    // The character after "<?xml" must be a blank or '?', otherwise an instruction such as
    // "<?xml-stylesheet" would be cut off as if it were the declaration.
    if (utf8.compare(pos, 5, "<?xml") == 0 && pos + 5 < utf8.size() &&
        (utf8[pos + 5] == ' ' || utf8[pos + 5] == '\t' || utf8[pos + 5] == '\r' || utf8[pos + 5] == '\n' ||
         utf8[pos + 5] == '?')) {
        size_t end = utf8.find("?>", pos);
        // The cut also drops a byte order mark and blanks before the declaration. Without a
        // closing "?>" the text goes on to the parser uncut.
        if (end != std::string::npos) return utf8.substr(end + 2);
    }
    return utf8.substr(start);
}

}  // namespace

struct CXmlDocument::Impl {
    pugi::xml_document doc;
};

bool CXmlNode::HasAttributeMap() const { return m_node && ToPugi(m_node).type() == pugi::node_element; }

CXmlNode CXmlNode::FirstChild() const {
    if (!m_node) return {};
    return CXmlNode(FromPugi(ToPugi(m_node).first_child()));
}

CXmlNode CXmlNode::NextSibling() const {
    if (!m_node) return {};
    return CXmlNode(FromPugi(ToPugi(m_node).next_sibling()));
}

std::string CXmlNode::Name() const {
    if (!m_node) return {};
    pugi::xml_node node = ToPugi(m_node);
    switch (node.type()) {
        case pugi::node_element:
            return Utf8ToGbk(node.name());
        case pugi::node_comment:
            return "#comment";
        case pugi::node_pcdata:
            return "#text";
        case pugi::node_cdata:
            return "#cdata-section";
        // Processing instructions come here and give their target as the name.
        default:
            return Utf8ToGbk(node.name());
    }
}

// `value` is written only on success, so a default set by the caller survives a missing attribute.
// An attribute that is present but empty returns true.
bool CXmlNode::GetAttribute(const char* name, std::string& value) const {
    if (!HasAttributeMap() || !name) return false;
    pugi::xml_attribute attr = ToPugi(m_node).attribute(name);
    if (!attr) return false;
    value = Utf8ToGbk(attr.value());
    return true;
}

bool CXmlNode::HasAttribute(const char* name) const {
    return HasAttributeMap() && name && ToPugi(m_node).attribute(name);
}

CXmlNode CXmlNode::SelectSingleNode(const char* path) const {
    if (!m_node || !path) return {};
    try {
        pugi::xpath_node found = ToPugi(m_node).select_node(path);
        // A path that selects an attribute gives a null node here, as does one that matches
        // nothing; a malformed path throws and ends the same way.
        return CXmlNode(FromPugi(found.node()));
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

CXmlDocument::CXmlDocument() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where the type is complete.
CXmlDocument::~CXmlDocument() = default;

bool CXmlDocument::LoadGbk(const std::string& text) {
    // Frees the old tree, so nodes taken from it must not be used after this call, even if the
    // load fails.
    m_impl->doc.reset();
    m_error.clear();
    std::string utf8 = StripDeclaration(GbkToUtf8(text));
    // Comments and processing instructions are kept: a walk that meets one must fail, as the
    // layouts were written for a parser that kept them.
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
    pugi::xml_parse_result result =
        m_impl->doc.load_buffer(utf8.data(), utf8.size(), options, pugi::encoding_utf8);
    if (!result) {
        m_error = result.description();
        // pugixml can keep the part it parsed before an error, so the tree is emptied again.
        m_impl->doc.reset();
        return false;
    }
    // A document has exactly one root element.
    int elements = 0;
    // pugixml itself accepts several top-level elements. Comments and instructions beside the root
    // are not counted.
    for (pugi::xml_node node = m_impl->doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) ++elements;
    }
    if (elements != 1) {
        m_error = "no single root element";
        m_impl->doc.reset();
        return false;
    }
    return true;
}

CXmlNode CXmlDocument::SelectSingleNode(const char* path) const {
    // The search starts at the document node, so a relative path begins with the root element's
    // name.
    return CXmlNode(FromPugi(m_impl->doc)).SelectSingleNode(path);
}

}  // namespace plat
