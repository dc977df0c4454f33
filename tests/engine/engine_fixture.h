#pragma once
// A test fixture for the programming engine: a Mobile "Kelo" profile over the built
// template database, the simulated radio system on a private copy of a scenario file with
// a journal of every library call, scripted prompts, a fake clock and a headless list
// dialog; and helpers that build a profile with every list and run Program, Load, Compare,
// Save and Open as the main window and the list dialog do.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

#include "../device/sim_fixture.h"
#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "device/run_observer.h"

// What one list of a profile holds, as the device would hold it: each record's device
// text and access word by its key, with its sub-lists.
using ListContent = QMap<QByteArray, QByteArray>;

class EngineTest : public SimTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a scenario of tests/data/scenarios (a copy) into the simulated radio.
    void useScenario(const QString& fixture);
    // Program, Load or Compare: the connection, then the dialog's Action (the boxes from
    // the settings unless changed through the returned dialog's SetChecked before).
    void runOperation(int mode, TPrgListDialogModel& dialog);
    // Save (5), Save As (6) or Open (7) as the main window runs them.
    void runFileOperation(int mode, const QString& fileName = QString());

    // A profile with channels, networks with channel lists (one of them 3G ALE with its
    // 3G configuration), phone links, addresses, NETs with members, keys with custom keys
    // and a changed Control List.
    void buildProfile();
    // The content of a list of the open profile (lists 0 to 7; 8 the network channel
    // lists, 9 the NET members, 10 the custom-key actions; 11 the 3G texts).
    ListContent content(int listId);
    // The list states of the rows the dialog shows for the lists 0 to 7.
    QList<int> rowStates();
    // Lines of the journal that start with the call.
    QList<QByteArray> journalCalls(const QByteArray& call) const;
    // Adds a fault rule to the scenario file and loads it again.
    void addFault(const QByteArray& ruleJson);

    std::unique_ptr<ProfileSession> session;
    std::unique_ptr<ScriptedPrompts> prompts;
    QString scenarioPath;
};

// The lists whose content the round-trip tests compare (the Mode List is the device's own
// and never programmed).
inline const QList<int> kRoundTripLists = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};

// The keys whose values differ between two contents, with both values, for a failure
// message; empty when they are equal.
std::string ContentDifferences(const ListContent& actual, const ListContent& expected);
