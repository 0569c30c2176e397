// An XML file from outside (a received e-invoice, a bank statement) parsed
// as outside input: nothing is loaded from the network, no DTD is loaded,
// no entity is substituted, the parser's own complaints stay quiet, and a
// document that declares a DTD at all is refused.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string_view>

namespace knjiga {

struct XmlDocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

enum class OutsideXml {
    Read,    // *doc holds the document
    NotXml,  // the bytes are not well-formed XML
    HasDtd,  // the document declares a DTD: refused, *doc stays empty
};

// Parses `bytes` (the caller bounds their size); `extra_options` adds
// libxml2 parser options such as XML_PARSE_NOCDATA.
OutsideXml read_outside_xml(std::string_view bytes, XmlDoc* doc, int extra_options = 0);

}  // namespace knjiga
