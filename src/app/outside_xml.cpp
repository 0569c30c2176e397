/*
 * Parses XML held in memory and hands the tree over only when it is well-formed and has neither an
 * internal nor an external DTD subset; otherwise *doc is left untouched.
 */
#include "app/outside_xml.h"

#include <libxml/parser.h>

namespace knjiga {

OutsideXml read_outside_xml(std::string_view bytes, XmlDoc* doc, int extra_options) {
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | extra_options;
    XmlDoc read(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "outside.xml", nullptr, options));
    if (!read) return OutsideXml::NotXml;
    if (read->intSubset != nullptr || read->extSubset != nullptr) return OutsideXml::HasDtd;
    *doc = std::move(read);
    return OutsideXml::Read;
}

}  // namespace knjiga
