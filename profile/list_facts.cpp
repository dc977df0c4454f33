/*
 * Builds the table of list facts once, on first use, and hands out references to its entries.
 * makeFacts starts every entry from the struct's defaults and sets only the facts where a list
 * differs. Each sub-list entry points back through mainList to the list whose subList names it. An
 * id outside the table gets a shared entry that holds only the defaults.
 */
#include "profile/list_facts.h"

#include <array>

#include "profile/system_model.h"

namespace {

// Any list or field not set below keeps TSyxListFacts' defaults: held by neither device,
// programmed and compared, records created, weight 25 and divisor 1.
std::array<TSyxListFacts, kBookCount> makeFacts() {
    std::array<TSyxListFacts, kBookCount> f{};
    auto& control = f[kBookControl];
    control.rfUnit = control.junctionBox = true;
    control.recordsCreated = false;
    control.refusedRecordWarns = true;
    control.progressWeight = 50;
    control.progressDivisor = 7;

    auto& channel = f[kBookChannel];
    channel.rfUnit = true;
    channel.progressWeight = 35;
    channel.fileReadCount = 2000;

    auto& network = f[kBookNetwork];
    network.rfUnit = true;
    network.subList = kBookNetworkChannels;
    network.detailSubList = true;
    network.deletedBeforeProgramming = true;
    network.progressWeight = 10;
    network.fileReadCount = 20;

    auto& phoneLink = f[kBookPhoneLink];
    phoneLink.junctionBox = true;
    phoneLink.deletedBeforeProgramming = true;
    phoneLink.progressWeight = 15;
    phoneLink.fixedRecordLimit = 30;

    auto& address = f[kBookAddress];
    address.junctionBox = true;
    address.progressWeight = 12;

    auto& keypad = f[kBookKeypad];
    keypad.junctionBox = true;
    keypad.subList = kBookCustomKeys;
    keypad.recordsCreated = false;
    keypad.refusedRecordWarns = true;
    keypad.progressWeight = 30;

    auto& net = f[kBookNet];
    net.rfUnit = true;
    net.subList = kBookNetMembers;
    net.detailSubList = true;
    net.minimumRfVersion = 400;
    net.deletedBeforeProgramming = true;

    auto& mode = f[kBookMode];
    mode.rfUnit = true;
    mode.programmed = false;
    mode.compared = false;

    f[kBookNetworkChannels].mainList = kBookNetwork;
    f[kBookNetworkChannels].rfUnit = true;
    f[kBookNetMembers].mainList = kBookNet;
    f[kBookNetMembers].rfUnit = true;
    f[kBookNetMembers].fixedRecordLimit = 20;
    f[kBookCustomKeys].mainList = kBookKeypad;
    f[kBookCustomKeys].junctionBox = true;
    return f;
}

}  // namespace

const TSyxListFacts& SyxListFacts(int listId) {
    // A function-local static is initialised once, on the first call, and every later call shares
    // it.
    static const std::array<TSyxListFacts, kBookCount> facts = makeFacts();
    static const TSyxListFacts none{};
    // The id is checked before indexing, so kNoList (-1), or any id of kBookCount or more, returns
    // the all-default entry, which no device holds.
    return listId >= 0 && listId < kBookCount ? facts[static_cast<size_t>(listId)] : none;
}
