// Writes the seed inputs of geometry_fuzz, one file per fixture kind, into the directory given:
// the kind byte, the length of the fixture's bytes and bytes that build a sound fixture of that
// kind (tame reals, small counts), then one call of each routine family on it with no argument
// broken.
// Usage: make_geometry_seeds <directory>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Names of the fixture kinds, in the order of geometry_fuzz's Kind.
constexpr std::array<const char*, 5> kinds{"points", "curves", "grids", "faces", "shells"};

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
        std::cerr << "usage: make_geometry_seeds <directory>\n";
        return 2;
    }
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        const std::vector<uint8_t> fixture = fixture_bytes(160, static_cast<uint8_t>(kind));
        std::vector<uint8_t> bytes{static_cast<uint8_t>(kind),
                                   static_cast<uint8_t>(fixture.size())};
        bytes.insert(bytes.end(), fixture.begin(), fixture.end());
        // One call of each family: 0 distance, 1 faces, 2 topology, 3 curves on surfaces, 4
        // mass, shape and NURBS, 5 the distance operators.
        for (uint8_t family = 0; family < 6; ++family) {
            bytes.push_back(family);
            const std::vector<uint8_t> call = fixture_bytes(24, family);
            bytes.insert(bytes.end(), call.begin(), call.end());
        }
        const std::string path = std::string(argv[1]) + "/" + kinds[kind];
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
