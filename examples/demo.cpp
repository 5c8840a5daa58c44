// Demonstration of the main road built so far: the pile is created, a name mark is pushed,
// a point and a curve are written as typed records, read back by attribute key, and the mark
// is released.
#include <cstdio>
#include <cstring>
#include <vector>

#include "qrkops.h"

namespace {

int32_t write(int32_t kind, const void* data, int32_t length) {
    int32_t label = 0, status = 0;
    vlwrec(&length, data, &label);
    vwrtyp(&label, &kind, &status);
    return status == 0 ? label : 0;
}

template <typename... Parts> std::vector<unsigned char> bytes(const Parts&... parts) {
    std::vector<unsigned char> out;
    (..., [&] {
        const auto* p = reinterpret_cast<const unsigned char*>(&parts);
        out.insert(out.end(), p, p + sizeof(parts));
    }());
    return out;
}

int32_t write_bytes(int32_t kind, const std::vector<unsigned char>& data) {
    return write(kind, data.data(), static_cast<int32_t>(data.size()));
}

} // namespace

int main() {
    int32_t status = 0, value = 0;
    const int32_t reset = 3;
    vztinc(&reset, &value, &status);
    vlbini(&status);
    std::printf("pile created: status %d, %d bytes, growth step %d\n", status,
                qrk::pile::allocated_size(), value);

    vlbmem("DEMO", &status, 4);
    std::printf("mark DEMO pushed at top %d\n", qrk::pile::top());

    // A point: its coordinates (EPT) and the point record (PNT) naming them.
    const double xyz[3] = {1.0, 2.0, 3.0};
    const int32_t ept = write(qrk::pile::EPT, xyz, sizeof xyz);
    const int32_t pnt = write_bytes(qrk::pile::PNT, bytes(int32_t{7}, ept, int32_t{0}, int32_t{1}));

    // A straight segment P(t) = (0,0,0) + (3,4,0) t on [0, 1]: equation, limited curve, curve.
    const auto ecb =
        write_bytes(qrk::pile::ECB, bytes(int32_t{3}, int32_t{2}, 0.0, 0.0, 0.0, 3.0, 4.0, 0.0));
    const auto cbl =
        write_bytes(qrk::pile::CBL, bytes(ecb, int32_t{0}, -1.0, 0.0, 1.0, int32_t{0}));
    const auto crb = write_bytes(
        qrk::pile::CRB, bytes(int32_t{0}, cbl, int32_t{0}, int32_t{0}, int32_t{1}, int32_t{1}));
    std::printf("records written: EPT %d, PNT %d, ECB %d, CBL %d, CRB %d (%d records)\n", ept, pnt,
                ecb, cbl, crb, qrk::pile::record_count());

    char tag[3];
    vrdtyp(&pnt, tag, &status, 3);
    int32_t dim = 0;
    double coords[3] = {};
    vrdint(&pnt, "DIM_ESPAC", &dim, &status, 9);
    vrddbl(&pnt, "TBD_COEFF", coords, &status, 9);
    std::printf("%.3s %d: DIM_ESPAC %d, TBD_COEFF (%g, %g, %g)\n", tag, pnt, dim, coords[0],
                coords[1], coords[2]);

    int32_t ncoef = 0, orient = 0;
    double t0 = 0.0, t1 = 0.0, length = 0.0, coef[6] = {};
    vrdtyp(&crb, tag, &status, 3);
    vrdint(&crb, "NBR_COEFU", &ncoef, &status, 9);
    vrdint(&crb, "COD_ORIEN", &orient, &status, 9);
    vrddbl(&crb, "DEB_PARAU", &t0, &status, 9);
    vrddbl(&crb, "FIN_PARAU", &t1, &status, 9);
    vrddbl(&crb, "DBL__LONG", &length, &status, 9);
    vrddbl(&crb, "TBD_COEFF", coef, &status, 9);
    std::printf("%.3s %d: NBR_COEFU %d through CBL and ECB, COD_ORIEN %d, [%g, %g], "
                "DBL__LONG %g, direction (%g, %g, %g)\n",
                tag, crb, ncoef, orient, t0, t1, length, coef[3], coef[4], coef[5]);

    vlbbak("DEMO", &status, 4);
    std::printf("mark DEMO released: status %d, top %d, %d records, %d bytes held\n", status,
                qrk::pile::top(), qrk::pile::record_count(), qrk::pile::allocated_size());
    vlbend(&status);
    std::printf("pile ended: status %d\n", status);
    return 0;
}
