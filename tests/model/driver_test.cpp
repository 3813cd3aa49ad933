// The driver framework: element slots, fill order, parameter lists, the driver set and the ID table.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "model/communication_catalogue.h"
#include "model/driver.h"
#include "model/driver_file.h"
#include "model/driver_storage.h"
#include "model/parameters_ids_hash_table.h"
#include "model/parameters_list.h"
#include "model/singleton_object.h"
#include "sections_hook.h"

namespace kt2 {
namespace {

// Counts living test elements, descendants included. Tests compare it with a value taken at their
// start, so elements alive elsewhere don't disturb the result.
int gLiveElements = 0;

class TTestElement : public TDriverElement {
public:
    explicit TTestElement(int32_t index) : TDriverElement(index) { ++gLiveElements; }
    // Runs for a delete through a base pointer too, which the count relies on when a driver frees
    // its elements.
    ~TTestElement() override { --gLiveElements; }
    const char* ClassName() const override { return "TTestElement"; }
};

// Inherits the constructor and destructor, so an object of this class also counts once. Its
// different ClassName() shows which of two elements occupies a slot.
class TOtherTestElement : public TTestElement {
public:
    using TTestElement::TTestElement;
    const char* ClassName() const override { return "TOtherTestElement"; }
};

// Records the sections in call order and creates one element per index of each section.
class TRecordingDriver : public TSectionsHook<TDriverOfKind<TTestElement, TInternalFilledDriver>> {
public:
    using TSectionsHook::TSectionsHook;
    const char* ClassName() const override { return "TRecordingDriver"; }
    std::vector<std::string> Calls;

protected:
    // A section may consist of several ranges, and both ends of a range belong to it: First 3 and
    // Last 5 fill 3, 4 and 5.
    void OnSection(TParametersSection section) override {
        Calls.push_back(SectionFillName(section));
        const TSectionRanges& ranges = SectionRanges(section);
        for (int r = 0; r < ranges.Count; ++r)
            for (int32_t i = ranges.Ranges[r].First; i <= ranges.Ranges[r].Last; ++i) {
                // Checked before the slot is filled because SetDriverElement replaces an existing
                // element without complaint, which would hide overlapping sections. A failed
                // ASSERT leaves only this method; the fill itself continues.
                ASSERT_EQ(ElementAt(i), nullptr) << "index " << i << " filled twice";
                SetDriverElement<TTestElement>(i);
            }
    }
};

class DriverTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one catalogue and one storage driver and
    // must not depend on changes made to them by another test.
    static void SetUpTestSuite() {
        Catalogue = new TCommunicationCatalogue();
        Storage = new TDriverStorage(*Catalogue);
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the storage driver was constructed from the catalogue.
        delete Storage;
        delete Catalogue;
    }
    static TCommunicationCatalogue* Catalogue;
    static TDriverStorage* Storage;  // unfilled: only passed where a driver needs one
};
TCommunicationCatalogue* DriverTest::Catalogue = nullptr;
TDriverStorage* DriverTest::Storage = nullptr;

TEST_F(DriverTest, FillCallsTheSectionsInOrderWithFrequencyBeforeFlickerAndCoversEveryIndexOnce) {
    const int before = gLiveElements;
    {
        // The inner block destroys the driver before the final count, which then shows whether its
        // elements were freed.
        TRecordingDriver driver(*Catalogue);
        driver.Fill();
        // ASSERT, because the fixed positions up to 36 are read next and would lie outside a
        // shorter vector.
        ASSERT_EQ(driver.Calls.size(), 37u);
        EXPECT_EQ(driver.Calls[0], "FillHarmonicsLimits");
        EXPECT_EQ(driver.Calls[9], "FillFrequencyLimits");
        EXPECT_EQ(driver.Calls[10], "FillFlickerLimits");
        EXPECT_EQ(driver.Calls[11], "FillIECChannel1");
        EXPECT_EQ(driver.Calls[36], "FillEmergencyRecorder");
        std::vector<std::string> sorted = driver.Calls;
        std::sort(sorted.begin(), sorted.end());
        // Sorting puts equal names side by side, and std::unique returns the end if it found none
        // to drop. It works on a copy because the call order itself is under test.
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (int32_t i = 0; i < kParametersCount; ++i) {
            ASSERT_NE(driver.ElementAt(i), nullptr) << i;
            ASSERT_EQ(driver.ElementAt(i)->Index(), i);
        }
        // Full coverage plus this exact count means that no slot was filled twice and no spare
        // element was left over.
        EXPECT_EQ(gLiveElements - before, kParametersCount);

        try {
            driver.Fill();
            // FAIL() returns from the test instead of throwing, so the catch below doesn't swallow
            // it.
            FAIL() << "a second Fill was accepted";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "TRecordingDriver.Fill. Недопустимая повторная инициализация драйвера.");
        }
        // Still 37: the second Fill was refused before any section ran.
        EXPECT_EQ(driver.Calls.size(), 37u);
    }
    EXPECT_EQ(gLiveElements, before);  // the driver frees every element
}

// Its DoFill does nothing, so after Fill() the slots are empty and a test decides what goes into
// them.
class TEmptyDriver : public TDriverOfKind<TTestElement, TExternalFilledDriver> {
public:
    using TDriverOfKind::TDriverOfKind;
    const char* ClassName() const override { return "TEmptyDriver"; }

protected:
    void DoFill() override {}
};

TEST_F(DriverTest, SetDriverElementReplacesTheElementAndTheLastCallWins) {
    const int before = gLiveElements;
    TEmptyDriver driver(*Catalogue);
    driver.Fill();
    TIndexedParameter& parameter = Catalogue->Parameter(100);
    EXPECT_EQ(driver.ReturnDriverElement(parameter), nullptr);

    TTestElement* first = driver.SetDriverElement<TTestElement>(parameter);
    TOtherTestElement* second = driver.SetDriverElement<TOtherTestElement>(parameter);
    // Two different addresses require that the replacement be built before the old element is
    // freed; otherwise the allocator could hand out the same block again. The first pointer may
    // only be compared here, as its object no longer exists.
    EXPECT_NE(static_cast<TTestElement*>(second), first);
    EXPECT_EQ(driver.ReturnDriverElement(parameter), second);
    EXPECT_STREQ(driver.ReturnDriverElement(100)->ClassName(), "TOtherTestElement");
    EXPECT_EQ(second->Index(), 100);
    EXPECT_EQ(gLiveElements - before, 1);  // the first element was freed

    // A parameter object whose index lies outside the model.
    TIndexedParameter stray(kParametersCount);
    // Valid indexes run from 0 to kParametersCount - 1, so this one is the first beyond the end.
    // Setting throws, while the lookup further down just returns null.
    try {
        driver.SetDriverElement<TTestElement>(stray);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "TCustomDriver.SetDriverElement. Ошибочные входные данные. Класс TEmptyDriver.");
    }
    EXPECT_EQ(driver.ReturnDriverElement(stray), nullptr);
    // The refused call left no element behind.
    EXPECT_EQ(gLiveElements - before, 1);
}

TEST_F(DriverTest, ParametersListKeepsOrderRefusesDuplicatesAndForeignClasses) {
    TParametersList list;
    TIndexedParameter& a = Catalogue->Parameter(5);
    TIndexedParameter& b = Catalogue->Parameter(3);
    // Add returns the position of the new item. A duplicate or a null pointer gives -1 and changes
    // nothing, whereas an object of the wrong class throws.
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&b), 1);
    EXPECT_EQ(list.Add(&a), -1);
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(list.Count(), 2);

    // Converts to a TIndexedParameter pointer, so the call compiles and the refusal has to come at
    // run time.
    TTestElement element(7);
    try {
        list.Add(&element);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "TParametersList.Add. Ошибочные входные данные. Ожидается объект класса TIndexedParameter вместо "
                     "TTestElement. Класс TParametersList.");
    }
    EXPECT_EQ(list.Count(), 2);

    TParametersList other;
    other.Add(&Catalogue->Parameter(9));
    other.Add(&b);
    other.Add(&Catalogue->Parameter(1));
    // Merging 9, 3, 1 into 5, 3 skips the 3 already present and appends the rest in their own
    // order, which gives 5, 3, 9, 1.
    list.AddParams(other);
    std::vector<int32_t> indexes;
    for (const TIndexedParameter* p : list) indexes.push_back(p->Index());
    EXPECT_EQ(indexes, (std::vector<int32_t>{5, 3, 9, 1}));
    EXPECT_EQ(list.IndexOf(&Catalogue->Parameter(9)), 2);
    // Source and target are the same list here; since all items are duplicates, the walk must end
    // with the count unchanged.
    list.AddParams(list);
    EXPECT_EQ(list.Count(), 4);
}

// A descendant list accepts every object whose class inherits from its item class.
class TTestElementsList : public TParametersList {
public:
    const char* ClassName() const override { return "TTestElementsList"; }
    const char* ItemClassName() const override { return "TTestElement"; }
    // dynamic_cast gives null for an object that is neither a TTestElement nor derived from it,
    // and null converts to false.
    bool IsValidItem(const TIndexedParameter& item) const override { return dynamic_cast<const TTestElement*>(&item); }
};

TEST_F(DriverTest, DescendantListAcceptsSubclassesOfItsItemClass) {
    TTestElementsList list;
    // The elements live on the stack, so the list may refer to them but must not delete them.
    TTestElement element(1);
    TOtherTestElement other(2);
    EXPECT_EQ(list.Add(&element), 0);
    EXPECT_EQ(list.Add(&other), 1);
    // A plain catalogue parameter, accepted by the base list in the previous test, is refused by
    // this one.
    EXPECT_THROW(list.Add(&Catalogue->Parameter(3)), Exception);
}

class TTestFileDriver : public TSectionsHook<TCustomDriverFile> {
public:
    using TSectionsHook::TSectionsHook;
    const char* ClassName() const override { return "TTestFileDriver"; }
    // Fills every index with ID = index mapped by the function.
    void Assign(int32_t (*id)(int32_t)) {
        // SetDriverElement returns the new element, so its ID is set at once. The slots are filled
        // directly, without going through Fill().
        for (int32_t i = 0; i < kParametersCount; ++i) SetDriverElement<TDriverElementFile>(i)->SetParameterID(id(i));
    }
};

TEST_F(DriverTest, IDsTableMapsEveryIDBackToItsIndex) {
    TTestFileDriver files(*Storage, *Catalogue);
    // Mirrors the numbers so that ID and index differ and a table returning the ID unchanged would
    // be noticed. With a highest index of 41485, ID 41000 belongs to index 485.
    files.Assign([](int32_t i) { return kMaxParameterIndex - i; });
    TParametersIDsHashTable table(files);
    EXPECT_EQ(table.MaxID(), kMaxParameterIndex);
    int32_t index = -7;
    EXPECT_TRUE(table.GetIndexByID(0, index));
    EXPECT_EQ(index, kMaxParameterIndex);
    EXPECT_TRUE(table.GetIndexByID(41000, index));
    EXPECT_EQ(index, 485);
    // -7 is neither a valid index nor the usual -1, so finding it again proves that a failed
    // lookup leaves the output alone.
    index = -7;
    EXPECT_FALSE(table.GetIndexByID(-1, index));
    EXPECT_FALSE(table.GetIndexByID(kParametersCount, index));
    EXPECT_EQ(index, -7);
}

TEST_F(DriverTest, IDsTableRefusesDuplicatesAndEmptySlots) {
    TTestFileDriver files(*Storage, *Catalogue);
    files.Assign([](int32_t i) { return i == 41485 ? 7 : i; });  // ID 7 twice, 41485 unused
    try {
        // The constructor builds and checks the table, so a duplicate ID prevents the object from
        // existing at all.
        TParametersIDsHashTable table(files);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "TParametersIDsHashTable.InitializeHashTable. Критическая ошибка. Обнаружено дублирование "
                     "идентификаторов у параметров.");
    }

    TTestFileDriver empty(*Storage, *Catalogue);
    // The braces matter: with parentheses the statement would declare a new variable named empty
    // instead of building a table from the driver.
    EXPECT_THROW(TParametersIDsHashTable{empty}, Exception);
}

TEST(DriverElementTest, FileElementIDAndIndexesListContracts) {
    TDriverElementFile element(3);
    element.SetParameterID(kMaxParameterIndex);
    EXPECT_EQ(element.ParameterID(), kMaxParameterIndex);
    EXPECT_THROW(element.SetParameterID(-1), EArgumentError);
    EXPECT_THROW(element.SetParameterID(kParametersCount), EArgumentError);
    // The refused values on both sides of the range left the earlier ID in place.
    EXPECT_EQ(element.ParameterID(), kMaxParameterIndex);

    // The argument is the highest ID, not a count: IDs 0, 1 and 2 are valid and 3 is refused. An
    // ID without an index yet reads as -1.
    TIndexesByIDsList list(2);
    EXPECT_EQ(list.GetIndexes(2), -1);
    list.SetIndexes(2, 40);
    EXPECT_EQ(list.GetIndexes(2), 40);
    try {
        list.GetIndexes(3);
        FAIL();
    } catch (const EPreConditions& e) {
        EXPECT_STREQ(e.what(), "TIndexesByIDsList.GetIndexes. Предусловия не выполнены.");
    }
    EXPECT_THROW(list.SetIndexes(-1, 0), EPreConditions);
    EXPECT_THROW(TIndexesByIDsList{-1}, EPreConditions);
}

TEST_F(DriverTest, FileOperationsAreAbstractUntilTheFileLayerProvidesThem) {
    TTestFileDriver files(*Storage, *Catalogue);
    TParametersList list;
    std::string kind;
    try {
        files.ReadData("x", list, kind);
        FAIL();
    } catch (const EPseudoAbstract& e) {
        // rfind with position 0 tests whether the text starts with this prefix. The name in it
        // shows that the public ReadData passes on to DoReadData and that the concrete class is
        // reported.
        EXPECT_EQ(std::string(e.what()).rfind("TTestFileDriver.DoReadData.", 0), 0u) << e.what();
    }
    EXPECT_THROW(files.WriteData("x", list, kind), EPseudoAbstract);
    EXPECT_THROW(files.ReadTitleDataOnly("x", kind), EPseudoAbstract);
}

// Passing the class to its own base gives it an instance variable separate from other singleton
// classes.
class TTestSingleton : public TSingletonObject<TTestSingleton> {};

TEST(SingletonTest, OneInstanceUntilReleased) {
    // AccessInstance(srCurrent) looks without creating, so it's null until GetInstance builds the
    // object.
    EXPECT_EQ(TTestSingleton::AccessInstance(srCurrent), nullptr);
    TTestSingleton* first = TTestSingleton::GetInstance();
    EXPECT_EQ(TTestSingleton::GetInstance(), first);
    EXPECT_EQ(TTestSingleton::AccessInstance(srCurrent), first);
    TTestSingleton::ReleaseInstance();
    EXPECT_EQ(TTestSingleton::AccessInstance(srCurrent), nullptr);
    TTestSingleton::ReleaseInstance();  // nothing to free
    {
        // Lives until the end of the block, so its destructor runs while the real instance exists
        // and has to tell the two apart.
        TTestSingleton standalone;  // not the instance: its destructor leaves the variable alone
        TTestSingleton* current = TTestSingleton::GetInstance();
        EXPECT_NE(current, &standalone);
    }
    EXPECT_NE(TTestSingleton::AccessInstance(srCurrent), nullptr);
    // Frees the instance, which would otherwise stay alive after this test.
    TTestSingleton::ReleaseInstance();
}

}  // namespace
}  // namespace kt2
