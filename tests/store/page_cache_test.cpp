// The page cache of one file: pages come in when first touched, wherever
// in the file, and keep their state while the map of states grows from
// its first bytes (inside the cache) into memory of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "store/page_cache.h"

namespace knjiga {
namespace {

class PageCacheTest : public ::testing::Test {
protected:
    // 600 pages (past the map's first 256 bytes); every byte of page p is
    // p % 251 + 1.
    static constexpr std::size_t kPages = 600;

    void SetUp() override {
        char name[] = "/tmp/knjiga_page_cache_XXXXXX";
        fd_ = ::mkstemp(name);
        ASSERT_GE(fd_, 0);
        path_ = name;
        std::vector<std::uint8_t> page(kCachePage);
        for (std::size_t p = 0; p < kPages; ++p) {
            page.assign(kCachePage, static_cast<std::uint8_t>(p % 251 + 1));
            ASSERT_EQ(::pwrite(fd_, page.data(), page.size(), static_cast<off_t>(p * kCachePage)),
                      static_cast<ssize_t>(kCachePage));
        }
    }
    void TearDown() override {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    static std::uint8_t on_file(std::size_t p) { return static_cast<std::uint8_t>(p % 251 + 1); }

    int fd_ = -1;
    std::string path_;
};

TEST_F(PageCacheTest, PagesKeepTheirStateWhileTheMapGrows) {
    PageCache c;
    ASSERT_TRUE(c.reset(fd_, kPages * kCachePage));
    EXPECT_EQ(c.held_pages(), 0u);  // nothing read at opening
    ASSERT_TRUE(c.load(0, 64));
    EXPECT_EQ(c.data()[10], on_file(0));
    c.data()[10] = 0xEE;  // changed in memory only
    // A page far past the map's first bytes: the map moves, page 0 stays held.
    ASSERT_TRUE(c.load(550 * kCachePage, 550 * kCachePage + 8));
    EXPECT_EQ(c.data()[550 * kCachePage + 3], on_file(550));
    ASSERT_TRUE(c.load(0, 64));
    EXPECT_EQ(c.data()[10], 0xEE);  // not read again
    // A page between them was never read; it comes in with its file bytes.
    ASSERT_TRUE(c.load(300 * kCachePage, 300 * kCachePage + 1));
    EXPECT_EQ(c.data()[300 * kCachePage], on_file(300));
}

TEST_F(PageCacheTest, AResetForgetsThePagesHeld) {
    PageCache c;
    ASSERT_TRUE(c.reset(fd_, kPages * kCachePage));
    ASSERT_TRUE(c.load(0, 64));
    c.data()[0] = 0xEE;
    ASSERT_TRUE(c.reset(fd_, kPages * kCachePage));
    ASSERT_TRUE(c.load(0, 64));
    EXPECT_EQ(c.data()[0], on_file(0));
}

TEST_F(PageCacheTest, ARolledBackPageIsReadAgainAndAGrownFileNeedsNoRead) {
    PageCache c;
    ASSERT_TRUE(c.reset(fd_, kPages * kCachePage));
    ASSERT_TRUE(c.load(400 * kCachePage, 401 * kCachePage));
    c.begin_tx();
    c.data()[400 * kCachePage] = 0xEE;
    c.pin(400 * kCachePage, 401 * kCachePage);
    EXPECT_EQ(c.pinned_pages(), 1u);
    c.rollback_tx();
    EXPECT_EQ(c.pinned_pages(), 0u);
    ASSERT_TRUE(c.load(400 * kCachePage, 401 * kCachePage));
    EXPECT_EQ(c.data()[400 * kCachePage], on_file(400));
    // Bytes past the file's end are the fill, in memory only.
    ASSERT_TRUE(c.resize((kPages + 2) * kCachePage, 0x5A));
    ASSERT_TRUE(c.load(kPages * kCachePage, (kPages + 2) * kCachePage));
    EXPECT_EQ(c.data()[(kPages + 1) * kCachePage], 0x5A);
    ASSERT_TRUE(c.load((kPages - 1) * kCachePage, kPages * kCachePage));
    EXPECT_EQ(c.data()[(kPages - 1) * kCachePage], on_file(kPages - 1));
}

}  // namespace
}  // namespace knjiga
