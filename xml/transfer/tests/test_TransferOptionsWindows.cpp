// The Qt windows of the transfer options on the offscreen platform: the
// options form's 71 boxes in six columns, each bound to its option, the
// buttons, the texts handed back on every close; and the nature-protection
// choice. With VOREM_SCREENSHOT_DIR set the options form is also saved as
// a picture there.

#include "xml/transfer/LoadKyrIntoQob.h"
#include "xml/transfer/ui/TransferOptionsWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_xml_transfer_ui";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QApplication> app;
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

QPushButton *button(QWidget &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

TEST(TransferOptionsWindow, SixColumnsOfBoxesBoundToTheirOptions)
{
    TPozadovaneNacteniZKyru1 options;
    options.nastav(LVdoCislo_Tel, true);
    options.TxtPoznamkaDoBZL_VYUZ = QStringLiteral("POZN");
    TFSPPolNactKYR form(options);
    TransferOptionsDialog dialog(form);
    dialog.show();

    const QList<QCheckBox *> boxes = dialog.findChildren<QCheckBox *>();
    ASSERT_EQ(boxes.size(), kPocetVolebNacteniZKyru);
    QSet<int> lefts;
    for (QCheckBox *box : boxes) {
        lefts.insert(box->x());
        EXPECT_TRUE(dialog.rect().contains(box->geometry())) << box->objectName().toStdString();
    }
    EXPECT_EQ(lefts.size(), kTransferOptionColumns);
    // The designed size, wider where the font here needs it, and never
    // wider than a forester's screen of 1600 pixels.
    EXPECT_EQ(dialog.height(), 606);
    EXPECT_GE(dialog.width(), 1088);
    EXPECT_LE(dialog.frameGeometry().width(), 1600);
    // No box cuts its text, and no box covers another.
    for (QCheckBox *box : boxes) {
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        for (QCheckBox *other : boxes) {
            if (other != box) {
                EXPECT_FALSE(box->geometry().intersects(other->geometry()))
                    << box->text().toStdString() << " / " << other->text().toStdString();
            }
        }
    }

    // Every box stands for its option: shown ticked from the record and
    // ticking it ticks the option.
    for (int n = 0; n < kPocetVolebNacteniZKyru; ++n) {
        const auto option = SPozadovaneNacteniZKyru(n);
        QCheckBox *box = dialog.checkBoxOf(option);
        ASSERT_NE(box, nullptr) << n;
        EXPECT_EQ(box->objectName(), QString::fromLatin1(TransferOptionTextOf(option).checkBox));
        EXPECT_TRUE(box->text().startsWith(QString::number(n) + QLatin1Char('.'))) << n;
        EXPECT_EQ(box->isChecked(), option == LVdoCislo_Tel) << n;
    }
    QCheckBox *lt = dialog.checkBoxOf(LTdoLTPSK);
    lt->click();
    EXPECT_TRUE(form.CheckBox(LTdoLTPSK)->Checked());
    EXPECT_EQ(dialog.memo()->toPlainText(),
              lt->text() + QStringLiteral(" - ") + form.CheckBox(LTdoLTPSK)->Vysvetleni());

    EXPECT_EQ(dialog.poznamkaEdit()->text(), QStringLiteral("POZN"));
    EXPECT_EQ(dialog.druhEdit()->text(), QStringLiteral("BLABLABLA"));
    EXPECT_EQ(dialog.orgUroven()->currentText(), QStringLiteral("2 - revír"));
    EXPECT_EQ(dialog.orgUroven()->count(), 3);

    if (const QString dir = qEnvironmentVariable("VOREM_SCREENSHOT_DIR"); !dir.isEmpty())
        dialog.grab().save(QDir(dir).filePath(QStringLiteral("transfer-options.png")));

    // "Připoj vše" and "Odpoj vše" tick and untick every box.
    button(dialog, "ButZapVse")->click();
    for (QCheckBox *box : boxes)
        EXPECT_TRUE(box->isChecked());
    button(dialog, "ButVypVse")->click();
    for (QCheckBox *box : boxes)
        EXPECT_FALSE(box->isChecked());

    // "Storno" still hands the ticks and texts back.
    dialog.checkBoxOf(PAS_OHRdoPAS_OHR)->click();
    dialog.poznamkaEdit()->setText(QStringLiteral("JINA"));
    dialog.orgUroven()->setEditText(QStringLiteral("3 - lesní úsek"));
    button(dialog, "CancelBtn")->click();
    EXPECT_FALSE(form.odpoved);
    EXPECT_TRUE(form.closed());
    EXPECT_TRUE(options.ma(PAS_OHRdoPAS_OHR));
    EXPECT_EQ(options.NacteniZKyru.count(), 1u);
    EXPECT_EQ(options.TxtPoznamkaDoBZL_VYUZ, QStringLiteral("JINA"));
    EXPECT_EQ(form.OrgUroven(), 3);
}

TEST(TransferOptionsWindow, OkAnswersTransfer)
{
    TPozadovaneNacteniZKyru1 options;
    TFSPPolNactKYR form(options);
    form.FormShow();
    TransferOptionsDialog dialog(form);
    dialog.show();
    EXPECT_EQ(button(dialog, "OKBtn")->text(), QStringLiteral("Načíst z KYRu"));
    dialog.checkBoxOf(PLOCHAdoPlocha0PSK)->click();
    button(dialog, "OKBtn")->click();
    EXPECT_TRUE(form.odpoved);
    EXPECT_TRUE(options.ma(PLOCHAdoPlocha0PSK));
}

TEST(NatureProtectionWindow, RadioButtonsAndTheirChoice)
{
    struct Case {
        int click; // -1: none
        bool viaClose;
        TCoNacistzOchrPrir value;
    };
    const Case cases[] = {
        {-1, false, nenacitatNic}, {2, false, NacistCHKO}, {5, true, NacistUsesKOD_UPKdoZvlSt}};
    for (const Case &c : cases) {
        TFSpNactKyrOchrPrir form;
        NatureProtectionDialog dialog(form);
        dialog.show();
        ASSERT_EQ(dialog.radioButtons().size(), 8u);
        for (QRadioButton *radio : dialog.radioButtons())
            EXPECT_FALSE(radio->isChecked());
        EXPECT_EQ(dialog.radioButtons()[3]->objectName(), QStringLiteral("RadButUSESNazev"));
        if (c.click >= 0)
            dialog.radioButtons()[size_t(c.click)]->click();
        if (c.viaClose)
            dialog.reject();
        else
            dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        EXPECT_TRUE(form.closed());
        EXPECT_EQ(form.Choice(), c.value);
    }
}

// The back-up question shows the form's captions on its buttons; each button
// gives its answer, and closing the window with the third hidden gives the
// answer of a closed window.
TEST(BackupQuestionWindow, ButtonsCarryTheFormsCaptionsAndAnswers)
{
    const struct {
        const char *click; // caption clicked; none: the window is closed
        bool thirdVisible;
        const char *answer;
    } cases[] = {{"Původní zdroj smazat", true, "BEZZAL"},
                 {"Zálohovat do (1)", true, "ZAL1"},
                 {"Zálohovat do (2)", true, "ZALX"},
                 {nullptr, false, "ZALX"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click ? c.click : "closed");
        TFDotNaZal form;
        form.Label2 = QStringLiteral("/data/LHP(1)");
        form.ButZal1 = QStringLiteral("Zálohovat do (1)");
        form.ButZalX = QStringLiteral("Zálohovat do (2)");
        form.ButZalXVisible = c.thirdVisible;
        form.answer = QStringLiteral("nic");
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            if (!c.click) {
                box->reject();
                return;
            }
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QString::fromUtf8(c.click))
                    b->click();
        });
        ShowBackupQuestionWindow(form);
        EXPECT_EQ(form.answer, QString::fromLatin1(c.answer));
        EXPECT_TRUE(captions.contains(QStringLiteral("Původní zdroj smazat")));
        EXPECT_TRUE(captions.contains(QStringLiteral("Zálohovat do (1)")));
        EXPECT_EQ(captions.contains(QStringLiteral("Zálohovat do (2)")), c.thirdVisible);
    }
}

} // namespace

