/*
 * Checks how displayers connect the stored parameter values with the controls of a page. A
 * displayer is created through a factory, which owns it, and is registered in the displayer list
 * of one GUI element while it refers to one storage element. SetValuesIntoControls and
 * GetValuesFromControls walk a parameter list and run the callbacks of the displayers registered
 * for those parameters. The tests record these calls in a shared log and close pages at awkward
 * moments, including from inside a callback. Storage and GUI driver must be filled before anything
 * is bound to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "model/communication_catalogue.h"
#include "model/displayer.h"
#include "model/driver_storage.h"
#include "model/gui_driver.h"

namespace kt2 {
namespace {

// Turns a missing exception into ordinary text, so a comparison with the expected message fails
// visibly. Exceptions of other types pass through to the test framework.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "no exception";
}

// A page: owns its displayers through a factory and keeps a log of the callbacks it received.
struct TPage {
    // The log is kept by pointer and must outlive the page.
    explicit TPage(std::string name, std::vector<std::string>& log) : Name(std::move(name)), Log(&log) {}

    // The callbacks capture the page's address, so a page must stay where it is after Bind. The
    // tag is copied into them because the local string ends with this call; page "first" and index
    // 55 log "set first:55".
    template <class D>
    D* Bind(const TCustomDriverGUI& gui, const TCustomDriverStorage& storage, int32_t index) {
        D* displayer = Factory.CreateDisplayer<D>(gui, storage, storage.Catalogue().Parameter(index));
        const std::string tag = Name + ":" + std::to_string(index);
        displayer->SetOnSetValueIntoControl([this, tag](TGUIDisplayer&) { Log->push_back("set " + tag); });
        displayer->SetOnGetValueFromControl([this, tag](TGUIDisplayer&) { Log->push_back("get " + tag); });
        return displayer;
    }

    std::string Name;
    std::vector<std::string>* Log;
    // Declared last and therefore destroyed first: the displayers go while Name and Log still
    // exist.
    TGUIDisplayersFactory Factory;
};

class DisplayerTest : public ::testing::Test {
protected:
    // Both drivers are filled here, before any test body runs, because Bind looks up their
    // elements by index.
    DisplayerTest() : Storage(Catalogue), GUI(Catalogue) {
        Storage.Fill();
        GUI.Fill();
    }
    // Keeps the order given and stores pointers into the fixture's catalogue, so a list is valid
    // only while the fixture lives.
    TParametersList List(std::initializer_list<int32_t> indexes) {
        TParametersList list;
        for (int32_t index : indexes)
            list.Add(&Catalogue.Parameter(index));
        return list;
    }
    const TGUIDisplayersList& Registered(int32_t index) const {
        return GUI.ReturnDriverElement(index)->Displayers();
    }

    // Must stay ahead of Storage and GUI: members are built in declaration order and both are
    // constructed from it.
    TCommunicationCatalogue Catalogue;
    TDriverStorage Storage;
    TDriverGUI GUI;
    std::vector<std::string> Log;
};

TEST_F(DisplayerTest, EveryIndexHasAnEmptyGUIElement) {
    // Includes both ends of the index range, 0 and kMaxParameterIndex.
    for (int32_t index : {0, 389, 20821, kMaxParameterIndex}) {
        ASSERT_NE(GUI.ReturnDriverElement(index), nullptr);
        EXPECT_EQ(GUI.ReturnDriverElement(index)->Index(), index);
        EXPECT_EQ(Registered(index).Count(), 0);
    }
    GUI.SetValuesIntoControls(List({0, 55, 41485}));  // nothing bound: silently skipped
}

// List order first, then registration order within a parameter; both directions alike.
TEST_F(DisplayerTest, CallsFollowListThenRegistrationOrder) {
    TPage first("first", Log), second("second", Log);
    first.Bind<TGUIDisplayerFloat>(GUI, Storage, 55);
    second.Bind<TGUIDisplayerFloat>(GUI, Storage, 55);
    first.Bind<TGUIDisplayerByte>(GUI, Storage, 54);
    // Loses its set callback below but keeps the get one, so the expected log has "get second:54"
    // and no "set second:54".
    auto* silent = second.Bind<TGUIDisplayerByte>(GUI, Storage, 54);
    silent->SetOnSetValueIntoControl(nullptr);  // skipped without error
    // Bound but named in neither list; its absence from the log shows that binding alone causes no
    // call.
    first.Bind<TGUIDisplayerIPAddress>(GUI, Storage, 41381);

    // The two lists run in opposite order, so the log would differ if calls followed the index or
    // the order of binding.
    GUI.SetValuesIntoControls(List({55, 54}));
    GUI.GetValuesFromControls(List({54, 55}));
    const std::vector<std::string> expected = {"set first:55", "set second:55", "set first:54",
                                               "get first:54", "get second:54", "get first:55",
                                               "get second:55"};
    EXPECT_EQ(Log, expected);
}

TEST_F(DisplayerTest, ClosingAPageUnregistersItsDisplayers) {
    TPage stays("stays", Log);
    stays.Bind<TGUIDisplayerFloat>(GUI, Storage, 55);
    {
        TPage closed("closed", Log);
        // The control is freed with the page; a call after closing would write into freed memory.
        auto control = std::make_unique<float>(0.0f);
        auto* displayer =
            closed.Factory.CreateDisplayer<TGUIDisplayerFloat>(GUI, Storage, Catalogue.Parameter(55));
        // The callback gets the base type and fetches the value from the storage element itself.
        // The cast is valid because this displayer was created as a TGUIDisplayerFloat.
        displayer->SetOnSetValueIntoControl([c = control.get()](TGUIDisplayer& sender) {
            *c = static_cast<TGUIDisplayerFloat&>(sender).Element().Value();
        });
        closed.Bind<TGUIDisplayerFloat>(GUI, Storage, 56);
        // One displayer from each page; closing a page must take away its own entry and leave the
        // other.
        EXPECT_EQ(Registered(55).Count(), 2);
        EXPECT_EQ(Registered(56).Count(), 1);
        Storage.TypedElements().Float(55).SetValue(2.5f);
        GUI.SetValuesIntoControls(List({55}));
        // 2.5 has an exact binary form, so comparing floats for equality is reliable here.
        EXPECT_EQ(*control, 2.5f);
        EXPECT_EQ(closed.Factory.Count(), 2);
    }
    EXPECT_EQ(Registered(55).Count(), 1);
    EXPECT_EQ(Registered(56).Count(), 0);
    // The call inside the block has already logged "set stays:55", which would otherwise appear
    // twice below.
    Log.clear();
    GUI.SetValuesIntoControls(List({55, 56}));
    EXPECT_EQ(Log, std::vector<std::string>{"set stays:55"});
}

// A callback that closes a page (its own or another) while the values are being shown.
TEST_F(DisplayerTest, ACallbackMayFreeDisplayersStillToBeCalled) {
    TPage first("first", Log);
    // Held by pointer so that a callback can destroy the page in the middle of a walk.
    auto second = std::make_unique<TPage>("second", Log);
    // Replaces the callback installed by Bind, so "set first:55" is never logged.
    first.Bind<TGUIDisplayerFloat>(GUI, Storage, 55)->SetOnSetValueIntoControl([&](TGUIDisplayer&) {
        Log.push_back("first closes second");
        second.reset();
    });
    second->Bind<TGUIDisplayerFloat>(GUI, Storage, 55);
    second->Bind<TGUIDisplayerFloat>(GUI, Storage, 56);
    // Registered behind the entry of second at 56. When second goes, this one moves from position
    // 1 to 0 and must still be called once.
    first.Bind<TGUIDisplayerFloat>(GUI, Storage, 56);

    // At 55 the first callback destroys second, whose displayers were next at 55 and at 56. The
    // walk has to notice both removals; a list position or pointer saved beforehand would lead to
    // a freed object.
    GUI.SetValuesIntoControls(List({55, 56}));
    EXPECT_EQ(Log, (std::vector<std::string>{"first closes second", "set first:56"}));
    EXPECT_EQ(Registered(55).Count(), 1);

    // A page that closes itself from its own callback.
    auto self = std::make_unique<TPage>("self", Log);
    self->Bind<TGUIDisplayerFloat>(GUI, Storage, 57)
        ->SetOnGetValueFromControl([&, tag = std::string("self closes")](TGUIDisplayer&) {
            // Frees the page, its factory and the displayer whose callback is running. The next
            // statement still reads tag from the closure, so the caller must keep the callback
            // alive until it returns.
            self.reset();
            Log.push_back(tag);
        });
    // Belongs to the same page, so it's gone before its turn comes and must not add a second log
    // entry.
    self->Bind<TGUIDisplayerFloat>(GUI, Storage, 57);
    Log.clear();
    GUI.GetValuesFromControls(List({57}));
    EXPECT_EQ(Log, std::vector<std::string>{"self closes"});
    EXPECT_EQ(Registered(57).Count(), 0);
}

TEST_F(DisplayerTest, StorageClassIsChecked) {
    TGUIDisplayersFactory factory;
    // Parameter 54 is stored as a byte. The message names the class the displayer expects first
    // and the class it was given second.
    EXPECT_EQ(MessageOf([&] {
                  factory.CreateDisplayer<TGUIDisplayerFloat>(GUI, Storage, Catalogue.Parameter(54));
              }),
              "TGUIDisplayer.SetDriverElementStorage. Ожидается объект класса TElementStorageFloat вместо "
              "TElementStorageByte.");
    EXPECT_EQ(MessageOf([&] {
                  factory.CreateDisplayer<TGUIDisplayerMaxPower>(nullptr, Storage.ReturnDriverElement(55));
              }),
              "TGUIDisplayer.Create. Ошибочные входные данные. Класс TGUIDisplayerMaxPower.");
    // The mirror case: a GUI element without a storage element. The message names the requested
    // displayer class, not the base class that does the check.
    EXPECT_EQ(
        MessageOf([&] { factory.CreateDisplayer<TGUIDisplayerFloat>(GUI.ReturnDriverElement(55), nullptr); }),
        "TGUIDisplayer.Create. Ошибочные входные данные. Класс TGUIDisplayerFloat.");
    // A failed creation leaves nothing behind.
    EXPECT_EQ(factory.Count(), 0);
    EXPECT_EQ(Registered(54).Count(), 0);
    EXPECT_EQ(Registered(55).Count(), 0);

    // A descendant of the storage class is accepted: the work regime is a byte.
    auto* regime = factory.CreateDisplayer<TGUIDisplayerByte>(GUI, Storage, Catalogue.Parameter(48));
    // The element reports its own class name, while the check accepts it through its byte
    // ancestor.
    EXPECT_EQ(regime->Element().ClassName(), std::string("TElementStorageR9DeviceStatus"));
    // Rebinding keeps the same check.
    EXPECT_EQ(MessageOf([&] { regime->SetDriverElementStorage(Storage.ReturnDriverElement(55)); }),
              "TGUIDisplayer.SetDriverElementStorage. Ожидается объект класса TElementStorageByte вместо "
              "TElementStorageFloat.");
    // The refused rebinding left the earlier storage element in place.
    EXPECT_EQ(regime->StorageElement(), Storage.ReturnDriverElement(48));
}

TEST_F(DisplayerTest, ClassesAndTheirPageValues) {
    TGUIDisplayersFactory factory;
    auto* maxPower = factory.CreateDisplayer<TGUIDisplayerMaxPower>(GUI, Storage, Catalogue.Parameter(41279));
    auto* reset =
        factory.CreateDisplayer<TGUIDisplayerMaxPowerReset>(GUI, Storage, Catalogue.Parameter(41281));
    auto* group =
        factory.CreateDisplayer<TGUIDisplayerDisplayOneGroup>(GUI, Storage, Catalogue.Parameter(32));
    auto* password = factory.CreateDisplayer<TGUIDisplayerPassword>(GUI, Storage, Catalogue.Parameter(30));
    EXPECT_STREQ(maxPower->ClassName(), "TGUIDisplayerMaxPower");
    EXPECT_STREQ(maxPower->GetStorageElementClass(), "TElementStorageFloat");
    EXPECT_STREQ(reset->GetStorageElementClass(), "TElementStorageBoolean");
    EXPECT_STREQ(group->GetStorageElementClass(), "TElementStorageDisplayOneGroup");
    EXPECT_STREQ(password->ClassName(), "TGUIDisplayerPassword");
    // The page value starts at 0 and is set by the page itself through SetPageValue.
    EXPECT_EQ(maxPower->PageValue(), 0);
    EXPECT_EQ(group->PageValue(), 0);
    EXPECT_EQ(group->Tag(), nullptr);
    EXPECT_EQ(group->GUIElement(), GUI.ReturnDriverElement(32));
    group->SetPageValue(7);
    EXPECT_EQ(group->PageValue(), 7);
    // Element() gives typed access to the very object held by the storage driver, not to a copy.
    EXPECT_EQ(&group->Element(), Storage.ReturnDriverElement(32));
}

TEST_F(DisplayerTest, NullListIsRefused) {
    // Each direction must refuse a null list and name its own method in the message.
    EXPECT_EQ(MessageOf([&] { GUI.GetValuesFromControls(nullptr); }),
              "TCustomDriverGUI.GetValuesFromControls. Ошибочные входные данные.");
    EXPECT_EQ(MessageOf([&] { GUI.SetValuesIntoControls(nullptr); }),
              "TCustomDriverGUI.SetValuesIntoControls. Ошибочные входные данные.");
}

// Displayers that outlive the GUI driver (a page freed after the model) free themselves safely.
TEST(DisplayerLifetime, DisplayersMayOutliveTheGUIDriver) {
    TCommunicationCatalogue catalogue;
    TDriverStorage storage(catalogue);
    storage.Fill();
    // Declared outside the inner block so that its displayers are still alive when the GUI driver
    // is destroyed.
    TGUIDisplayersFactory factory;
    TGUIDisplayer* displayer;
    {
        TDriverGUI gui(catalogue);
        gui.Fill();
        displayer = factory.CreateDisplayer<TGUIDisplayerFloat>(gui, storage, catalogue.Parameter(55));
        // A second displayer on the same element, so the element's end has to release more than
        // one entry.
        factory.CreateDisplayer<TGUIDisplayerFloat>(gui, storage, catalogue.Parameter(55));
    }
    // The link back must be cleared when the element dies; otherwise the factory, destroyed at the
    // end of the test, would make the displayers unregister from a freed list.
    EXPECT_EQ(displayer->GUIElement(), nullptr);
}

}  // namespace
}  // namespace kt2
