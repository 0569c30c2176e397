/*
 * Seeds a data directory with the embedded example texts. install_description_files first scans
 * the directory and returns 0 without writing when one matching name is found or the directory
 * cannot be opened. Otherwise it tries to create each embedded text under its stock name and
 * counts the successes; a file that fails is left out of the count and the loop goes on.
 */
#include "stock/description_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "screen/embedded.h"

namespace knjiga {

extern const EmbeddedText stock_descriptions[];
extern const std::size_t stock_descriptions_count;

namespace {

bool is_description_file(const char* name) {
    const std::size_t n = std::strlen(name);
    // The prefix takes 6 characters and the suffix 4, so more than 10 means at least one character
    // between them; tested first, it also keeps name + n - 4 inside the string.
    return n > 10 && strncasecmp(name, "racun_", 6) == 0 && strcasecmp(name + n - 4, ".dsc") == 0;
}

bool holds_description_file(const std::string& directory) {
    DIR* d = ::opendir(directory.c_str());
    if (d == nullptr) return true;  // cannot look: write nothing
    bool found = false;
    while (const dirent* e = ::readdir(d)) {
        if (is_description_file(e->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// Creates the file; an existing one (or a link of that name) is left alone.
bool write_new(const std::string& path, const char* bytes, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < size) {
        // One write may take only part of the bytes, so done advances by what was taken and the
        // rest is tried again.
        const ssize_t w = ::write(fd, bytes + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());  // no half-written example
    return ok;
}

}  // namespace

std::vector<std::string> shipped_description_files() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < stock_descriptions_count; ++i)
        names.push_back(std::string(stock_descriptions[i].name) + ".dsc");
    return names;
}

int install_description_files(const std::string& directory) {
    if (holds_description_file(directory)) return 0;
    int written = 0;
    for (std::size_t i = 0; i < stock_descriptions_count; ++i) {
        const EmbeddedText& t = stock_descriptions[i];
        const std::string path = directory + "/" + t.name + ".dsc";
        if (write_new(path, t.bytes, t.size)) ++written;
    }
    return written;
}

}  // namespace knjiga
