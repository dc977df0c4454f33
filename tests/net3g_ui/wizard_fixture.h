#pragma once
// The 3G wizard driven as a user drives it: a profile with a Network List and an Address
// List, the profile's 3G network list, scripted message boxes, and a modal runner that
// hands each page of the wizard to the next step of the test's script. A step acts on its
// page as the user would (keys to the focused widget, clicks on buttons and cells) and
// ends when the page has closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "../support/scripted_prompts.h"
#include "../support/test_env.h"
#include "net3g/ui/address_grids.h"
#include "net3g/ui/wizard_page.h"
#include "profile/networks_3g.h"
#include "profile/ui/modal_runner.h"

class WizardFixture : public ::testing::Test {
  protected:
    using Step = std::function<void(TWiz3GPage& page)>;

    void SetUp() override;
    void TearDown() override;

    // Runs the wizard for the network; each page shown takes the next step.
    bool runWizard(const QByteArray& name = "NET1");
    // A stored configuration of the network, made when missing.
    T3GNetwork& stored(const QByteArray& name = "NET1");

  public:
    // What a user does.
    static QWidget* focus();
    static void type(const QString& text);
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void click(QAbstractButton* button);
    static void clickCell(TUIBase* editor, int row, int column);
    // Chooses a list entry by its text, as the user picks it from the drop-down.
    static void choose(QWidget* page, const char* listName, const QString& text);

  protected:
    std::unique_ptr<ProfileSession> session;
    ScriptedPrompts prompts;
    T3GNetworks networks;
    QList<Step> steps;
    QStringList pagesShown;
    QStringList reports;  // texts of the "Address List Updates" windows
    int listChanges = 0;  // change events of the 3G list (the profile marked modified)
    QList<bool> modifiedCalls;

  private:
    TRsdModalRunner previous_;
};

// The page as the class the step expects (a failure when it is another).
template <typename Page>
Page& as(TWiz3GPage& page) {
    auto* p = qobject_cast<Page*>(&page);
    EXPECT_NE(p, nullptr) << page.objectName().toStdString();
    return *p;
}

// The step of a page that needs nothing but Next.
inline void next(TWiz3GPage& page) {
    WizardFixture::click(page.NextButton());
}
