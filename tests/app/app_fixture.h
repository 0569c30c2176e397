#pragma once
// Shared pieces of the application tests: a fresh temporary directory, a
// scripted terminal that remembers what the screen showed at every key, and
// a fixture that starts an Application on them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "program/application.h"
#include "screen/memory_terminal.h"
#include "screen/terminal.h"
#include "common/recording_terminal.h"
#include "common/temp_dir.h"

namespace knjiga::test {

// The in-memory terminal, with a record of the screen the user saw each
// time the program read a key, so a test can ask what was shown while the
// program waited (a message, a question, a window). Past the end of its
// script the in-memory terminal throws ScriptEnded: a wrong test ends
// instead of hanging.
class ScriptTerminal : public ForwardingTerminal {
public:
    // --- the script ---
    ScriptTerminal& key(PKey k) {
        mem.type(std::vector<KeyEvent>{named_key(k)});
        return *this;
    }
    ScriptTerminal& type(const std::string& cp437) {
        std::vector<KeyEvent> keys;
        for (unsigned char c : cp437) keys.push_back(char_key(c));
        mem.type(keys);
        return *this;
    }
    ScriptTerminal& times(PKey k, int n) {
        for (int i = 0; i < n; ++i) key(k);
        return *this;
    }
    std::size_t keys_left() const { return mem.keys_left(); }

    // --- what was shown ---
    std::string row(int r) const { return mem.row_text(r); }
    std::string screen_text() const {
        std::string s;
        for (int r = 0; r < kRows; ++r) s += mem.row_text(r) + "\n";
        return s;
    }
    // The screens shown while a key was read, in order (rows of 80
    // characters, each followed by a line feed).
    const std::vector<std::string>& seen() const { return seen_; }
    bool ever_showed(const std::string& text) const {
        for (const auto& s : seen_)
            if (s.find(text) != std::string::npos) return true;
        return screen_text().find(text) != std::string::npos;
    }
    const MemoryTerminal& memory() const { return mem; }
    bool suspended() const { return mem.suspended(); }
    bool colour() const { return mem.colour(); }

    // --- Terminal: everything goes to the in-memory terminal, which also
    // keeps the colour setting ---
    KeyEvent read_key() override {
        seen_.push_back(screen_text());
        return mem.read_key();
    }
    bool key_waiting() override { return false; }  // keys come as the program asks
    void set_colour(bool colour) override { mem.set_colour(colour); }

private:
    std::vector<std::string> seen_;
};

// A fresh application in a fresh directory, its console on string streams.
class AppFixture : public ::testing::Test {
protected:
    Application& make_app(const std::string& stdin_text = "") {
        app_.reset();
        out_.str("");
        in_ = std::make_unique<std::istringstream>(stdin_text);
        app_ = std::make_unique<Application>(term_, dir_.path(), out_, *in_);
        return *app_;
    }
    Application& app() { return *app_; }
    // Runs the program to its end and returns the exit status.
    int run(const std::string& stdin_text = "") { return make_app(stdin_text).run(); }
    // Starts a program and ends it at once (files created, closed cleanly).
    void first_start() {
        make_app();
        ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
        app().shutdown();
        app_.reset();
    }

    TempDir dir_;
    ScriptTerminal term_;
    std::ostringstream out_;
    std::unique_ptr<std::istringstream> in_;
    std::unique_ptr<Application> app_;
};

}  // namespace knjiga::test
