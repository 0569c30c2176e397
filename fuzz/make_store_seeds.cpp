// Writes the seed inputs of the store fuzzers (see fuzz_store_common.h for
// their layout) into <dir>/<fuzzer>/: sound files of both definitions,
// empty, small and with several node levels and freed slots.
#include <cstring>
#include <fstream>
#include <iterator>

#include "fuzz_store_common.h"

namespace {

// A path that cannot be opened yields an empty vector, because the stream then gives end of file
// at once.
std::vector<std::uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    using namespace knjiga;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed dir>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    // The parity of which selects the record layout filled in below. The bit of value 2 is clear
    // in all five rows, so fuzz_store_open takes these seeds down its branch for files checked
    // whole at opening.
    struct Seed {
        const char* name;
        std::uint8_t which;
        int records;
        int deletes;
    } seeds[] = {{"lines_empty", 0, 0, 0}, {"lines_small", 0, 5, 1}, {"lines_deep", 0, 330, 40},
                 {"articles_empty", 1, 0, 0}, {"articles_small", 1, 20, 3}};
    for (const Seed& s : seeds) {
        const std::string dir = fuzz::fuzz_dir();
        std::remove((dir + "/f.dat").c_str());
        std::remove((dir + "/f.idx").c_str());
        {
            // The block ends the life of isam before the files are read back, so the bytes
            // gathered below are those of a closed store.
            Isam isam(dir);
            FileDef d = fuzz::fuzz_def(s.which);
            if (isam.isam_create_files(d) != 0) return 1;
            std::vector<std::uint8_t> r(d.reclen);
            for (int i = 0; i < s.records; ++i) {
                std::fill(r.begin(), r.end(), 0);
                // 37 and 1000 share no factor, so no code repeats for i below 1000, yet the codes
                // arrive out of order: i = 27 gives 000999 and i = 28 gives 000036.
                std::snprintf(reinterpret_cast<char*>(r.data()), 8, "%06d", (i * 37) % 1000);
                if (s.which % 2 == 0) {
                    r[8] = static_cast<std::uint8_t>(1 + i % 3);
                    std::snprintf(reinterpret_cast<char*>(r.data()) + 10, 12, "firma%d", i % 7);
                    std::snprintf(reinterpret_cast<char*>(r.data()) + 22, 7, "%02d%02d%02d",
                                  1 + i % 28, 1 + i % 12, (i * 13) % 100);
                } else {
                    std::snprintf(reinterpret_cast<char*>(r.data()) + 41, 10, "C%d", i);
                }
                if (isam.isam_add(d.file_no, r) != 0) return 1;
            }
            for (int i = 0; i < s.deletes; ++i) {
                // The delete names no record and takes the one isam_first has just read, the
                // lowest along key 1.
                if (isam.isam_first(d.file_no + 1, r) == 0) isam.isam_delete(d.file_no);
            }
            if (isam.isam_close_files(d) != 0) return 1;
        }
        const auto dat = slurp(dir + "/f.dat");
        const auto idx = slurp(dir + "/f.idx");
        std::vector<std::uint8_t> input{s.which};
        const std::uint32_t n = static_cast<std::uint32_t>(dat.size());
        // The length goes low byte first, so 1000 becomes E8 03 00 00. It marks where the data
        // file ends and the index begins.
        for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        input.insert(input.end(), dat.begin(), dat.end());
        input.insert(input.end(), idx.begin(), idx.end());
        // Both fuzzers get the same bytes. Their subdirectories must exist beforehand, as ofstream
        // creates none.
        for (const char* target : {"fuzz_store_open", "fuzz_store_rebuild"}) {
            std::ofstream f(out + "/" + target + "/" + s.name, std::ios::binary);
            f.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        }
    }
    return 0;
}
