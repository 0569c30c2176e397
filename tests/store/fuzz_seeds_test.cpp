// The fuzzers' seeds are sound files of this store: each one opens, reads
// whole along every key and survives a rebuild unchanged. A seed that no
// longer opens (after a change of the file layout) would leave the fuzzers
// exercising nothing but the first opening check.
#include <filesystem>
#include <set>

#include "../../fuzz/fuzz_store_common.h"
#include "store_fixture.h"

namespace knjiga {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

// Splits a seed as the fuzzers do and writes f.dat and f.idx into dir.
bool unpack(const Bytes& in, const TempDir& dir, std::uint8_t* which) {
    if (in.size() < 5) return false;
    *which = in[0];
    const std::uint32_t want = test::le32(in, 1);
    const std::size_t rest = in.size() - 5;
    const std::size_t dat_len = rest ? want % (rest + 1) : 0;
    test::write_file(dir.file("f.dat"), Bytes(in.begin() + 5, in.begin() + 5 + dat_len));
    test::write_file(dir.file("f.idx"), Bytes(in.begin() + 5 + dat_len, in.end()));
    return true;
}

std::set<Bytes> records_every_way(Isam& isam, const FileDef& d) {
    const auto physical = test::walk(isam, d.file_no, d.reclen);
    const std::set<Bytes> all(physical.begin(), physical.end());
    EXPECT_EQ(static_cast<long>(physical.size()), isam.isam_record_count(d.file_no));
    for (int k = 1; k <= static_cast<int>(d.keys.size()); ++k) {
        const auto by_key = test::walk(isam, d.file_no + k, d.reclen);
        EXPECT_EQ(by_key.size(), physical.size()) << "key " << k;
        EXPECT_EQ(std::set<Bytes>(by_key.begin(), by_key.end()), all) << "key " << k;
    }
    return all;
}

TEST(FuzzSeeds, EverySeedOpensWholeAndSurvivesARebuild) {
    const std::filesystem::path root =
        std::filesystem::path(KNJIGA_SOURCE_DIR) / "tests" / "store" / "fuzz_seeds";
    int seeds = 0;
    for (const auto& target : std::filesystem::directory_iterator(root)) {
        for (const auto& seed : std::filesystem::directory_iterator(target.path())) {
            SCOPED_TRACE(seed.path().string());
            ++seeds;
            TempDir dir;
            std::uint8_t which = 0;
            ASSERT_TRUE(unpack(test::read_file(seed.path().string()), dir, &which));
            Isam isam(dir.path());
            FileDef d = fuzz::fuzz_def(which);
            ASSERT_EQ(isam.isam_open_files(d), 0);
            const std::set<Bytes> before = records_every_way(isam, d);
            ASSERT_EQ(isam.isam_close_files(d), 0);
            ASSERT_EQ(isam.isam_rebuild_files(d), 0);
            ASSERT_EQ(isam.isam_open_files(d), 0);
            EXPECT_EQ(records_every_way(isam, d), before);
            ASSERT_EQ(isam.isam_close_files(d), 0);
        }
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace knjiga
