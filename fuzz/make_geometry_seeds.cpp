// Writes the seed inputs of geometry_fuzz and analysis_fuzz, one file per fixture kind, into the
// directories geometry and analysis of the corpus directory given: the kind byte, the length of
// the fixture's bytes and bytes that build a sound fixture of that kind (tame reals, small
// counts), then calls of each routine family on it with no argument broken, one slice of bytes
// each.
// Usage: make_geometry_seeds <corpus directory>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A target's seeds: its directory, the names of its fixture kinds in the order of its Kind, and
// the family byte of each call after the fixture.
struct Target {
    const char* directory;
    std::array<const char*, 5> kinds;
    std::vector<uint8_t> calls;
};

// geometry_fuzz: 0 distance, 1 faces, 2 topology, 3 curves on surfaces, 4 mass, shape and
// NURBS, 5 the distance operators, then topology twice more (the bytes of those two calls choose
// the loop orientation and the trimmed entry). analysis_fuzz: 0 curve frames, 1 surface
// curvatures and frames, 2 recognition, 3 face mass, 4 the database operators (the widest family,
// four times).
const std::array<Target, 2> targets{
    {{"geometry", {"points", "curves", "grids", "faces", "shells"}, {0, 1, 2, 3, 4, 5, 2, 2}},
     {"analysis",
      {"arcs", "circles", "waves", "patches", "curved_faces"},
      {0, 1, 2, 3, 4, 4, 4, 4}}}};

// The size of a call's slice of bytes, its family byte included (call_bytes in fuzz_fixtures.h).
constexpr std::size_t call_bytes = 48;

// Bytes that read as tame reals between 0.25 and 2 (1 + k / 16 in sixteenths of 128 + ...),
// counts that are odd (no argument broken: a break needs a multiple of 4) and choices that vary.
std::vector<uint8_t> fixture_bytes(std::size_t n, uint8_t salt) {
    std::vector<uint8_t> out;
    for (std::size_t k = 0; k < n; ++k)
        out.push_back(static_cast<uint8_t>(145 + 2 * ((k * 7 + salt) % 16)));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_geometry_seeds <corpus directory>\n";
        return 2;
    }
    for (const Target& target : targets)
        for (std::size_t kind = 0; kind < target.kinds.size(); ++kind) {
            const std::vector<uint8_t> fixture = fixture_bytes(160, static_cast<uint8_t>(kind));
            std::vector<uint8_t> bytes{static_cast<uint8_t>(kind),
                                       static_cast<uint8_t>(fixture.size())};
            bytes.insert(bytes.end(), fixture.begin(), fixture.end());
            for (std::size_t k = 0; k < target.calls.size(); ++k) {
                bytes.push_back(target.calls[k]);
                const std::vector<uint8_t> call =
                    fixture_bytes(call_bytes - 1, static_cast<uint8_t>(k));
                bytes.insert(bytes.end(), call.begin(), call.end());
            }
            const std::string path =
                std::string(argv[1]) + "/" + target.directory + "/" + target.kinds[kind];
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            if (!file) {
                std::cerr << "cannot write " << path << "\n";
                return 1;
            }
        }
    return 0;
}
