// Error mnemonics.
#include "pile/mnemonics.h"

#include <algorithm>
#include <array>

#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/runtime/units.h"
#include "platform/system/error_tables.h"

namespace qrk::pile {
namespace {

// A row pairs a code with a string literal, so the table owns no memory and can be built at
// compile time. The text is stored without its trailing blanks, which mnemonic() adds.
struct Mnemonic {
    // The search key. Rows must stay in ascending signed order, negative codes first, because
    // mnemonic() finds them by binary search.
    int32_t code;
    const char* text;
};

// Sorted by code.
constexpr Mnemonic mnemonics[] = {
    {-12028, "KIICVP"}, {-12027, "KIBOTH"}, {-12026, "KINULL"}, {-12025, "KIAFTR"},
    {-12024, "KIBEFR"}, {-12023, "KIMORE"}, {-12022, "KIATTR"}, {-12021, "KILOOP"},
    {-12020, "KICORR"}, {-12019, "KINW2D"}, {-12018, "KIMULT"}, {-12017, "KISIDE"},
    {-12016, "KICORN"}, {-12015, "KINWPA"}, {-12014, "KIMIDL"}, {-12013, "KILKEN"},
    {-12012, "KILKST"}, {-12011, "KIENDS"}, {-12010, "KIINML"}, {-12009, "KIISRP"},
    {-12008, "KIISRC"}, {-12007, "KIICVI"}, {-12006, "KIIPAI"}, {-12005, "KIITGT"},
    {-12004, "KIIPSP"}, {-12003, "KIIDIR"}, {-12002, "KIIANG"}, {-12001, "KIILNG"},
    {-12000, "KITINC"}, {-11130, "KIPUNC"}, {-11129, "KICLPS"}, {-11128, "KIGINC"},
    {-11127, "KIIMXD"}, {-11126, "KITORS"}, {-11125, "KICRVT"}, {-11124, "KINRML"},
    {-11123, "KITANG"}, {-11122, "KIINFI"}, {-11121, "KISTOP"}, {-11120, "KIIMIR"},
    {-11119, "KIIDEN"}, {-11118, "KIEXIT"}, {-11117, "KINONE"}, {-11116, "KIAINC"},
    {-11115, "KICONT"}, {-11114, "KILINE"}, {-11113, "KIIMAP"}, {-11112, "KIDISC"},
    {-11111, "KIIINV"}, {-11110, "KIIPNT"}, {-11109, "KIAMAX"}, {-11108, "KIAINF"},
    {-11107, "KIIINT"}, {-11106, "KIICAR"}, {-11105, "KIICRV"}, {-11104, "KIABND"},
    {-11103, "KIACVC"}, {-11102, "KIIAPP"}, {-11101, "KIITWI"}, {-10000, "KIINFO"},
    {-1103, "KIPCNT"},  {-1102, "KIANUM"},  {-1101, "KIPPRC"},  {-1100, "KIPDEG"},
    {-12, "KIIENT"},    {-11, "KIIMOR"},    {-10, "KIICHR"},    {0, "KERNUL"},
    {1, "KEWRIT"},      {2, "KEREAD"},      {100, "KEINVL"},    {101, "KEINV1"},
    {102, "KEINV2"},    {103, "KEINV3"},    {104, "KEINV4"},    {105, "KEINV5"},
    {106, "KEINV6"},    {107, "KEINV7"},    {108, "KEINV8"},    {109, "KEINVT"},
    {200, "KERINI"},    {201, "KEREND"},    {1001, "KENONE"},   {1010, "KEIDIR"},
    {1011, "KEIPLN"},   {1012, "KEIPNT"},   {1013, "KEILNG"},   {1014, "KEIRAY"},
    {1015, "KEICRV"},   {1016, "KEINPL"},   {1017, "KEIN2D"},   {1018, "KEICVP"},
    {1019, "KEIPSP"},   {1020, "KEIINT"},   {1021, "KEINPT"},   {1022, "KEIDIM"},
    {1023, "KEINUL"},   {1024, "KEICOP"},   {1025, "KEIANG"},   {1026, "KESHAP"},
    {1027, "KEICNT"},   {1028, "KE3D2D"},   {1029, "KEILIM"},   {1030, "KEIORI"},
    {1031, "KELINE"},   {1032, "KEPUNC"},   {1033, "KEFOLD"},   {1034, "KEQUAL"},
    {1035, "KEGRID"},   {1036, "KENOCD"},   {1037, "KENOSU"},   {1038, "KENOTG"},
    {1039, "KENOPN"},   {1040, "KENOCG"},   {1041, "KEINVP"},   {1042, "KEINSC"},
    {1043, "KESWLP"},   {1044, "KEBCND"},   {1045, "KEBCNG"},   {1046, "KEBCNP"},
    {1047, "KEINPA"},   {1048, "KEIAXI"},   {1050, "KEIFOG"},   {1100, "KEAMAX"},
    {1101, "KEAINF"},   {1102, "KEANUM"},   {1103, "KEASMO"},   {1200, "KEIBND"},
    {1201, "KEALIN"},   {1202, "KEPERP"},   {1203, "KEPARA"},   {1204, "KEIENT"},
    {1205, "KEINPI"},   {1206, "KEPNML"},   {1207, "KEICPE"},   {1208, "KEIEND"},
    {1209, "KEILST"},   {1210, "KEILEN"},   {1211, "KEIMID"},   {1212, "KEITGT"},
    {1213, "KEINOR"},   {1214, "KEKNOT"},   {1215, "KEORDR"},   {1216, "KECOMP"},
    {1217, "KECRIT"},   {1218, "KEEXIT"},   {1219, "KENCVP"},   {1220, "KECORN"},
    {1221, "KEOTOI"},   {1222, "KEFINT"},   {1223, "KEFIFE"},   {1224, "KEFIEE"},
    {1225, "KEFIEI"},   {1226, "KEEDTG"},   {1227, "KEIEDG"},   {1228, "KEIFIL"},
    {1229, "KEIEDS"},   {1230, "KETVPD"},   {1231, "KETHDP"},   {1232, "KETVPG"},
    {1233, "KETHGP"},   {1234, "KECTY1"},   {1235, "KECTY2"},   {1236, "KECLO1"},
    {1237, "KECLO2"},   {1238, "KEINBR"},   {1239, "KEIPER"},   {1240, "KEISRT"},
    {1241, "KEIWTF"},   {1242, "KECLOS"},   {1243, "KECONT"},   {1244, "KEIINJ"},
    {1245, "KENINT"},   {1246, "KETHS1"},   {1247, "KETHS2"},   {1500, "KEIPAR"},
    {1501, "KEIVAL"},   {1502, "KEINCO"},   {10000, "KEFATL"},  {10001, "KEWFAT"},
    {10002, "KERFAT"},  {11001, "KEPRAP"},  {11002, "KEPRID"},  {11003, "KEPRLI"},
    {11004, "KEPRMO"},  {12001, "KERENT"},  {12002, "KEWENT"},  {13001, "KERCMP"},
    {13002, "KEWCMP"},  {15000, "KESYST"},  {15001, "KECROR"},  {15002, "KEINGR"},
    {15003, "KEANAL"},  {15004, "KESCAN"},
};

// Stops the build when a row is dropped or added without raising this number. It counts rows but
// does not check their order, so a new row must still be put at its sorted place by hand.
static_assert(std::size(mnemonics) == 194);

} // namespace

// Looks the code up by binary search and accepts an exact match alone. Code 0 gives KERNUL and six
// blanks. Code 1049 lies between the rows 1048 and 1050, so the search stops on 1050, the codes
// differ, and twelve "a" come back.
std::string mnemonic(int32_t code) {
    // Gives the first row whose code is not below the one asked: a code under -12028 lands on the
    // first row, one above 15004 on the end.
    auto it = std::lower_bound(std::begin(mnemonics), std::end(mnemonics), code,
                               [](const Mnemonic& m, int32_t c) { return m.code < c; });
    // The end test has to come first, since the end position must not be dereferenced.
    if (it == std::end(mnemonics) || it->code != code)
        return std::string(12, 'a');
    return rt::padded(it->text, 12);
}

} // namespace qrk::pile

using namespace qrk;

extern "C" {

// Writes at most twelve characters and no terminator. A text_len of 6 receives the bare mnemonic,
// and a buffer longer than twelve keeps its remaining characters as they were.
void wqrker(char* text, const int32_t* code, int text_len) {
    rt::guard_void("WQRKER", 1, [&] {
        const std::string m = pile::mnemonic(*code);
        // A negative length cast to an unsigned size would become huge and std::min would then
        // pick twelve, so the sign is tested before the cast.
        if (text != nullptr && text_len > 0)
            m.copy(text, std::min<std::size_t>(m.size(), static_cast<std::size_t>(text_len)));
    });
}

// The line is built from the mnemonic with its six blanks, so status 1 for a name ABC reads
// "Erreur de code KEWRIT", seven blanks, then "EN SORTIE DE ABC".
void aerqrk(const char* name, const int32_t* status, int name_len) {
    rt::guard_void("AERQRK", 1, [&] {
        // At debug level 0 the status is not even read. Zero and negative codes write nothing,
        // although some of them have a mnemonic.
        if (nfndeb() == 0 || *status < 1)
            return;
        std::string line = "*** Erreur de code ";
        line += pile::mnemonic(*status);
        line += " EN SORTIE DE ";
        line += rt::arg_text(name, name_len);
        line += " ***";
        rt::write_line(nfnimp(), line);
    });
}

int32_t w9serr(const char* name, const int32_t* code, int name_len) {
    return rt::guard(
        "W9SERR", int32_t{15001},
        [&]() -> int32_t {
            // Both ends of a range belong to it, and the first range holding the code decides, so
            // the order of a routine's ranges matters if they overlap.
            for (const sys::CodeRange& r : sys::translation_run(rt::arg_text(name, name_len)))
                if (r.lowest <= *code && *code <= r.highest)
                    return r.exported;
            // Reached both when the routine has no ranges and when none holds the code; a caller
            // cannot tell the two apart.
            return 15001;
        },
        15001);
}
}
