// A caller outside the build tree: finds the installed library, includes only its main header and
// calls one exported routine of every folder that exports any (the runtime layer exports none).
#include <qrkops.h>

#include <cmath>
#include <cstdio>

namespace {

int failed(const char* what) {
    std::fprintf(stderr, "consumer: %s\n", what);
    return 1;
}

} // namespace

int main() {
    int32_t st = 0;
    wlxini(&st); // platform/system
    if (st != 0)
        return failed("wlxini");
    const int32_t first = 1;
    wkxini(&first, &st); // pile: kernel start
    if (st != 0)
        return failed("wkxini");

    const int32_t dim = 3;
    const double xyz[3] = {3.0, 4.0, 12.0};
    const int32_t point = wdlcoo(&dim, xyz); // platform/database
    int32_t read_dim = 0;
    double back[3] = {};
    wdrcoo(&point, &read_dim, back);
    if (wdnerr(&point) != 0 || read_dim != 3 || back[2] != 12.0)
        return failed("wdlcoo / wdrcoo");

    if (std::abs(zsnorm(&dim, xyz) - 13.0) > 1e-12) // platform/math
        return failed("zsnorm");

    const double angle = 90.0, axis[3] = {0.0, 0.0, 1.0}; // degrees
    double m[9] = {};
    stfrot(&dim, &angle, axis, m); // composite: a quarter turn about z maps x onto y
    if (std::abs(std::abs(m[1]) - 1.0) > 1e-12 || std::abs(m[0]) > 1e-12)
        return failed("stfrot");

    const int32_t store = 1, fetch = 2;
    int32_t weak = 1;
    shweak(&store, &weak); // analysis
    weak = 0;
    shweak(&fetch, &weak);
    if (weak != 1)
        return failed("shweak");

    sidini(&st); // eval: the end-of-operation flush
    if (st != 0)
        return failed("sidini");

    int32_t handle = 0;
    CreateCodeList(handle, st); // a mixed-case entry under its given name
    DeleteCodeList(handle, st);
    if (handle == 0 || st != 0)
        return failed("CreateCodeList / DeleteCodeList");

    wkxend(&st);
    return st == 0 ? 0 : failed("wkxend");
}
