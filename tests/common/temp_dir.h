/*
 * Gives a test its own directory, made on construction and deleted with its contents on
 * destruction, so tests cannot see each other's files. The helpers take names relative to it and
 * turn them into full paths through file().
 */
#pragma once
// A fresh directory under /tmp for one test, removed with everything in it.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace knjiga::test {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/knjiga-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so the template has to be a writable array.
        const char* p = ::mkdtemp(tmpl);
        if (p == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = p;
    }
    ~TempDir() {
        std::error_code ec;
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    // Size in bytes, -1 when the file is missing.
    long size(const std::string& name) const {
        struct stat st {};
        return ::stat(file(name).c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
    }
    // A missing file reads as empty text; use exists() to tell the two apart.
    std::string read(const std::string& name) const {
        std::ifstream f(file(name), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
        f << bytes;
    }

private:
    std::string path_;
};

}  // namespace knjiga::test
