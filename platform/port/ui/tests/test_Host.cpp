/*
 * Tests the host behind message boxes, questions and choosers, in three forms: the default one, a
 * ConsoleHost writing to a list of lines, and a ScriptedHost with queued answers. The current host
 * is shared by the whole process, so a test that replaces it puts it back, either through the end
 * of a ScriptedHost's scope or with setHost(nullptr). The last two tests check the default host's
 * output on standard error and, in debug builds, the stop when it is used from another thread.
 */
#include "platform/port/ui/ConsoleHost.h"
#include "platform/port/ui/ProgressLine.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace port;

TEST(Host, DefaultHostAnswersFirstOfferedButtonAndCancelsChoosers)
{
    EXPECT_EQ(host().ask("?", "", int(MsgButton::Yes) | int(MsgButton::No)), MsgButton::Yes);
    QString f = "x";
    EXPECT_FALSE(host().chooseFile("", "", "", false, f));
    // A cancelled chooser must leave the caller's name alone.
    EXPECT_EQ(f, "x");
}

TEST(Host, ScriptedHostRecordsAndAnswersThenRestores)
{
    Host *before = &host();
    {
        // The inner scope ends the fake's life before the last check, which compares addresses to
        // see that the same host is back.
        ScriptedHost fake;
        fake.answers.push_back(MsgButton::No);
        showError("Chyba");
        EXPECT_EQ(host().ask("Opravdu?", "", int(MsgButton::Yes) | int(MsgButton::No)), MsgButton::No);
        // The one queued answer is used up by now, so the fake falls back to the lowest button
        // offered, Yes.
        EXPECT_EQ(host().ask("Znovu?", "", int(MsgButton::Yes) | int(MsgButton::No)), MsgButton::Yes);
        EXPECT_EQ(fake.messages(), QStringList{"Chyba"});
        // One message and two questions; showError arrives as a message with the error icon.
        ASSERT_EQ(fake.calls.size(), 3u);
        EXPECT_EQ(fake.calls[0].icon, MsgIcon::Error);
        fake.chosenFiles.push_back("/tmp/a.zuk");
        QString f;
        EXPECT_TRUE(host().chooseFile("Otevřít", "", "", false, f));
        EXPECT_EQ(f, "/tmp/a.zuk");
    }
    EXPECT_EQ(&host(), before);
}

TEST(Host, SeveralFilesFromTheirOwnChooserOrTheSingleOne)
{
    // A host without a chooser of several files offers its single one.
    struct SingleOnly final : Host {
        void showMessage(const QString &, const QString &, MsgIcon) override {}
        MsgButton ask(const QString &, const QString &, int, MsgIcon) override { return MsgButton::Ok; }
        void progressText(const QString &) override {}
        bool chooseFile(const QString &, const QString &, const QString &, bool, QString &f) override
        {
            // This name makes the chooser cancel. It can only get here from the caller's list, so
            // the second call below also shows that the list's entry is handed to the single
            // chooser.
            if (f == "zrusit")
                return false;
            f = "/data/jeden.db";
            return true;
        }
        bool chooseFolder(const QString &, QString &) override { return false; }
        void setBusy(bool) override {}
        void beep() override {}
    } single;
    // SingleOnly has no chooseFiles of its own, so these calls run the one in Host.
    QStringList files;
    EXPECT_TRUE(single.chooseFiles("Vybrat", "", "", files));
    EXPECT_EQ(files, QStringList{"/data/jeden.db"});
    files = QStringList{"zrusit"};
    EXPECT_FALSE(single.chooseFiles("Vybrat", "", "", files));
    EXPECT_EQ(files, QStringList{"zrusit"});

    // From here on host() is the fake; the calls above went to `single` directly.
    ScriptedHost fake;
    fake.chosenFileLists.push_back({"/a.db", "/b.db"});
    files.clear();
    EXPECT_TRUE(host().chooseFiles("Vybrat", "/", "*.db", files));
    EXPECT_EQ(files, (QStringList{"/a.db", "/b.db"}));
    // The only queued list is gone, so this call cancels, yet it is logged as the second one.
    EXPECT_FALSE(host().chooseFiles("Vybrat", "/", "*.db", files));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].kind, "files");
}

TEST(Host, ForAllButtonsAndLoginForms)
{
    // A question offering only the "for all" buttons still gets one of them.
    EXPECT_EQ(host().ask("?", "", int(MsgButton::YesToAll) | int(MsgButton::NoToAll)), MsgButton::YesToAll);
    LoginData login{"LCR", "", "LCR"};
    // No fake is installed yet: the default host cancels the form and leaves the values.
    EXPECT_FALSE(host().askLogin("Přihlášení", login));
    EXPECT_EQ(login.userName, "LCR");

    ScriptedHost fake;
    fake.logins.push_back(LoginData{"lesnik", "tajne", "LCR2"});
    EXPECT_TRUE(host().askLogin("Přihlášení", login));
    EXPECT_EQ(login.userName, "lesnik");
    EXPECT_EQ(login.alias, "LCR2");
    fake.logins.push_back(std::nullopt);
    // The queued nullopt cancels this form; the next one is cancelled because the queue is empty.
    EXPECT_FALSE(host().askLogin("Přihlášení", login));
    EXPECT_EQ(login.password, "tajne"); // a cancelled form changes nothing
    EXPECT_FALSE(host().askLogin("Přihlášení", login));
    // Three forms reached the fake; the first askLogin of the test went to the default host and is
    // not among them.
    ASSERT_EQ(fake.loginsShown.size(), 3u);
    EXPECT_EQ(fake.loginsShown[0].userName, "LCR");
    // The second form opens with what the first one returned, since the same `login` is passed on.
    EXPECT_EQ(fake.loginsShown[1].userName, "lesnik");
}

// Without a desktop (scripts run from the command line) nothing the logic
// tells a person may vanish: the default host writes it to standard error,
// with the answer it took for a question.
TEST(Host, ConsoleHostWritesMessagesQuestionsAndTheirDefaultAnswers)
{
    // Collects what the console would print. The host is called directly and never installed, so
    // host() stays as it was.
    QStringList lines;
    ConsoleHost console([&](const QString &line) { lines.append(line); });
    const int yesNo = int(MsgButton::Yes) | int(MsgButton::No);
    const int okCancel = int(MsgButton::Ok) | int(MsgButton::Cancel);
    const int retryIgnore = int(MsgButton::Abort) | int(MsgButton::Retry) | int(MsgButton::Ignore);
    // Each case makes one call and names the line it must print; the returned answer is checked
    // inside the call itself.
    struct Case {
        std::function<void()> call;
        QString line;
    } cases[] = {
        {[&] { console.showMessage("Soubor nelze otevřít", QString(), MsgIcon::Error); },
         "Chyba: Soubor nelze otevřít"},
        {[&] { console.showMessage("Hotovo", "Export", MsgIcon::Information); },
         "Informace (Export): Hotovo"},
        {[&] { console.showMessage("Pozor", QString(), MsgIcon::Warning); }, "Varování: Pozor"},
        {[&] { console.showMessage("řádek 1\r\nřádek 2", QString(), MsgIcon::None); },
         "Zpráva: řádek 1\nřádek 2"},
        {[&] { EXPECT_EQ(console.ask("Opravdu ukončit aplikaci ?", QString(), yesNo), MsgButton::Yes); },
         "Dotaz: Opravdu ukončit aplikaci ? [Ano/Ne] -> Ano"},
        {[&] { EXPECT_EQ(console.ask("Uložit?", "Projekt", okCancel, MsgIcon::Warning), MsgButton::Ok); },
         "Varování (Projekt): Uložit? [OK/Storno] -> OK"},
        {[&] {
             // Abort is the lowest of these three buttons, so it is the default even for an error.
             EXPECT_EQ(console.ask("Chyba čtení", QString(), retryIgnore, MsgIcon::Error), MsgButton::Abort);
         },
         "Chyba: Chyba čtení [Přerušit/Opakovat/Ignorovat] -> Přerušit"},
        {[&] { EXPECT_EQ(console.ask("Nic?", QString(), 0), MsgButton::Cancel); },
         "Dotaz: Nic? [] -> Storno"},
        // Nobody agrees that data go: a destroying question keeps them.
        {[&] {
             // The plain question above with the same two buttons takes Yes; the destructive form
             // takes No.
             EXPECT_EQ(console.askDestructive("Mám ji smazat?", "Dotaz na smazání souboru", yesNo), MsgButton::No);
         },
         "Dotaz (Dotaz na smazání souboru): Mám ji smazat? [Ano/Ne] -> Ne"},
        {[&] {
             // No is preferred to Abort when both are offered. The cases below fall back to
             // Cancel, and to OK when it is the only button.
             EXPECT_EQ(console.askDestructive("Vymazat?", QString(), yesNo | int(MsgButton::Abort)), MsgButton::No);
         },
         "Dotaz: Vymazat? [Ano/Ne/Přerušit] -> Ne"},
        {[&] { EXPECT_EQ(console.askDestructive("Přepsat?", QString(), okCancel), MsgButton::Cancel); },
         "Dotaz: Přepsat? [OK/Storno] -> Storno"},
        {[&] { EXPECT_EQ(console.askDestructive("Jen OK", QString(), int(MsgButton::Ok)), MsgButton::Ok); },
         "Dotaz: Jen OK [OK] -> OK"},
        {[&] {
             QString f = "puvodni.zuk";
             EXPECT_FALSE(console.chooseFile("Otevřít model", "", "*.zuk", false, f));
             EXPECT_EQ(f, "puvodni.zuk");
         },
         "Otevřít model: výběr souboru bez uživatele - zrušeno"},
        {[&] {
             QString d;
             EXPECT_FALSE(console.chooseFolder("Složka dat", d));
         },
         "Složka dat: výběr složky bez uživatele - zrušeno"},
    };
    for (const Case &c : cases) {
        lines.clear();
        c.call();
        // Comparing the whole list also catches a call that prints a second line or none.
        EXPECT_EQ(lines, QStringList{c.line});
    }
    // Progress, the hourglass and the beep say nothing.
    lines.clear();
    console.progressText("Načítání");
    console.setBusy(true);
    console.beep();
    EXPECT_TRUE(lines.isEmpty());
}

TEST(Host, ProgressLinesAreLinesOnTheConsoleAndProgressTextOnOtherHosts)
{
    QStringList lines;
    ConsoleHost console([&](const QString &line) { lines.append(line); });
    // progressLine takes no host and uses the current one, so the console has to be installed
    // here.
    setHost(&console);
    host().progressText("Zpracovávám oddělení 1");
    // The count is in nanoseconds: 1'234'567'890 is 1.2346 s, shown with two decimals and a
    // decimal comma as "1,23 s".
    progressLine("Statistika PlochyVEK_STMN spočtena: " + secondsText(1'234'567'890));
    host().progressText("Zpracovávám oddělení 2");
    // One nanosecond short of half a hundredth, so it rounds down to 0,00.
    progressLine("Tabulka EtSt1.db uložena: " + secondsText(4'999'999));
    // Back to the default host before the local console goes out of scope. The expected list has
    // no "Zpracovávám" lines, as progressText prints nothing there.
    setHost(nullptr);
    EXPECT_EQ(lines, (QStringList{"Statistika PlochyVEK_STMN spočtena: 1,23 s", "Tabulka EtSt1.db uložena: 0,00 s"}));
    {
        // A desktop shows the line as its progress text.
        ScriptedHost fake;
        // 60.005 s lies on the half and is rounded up to 60,01.
        progressLine("Statistika KategPorMN spočtena: " + secondsText(60'005'000'000));
        ASSERT_EQ(fake.calls.size(), 1u);
        EXPECT_EQ(fake.calls[0].kind, "progress");
        EXPECT_EQ(fake.calls[0].text, "Statistika KategPorMN spočtena: 60,01 s");
    }
}

TEST(Host, DefaultHostIsTheConsoleOnStandardError)
{
    // Holds only if earlier tests in the same process gave the host back.
    ASSERT_NE(dynamic_cast<ConsoleHost *>(&host()), nullptr);
    testing::internal::CaptureStderr();
    showError("Model nelze uložit");
    // No is named first, but the bits carry no order: Yes is still printed first and taken.
    const MsgButton answer = host().ask("Přepsat?", "", int(MsgButton::No) | int(MsgButton::Yes));
    // Ends the capture, so it comes before the checks, whose own failure output then goes out as
    // usual.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, MsgButton::Yes);
    EXPECT_EQ(QString::fromStdString(err),
              QStringLiteral("Chyba: Model nelze uložit\nDotaz: Přepsat? [Ano/Ne] -> Ano\n"));
}

TEST(Host, HostOffTheMainThreadStopsDebugBuilds)
{
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    // The threadsafe style runs the test binary anew for the child instead of only forking, which
    // suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread worker([] { host().beep(); });
            worker.join();
        },
        "off the main thread");
#endif
}
