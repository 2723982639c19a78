// The layout documents: a DOM with exactly the operations the layout builder needs. Text in and
// out is GBK; element and attribute names are compared exactly. Whitespace-only text between
// elements is dropped, while comments and processing instructions stay as nodes.
#pragma once

#include <memory>
#include <string>

namespace plat {

class CXmlNode {
public:
    CXmlNode() = default;

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    // Only element nodes have an attribute map.
    bool HasAttributeMap() const;
    CXmlNode FirstChild() const;
    CXmlNode NextSibling() const;
    // The node's name in GBK ("#comment", "#text" and the like for non-element nodes).
    std::string Name() const;
    // True when the attribute is present; its value is then stored in GBK.
    bool GetAttribute(const char* name, std::string& value) const;
    bool HasAttribute(const char* name) const;
    // The first node matching a path relative to this node ("Screen/WinMainEffect[@name='x']").
    CXmlNode SelectSingleNode(const char* path) const;

private:
    friend class CXmlDocument;
    explicit CXmlNode(const void* node) : m_node(node) {}
    const void* m_node = nullptr;
};

class CXmlDocument {
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Parses GBK text whatever encoding its declaration names. False (and an empty document) when
    // the text is not well-formed XML.
    bool LoadGbk(const std::string& text);
    CXmlNode SelectSingleNode(const char* path) const;
    // Why the last load failed, for the log.
    const std::string& GetError() const { return m_error; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};

}  // namespace plat
