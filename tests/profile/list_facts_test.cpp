// The table of list facts: one pass over every list checks that the facts agree with
// each other, and a table of cases states what the program does with each list.
#include "profile/list_facts.h"

#include <gtest/gtest.h>

#include "profile/system_model.h"

namespace {

TEST(ListFactsTest, EveryListAgreesWithItsSubListAndItsHolder) {
    for (int list = 0; list < kBookCount; ++list) {
        SCOPED_TRACE(list);
        const TSyxListFacts& f = SyxListFacts(list);
        EXPECT_TRUE(f.rfUnit || f.junctionBox);
        EXPECT_GT(f.progressWeight, 0);
        EXPECT_GT(f.progressDivisor, 0);
        if (f.subList != kNoList) {
            const TSyxListFacts& sub = SyxListFacts(f.subList);
            EXPECT_EQ(sub.mainList, list);
            EXPECT_EQ(sub.subList, kNoList);
            EXPECT_EQ(sub.rfUnit, f.rfUnit);
            EXPECT_EQ(sub.junctionBox, f.junctionBox);
        } else {
            EXPECT_FALSE(f.detailSubList);
        }
        if (f.mainList != kNoList) {
            EXPECT_EQ(SyxListFacts(f.mainList).subList, list);
        }
        // A list deleted by the list loop is one whose records Program creates anew.
        if (f.deletedBeforeProgramming) {
            EXPECT_TRUE(f.recordsCreated);
        }
    }
    // Any other id has no facts, and no sub-list.
    EXPECT_EQ(SyxListFacts(kBookCount).subList, kNoList);
    EXPECT_FALSE(SyxListFacts(-1).rfUnit);
}

TEST(ListFactsTest, WhatTheRunDoesWithEachList) {
    struct Case {
        int list;
        bool rfUnit, junctionBox;
        int subList;
        bool programmed, deletedFirst, created, warns;
    };
    const Case cases[] = {
        {kBookControl, true, true, kNoList, true, false, false, true},
        {kBookChannel, true, false, kNoList, true, false, true, false},
        {kBookNetwork, true, false, kBookNetworkChannels, true, true, true, false},
        {kBookPhoneLink, false, true, kNoList, true, true, true, false},
        {kBookAddress, false, true, kNoList, true, false, true, false},
        {kBookKeypad, false, true, kBookCustomKeys, true, false, false, true},
        {kBookNet, true, false, kBookNetMembers, true, true, true, false},
        {kBookMode, true, false, kNoList, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const TSyxListFacts& f = SyxListFacts(c.list);
        EXPECT_EQ(f.rfUnit, c.rfUnit);
        EXPECT_EQ(f.junctionBox, c.junctionBox);
        EXPECT_EQ(f.subList, c.subList);
        EXPECT_EQ(f.programmed, c.programmed);
        EXPECT_EQ(f.compared, c.programmed);
        EXPECT_EQ(f.deletedBeforeProgramming, c.deletedFirst);
        EXPECT_EQ(f.recordsCreated, c.created);
        EXPECT_EQ(f.refusedRecordWarns, c.warns);
    }
    EXPECT_EQ(SyxListFacts(kBookNet).minimumRfVersion, 400);
    EXPECT_TRUE(SyxListFacts(kBookNetwork).detailSubList);
    EXPECT_FALSE(SyxListFacts(kBookKeypad).detailSubList);
}

}  // namespace
