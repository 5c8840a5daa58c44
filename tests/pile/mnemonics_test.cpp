// Error mnemonics, the end-of-operator line and the status translation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pile/mnemonics.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

// The text comes back as a fixed field of 12 characters with its trailing blanks, so the string is
// built from an explicit length rather than up to a NUL.
std::string text_of(int32_t code) {
    char text[12];
    wqrker(text, &code, 12);
    return std::string(text, 12);
}

TEST(Mnemonics, CodesAndTheirTexts) {
    // Codes without a mnemonic, such as 3 or 1049, give twelve letters a.
    const std::pair<int32_t, std::string> cases[] = {
        {101, "KEINV1      "},    {0, "KERNUL      "},      {15000, "KESYST      "},
        {-11121, "KISTOP      "}, {-12028, "KIICVP      "}, {1050, "KEIFOG      "},
        {-10001, "aaaaaaaaaaaa"}, {3, "aaaaaaaaaaaa"},      {1049, "aaaaaaaaaaaa"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(text_of(code), text) << code;
}

class EndLine : public ::testing::Test {
  protected:
    std::string line(int32_t level, int32_t status) {
        std::ostringstream out;
        const int32_t two = 2;
        acinit(&two, &level);
        rt::redirect_unit(nfnimp(), &out);
        aerqrk("WAHCSW", &status, 6);
        // The unit must let go of the stream before this function returns, because out is local to
        // it.
        rt::redirect_unit(nfnimp(), nullptr);
        int32_t zero = 0;
        acinit(&two, &zero);
        return out.str();
    }
};

TEST_F(EndLine, WrittenForErrorsAtANonZeroDebugLevel) {
    // Seven blanks follow KEINV1: six pad the mnemonic to 12 characters and one separates it from
    // the text.
    EXPECT_EQ(line(1, 101), "*** Erreur de code KEINV1       EN SORTIE DE WAHCSW ***\n");
    EXPECT_EQ(line(1, 15000), "*** Erreur de code KESYST       EN SORTIE DE WAHCSW ***\n");
    EXPECT_EQ(line(0, 101), "");
    EXPECT_EQ(line(1, -11121), "");
    EXPECT_EQ(line(1, 0), "");
}

TEST(Translation, RunsOfTriples) {
    struct Case {
        std::string routine;
        int32_t code, exported;
    };
    // An unlisted code gives 15000 for 7 but 15001 for 20000, an unknown routine gives 15001, and
    // blanks after the routine name do not matter.
    const Case cases[] = {
        {"SLMSCB", -1, -10000}, {"SLMSCB", 1013, 1013},   {"SLMSCB", 1200, 1200},
        {"SLMSCB", 7, 15000},   {"SLMSCB", 20000, 15001}, {"SCXRDD", 2, 15000},
        {"NOSUCH", 1, 15001},   {"VLBMEM", -1, -10000},   {"SLMSCB  ", 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w9serr(c.routine.data(), &c.code, static_cast<int>(c.routine.size())), c.exported)
            << c.routine << " " << c.code;
}

} // namespace
} // namespace qrk::test
