#pragma once
// A save shaped like a document register's, for the transaction tests:
// transaction i adds header i, deletes the 60 lines of document i - 1,
// writes the 60 lines of document i and rewrites 60 of the 200 stock cards
// (chosen by i). After T committed transactions the files hold exactly
// headers 1..T, the lines of document T and the cards as the first T
// transactions left them; check_state proves that, and that every key
// agrees with its data file, without any rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/isam.h"
#include "store_fixture.h"

namespace knjiga::test {

constexpr int kLinesPerDoc = 60;
constexpr int kCards = 200;
constexpr int kCardsPerDoc = 60;

struct TxFiles {
    FileDef hdr, lin, crd;
    TxFiles() {
        hdr.name = "hdr";
        hdr.reclen = 64;
        hdr.keys.push_back(make_key({{0, 8, 0}}, false));
        lin.name = "lin";
        lin.reclen = 48;
        lin.keys.push_back(make_key({{0, 8, 0}, {8, 2, 0}}, false));
        lin.keys.push_back(make_key({{10, 8, 0}}, true));
        crd.name = "crd";
        crd.reclen = 96;
        crd.keys.push_back(make_key({{0, 8, 0}}, false));
        crd.keys.push_back(make_key({{8, 12, 2}, {0, 8, 0}}, false));
    }
    int open(Isam& isam) {
        for (FileDef* d : {&hdr, &lin, &crd}) {
            if (const int rc = isam.isam_open_files(*d)) {
                ADD_FAILURE() << d->name << " opens with " << rc;
                return rc;
            }
        }
        return 0;
    }
};

inline std::vector<std::uint8_t> fill(std::size_t n, const char* head, unsigned salt) {
    std::vector<std::uint8_t> r(n, 0);
    std::memcpy(r.data(), head, std::min(std::strlen(head), n));
    std::mt19937 g(salt);
    for (std::size_t i = 20; i < n; ++i) r[i] = static_cast<std::uint8_t>('A' + g() % 26);
    return r;
}

inline std::vector<std::uint8_t> header_rec(int doc) {
    char h[16];
    std::snprintf(h, sizeof h, "%08d", doc);
    return fill(64, h, static_cast<unsigned>(doc));
}

inline std::vector<std::uint8_t> line_of(int doc, int line) {
    char h[48];
    std::snprintf(h, sizeof h, "%08d%02dA%07d", doc, line, (doc * 7 + line) % 300);
    return fill(48, h, static_cast<unsigned>(doc * 100 + line));
}

inline std::vector<std::uint8_t> card_rec(int card, int version) {
    char h[48];
    std::snprintf(h, sizeof h, "%08dname%08d", card, card * 3);
    auto r = fill(96, h, static_cast<unsigned>(card * 1000003 + version));
    std::snprintf(reinterpret_cast<char*>(r.data()) + 80, 12, "%011d", version);
    return r;
}

inline std::vector<int> cards_of(int doc) {
    std::vector<int> all(kCards);
    for (int i = 0; i < kCards; ++i) all[i] = i;
    std::mt19937 g(static_cast<unsigned>(doc));
    std::shuffle(all.begin(), all.end(), g);
    all.resize(kCardsPerDoc);
    return all;
}

// The 200 cards, version 0, and no documents.
inline void create_tx_files(const std::string& dir) {
    Isam isam(dir);
    TxFiles f;
    ASSERT_EQ(isam.isam_create_files(f.hdr), 0);
    ASSERT_EQ(isam.isam_create_files(f.lin), 0);
    ASSERT_EQ(isam.isam_create_files(f.crd), 0);
    ASSERT_EQ(isam.isam_begin(), 0);
    for (int c = 0; c < kCards; ++c) ASSERT_EQ(isam.isam_add(f.crd.file_no, card_rec(c, 0)), 0);
    ASSERT_EQ(isam.isam_commit(), 0);
}

// One save: 0, or the first failing call's code (the transaction is then
// rolled back, or was by a failed commit).
inline int save_document(Isam& isam, TxFiles& f, int doc) {
    if (const int rc = isam.isam_begin()) return rc;
    auto fail = [&](int rc) {
        if (isam.isam_in_transaction()) isam.isam_rollback();
        return rc;
    };
    if (const int rc = isam.isam_add(f.hdr.file_no, header_rec(doc))) return fail(rc);
    std::vector<std::uint8_t> r(96);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08d", doc - 1);
    for (int rc = isam.isam_get_ge_prefix(f.lin.file_no + 1, prefix, r, 8); rc == 0;
         rc = isam.isam_next_in_set(f.lin.file_no + 1, r)) {
        if (const int d = isam.isam_delete(f.lin.file_no)) return fail(d);
    }
    for (int l = 1; l <= kLinesPerDoc; ++l) {
        if (const int rc = isam.isam_add(f.lin.file_no, line_of(doc, l))) return fail(rc);
    }
    std::uint8_t key[128];
    for (int c : cards_of(doc)) {
        const auto want = card_rec(c, 0);
        isam.isam_make_key(f.crd.file_no + 1, want.data(), key);
        if (const int rc = isam.isam_get_eq(f.crd.file_no + 1, key, r)) return fail(rc);
        if (const int rc = isam.isam_rewrite(f.crd.file_no, card_rec(c, doc))) return fail(rc);
    }
    return isam.isam_commit();
}

// Every record of a key, sorted, to compare keys with the data file.
inline std::vector<std::vector<std::uint8_t>> sorted_walk(Isam& isam, int key, std::size_t reclen) {
    auto v = walk(isam, key, reclen);
    std::sort(v.begin(), v.end());
    return v;
}

// Opens the files (which must need no rebuild) and checks that they hold
// exactly the state after T transactions, lo <= T <= hi. Returns T, or -1
// after a failed check.
inline int check_state(const std::string& dir, int lo, int hi) {
    Isam isam(dir);
    TxFiles f;
    const int rc = f.open(isam);
    EXPECT_EQ(rc, 0) << "the files need a rebuild";
    if (rc != 0) return -1;
    const auto headers = walk(isam, f.hdr.file_no + 1, 64);
    const int t = static_cast<int>(headers.size());
    EXPECT_GE(t, lo);
    EXPECT_LE(t, hi);
    for (int i = 0; i < t; ++i) {
        EXPECT_EQ(headers[i], header_rec(i + 1)) << "header " << i + 1;
        if (headers[i] != header_rec(i + 1)) return -1;
    }
    std::vector<std::vector<std::uint8_t>> lines;
    for (int l = 1; t > 0 && l <= kLinesPerDoc; ++l) lines.push_back(line_of(t, l));
    const auto got_lines = walk(isam, f.lin.file_no + 1, 48);
    EXPECT_EQ(got_lines, lines) << "lines after " << t;
    std::vector<int> version(kCards, 0);
    for (int d = 1; d <= t; ++d)
        for (int c : cards_of(d)) version[c] = d;
    std::vector<std::vector<std::uint8_t>> cards;
    for (int c = 0; c < kCards; ++c) cards.push_back(card_rec(c, version[c]));
    const auto got_cards = walk(isam, f.crd.file_no + 1, 96);
    EXPECT_EQ(got_cards, cards) << "cards after " << t;
    // Every key against the data file.
    for (FileDef* d : {&f.hdr, &f.lin, &f.crd}) {
        const auto data = sorted_walk(isam, d->file_no, d->reclen);
        EXPECT_EQ(static_cast<long>(data.size()), isam.isam_record_count(d->file_no)) << d->name;
        for (std::size_t k = 1; k <= d->keys.size(); ++k) {
            EXPECT_EQ(sorted_walk(isam, d->file_no + static_cast<int>(k), d->reclen), data)
                << d->name << " key " << k;
        }
    }
    if (::testing::Test::HasFailure()) return -1;
    return t;
}

}  // namespace knjiga::test
