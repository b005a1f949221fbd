#include "platform/GlobalAtoms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Win32GlobalAtoms, OneValuePerNameWithoutRegardToCaseWhileReferenced) {
    const uint16_t atom = GlobalAddAtomA("THotZabro17");
    ASSERT_GE(atom, 0xC000);
    EXPECT_EQ(GlobalAddAtomA("thotzabro17"), atom);
    EXPECT_EQ(GlobalFindAtomA("THOTZABRO17"), atom);
    EXPECT_NE(GlobalAddAtomA("THotZabro18"), atom);

    // Two references: the first delete keeps it, the second frees it.
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("THotZabro17"), atom);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("THotZabro17"), 0);
    EXPECT_EQ(GlobalDeleteAtom(GlobalFindAtomA("THotZabro18")), 0);
}

TEST(Win32GlobalAtoms, NamesTheTableCannotHoldGetNoAtom) {
    const std::string longest(255, 'x');
    const uint16_t atom = GlobalAddAtomA(longest);
    EXPECT_NE(atom, 0);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    for (const std::string& name : {std::string(), std::string(256, 'x'), std::string("THotZabro1\0x", 12)}) {
        EXPECT_EQ(GlobalAddAtomA(name), 0) << name.size();
        EXPECT_EQ(GlobalFindAtomA(name), 0) << name.size();
    }
    // Cut at the zero byte it would have been another name's atom.
    EXPECT_EQ(GlobalFindAtomA("THotZabro1"), 0);
}

}  // namespace
