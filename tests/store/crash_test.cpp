// A process killed at any instant: a child adds, rewrites and deletes,
// telling the parent through a pipe before and after each operation; the
// parent kills it with SIGKILL at a random moment. The files then open with
// 0 or 14, and after a rebuild every record whose add or rewrite returned 0
// is there byte for byte, no deleted record returns, and every key agrees
// with the data file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>

#include "store_fixture.h"

namespace knjiga {
namespace {

using test::make_key;
using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kReclen = 64;

FileDef crash_def() {
    FileDef d;
    d.name = "crash";
    d.reclen = kReclen;
    d.keys.push_back(make_key({{0, 8, 0}}, false));             // id
    d.keys.push_back(make_key({{10, 6, 2}}, true));             // group, dup
    d.keys.push_back(make_key({{20, 4, 0}, {0, 8, 0}}, false)); // tag + id
    return d;
}

// The record of an id in a given version: its bytes follow from both.
Bytes make_record(int id, int version) {
    Bytes r(kReclen, 0);
    std::snprintf(reinterpret_cast<char*>(r.data()), 9, "%08d", id);
    std::mt19937 g(static_cast<unsigned>(id * 7919 + version));
    for (int i = 9; i < kReclen; ++i) r[i] = static_cast<std::uint8_t>('a' + g() % 4);
    std::snprintf(reinterpret_cast<char*>(r.data()) + 40, 12, "%011d", version);
    return r;
}

int id_of(const Bytes& r) { return std::atoi(std::string(r.begin(), r.begin() + 8).c_str()); }

enum Op : char { kAdd = 'a', kRewrite = 'r', kDelete = 'd' };
struct Msg {
    char stage;  // 'B' before the operation, 'D' after it returned 0
    char op;
    std::int32_t id;
    std::int32_t version;
};

[[noreturn]] void child_main(const std::string& dir, std::map<int, int> model, int next_id,
                             unsigned seed, int out) {
    Isam isam(dir);
    FileDef d = crash_def();
    if (isam.isam_open_files(d) != 0) _exit(3);
    std::mt19937 rng(seed);
    std::vector<int> ids;
    for (auto& [id, v] : model) ids.push_back(id);
    int version = next_id;
    auto send = [&](char stage, char op, int id, int v) {
        const Msg m{stage, op, id, v};
        if (::write(out, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(4);
    };
    Bytes r(kReclen);
    std::uint8_t key[128];
    for (;;) {
        const unsigned roll = rng() % 100;
        const int add_share = ids.size() > 2000 ? 30 : 60;
        if (ids.empty() || static_cast<int>(roll) < add_share) {
            const int id = next_id++;
            const int v = ++version;
            send('B', kAdd, id, v);
            if (isam.isam_add(d.file_no, make_record(id, v)) != 0) _exit(5);
            send('D', kAdd, id, v);
            ids.push_back(id);
        } else {
            const std::size_t at = rng() % ids.size();
            const int id = ids[at];
            isam.isam_make_key(d.file_no + 1, make_record(id, 0).data(), key);
            if (isam.isam_get_eq(d.file_no + 1, key, r) != 0) _exit(6);
            if (roll % 2) {
                const int v = ++version;
                send('B', kRewrite, id, v);
                if (isam.isam_rewrite(d.file_no, make_record(id, v)) != 0) _exit(7);
                send('D', kRewrite, id, v);
            } else {
                send('B', kDelete, id, 0);
                if (isam.isam_delete(d.file_no) != 0) _exit(8);
                send('D', kDelete, id, 0);
                ids[at] = ids.back();
                ids.pop_back();
            }
        }
    }
}

TEST(Crash, KilledAtRandomPointsLosesNothingThatWasDone) {
    TempDir dir;
    {
        Isam isam(dir.path());
        FileDef d = crash_def();
        ASSERT_EQ(isam.isam_create_files(d), 0);
    }
    std::map<int, int> model;  // id -> version of every record done
    std::mt19937 rng(2024);
    int next_id = 1;
    int rounds_with_14 = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < 60; ++round) {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(15)) break;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            child_main(dir.path(), model, next_id, static_cast<unsigned>(rng()), fds[1]);
        }
        ::close(fds[1]);
        // Read the child's reports for a random while, then kill it.
        std::vector<Msg> msgs;
        Bytes pending;
        auto drain = [&](int timeout_ms) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeout_ms) <= 0) return false;
            std::uint8_t buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            pending.insert(pending.end(), buf, buf + n);
            while (pending.size() >= sizeof(Msg)) {
                Msg m;
                std::memcpy(&m, pending.data(), sizeof m);
                msgs.push_back(m);
                pending.erase(pending.begin(), pending.begin() + sizeof m);
            }
            return true;
        };
        const auto kill_at = std::chrono::steady_clock::now() +
                             std::chrono::microseconds(500 + rng() % 20000);
        while (std::chrono::steady_clock::now() < kill_at) drain(1);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself: " << WEXITSTATUS(status);
        while (drain(0)) {
        }
        ::close(fds[0]);

        // Apply what was done; remember the operation under way.
        bool in_flight = false;
        Msg flight{};
        for (const Msg& m : msgs) {
            if (m.stage == 'B') {
                in_flight = true;
                flight = m;
                continue;
            }
            in_flight = false;
            if (m.op == kDelete) model.erase(m.id);
            else model[m.id] = m.version;
            if (m.op == kAdd) next_id = std::max(next_id, m.id + 1);
        }
        if (in_flight && flight.op == kAdd) next_id = std::max(next_id, flight.id + 1);

        Isam isam(dir.path());
        FileDef d = crash_def();
        const int rc = isam.isam_open_files(d);
        ASSERT_TRUE(rc == 0 || rc == 14) << "round " << round << " open " << rc;
        if (rc == 14) {
            ++rounds_with_14;
            ASSERT_EQ(isam.isam_rebuild_files(d), 0);
            ASSERT_EQ(isam.isam_open_files(d), 0);
        }
        // The data file against the model.
        std::map<int, Bytes> found;
        for (const Bytes& r : test::walk(isam, d.file_no, kReclen)) {
            ASSERT_TRUE(found.emplace(id_of(r), r).second) << "id twice " << id_of(r);
        }
        for (auto& [id, v] : model) {
            const bool flying = in_flight && flight.id == id;
            auto it = found.find(id);
            if (flying) continue;  // old, new or torn: it was under way
            ASSERT_NE(it, found.end()) << "round " << round << " lost id " << id;
            ASSERT_EQ(it->second, make_record(id, v)) << "round " << round << " id " << id;
        }
        for (auto& [id, r] : found) {
            const bool flying = in_flight && flight.id == id;
            ASSERT_TRUE(model.count(id) || flying) << "round " << round << " deleted id came back " << id;
        }
        // The in-flight operation took effect or did not; carry on from
        // what the file holds.
        if (in_flight) {
            auto it = found.find(flight.id);
            if (it == found.end()) {
                model.erase(flight.id);
            } else if (it->second == make_record(flight.id, flight.version)) {
                model[flight.id] = flight.version;
            } else if (!model.count(flight.id) || it->second != make_record(flight.id, model[flight.id])) {
                // A torn write: put the record right for the next round.
                Bytes r(kReclen);
                std::uint8_t key[128];
                isam.isam_make_key(d.file_no + 1, it->second.data(), key);
                ASSERT_EQ(isam.isam_get_eq(d.file_no + 1, key, r), 0);
                ASSERT_EQ(isam.isam_rewrite(d.file_no, make_record(flight.id, flight.version)), 0);
                model[flight.id] = flight.version;
            }
        }
        // Every key agrees with the data file.
        ASSERT_EQ(isam.isam_record_count(d.file_no), static_cast<long>(found.size()));
        for (int k = 1; k <= 3; ++k) {
            const auto recs = test::walk(isam, d.file_no + k, kReclen);
            ASSERT_EQ(recs.size(), found.size()) << "key " << k;
            for (const Bytes& r : recs) ASSERT_EQ(found.at(id_of(r)), r);
        }
        ASSERT_EQ(isam.isam_close_files(d), 0);
    }
    EXPECT_GT(rounds_with_14, 0);
    EXPECT_FALSE(model.empty());
}

}  // namespace
}  // namespace knjiga
