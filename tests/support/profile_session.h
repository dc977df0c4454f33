#pragma once
// A profile session for tests: the start-up of the profile model as the program does
// it (database, constants, system configuration, radio type, data limits), over the
// built template database or over one built from a changed catalogue.

#include <QString>
#include <functional>

#include "profile/catalogue.h"
#include "test_env.h"

class ProfileSession {
  public:
    // Starts a Mobile profile of the radio type over the built template database.
    explicit ProfileSession(const QString& radioType = QStringLiteral("Kelo"), int systemType = 0);
    // The same over a template database built from the catalogue after `change`.
    ProfileSession(const std::function<void(QList<CatalogueTable>&)>& change,
                   const QString& radioType, int systemType = 0);
    ~ProfileSession();
    // A new profile of another system type and radio type, as the main window makes it.
    void newProfile(int systemType, const QString& radioType);
    TestEnvironment env;

  private:
    void start(const QString& dataFolder, const QString& radioType, int systemType);
};
