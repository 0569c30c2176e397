/*
 * Scans a status text once, gathering characters until an attribute switch closes the run, and
 * derives the plain text from that same scan so both agree on what is a code.
 */
#include "screen/status_text.h"

namespace knjiga {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<StatusRun> split_status_text(std::string_view text) {
    std::vector<StatusRun> runs;
    int attr = -1;
    std::string pending;
    auto flush = [&]() {
        if (pending.empty()) return;
        // A switch to the attribute already in force starts no new run: "%A7;x%A7;y" gives one run
        // "xy".
        if (!runs.empty() && runs.back().attr == attr) runs.back().text += pending;
        else runs.push_back({attr, pending});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '%') {
                pending.push_back('%');
                i += 2;
                continue;
            }
            if (text[i + 1] == 'A' && i + 2 < text.size() && hex_value(text[i + 2]) >= 0) {
                std::size_t j = i + 2;
                // At most four digits are read, so code stays within 0xFFFF; "%A80;A" gives 8 * 16
                // + 0 = 128.
                int code = 0;
                while (j < text.size() && j < i + 6 && hex_value(text[j]) >= 0) code = code * 16 + hex_value(text[j++]);
                if (j < text.size() && text[j] == ';') ++j;
                // Must precede the change of attr, because the pending characters belong to the
                // old one.
                flush();
                attr = code;
                i = j;
                continue;
            }
        }
        pending.push_back(c);
        ++i;
    }
    // No switch follows the last run, so it is closed here.
    flush();
    return runs;
}

std::string status_plain_text(std::string_view text) {
    std::string out;
    for (const StatusRun& r : split_status_text(text)) out += r.text;
    return out;
}

}  // namespace knjiga
