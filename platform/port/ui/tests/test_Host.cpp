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
