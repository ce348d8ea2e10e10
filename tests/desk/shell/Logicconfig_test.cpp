// The configuration page: the defaults of a fresh installation, the save that writes every
// setting in its order and only after a change and then lets the library take the values
// over, the program path that only the shell mode shows, the time mode that right 54 guards,
// Restore, the masked password and the help page of each tab.
#include "support/PageTestKit.h"

#include "desk/shell/Logicconfig.h"
#include "desk/shell/Numedit.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoConfig.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/StringGrid.h"

#include <cstring>

namespace {

// The configuration store of the session, with every write it is asked for written down (a
// number is written as its text).
class RecordingConfig : public TovoConfig {
public:
    explicit RecordingConfig(TovoConfig& real) : TovoConfig(real.session) {}
    void setString(const char* value, const char* key) override
    {
        keys.push_back(key);
        TovoConfig::setString(value, key);
    }
    std::vector<std::string> keys;
};

class ConfigPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // A fresh installation: none of the page's settings stored yet.
        db().exec("DELETE FROM tblconfig WHERE cfgKey <> 'actlanguage'");
        session->heats->updateConfig();
    }
    LogicConfig* openConfig()
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(4104));
        form->OnMenuMouseClick(form->algMenu);
        auto* page = dynamic_cast<LogicConfig*>(form->currentState.get());
        EXPECT_NE(page, nullptr);
        return page;
    }
    bool checked(const char* name) { return control<ui::CheckBox>(name)->isChecked(); }
    std::string stored(const char* key)
    {
        return db().scalar(std::string("SELECT cfgValue FROM tblconfig WHERE cfgKey = '") + key + "'");
    }
    ui::StringGrid* codes() { return control<ui::StringGrid>("configInfoCodeEditor"); }
};

TEST_F(ConfigPageTest, AFreshInstallationShowsTheDefaults)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    LogicConfig* page = openConfig();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->algStaticText->text(), "#210601");
    EXPECT_TRUE(form->algStaticText->isVisible());
    ASSERT_EQ(form->algTabCtrlData->pageCount(), 3);
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#210600");
    EXPECT_EQ(form->algTabCtrlData->tabText(1), "#210650");
    EXPECT_EQ(form->algTabCtrlData->tabText(2), "#210656");
    EXPECT_EQ(control<QLabel>("configLabelETPath")->text(), "#210602");
    EXPECT_EQ(control<QLabel>("configFtpPasswordLabel")->text(), "#210659");
    EXPECT_EQ(control<ui::CheckBox>("configETUseAFiles")->text(), "#210611");
    EXPECT_TRUE(form->algButtonSave->isVisible());
    EXPECT_TRUE(form->algButtonAbortChanges->isVisible());
    EXPECT_FALSE(form->algButtonAdd->isVisible());
    EXPECT_FALSE(form->algListBoxSmal->isVisible());
    EXPECT_TRUE(control<QWidget>("configEditETPath")->hasFocus());

    EXPECT_EQ(shown("configEditETPath"), "");
    EXPECT_TRUE(checked("configETOverwriteWhenFasterCheckBox"));
    EXPECT_TRUE(checked("configETUseAFiles"));
    EXPECT_FALSE(checked("configUseETIdCheckBox"));
    EXPECT_FALSE(checked("configETShellCheckBox"));
    EXPECT_FALSE(control<QWidget>("configEditETProgramPath")->isVisible());
    EXPECT_EQ(control<ui::ComboBox>("configTimeModeComboBox")->itemTexts(), (QStringList{"#210654", "#210655"}));
    EXPECT_EQ(control<ui::ComboBox>("configTimeModeComboBox")->itemIndex(), 1);
    EXPECT_TRUE(control<QWidget>("configTimeModeComboBox")->isEnabled());
    EXPECT_EQ(shown("configZZminEdit"), "0");
    EXPECT_EQ(shown("configZZmaxEdit"), "0");
    EXPECT_EQ(control<QLabel>("configLabelAllowedZZ")->text(), "ZZ00001 - ZZ99999");
    EXPECT_EQ(codes()->cells(0, 0), "#210653");
    EXPECT_EQ(codes()->cells(1, 0), "#210652");
    EXPECT_EQ(codes()->cells(0, 1), "#220100");
    EXPECT_EQ(codes()->cells(0, 10), "#220109");
    char defaults[10][4];
    int err = 0;
    EXPECT_FALSE(session->heats->loadInfoCodes(defaults, err));
    EXPECT_EQ(codes()->cells(1, 1), defaults[0]);
    EXPECT_EQ(codes()->cells(1, 10), defaults[9]);
    // The password is never shown.
    EXPECT_EQ(control<QLineEdit>("configFtpPasswordEdit")->echoMode(), QLineEdit::Password);
    // A download's bounds: 256 MiB and 300 seconds.
    EXPECT_EQ(control<QLabel>("configFtpMaxSizeLabel")->text(), "#210661");
    EXPECT_EQ(control<QLabel>("configFtpTimeLimitLabel")->text(), "#210662");
    EXPECT_EQ(shown("configFtpMaxSizeEdit"), "256");
    EXPECT_EQ(shown("configFtpTimeLimitEdit"), "300");
    // The ZZ numbers as shown are no change, also a fresh installation's 0 below the allowed
    // range (the focus passing through its edit included); a typed number is held to the range.
    control<QWidget>("configZZminEdit")->setFocus();
    control<QWidget>("configZZmaxEdit")->setFocus();
    EXPECT_EQ(shown("configZZminEdit"), "0");
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_EQ(page->record.minZZ, 0);
    type("configZZminEdit", "00");
    EXPECT_TRUE(page->isDataChanged());
    EXPECT_EQ(page->record.minZZ, 1);
    EXPECT_EQ(stored("ETOverwrtOnfstr"), "1");
    EXPECT_EQ(stored("ManualTimeMode"), "3");
}

TEST_F(ConfigPageTest, SaveWritesEverySettingInOrderAndOnlyAfterAChange)
{
    // A country entered on the country page, with a handle of its own.
    CountryDataRec norway{};
    std::strcpy(norway.cntCountryCode, "NOR");
    char norwayHandle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    ASSERT_FALSE(session->country->createNewRecord(norwayHandle, &norway, 0, err)) << err;
    LogicConfig* page = openConfig();
    ASSERT_NE(page, nullptr);
    RecordingConfig recording(*session->configuration);
    page->config = &recording;

    type("configEditETPath", "/srv/et/exchange");
    type("configHomeCountryEdit", "nor");
    control<ui::CheckBox>("configUseETIdCheckBox")->setChecked(true);
    type("configZZminEdit", "120");
    type("configZZmaxEdit", "250");
    type("configArmlet2Edit", "RED");
    control<ui::ComboBox>("configTimeModeComboBox")->setItemIndex(0);
    codes()->setCells(1, 3, "LONG");
    type("configFtpHostnameEdit", "ftp.example.org:2121");
    type("configFtpPasswordEdit", "pa ss");
    type("configFtpMaxSizeEdit", "64");
    // No bound is no setting: the least is one second.
    type("configFtpTimeLimitEdit", "0");
    save();
    page->config = session->configuration;

    EXPECT_EQ(recording.keys,
              (std::vector<std::string>{"ETPath", "ETProgPath", "ETShell", "ETOverwrtOnfstr", "ETID", "ETUseAFile",
                                        "minZZ", "maxZZ", "ManualTimeMode", "HomeCountry", "armlet1", "armlet2", "armlet3",
                                        "armlet4", "ImportHostname", "ImportUsername", "ImportPassword",
                                        "ImportRemoteFilename", "ImportMaxSizeMiB", "ImportTimeLimit"}));
    EXPECT_EQ(stored("ETPath"), "/srv/et/exchange");
    EXPECT_EQ(stored("ETID"), "1");
    EXPECT_EQ(stored("minZZ"), "120");
    EXPECT_EQ(stored("maxZZ"), "250");
    EXPECT_EQ(stored("armlet2"), "RED");
    EXPECT_EQ(stored("ImportHostname"), "ftp.example.org:2121");
    EXPECT_EQ(stored("ImportPassword"), "pa ss");
    EXPECT_EQ(stored("ImportMaxSizeMiB"), "64");
    EXPECT_EQ(stored("ImportTimeLimit"), "1");
    // The named country is the home country at once, and the installation's own.
    EXPECT_EQ(stored("HomeCountry"), "NOR");
    EXPECT_EQ(session->country->homeCountryHandle(), norwayHandle);
    EXPECT_STREQ(session->getDB()->ownCountryID, norwayHandle);
    // A display code is three characters at most.
    char names[10][4];
    EXPECT_FALSE(session->heats->loadInfoCodes(names, err));
    EXPECT_STREQ(names[2], "LON");
    // The library took the new time mode over.
    EXPECT_EQ(session->heats->ManualMode(), 2);
    EXPECT_FALSE(page->isDataChanged());

    // Nothing changed: nothing is written and the library is not asked to reread.
    db().exec("UPDATE tblconfig SET cfgValue = '3' WHERE cfgKey = 'ManualTimeMode'");
    recording.keys.clear();
    page->config = &recording;
    save();
    page->config = session->configuration;
    EXPECT_TRUE(recording.keys.empty());
    EXPECT_EQ(session->heats->ManualMode(), 2);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(ConfigPageTest, TheProgramPathIsShownAndSavedOnlyInShellMode)
{
    session->configuration->setString("/opt/et/run", "ETProgPath");
    openConfig();
    type("configEditETProgramPath", "/elsewhere");
    type("configEditETPath", "/srv/et");
    save();
    EXPECT_EQ(stored("ETProgPath"), "/opt/et/run");
    EXPECT_EQ(stored("ETPath"), "/srv/et");

    control<ui::CheckBox>("configETShellCheckBox")->setChecked(true);
    EXPECT_TRUE(control<QWidget>("configEditETProgramPath")->isVisible());
    EXPECT_TRUE(control<QWidget>("configLabelETProgramPath")->isVisible());
    type("configEditETProgramPath", "/opt/et/new");
    save();
    EXPECT_EQ(stored("ETProgPath"), "/opt/et/new");
    EXPECT_EQ(stored("ETShell"), "1");
}

TEST_F(ConfigPageTest, WithoutRight54TheTimeModeStaysAsItIs)
{
    session->configuration->setInt(2, "ManualTimeMode");
    const bool held = accessRights[54];
    accessRights[54] = false;
    openConfig();
    accessRights[54] = held;
    auto* mode = control<ui::ComboBox>("configTimeModeComboBox");
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_EQ(mode->itemIndex(), 0);
    type("configArmlet1Edit", "BLU");
    save();
    EXPECT_EQ(stored("armlet1"), "BLU");
    EXPECT_EQ(stored("ManualTimeMode"), "2");
}

TEST_F(ConfigPageTest, RestoreLeavingAndTheHelpPages)
{
    session->configuration->setString("/srv/et", "ETPath");
    LogicConfig* page = openConfig();
    ASSERT_NE(page, nullptr);
    type("configZZminEdit", "1");
    type("configZZmaxEdit", "1");
    save();
    type("configEditETPath", "/tmp/other");
    control<ui::CheckBox>("configETUseAFiles")->setChecked(false);
    restore();
    EXPECT_EQ(shown("configEditETPath"), "/srv/et");
    EXPECT_TRUE(checked("configETUseAFiles"));
    EXPECT_FALSE(page->isDataChanged());

    const std::pair<int, const char*> help[] = {{0, "Config.html"}, {1, "ConfigExtra.html"}, {2, "ConfigFTP.html"}};
    for (const auto& [tab, file] : help) {
        form->algTabCtrlData->setActivePage(form->algTabCtrlData->page(tab));
        EXPECT_STREQ(page->getHelpFile(), file);
    }

    // Leaving with a change asks first; Cancel stays on the page.
    type("configFtpUsernameEdit", "someone");
    services.messageBox.answer(ui::IDCANCEL);
    form->algButtonClose->click();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8101, 8102)});
    EXPECT_EQ(form->currentState.get(), page);
}

} // namespace
