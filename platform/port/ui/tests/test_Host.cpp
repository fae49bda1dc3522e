#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace port;

TEST(Host, SilentHostAnswersFirstOfferedButton)
{
    EXPECT_EQ(host().ask("?", "", int(MsgButton::Yes) | int(MsgButton::No)), MsgButton::Yes);
    QString f = "x";
    EXPECT_FALSE(host().chooseFile("", "", "", false, f));
    EXPECT_EQ(f, "x");
}

TEST(Host, ScriptedHostRecordsAndAnswersThenRestores)
{
    Host *before = &host();
    {
        ScriptedHost fake;
        fake.answers.push_back(MsgButton::No);
        showError("Chyba");
        EXPECT_EQ(host().ask("Opravdu?", "", int(MsgButton::Yes) | int(MsgButton::No)), MsgButton::No);
        EXPECT_EQ(host().ask("Znovu?", "", int(MsgButton::Yes) | int(MsgButton::No)), MsgButton::Yes);
        EXPECT_EQ(fake.messages(), QStringList{"Chyba"});
        ASSERT_EQ(fake.calls.size(), 3u);
        EXPECT_EQ(fake.calls[0].icon, MsgIcon::Error);
        fake.chosenFiles.push_back("/tmp/a.zuk");
        QString f;
        EXPECT_TRUE(host().chooseFile("Otevřít", "", "", false, f));
        EXPECT_EQ(f, "/tmp/a.zuk");
    }
    EXPECT_EQ(&host(), before);
}

TEST(Host, ForAllButtonsAndLoginForms)
{
    // A question offering only the "for all" buttons still gets one of them.
    EXPECT_EQ(host().ask("?", "", int(MsgButton::YesToAll) | int(MsgButton::NoToAll)), MsgButton::YesToAll);
    LoginData login{"LCR", "", "LCR"};
    EXPECT_FALSE(host().askLogin("Přihlášení", login));
    EXPECT_EQ(login.userName, "LCR");

    ScriptedHost fake;
    fake.logins.push_back(LoginData{"lesnik", "tajne", "LCR2"});
    EXPECT_TRUE(host().askLogin("Přihlášení", login));
    EXPECT_EQ(login.userName, "lesnik");
    EXPECT_EQ(login.alias, "LCR2");
    fake.logins.push_back(std::nullopt);
    EXPECT_FALSE(host().askLogin("Přihlášení", login));
    EXPECT_EQ(login.password, "tajne"); // a cancelled form changes nothing
    EXPECT_FALSE(host().askLogin("Přihlášení", login));
    ASSERT_EQ(fake.loginsShown.size(), 3u);
    EXPECT_EQ(fake.loginsShown[0].userName, "LCR");
    EXPECT_EQ(fake.loginsShown[1].userName, "lesnik");
}
