#pragma once
// XML files of the tests checked from outside the program: validated
// against the ISO 20022 schemas beside the project (../shared/iso20022,
// through xmllint of libxml2-utils) and read back with XPath.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace knjiga::test {

// The schema of that name; the test fails (never skips) when it is not there.
inline std::string iso20022_schema(const std::string& name) {
    const std::string path = std::string(KNJIGA_SOURCE_DIR) + "/../shared/iso20022/" + name;
    EXPECT_TRUE(std::filesystem::exists(path)) << "missing schema " << path;
    return path;
}

// xmllint's verdict on the file against the schema: true when it validates.
inline bool validates(const std::string& file, const std::string& schema) {
    const std::string cmd = "xmllint --noout --nonet --schema '" + schema + "' '" + file + "' 2>" + file + ".lint";
    return std::system(cmd.c_str()) == 0;
}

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
