#pragma once
// Reads a form file (the format is described in form.h) into a FormDef.
#include <string>
#include <string_view>

#include "screen/form.h"

namespace knjiga {

// Parses one form file, UTF-8 as stored in the source tree. On success
// returns true and replaces out. On failure returns false, leaves out
// untouched and sets *error (when given) to "line N: reason" naming the
// first fault found.
bool parse_form(std::string_view utf8_source, FormDef& out, std::string* error);

// The screen layer key code of a logical key name of keys.h ("EXIT", "XMIT",
// "PF1" .. "PF10", "SPF1" .. "SPF10", "HELP", ...); 0 for an unknown name.
int logical_key_by_name(std::string_view name);

// Attribute code (video.h) of an "attr" line: a display role of the video
// tables ("normal", "title", "label", "frame", "field", "current_field",
// "menu", "current_menu", "status", "query", "message") or a hex code
// "0x1e". Returns false for an unknown name or a bad number.
bool form_attr_by_name(std::string_view name, Attr& out);

}  // namespace knjiga
