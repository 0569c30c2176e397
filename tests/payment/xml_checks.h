#pragma once
// XML files of the tests read back with XPath (libxml2), and validated
// against the ISO 20022 schemas (common/schema_check.h).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <string>
#include <vector>

#include "common/schema_check.h"

namespace knjiga::test {

// The texts of the nodes an XPath expression selects, the document's
// namespace bound to the prefix "d".
class XmlDoc {
public:
    explicit XmlDoc(const std::string& bytes, const std::string& ns) {
        doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "doc.xml", nullptr, XML_PARSE_NONET);
        if (doc_) {
            ctx_ = xmlXPathNewContext(doc_);
            xmlXPathRegisterNs(ctx_, BAD_CAST "d", BAD_CAST ns.c_str());
        }
    }
    ~XmlDoc() {
        if (ctx_) xmlXPathFreeContext(ctx_);
        if (doc_) xmlFreeDoc(doc_);
    }
    XmlDoc(const XmlDoc&) = delete;
    XmlDoc& operator=(const XmlDoc&) = delete;
    bool ok() const { return ctx_ != nullptr; }

    std::vector<std::string> all(const std::string& xpath) const {
        std::vector<std::string> out;
        if (!ctx_) return out;
        xmlXPathObject* r = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx_);
        if (r && r->nodesetval) {
            for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
                xmlChar* t = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
                out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
                xmlFree(t);
            }
        }
        xmlXPathFreeObject(r);
        return out;
    }
    std::string one(const std::string& xpath) const {
        const auto v = all(xpath);
        return v.size() == 1 ? v[0] : "<" + std::to_string(v.size()) + " nodes>";
    }

private:
    xmlDoc* doc_ = nullptr;
    xmlXPathContext* ctx_ = nullptr;
};

}  // namespace knjiga::test
