// The atom table: one value per name regardless of case, counted references, a bounded table.
#include "platform/GlobalAtoms.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(PlatGlobalAtoms, NamesThatDifferOnlyInCaseShareTheirAtom) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"THotZabro0", "thotzabro0", true},
        {"THotZabro0", "THotZabro00", false},
        {"\xE4pfel", "\xC4PFEL", true},                  // äpfel / ÄPFEL
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", true},  // š œ ž ÿ / Š Œ Ž Ÿ
        {"\xF7", "\xD7", false},                         // ÷ and × are no letter pair
        {"\xDF", "SS", false},                           // ß has no capital in the code page
    };
    for (const Case& c : cases) {
        const uint16_t a = GlobalAddAtomA(c.a);
        const uint16_t b = GlobalAddAtomA(c.b);
        ASSERT_GE(a, 0xC000) << c.a;
        ASSERT_GE(b, 0xC000) << c.b;
        EXPECT_EQ(a == b, c.same) << c.a << " / " << c.b;
        EXPECT_EQ(GlobalFindAtomA(c.b), b);
        EXPECT_EQ(GlobalDeleteAtom(a), 0);
        EXPECT_EQ(GlobalDeleteAtom(b), 0);
        EXPECT_EQ(GlobalFindAtomA(c.a), 0);
    }
}

TEST(PlatGlobalAtoms, EachAddIsOneReferenceAndTheLastDeleteFreesIt) {
    const uint16_t atom = GlobalAddAtomA("THotZabro12");
    EXPECT_EQ(GlobalAddAtomA("THotZabro12"), atom);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("thotzabro12"), atom);  // one reference left
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("THotZabro12"), 0);
    EXPECT_EQ(GlobalDeleteAtom(atom), atom);  // nothing left to release: failure
}

TEST(PlatGlobalAtoms, InvalidNamesGetNoAtom) {
    EXPECT_EQ(GlobalAddAtomA(""), 0);
    EXPECT_EQ(GlobalAddAtomA(std::string(256, 'x')), 0);
    const uint16_t longest = GlobalAddAtomA(std::string(255, 'x'));
    EXPECT_NE(longest, 0);
    EXPECT_EQ(GlobalDeleteAtom(longest), 0);
}

// The table is empty when this starts: every test of this program releases the atoms it adds.
TEST(PlatGlobalAtoms, TableHoldsTheValuesFrom0xC000To0xFFFFThenRefuses) {
    std::vector<uint16_t> atoms;
    std::set<uint16_t> distinct;
    for (int i = 0; i < 0x5000; ++i) {
        const uint16_t atom = GlobalAddAtomA("fill" + std::to_string(i));
        if (atom == 0) break;
        atoms.push_back(atom);
        distinct.insert(atom);
    }
    ASSERT_EQ(atoms.size(), 0x4000u);
    EXPECT_EQ(distinct.size(), 0x4000u);
    EXPECT_EQ(*distinct.begin(), 0xC000);
    EXPECT_EQ(*distinct.rbegin(), 0xFFFF);
    // Full: a new name fails, a known name still gets its reference.
    EXPECT_EQ(GlobalAddAtomA("one more"), 0);
    EXPECT_EQ(GlobalAddAtomA("FILL7"), atoms[7]);
    EXPECT_EQ(GlobalDeleteAtom(atoms[7]), 0);
    // A freed value serves the next new name.
    EXPECT_EQ(GlobalDeleteAtom(atoms[100]), 0);
    const uint16_t reused = GlobalAddAtomA("one more");
    EXPECT_EQ(reused, atoms[100]);
    atoms[100] = reused;
    for (uint16_t atom : atoms) EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("fill0"), 0);
}
