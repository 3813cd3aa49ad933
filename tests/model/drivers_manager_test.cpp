// The driver set's fixed initialisation and the manager's moves between drivers and the main window.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "model/displayer.h"
#include "model/driver_storage.h"
#include "model/gui_driver.h"
#include "model/names_driver.h"
#include "model/parameters.h"
#include "sections_hook.h"

namespace kt2 {
namespace {

// Stands in for the command driver without any exchange: prepared lists are logged as text with
// their count, such as "write 2", and the results of a read are whatever the test put into
// ExecutedReads.
class TFakeCommands : public TSectionsHook<TCustomDriverCommands> {
public:
    using TSectionsHook::TSectionsHook;
    // The return type is a reference and there is no list to refer to, so a path that asks for one
    // ends in an exception.
    TExecuteCommandsList& GetExecuteCommandsList() override { throw Exception("no execution list here"); }
    void PrepareReading(const TParametersList& list) override { Prepared.push_back("read " + std::to_string(list.Count())); }
    void PrepareWriting(const TParametersList& list) override { Prepared.push_back("write " + std::to_string(list.Count())); }
    // ExecutedReads starts empty, which is how a test expresses that nothing was read.
    void ReturnExecutedReadParams(TParametersList& list) override { list.AddParams(ExecutedReads); }

    std::vector<std::string> Prepared;
    TParametersList ExecutedReads;
};

// Adds nothing to the hook. It is the concrete file driver type that Init needs.
class TFakeFile : public TSectionsHook<TCustomDriverFile> {
public:
    using TSectionsHook::TSectionsHook;
};

// Fails every parameter of Failing, with the text "fail <index>".
class TFakeVerifier : public TSectionsHook<TCustomDriverVerifier> {
public:
    using TSectionsHook::TSectionsHook;
    // Splits the whole list without stopping at a failure: good parameters go to passed in their
    // order, the others give one text each. The result is true only while failures is empty, so
    // the caller must hand in an empty vector.
    bool VerifyAfterReading(const TParametersList& list, TParametersList& passed, std::vector<std::string>& failures) override {
        for (TIndexedParameter* p : list) {
            if (Failing.count(p->Index()))
                failures.push_back("fail " + std::to_string(p->Index()));
            else
                passed.Add(p);
        }
        return failures.empty();
    }
    // Unlike the check after reading, this one stops at the first failing parameter, so message
    // holds one text and later parameters are neither checked nor recorded.
    bool VerifyBeforeWriting(const TParametersList& list, std::string& message) override {
        for (TIndexedParameter* p : list) {
            // Records the text from the driver's own storage before the verdict, so a failing
            // value is logged too. Tests use this to see which value was in the storage at the
            // moment of verification.
            SeenBeforeWriting.push_back(Storage().ReturnDriverElement(*p)->ValueAsText());
            if (Failing.count(p->Index())) {
                message = "fail " + std::to_string(p->Index());
                return false;
            }
        }
        return true;
    }
    // Consulted by both checks. Tests change it between calls to switch a parameter from good to
    // bad.
    std::set<int32_t> Failing;
    std::vector<std::string> SeenBeforeWriting;
};

// Turns each post into one line of text, so a test can compare the content and the order of posts
// at once. A refreshing list of 55 and 56 becomes "show refresh 55 56".
class TRecordingWindow : public IParametersMainWindow {
public:
    void PostShowValues(std::unique_ptr<TParametersList> list, bool refresh) override {
        std::string event = refresh ? "show refresh" : "show";
        for (const TIndexedParameter* p : *list) event += " " + std::to_string(p->Index());
        Events.push_back(event);
        // Has to follow the loop above, because the move leaves list null.
        Lists.push_back(std::move(list));
    }
    void PostVerificationFail(TVerificationFailKind kind, std::string text) override {
        // The kind is printed as its number, which is why the expected texts start with "fail0",
        // "fail1" or "fail2".
        Events.push_back("fail" + std::to_string(kind) + " " + text);
    }
    std::vector<std::string> Events;
    std::vector<std::unique_ptr<TParametersList>> Lists;
};

// Every test gets its own parameters, drivers and window, so values and failures set in one test
// don't reach the next.
class DriversManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One storage type is given, yet it yields two objects, the exchange and the edit storage.
        // The fakes named here are what the casts in Commands and Verifier rely on.
        Parameters.Drivers().Init<TDriverStorage, TFakeCommands, TFakeFile, TDriverGUI, TDriverNames, TFakeVerifier>();
        Manager().SetMainWindow(&Window);
    }
    TDrivers& Drivers() { return Parameters.Drivers(); }
    TDriversManager& Manager() { return Parameters.DriversManager(); }
    // The unchecked downcast is valid only because SetUp installed this very type. Changing the
    // type list there means changing these accessors as well.
    TFakeCommands& Commands() { return static_cast<TFakeCommands&>(*Drivers().Commands()); }
    TFakeVerifier& Verifier() { return static_cast<TFakeVerifier&>(*Drivers().Verifier()); }
    // Float throws for an element of another class, so Edit and Exchange serve float parameters
    // such as 55, 56 and 57.
    TElementStorageFloat& Edit(int32_t index) { return TTypedStorageElements(*Drivers().EditStorage()).Float(index); }
    TElementStorageFloat& Exchange(int32_t index) { return TTypedStorageElements(*Drivers().ExchangeStorage()).Float(index); }
    // Adds pointers to the parameters held by the fixture, in the order given. The expected event
    // texts depend on that order.
    TParametersList List(std::initializer_list<int32_t> indexes) {
        TParametersList list;
        for (int32_t i : indexes) list.Add(&Parameters.Parameter(i));
        return list;
    }

    TParameters Parameters;
    TRecordingWindow Window;
};

// Commands work on the exchange storage, while the file driver and the verifier work on the edit
// storage. Swapping them would verify or save values other than those being edited.
TEST_F(DriversManagerTest, InitialisationWiresEachDriverToTheRightStorage) {
    TDrivers& d = Drivers();
    ASSERT_NE(d.ExchangeStorage(), nullptr);
    ASSERT_NE(d.EditStorage(), nullptr);
    EXPECT_NE(d.ExchangeStorage(), d.EditStorage());
    EXPECT_EQ(&d.Commands()->Storage(), d.ExchangeStorage());
    EXPECT_EQ(&d.FileDriver()->Storage(), d.EditStorage());
    EXPECT_EQ(&d.Verifier()->Storage(), d.EditStorage());
    EXPECT_EQ(&d.Verifier()->Names(), d.Names());
    EXPECT_TRUE(d.GUI()->Filled());
    EXPECT_NE(d.GUI()->ReturnDriverElement(kMaxParameterIndex), nullptr);
    EXPECT_STREQ(d.EditStorage()->ReturnDriverElement(41485)->ClassName(), "TElementStorageByte");
    EXPECT_EQ(&d.Catalogue(), &Parameters);
}

TEST_F(DriversManagerTest, EveryDriverRefusesASecondInitialisationAndStaysInPlace) {
    TDrivers& d = Drivers();
    // The addresses are taken before the refused calls and compared afterwards, to show that a
    // refusal doesn't replace a driver.
    const auto* exchange = d.ExchangeStorage();
    const auto* edit = d.EditStorage();
    const auto* names = d.Names();
    const auto* commands = d.Commands();
    struct Case {
        std::function<void()> init;
        const char* message;
    };
    const Case cases[] = {
        {[&] { d.InitStorageDrivers<TDriverStorage>(); }, "TDrivers. Недопустимая повторная инициализация драйвера хранилища."},
        {[&] { d.InitCommandsDriver<TFakeCommands>(); }, "TDrivers. Недопустимая повторная инициализация драйвера команд."},
        {[&] { d.InitFileDriver<TFakeFile>(); }, "TDrivers. Недопустимая повторная инициализация драйвера файла."},
        {[&] { d.InitGUIDriver<TDriverGUI>(); }, "TDrivers. Недопустимая повторная инициализация драйвера GUI."},
        {[&] { d.InitNamesDriver<TDriverNames>(); }, "TDrivers. Недопустимая повторная инициализация драйвера имен."},
        {[&] { d.InitVerifierDriver<TFakeVerifier>(); }, "TDrivers. Недопустимая повторная инициализация драйвера верификации."},
    };
    for (const Case& c : cases) {
        try {
            c.init();
            // Reached only if no exception came. ADD_FAILURE doesn't leave the test, so the
            // remaining drivers are still tried.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(d.ExchangeStorage(), exchange);
    EXPECT_EQ(d.EditStorage(), edit);
    EXPECT_EQ(d.Names(), names);
    EXPECT_EQ(d.Commands(), commands);
    EXPECT_EQ(&d.Verifier()->Names(), names);
}

// Uses bare parameters instead of the fixture, whose SetUp would already have initialised every
// driver.
TEST(DriversTest, DriversThatNeedEarlierOnesCannotBeInitialisedFirst) {
    TParameters parameters;
    EXPECT_THROW(parameters.Drivers().InitCommandsDriver<TFakeCommands>(), EPreConditions);
    EXPECT_THROW(parameters.Drivers().InitFileDriver<TFakeFile>(), EPreConditions);
    parameters.Drivers().InitStorageDrivers<TDriverStorage>();
    EXPECT_THROW(parameters.Drivers().InitVerifierDriver<TFakeVerifier>(), EPreConditions);  // no names yet
    // A refused initialisation leaves the pointer null.
    EXPECT_EQ(parameters.Drivers().Verifier(), nullptr);
}

TEST_F(DriversManagerTest, VerifyAndShowPostsFailuresThenSummaryThenOnlyThePassedParameters) {
    // With no failures there is a single post, and the refresh flag reaches the window.
    Manager().VerifyAndShow(List({55, 56, 57}), true);
    EXPECT_EQ(Window.Events, (std::vector<std::string>{"show refresh 55 56 57"}));

    Window.Events.clear();
    Verifier().Failing = {56, 170};
    // Two of four parameters fail, so two "fail0" posts come first, then one "fail2" summary, then
    // the list reduced to 55 and 57. The result is still true.
    EXPECT_TRUE(Manager().VerifyAndShow(List({55, 56, 170, 57}), false));
    EXPECT_EQ(Window.Events, (std::vector<std::string>{
                                 "fail0 fail 56",
                                 "fail0 fail 170",
                                 std::string("fail2 ") + TDriversManager::kVerificationSummary,
                                 "show 55 57",
                             }));
}

TEST_F(DriversManagerTest, ApplyReadResultsCopiesTheReadValuesIntoTheEditStorageAndShowsThem) {
    Exchange(55).SetValue(10.0f);
    // Parameter 56 gets a value that is never reported as read, so copying the whole storage would
    // show up below.
    Exchange(56).SetValue(20.0f);
    Manager().ApplyReadResults();  // nothing executed
    EXPECT_TRUE(Window.Events.empty());
    EXPECT_EQ(Edit(55).Value(), 1.0f);  // the default

    Commands().ExecutedReads = List({55});
    Verifier().Failing = {55};
    Manager().ApplyReadResults();
    EXPECT_EQ(Edit(55).Value(), 10.0f);  // stored even though it failed verification
    EXPECT_EQ(Edit(56).Value(), 57.7f);  // not read: the default stays
    // The only parameter read has failed, so the posted list is empty and the text has no index.
    // The post itself still takes place.
    EXPECT_EQ(Window.Events.back(), "show");
}

TEST_F(DriversManagerTest, PrepareWritingTakesTheControlsVerifiesAndPreparesOnlyWhenTheValuesPass) {
    TGUIDisplayersFactory page;
    float control = 42.5f;
    auto* displayer = page.CreateDisplayer<TGUIDisplayerFloat>(*Drivers().GUI(), *Drivers().EditStorage(), Parameters.Parameter(55));
    // The control variable is captured by reference, so assigning to it later acts like a user
    // typing a new value. The callback writes into the displayer's element in the edit storage.
    displayer->SetOnGetValueFromControl([&control](TGUIDisplayer& d) { static_cast<TGUIDisplayerFloat&>(d).Element().SetValue(control); });

    EXPECT_TRUE(Manager().PrepareWriting(List({55, 56})));
    // "42.5" shows that the control was taken before verification. Parameter 56 has no displayer
    // and keeps its default.
    EXPECT_EQ(Verifier().SeenBeforeWriting, (std::vector<std::string>{"42.5", "57.7"}));
    EXPECT_EQ(Commands().Prepared, (std::vector<std::string>{"write 2"}));
    EXPECT_TRUE(Window.Events.empty());

    Verifier().Failing = {56};
    control = 1.0f;
    EXPECT_FALSE(Manager().PrepareWriting(List({55, 56})));
    // The control's value stays in the edit storage although the write was refused. Only the
    // preparation is skipped, so Prepared still has one entry.
    EXPECT_EQ(Edit(55).Value(), 1.0f);
    EXPECT_EQ(Commands().Prepared.size(), 1u);
    EXPECT_EQ(Window.Events, (std::vector<std::string>{"fail1 fail 56"}));

    EXPECT_TRUE(Manager().PrepareReading(List({55})));
    EXPECT_EQ(Commands().Prepared.back(), "read 1");
}

TEST_F(DriversManagerTest, DisplayParametersShowsThroughTheDisplayersAndChecksTheMessage) {
    TGUIDisplayersFactory page;
    std::vector<std::string> shown;
    for (const char* name : {"first", "second"}) {
        auto* d = page.CreateDisplayer<TGUIDisplayerFloat>(*Drivers().GUI(), *Drivers().EditStorage(), Parameters.Parameter(57));
        // The name is captured by value because it changes with each pass of the loop, while shown
        // outlives both callbacks' use.
        d->SetOnSetValueIntoControl([&shown, name](TGUIDisplayer& sender) {
            shown.push_back(std::string(name) + " " + static_cast<TGUIDisplayerFloat&>(sender).Element().ValueAsText());
        });
    }
    Edit(57).SetValue(220.5f);
    auto list = std::make_unique<TParametersList>(List({57}));
    try {
        // The call takes ownership of its list, so it gets a copy and the original remains for the
        // valid call below.
        Manager().DisplayParameters(kWMShowValues + 1, std::make_unique<TParametersList>(*list));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "TDriversManager.DisplayParameters.Неверный номер сообщения");
    }
    // The message number is checked before any displayer is called.
    EXPECT_TRUE(shown.empty());
    Manager().DisplayParameters(kWMShowValues, std::move(list));
    // Both displayers of parameter 57 are called, in the order of their creation.
    EXPECT_EQ(shown, (std::vector<std::string>{"first 220.5", "second 220.5"}));
}

TEST_F(DriversManagerTest, CopyWrittenParamsMovesOnlyTheWrittenValuesToTheExchangeStorage) {
    Edit(55).SetValue(3.0f);
    Edit(56).SetValue(4.0f);
    Exchange(56).SetValue(9.0f);
    Manager().CopyWrittenParamsToExchange(List({55}));
    EXPECT_EQ(Exchange(55).Value(), 3.0f);
    // Parameter 56 holds 4 in the edit storage but isn't listed, so the exchange storage keeps its
    // 9.
    EXPECT_EQ(Exchange(56).Value(), 9.0f);
}

}  // namespace
}  // namespace kt2
