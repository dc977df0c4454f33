// Build step: turns the installation data catalogue (resources/data/*.csv) into the
// read-only template database Data/templates.db beside the program.
#include <QCoreApplication>
#include <cstdio>

#include "profile/catalogue.h"
#include "profile/errors.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s <catalogue folder> <database file>\n", argv[0]);
        return 2;
    }
    try {
        BuildTemplateDatabase(ParseCatalogueFolder(args[1]), args[2]);
    } catch (const RuvoException& e) {
        std::fprintf(stderr, "make_template_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
